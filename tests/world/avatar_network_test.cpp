/*
 * Checks what an avatar does about who owns it: whether it is told that it is local, whether its
 * name tag shows, and whether it stays hidden at the spawn point. One builder makes a scene with
 * an avatar for a given owner and runs its first frames, so the start-up effects are already there
 * when a test looks. Later changes to the avatar need further frames before they show.
 */
#include "world/avatar_network.h"

#include <gtest/gtest.h>

#include "gamekit/game_state.h"
#include "support/device_frames.h"
#include "platform/engine/network_view.h"

namespace fw::game {
namespace {

using platform::Device;
using platform::Object;
using platform::Scene;
using platform::Vec3;
using platform::testing::frames;

// The 12 digits in front of the name are not shown. A level that has not been published yet
// appears as dots, and other properties have no effect on the text.
TEST(NameTag, ShowsTheDisplayNameAndThePublishedLevel) {
    struct Case {
        platform::PlayerProperties properties;
        const char* expected;
    };
    const Case cases[] = {
        {{{"PlayerLevel", platform::Value(3)}}, "Rex\nLevel 3"},
        {{{"PlayerLevel", platform::Value(12)}, {"Temp", platform::Value("1")}}, "Rex\nLevel 12"},
        {{}, "Rex\nLevel ..."},
    };
    for (const Case& c : cases) EXPECT_EQ(nameTagText("000000000007Rex", c.properties), c.expected);
}

// Records what the avatar is told about itself.
struct LocalFlag : platform::Behaviour<LocalFlag> {
    FW_COMPONENT(LocalFlag)
    static void describe(platform::Operations<LocalFlag>& ops) { ops.bind("IsLocalPlayer", &LocalFlag::IsLocalPlayer); }
    // Keeps every call and not just the latest value, so a test can tell being told once from
    // being told twice.
    std::vector<bool> told;
    void IsLocalPlayer(bool local) { told.push_back(local); }
};

// The pointers refer to objects in the device's scene and are good only as long as the device
// lives. Returning the struct keeps them valid, because the device itself stays where it is on the
// heap.
struct Avatar {
    std::unique_ptr<Device> device;
    Object* avatar = nullptr;
    Object* tag = nullptr;
    LocalFlag* flag = nullptr;
};

// An avatar copy owned by `owner` (this device is actor 1), its name tag child 2, and a spawn point.
Avatar avatar(bool offline, platform::ActorNumber owner, Vec3 at = {}) {
    Avatar a;
    a.device = platform::testing::deviceWithScene([&](Scene& scene) {
        scene.device().state<GameState>().OfflinePlay = offline;
        scene.create("SpawnPoint").setTag("Spawnpoint1");
        Object& o = scene.create("TrexPrefab(Clone)");
        o.setTag("Player");
        o.setPosition(at);
        // Actor 2's view gets id 2 * 1000 + 1 = 2001. It counts as this device's own only for
        // owner 1.
        o.add<platform::NetworkView>().assign(owner * 1000 + 1, owner, owner == 1);
        a.flag = &o.add<LocalFlag>();
        o.add<AvatarNetwork>();
        o.add<SpawnGuard>();
        scene.create("Shadow", &o).add<platform::Renderer>();
        scene.create("Dust", &o).add<platform::Renderer>().visible = false;
        a.tag = &scene.create("NameTag", &o);
        a.tag->add<platform::Label>().text = "template";
        scene.create("Model", &o).add<platform::Renderer>();
        a.avatar = &o;
    });
    frames(*a.device);
    return a;
}

// Offline play makes the avatar local even when its view belongs to actor 2. The list must hold
// exactly one entry, so telling the avatar again would fail as well.
TEST(AvatarNetwork, TellsTheAvatarWhetherItIsTheLocalOneAndHidesItsOwnTag) {
    struct Case {
        bool offline;
        platform::ActorNumber owner;
        bool local;
        bool tagShown;
    };
    for (Case c : {Case{true, 2, true, false}, Case{false, 1, true, false}, Case{false, 2, false, true}}) {
        Avatar a = avatar(c.offline, c.owner);
        SCOPED_TRACE("offline " + std::to_string(c.offline) + ", owner " + std::to_string(c.owner));
        EXPECT_EQ(a.flag->told, std::vector<bool>{c.local});
        EXPECT_EQ(a.tag->activeSelf(), c.tagShown);
        EXPECT_EQ(a.avatar->get<AvatarNetwork>()->nameTag.get(), a.tag->get<platform::Label>());
    }
}

// The tag is a child of the avatar, so a turn of 90 degrees would carry it along unless its world
// rotation were set again. The position away from the origin shows that the orientation does not
// depend on where the avatar stands.
TEST(AvatarNetwork, AnotherPlayersTagKeepsOneOrientation) {
    Avatar a = avatar(false, 2, {30, 2, -7});
    const platform::Quat expected = platform::Quat::lookRotation(-kNameTagLookOffset);
    EXPECT_LT(platform::angle(a.tag->rotation(), expected), 0.01f);
    a.avatar->setRotation(platform::Quat::euler(0, 90, 0));
    frames(*a.device);
    EXPECT_LT(platform::angle(a.tag->rotation(), expected), 0.01f);
}

// At (0.9, 0.3, 0) the copy is sqrt(0.81 + 0.09), about 0.95, from the spawn point and still
// hidden; at 1.1 it is shown. Leaving brings back only the renderers that the guard itself had
// hidden.
TEST(SpawnGuard, HidesAnotherPlayersCopyUntilItLeavesTheSpawnPoint) {
    Avatar a = avatar(false, 2, {0.5f, 0, 0});
    auto visible = [&](const char* child) { return a.avatar->findChild(child)->get<platform::Renderer>()->visible; };
    auto* guard = a.avatar->get<SpawnGuard>();
    EXPECT_TRUE(guard->hidden);
    EXPECT_FALSE(visible("Shadow"));
    EXPECT_FALSE(visible("Model"));
    a.avatar->setPosition({0.9f, 0.3f, 0});
    frames(*a.device);
    EXPECT_TRUE(guard->hidden);
    a.avatar->setPosition({1.1f, 0, 0});
    frames(*a.device);
    EXPECT_FALSE(guard->hidden);
    EXPECT_TRUE(visible("Shadow"));
    EXPECT_TRUE(visible("Model"));
    EXPECT_FALSE(visible("Dust"));  // it was hidden before the guard came
}

// Covers both ways of being local: offline with a view owned by actor 2, and online as actor 1.
// The avatar stands at the spawn point, where another player's copy would be hidden.
TEST(SpawnGuard, LeavesTheLocalPlayersAvatarShown) {
    for (bool offline : {true, false}) {
        Avatar a = avatar(offline, offline ? 2 : 1);
        EXPECT_FALSE(a.avatar->get<SpawnGuard>()->hidden);
        EXPECT_TRUE(a.avatar->findChild("Model")->get<platform::Renderer>()->visible);
    }
}

// Equipping has to be repeatable, since a second copy of a script on the template would end up on
// each avatar made from it.
TEST(AvatarNetwork, EquippingATemplateTwiceAddsEachScriptOnce) {
    Device d;
    Object& avatarTemplate = d.templates().create("TrexPrefab");
    equipAvatarTemplate(avatarTemplate);
    equipAvatarTemplate(avatarTemplate);
    EXPECT_EQ(avatarTemplate.getAll<AvatarNetwork>().size(), 1u);
    EXPECT_EQ(avatarTemplate.getAll<SpawnGuard>().size(), 1u);
}

}  // namespace
}  // namespace fw::game
