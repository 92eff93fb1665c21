#include "scenes/avatar_templates.h"

#include "scenes/combat_setup.h"

#include <array>
#include <string>

#include "platform/engine/media.h"
#include "platform/engine/network_view.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/ui.h"
#include "world/avatar_animation.h"
#include "world/avatar_motion.h"
#include "world/avatar_network.h"
#include "world/avatar_parts.h"
#include "world/avatar_sound.h"
#include "world/avatar_stream.h"
#include "world/breeds.h"
#include "world/movement_modes.h"

namespace fw::scenes {

namespace {

using platform::Object;
using platform::Vec3;

// The clips of one kind of animal, as its model was animated. Breeds of one kind share the model and
// differ in their skin.
struct AnimalKind {
    std::string_view model;
    std::string_view walk, run, idle, eat, kick, rear, die, roar, land;
    Vec3 bodySize;  // the body's collider
};

// Clip lengths in seconds. The timed actions follow them: a kick lasts its clip less 0.1 s.
constexpr float kIdleLength = 2.0f;
constexpr float kWalkLength = 1.0f;
constexpr float kRunLength = 0.67f;
constexpr float kEatLength = 2.5f;
constexpr float kKickLength = 0.9f;
constexpr float kRearLength = 1.2f;
constexpr float kDieLength = 1.6f;
constexpr float kRoarLength = 2.0f;
constexpr float kLandLength = 1.3f;

constexpr AnimalKind kDilo{"Dilo", "Dilo|Walk", "Dilo|Run", "Dilo|Idle", "Dilo|Eat", "Dilo|Attack",
                           "Dilo|Rear", "Dilo|Die", "Dilo|Roar", "", {1.0f, 1.6f, 2.4f}};
constexpr AnimalKind kRaptor{"Raptor", "walkN", "run", "idle", "eat", "attack", "rear", "die", "roar", "",
                             {0.8f, 1.4f, 2.0f}};
constexpr AnimalKind kAnky{"Anky", "Anky|Walk", "Anky|Run", "Anky|Idle", "Anky|Eat", "Anky|Attack",
                           "Anky|Rear", "Anky|Die", "Anky|Roar", "", {1.8f, 1.4f, 3.2f}};
constexpr AnimalKind kStego{"Stego", "Walk", "Run", "Idle", "Eat", "Attack", "Rear", "Die", "Roar", "",
                            {1.8f, 2.4f, 3.8f}};
constexpr AnimalKind kIgua{"Igua", "Igua|Walk", "Igua|Run", "Igua|Idle", "Igua|Eat", "Igua|Attack",
                           "Igua|Rear", "Igua|Die", "Igua|Roar", "", {1.4f, 2.4f, 3.4f}};
constexpr AnimalKind kParasaur{"Parasaur", "walk", "run", "idle", "eat", "attack", "rear", "die", "roar", "",
                               {1.4f, 2.6f, 3.4f}};
constexpr AnimalKind kSaber{"Saber", "Walk", "Run", "Idle", "Eat", "Attack", "Rear", "Die", "Roar", "",
                            {0.9f, 1.2f, 2.2f}};
constexpr AnimalKind kAllo{"Allo", "Walk", "Run", "Idle", "Eat", "Attack", "Rear", "Die", "Roar", "",
                           {1.4f, 2.8f, 4.0f}};
constexpr AnimalKind kTricer{"Tricer", "walkN", "run", "idle", "eat", "attack", "rear", "die", "roar", "",
                             {2.0f, 2.2f, 4.0f}};
constexpr AnimalKind kTrex{"Trex", "Walk", "Run", "Idle", "Eat", "Attack", "Rear", "Die", "Roar", "",
                           {1.6f, 3.4f, 4.4f}};
constexpr AnimalKind kSpino{"Spino", "Walk", "Run", "Idle", "Eat", "Attack", "Rear", "Die", "Roar", "",
                            {1.6f, 3.6f, 4.8f}};
constexpr AnimalKind kPtero{"Ptero", "walk", "fly", "idle", "eat", "attack", "rear", "die", "roar", "land",
                            {1.2f, 1.4f, 1.6f}};
constexpr AnimalKind kDiplodocus{"Diplodocus", "walk", "run", "idle", "eat", "attack", "rear", "die", "roar", "",
                                 {2.0f, 3.6f, 6.0f}};
constexpr AnimalKind kAlloBig{"AlloBig", "walk", "run", "idle", "eat", "attack", "rear", "die", "roar", "",
                              {1.6f, 3.0f, 4.4f}};
constexpr AnimalKind kMammoth{"Mammoth", "Walk", "Run", "Idle", "Eat", "Attack", "Rear", "Die", "Roar", "",
                              {2.2f, 3.2f, 3.8f}};
constexpr AnimalKind kDimo{"Dimo", "Dimo|Walk", "Dimo|Fly", "Dimo|Idle", "Dimo|Eat", "Dimo|Attack", "Dimo|Rear",
                           "Dimo|Die", "Dimo|Roar", "Dimo|Land", {1.0f, 1.0f, 1.2f}};

// The kind of animal of each defined breed, by breed number.
constexpr std::array<const AnimalKind*, game::kLastDefinedBreed> kKinds{{
    &kDilo, &kRaptor, &kAnky, &kStego, &kStego, &kIgua, &kIgua, &kParasaur, &kSaber, &kAllo, &kAllo, &kTricer,
    &kTricer, &kTrex, &kTrex, &kSpino, &kSpino, &kPtero, &kPtero, &kDiplodocus, &kAlloBig, &kAlloBig, &kMammoth,
    &kDilo, &kDimo,
}};

// The sounds in the order every avatar keeps them: walk, roar, run, die, eat, kick, rear, fly.
struct SoundAsset {
    std::string_view name;
    float length;
    bool loop;
};
constexpr std::array<SoundAsset, 8> kSounds{{
    {"Footsteps", 0.8f, true},
    {"Roar", 2.0f, false},
    {"Gallop", 0.6f, true},
    {"Death", 1.6f, false},
    {"Munch", 2.5f, true},
    {"Kick", 0.5f, false},
    {"Rear", 0.8f, false},
    {"Wings", 0.9f, true},
}};

constexpr Vec3 kFightTriggerSize{1.6f, 1.6f, 1.6f};
constexpr float kNameTagHeight = 1.0f;  // above the body

std::string text(std::string_view s) { return std::string(s); }

void addModel(platform::TemplateLibrary& library, Object& avatar, const game::Breed& breed, const AnimalKind& kind) {
    Object& model = library.createChild(avatar, text(kind.model));
    auto& renderer = model.add<platform::Renderer>();
    renderer.texture = text(breed.caption.empty() ? breed.templateName() : breed.caption);

    const bool flies = game::isFlyingModel(kind.model);
    auto& clips = model.add<platform::Animation>();
    clips.addClip(text(kind.idle), kIdleLength);
    clips.addClip(text(kind.walk), kWalkLength);
    clips.addClip(text(kind.run), kRunLength);
    clips.addClip(text(kind.eat), kEatLength);
    clips.addClip(text(kind.kick), kKickLength);
    clips.addClip(text(kind.rear), kRearLength);
    clips.addClip(text(kind.die), kDieLength, platform::WrapMode::Once);
    clips.addClip(text(kind.roar), kRoarLength);
    if (flies) clips.addClip(text(kind.land), kLandLength);
    clips.defaultClip = text(kind.idle);

    auto& local = model.add<game::AvatarAnimation>();
    local.idleClip = text(kind.idle);
    local.eatClip = text(kind.eat);
    local.kickClip = text(kind.kick);
    local.rearClip = text(kind.rear);
    local.dieClip = text(kind.die);
    local.roarClip = text(kind.roar);
    local.landClip = text(kind.land);
    // The motor gives the first clip the trot speed and the second the walk speed.
    local.moveAnimations = {{text(kind.run), {0, 0, game::kTrotSpeed}}, {text(kind.walk), {0, 0, game::kWalkSpeed}}};

    auto& remote = model.add<game::RemoteAnimation>();
    remote.idleClip = text(kind.idle);
    remote.walkClip = text(kind.walk);
    remote.runClip = text(kind.run);
    remote.eatClip = text(kind.eat);
    remote.kickClip = text(kind.kick);
    remote.rearClip = text(kind.rear);
    remote.dieClip = text(kind.die);
    remote.roarClip = text(kind.roar);
    remote.landClip = text(kind.land);

    // Child 0: the camera mounted on the model, off until the player switches to it.
    Object& mounted = library.createChild(model, "ModelCamera");
    mounted.add<platform::Camera>();
    mounted.setLocalPosition({0, kind.bodySize.y * 0.9f, kind.bodySize.z * 0.2f});
    mounted.setActive(false);
    // The bones the body twist turns: the legs with the root, the upper body against it.
    Object& root = library.createChild(model, "Root");
    Object& upper = library.createChild(root, "UpperBody");
    local.rootBone = root.ref();
    local.upperBodyBone = upper.ref();
}

void addAvatar(platform::TemplateLibrary& library, const game::Breed& breed, const AnimalKind& kind) {
    Object& avatar = library.create(text(breed.templateName()));
    avatar.setTag(text(game::kPlayerTag));

    avatar.add<platform::NetworkView>();
    auto& body = avatar.add<platform::RigidBody>();
    body.freezeRotationX = true;
    body.freezeRotationZ = true;
    auto& collider = avatar.add<platform::BoxCollider>();
    collider.size = kind.bodySize;
    collider.center = {0, kind.bodySize.y / 2, 0};

    avatar.add<game::MovementModes>();
    avatar.add<game::AvatarMotor>();
    // Steering starts switched off: offline it switches itself on, online the avatar's network
    // script switches it on for the player's own avatar only.
    avatar.add<game::MovementController>().setEnabled(false);
    avatar.add<game::TerrainAlignment>();
    avatar.add<game::AvatarStream>();
    avatar.add<game::AvatarSound>();
    // The world's scripts: the network script (which says whether this copy is the player's own)
    // and the spawn guard.
    game::equipAvatarTemplate(avatar);
    const std::size_t soundCount = breed.flies ? kSounds.size() : game::kGroundSourceCount;
    for (std::size_t i = 0; i < soundCount; ++i) {
        auto& source = avatar.add<platform::AudioSource>();
        source.clip = platform::makeClip(text(kSounds[i].name), kSounds[i].length);
        source.loop = kSounds[i].loop;
    }

    // Children 0 and 1: the shadow and the dust at the feet.
    library.createChild(avatar, "Shadow").add<platform::Renderer>();
    library.createChild(avatar, "Dust").add<platform::ParticleEmitter>();
    // Child 2: the name tag, the avatar's first text.
    Object& nameTag = library.createChild(avatar, "NameTag");
    nameTag.setLocalPosition({0, kind.bodySize.y + kNameTagHeight, 0});
    auto& label = nameTag.add<platform::Label>();
    label.fontSize = 12;
    nameTag.add<platform::FollowTarget>().target = avatar.ref();
    // Child 3: the model.
    addModel(library, avatar, breed, kind);
    // Child 4: the roar's breath.
    library.createChild(avatar, "Breath").add<platform::ParticleEmitter>();
    // Children 5 to 9: the five trails, all hidden until the player's choice shows one.
    for (std::size_t t = 1; t <= game::kTrailCount; ++t) {
        Object& trail = library.createChild(avatar, "Trail" + std::to_string(t));
        trail.add<platform::ParticleEmitter>().emitting = true;
        trail.setActive(false);
    }
    // Child 10: the fight trigger in front of the animal, where its kicks land.
    Object& fight = library.createChild(avatar, "FightObject");
    fight.setLocalPosition({0, kind.bodySize.y / 2, kind.bodySize.z / 2 + kFightTriggerSize.z / 2});
    auto& trigger = fight.add<platform::BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = kFightTriggerSize;
    // Health and the kick that hunts: the combat components on the root and on the fight trigger.
    equipCombat(avatar);
}

}  // namespace

platform::Object& registerJoystickTemplate(platform::Device& device) {
    Object& joystick = device.templates().create(text(kJoystickTemplate));
    joystick.setTag("Joystick");
    auto& image = joystick.add<platform::Image>();
    image.sprite = "joystick";
    auto& stick = joystick.add<game::Joystick>();
    image.rect = stick.defaultRect;
    return joystick;
}

void registerAvatarTemplates(platform::Device& device) {
    for (const game::Breed& breed : game::allBreeds()) {
        if (!breed.defined()) continue;
        addAvatar(device.templates(), breed, *kKinds[static_cast<std::size_t>(breed.id - 1)]);
    }
    if (!device.templates().contains(kJoystickTemplate)) registerJoystickTemplate(device);
}

}  // namespace fw::scenes
