/*
 * Checks the avatar templates that registerAvatarTemplates puts on a device, first as stored
 * templates and then as a spawned copy. The first two tests need no scene: they walk the breed
 * table, skip undefined breeds, and compare each template's components, child order and clip names
 * with what the breed calls for. The last test spawns one flying avatar offline and checks that
 * its internal references lead to its own parts. Children are addressed by index throughout, so
 * reordering a template's children breaks these tests.
 */
#include "scenes/avatar_templates.h"

#include <gtest/gtest.h>

#include "gamekit/game_state.h"
#include "platform/engine/media.h"
#include "platform/engine/network_view.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "world/avatar_animation.h"
#include "world/avatar_motion.h"
#include "world/avatar_sound.h"
#include "world/avatar_stream.h"
#include "world/breeds.h"
#include "world/movement_modes.h"

namespace fw::scenes {
namespace {

using platform::Object;

TEST(AvatarTemplates, OnePerDefinedBreedUnderItsTemplateName) {
    platform::Device device;
    registerAvatarTemplates(device);
    for (const game::Breed& breed : game::allBreeds()) {
        if (!breed.defined()) continue;
        EXPECT_TRUE(device.templates().contains(breed.templateName())) << breed.id;
    }
    // 25 avatars and the joystick: the reserved breeds have none.
    EXPECT_EQ(device.templates().size(), 26u);
    EXPECT_TRUE(device.templates().contains(kJoystickTemplate));
}

TEST(AvatarTemplates, EveryTemplateHasTheAvatarLayout) {
    platform::Device device;
    registerAvatarTemplates(device);
    for (const game::Breed& breed : game::allBreeds()) {
        if (!breed.defined()) continue;
        // Adds the template name to any failure below, since the same checks run for every defined
        // breed.
        SCOPED_TRACE(std::string(breed.templateName()));
        const Object& avatar = *device.templates().find(breed.templateName());
        EXPECT_EQ(avatar.tag(), "Player");
        EXPECT_TRUE(avatar.get<platform::NetworkView>());
        EXPECT_TRUE(avatar.get<platform::RigidBody>());
        for (bool present : {avatar.get<game::MovementModes>() != nullptr, avatar.get<game::AvatarMotor>() != nullptr,
                             avatar.get<game::MovementController>() != nullptr,
                             avatar.get<game::TerrainAlignment>() != nullptr, avatar.get<game::AvatarStream>() != nullptr,
                             avatar.get<game::AvatarSound>() != nullptr})
            EXPECT_TRUE(present);
        // A flying breed carries one audio source more than the others.
        EXPECT_EQ(avatar.getAll<platform::AudioSource>().size(), breed.flies ? 8u : 7u);
        // Fatal, because the fixed indexes below, up to 10, are only valid with all eleven
        // children present. A failure here ends the test for the remaining breeds too.
        ASSERT_EQ(avatar.childCount(), 11u);

        // The name tag is the avatar's first text.
        EXPECT_EQ(avatar.getInChildren<platform::Label>(true), avatar.child(2)->get<platform::Label>());
        const Object& model = *avatar.child(3);
        // The model's name has to agree with the breed's flies flag, because isFlyingModel judges
        // by name: breed 25 is "Dimo", other flyers are "Ptero", and a walker's model must not be
        // taken for a flyer.
        if (breed.flies) EXPECT_TRUE(model.name() == (breed.id == 25 ? "Dimo" : "Ptero"));
        else EXPECT_FALSE(game::isFlyingModel(model.name()));
        EXPECT_TRUE(model.child(0)->get<platform::Camera>());
        // The camera's object starts inactive in every template, as do the five trails at indexes
        // 5 to 9.
        EXPECT_FALSE(model.child(0)->activeSelf());
        for (std::size_t t = 5; t <= 9; ++t) EXPECT_FALSE(avatar.child(t)->activeSelf()) << "trail " << t;
        const Object& fight = *avatar.child(10);
        EXPECT_EQ(fight.name(), "FightObject");
        ASSERT_TRUE(fight.get<platform::BoxCollider>());
        EXPECT_TRUE(fight.get<platform::BoxCollider>()->isTrigger);

        // Every clip the animation parts and the breed's speed table name is on the model.
        const auto& clips = *model.get<platform::Animation>();
        const auto& local = *model.get<game::AvatarAnimation>();
        const auto& remote = *model.get<game::RemoteAnimation>();
        std::vector<std::string> named = {local.idleClip, local.eatClip, local.kickClip, local.rearClip, local.dieClip,
                                          local.roarClip, remote.walkClip, remote.runClip};
        // The landing clip is required of flyers only. The other names apply to every breed, and
        // each collected name must exist on the model, so a misspelt clip shows up here by name.
        if (breed.flies) named.push_back(local.landClip);
        for (const auto& m : local.moveAnimations) named.push_back(m.clip);
        for (const auto& c : game::clipSpeeds(breed.id)) named.emplace_back(c.clip);
        for (const auto& name : named) EXPECT_TRUE(clips.hasClip(name)) << name;
        EXPECT_GT(clips.state(local.kickClip)->length, 0.1f);
        ASSERT_EQ(local.moveAnimations.size(), 2u);
    }
}

TEST(AvatarTemplates, SpawnedAvatarIsWiredToItsOwnParts) {
    platform::Device device;
    registerAvatarTemplates(device);
    // Set before the avatar is spawned and the first steps run, so that it starts in offline mode
    // and its MovementController ends up enabled.
    device.state<game::GameState>().OfflinePlay = true;
    // The scene is built empty, so the "Joystick Left" found later did not come from the scene's
    // own content.
    device.catalog().add("Main1", [](platform::Scene&) {});
    device.loadScene("Main1");
    Object* avatar = device.instantiate("PteroPrefab", {0, 0, 0}, platform::Quat::identity());
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->name(), "PteroPrefab(Clone)");
    // Two fixed steps give the new components time to start before their effects, such as the
    // joystick and the idle clip, are checked.
    for (int i = 0; i < 2; ++i) device.advance(platform::kFixedStepMicros);

    auto& local = *avatar->child(3)->get<game::AvatarAnimation>();
    // The bone must be the second child of this copy's model. A reference still leading to the
    // template would fail here, and the name tag's follow target is checked in the same way.
    EXPECT_EQ(local.rootBone.get(), avatar->child(3)->child(1));
    EXPECT_EQ(avatar->child(2)->get<platform::FollowTarget>()->target.get(), avatar);
    EXPECT_TRUE(avatar->get<game::MovementController>()->enabled()) << "offline the avatar steers itself";
    ASSERT_TRUE(device.activeScene()->find("Joystick Left"));
    EXPECT_EQ(device.activeScene()->find("Joystick Left")->tag(), "Joystick");
    EXPECT_TRUE(avatar->child(3)->get<platform::Animation>()->isPlaying(local.idleClip));
}

}  // namespace
}  // namespace fw::scenes
