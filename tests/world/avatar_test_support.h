#pragma once
// A small world for the avatar's tests: the real world screen, world manager and dialog box, stand-ins
// for the mission controller and the combat components (which sit above the world), the buttons and labels the avatar
// finds by tag, and an avatar template laid out as the game's are.

#include <memory>
#include <string>
#include <vector>

#include "gamekit/dialog_box.h"
#include "gamekit/game_state.h"
#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/network_view.h"
#include "platform/engine/object.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/scene.h"
#include "platform/engine/terrain.h"
#include "platform/engine/ui.h"
#include "profile/device_profile.h"
#include "world/avatar_animation.h"
#include "world/avatar_combat.h"
#include "world/avatar_motion.h"
#include "world/avatar_sound.h"
#include "world/avatar_stream.h"
#include "world/button_action.h"
#include "world/game_controller.h"
#include "world/game_manager.h"
#include "world/mission_link.h"
#include "world/movement_modes.h"

namespace fw::game::testing {

using platform::Device;
using platform::Object;
using platform::Scene;
using platform::Vec3;

// The scene's dialog box with the one row the avatar fills in: the crystal-unlock row (button child
// 15), whose child 1 shows the price and whose child 2 is named after what it unlocks.
inline DialogBox& addDialogBox(Scene& scene, Object& on) {
    auto& box = on.add<DialogBox>();
    Object& buttons = scene.create("dialogButtons", &on);
    for (int i = 0; i <= kCrystalUnlockRow; ++i) scene.create("button" + std::to_string(i), &buttons);
    Object& row = *buttons.child(kCrystalUnlockRow);
    scene.create("caption", &row);
    scene.create("price", &row).add<platform::Label>();
    scene.create("offer", &row);
    box.buttonGroup = buttons.ref();
    return box;
}
inline std::string offeredPrice(const DialogBox& box) {
    return box.buttonGroup->child(kCrystalUnlockRow)->child(1)->getInChildren<platform::Label>(true)->text;
}
inline std::string offeredUnlock(const DialogBox& box) { return box.buttonGroup->child(kCrystalUnlockRow)->child(2)->name(); }

// The mission controller as the world sees it.
struct FakeMissionController : platform::Behaviour<FakeMissionController>, MissionLink {
    FW_COMPONENT(FakeMissionController)
    int findImagesClosed = 0;
    bool missionRunning() const override { return false; }
    std::int32_t runningMissionKind() const override { return 0; }
    void closeFindPictures() override { ++findImagesClosed; }
};

// The avatar's health as the world sees it (combat keeps it).
struct FakeHealth : platform::Behaviour<FakeHealth>, AvatarHealth {
    FW_COMPONENT(FakeHealth)
    // Other players' copies are told by remote call, which names the operation.
    static void describe(platform::Operations<FakeHealth>& ops) {
        ops.bind("UpdateHealthDisplayDelay", &FakeHealth::showHealthSoon);
    }
    std::int32_t health = 12;
    std::int32_t maxHealth = 12;
    int shows = 0, refreshes = 0;
    std::int32_t currentHealth() const override { return health; }
    std::int32_t maximumHealth() const override { return maxHealth; }
    void setHealth(std::int32_t current, std::int32_t maximum) override {
        health = current;
        maxHealth = maximum;
    }
    void showHealth() override { ++shows; }
    void showHealthSoon() override { ++refreshes; }
};

// The fight trigger's attack as the world sees it.
struct FakeFight : platform::Behaviour<FakeFight>, AvatarAttack {
    FW_COMPONENT(FakeFight)
    int hits = 0;
    void attack() override { ++hits; }
};

inline const char* const kButtonNames[] = {"SpeedUpButton", "JumpButton", "EatButton", "KickButton", "RearButton",
                                            "SleepButton"};

// The world's shared objects, found by tag.
inline void buildWorldObjects(Scene& scene) {
    Object& screen = scene.create("GameController");
    screen.setTag("GameController");
    auto& controller = screen.add<GameController>();
    Object& line = scene.create("DescriptionLabel", &screen);
    line.add<platform::Label>();
    controller.descriptionLabel = line.ref();
    controller.firstMoveHint = scene.create("FirstMoveHint", &screen).ref();
    controller.eatSound = &scene.create("EatSound", &screen).add<platform::AudioSource>();
    controller.eatSound->clip = platform::makeClip("crunch", 0.5f);
    addDialogBox(scene, screen);
    // The world manager only plays the music here: the tests spawn the avatar themselves, so it is
    // not started.
    Object& manager = scene.create("GameManager");
    manager.setTag("ObservedGameController");
    auto& world = manager.add<GameManager>();
    world.setEnabled(false);
    world.musicLoop = &scene.create("MusicLoop", &manager).add<platform::AudioSource>();
    world.musicLoop->clip = platform::makeClip("island theme", 90);
    world.huntingMusic = &scene.create("HuntingMusic", &manager).add<platform::AudioSource>();
    world.huntingMusic->clip = platform::makeClip("hunt theme", 90);
    Object& missions = scene.create("QuestController");
    missions.setTag("QuestController");
    missions.add<FakeMissionController>();
    Object& wood = scene.create("AudioWood");
    wood.setTag("AudioWood");
    wood.add<platform::AudioSource>().clip = platform::makeClip("error", 0.3f);
    for (const char* tag : {"MoveModeLabel", "HuntLabel"}) {
        Object& label = scene.create(tag);
        label.setTag(tag);
        label.add<platform::Label>();
    }
    for (const char* name : kButtonNames) {
        Object& button = scene.create(name);
        button.setTag(name);
        button.add<platform::Button>();
        button.add<ButtonAction>();
    }
    Object& ground = scene.create("Terrain");
    ground.setTag("Terrain");
    ground.add<platform::TerrainComponent>().terrain =
        std::make_shared<const platform::Terrain>(*platform::Terrain::flat(11, 11, 10, {-50, 0, -50}));
    Object& camera = scene.create("Main Camera");
    camera.setTag("MainCamera");
    camera.add<platform::Camera>();
    camera.setPosition({0, 10, -10});
}

struct Clips {
    std::string walk = "walk", run = "run", idle = "idle", eat = "eat", kick = "kick", rear = "rear", die = "die",
                roar = "roar", land = "land";
};

// An avatar template laid out as the game's: the movement parts on the object, the name tag as
// child 2, the model (`modelName`) as child 3 with its camera and bones, trails 5 to 9 and the fight
// trigger as child 10.
inline Object& registerTestAvatar(Device& device, const std::string& templateName, bool flies = false,
                                  const std::string& modelName = "Model") {
    auto& lib = device.templates();
    Object& avatar = lib.create(templateName);
    avatar.setTag("Player");
    avatar.add<platform::NetworkView>();
    auto& body = avatar.add<platform::RigidBody>();
    body.freezeRotationX = body.freezeRotationZ = true;
    avatar.add<platform::BoxCollider>().size = {1, 2, 2};
    avatar.add<MovementModes>();
    avatar.add<AvatarMotor>();
    avatar.add<MovementController>().setEnabled(false);
    avatar.add<TerrainAlignment>();
    avatar.add<AvatarStream>();
    avatar.add<AvatarSound>();
    avatar.add<FakeHealth>();
    for (int i = 0; i < (flies ? 8 : 7); ++i)
        avatar.add<platform::AudioSource>().clip = platform::makeClip("sound" + std::to_string(i), 1.0f);

    lib.createChild(avatar, "Shadow");
    lib.createChild(avatar, "Dust");
    lib.createChild(avatar, "NameTag").add<platform::Label>();
    Object& model = lib.createChild(avatar, modelName);
    model.add<platform::Renderer>();
    Clips c;
    auto& anim = model.add<platform::Animation>();
    for (auto* clip : {&c.walk, &c.run, &c.idle, &c.eat, &c.rear, &c.roar, &c.land}) anim.addClip(*clip, 1.0f);
    anim.addClip(c.kick, 0.9f);
    anim.addClip(c.die, 1.6f, platform::WrapMode::Once);
    auto& local = model.add<AvatarAnimation>();
    local.idleClip = c.idle;
    local.eatClip = c.eat;
    local.kickClip = c.kick;
    local.rearClip = c.rear;
    local.dieClip = c.die;
    local.roarClip = c.roar;
    local.landClip = c.land;
    local.moveAnimations = {{c.run, {0, 0, 4}}, {c.walk, {0, 0, 2}}};
    auto& remote = model.add<RemoteAnimation>();
    remote.idleClip = c.idle;
    remote.walkClip = c.walk;
    remote.runClip = c.run;
    remote.eatClip = c.eat;
    remote.kickClip = c.kick;
    remote.rearClip = c.rear;
    remote.dieClip = c.die;
    remote.roarClip = c.roar;
    remote.landClip = c.land;
    Object& mounted = lib.createChild(model, "ModelCamera");
    mounted.add<platform::Camera>();
    mounted.setActive(false);
    Object& root = lib.createChild(model, "Root");
    Object& upper = lib.createChild(root, "UpperBody");
    local.rootBone = root.ref();
    local.upperBodyBone = upper.ref();

    lib.createChild(avatar, "Breath");
    for (int t = 1; t <= 5; ++t) lib.createChild(avatar, "Trail" + std::to_string(t)).setActive(false);
    Object& fight = lib.createChild(avatar, "FightObject");
    fight.add<platform::BoxCollider>().isTrigger = true;
    fight.add<FakeFight>();
    return avatar;
}

// The joystick the controller makes for the local avatar.
inline void registerTestJoystick(Device& device) {
    Object& j = device.templates().create("Joystick");
    j.setTag("Joystick");
    auto& image = j.add<platform::Image>();
    auto& stick = j.add<Joystick>();
    image.rect = stick.defaultRect;
}

// A device in the world: offline unless asked, with the scene above and (when `spawn`) one avatar of
// the given template, the player's own.
class AvatarWorld {
public:
    explicit AvatarWorld(const std::string& templateName = "TrexPrefab", bool flies = false,
                         const std::string& modelName = "Model", bool offline = true, bool spawn = true) {
        platform::DeviceParts parts;
        device = std::make_unique<Device>(std::move(parts));
        device->state<GameState>().OfflinePlay = offline;
        registerTestAvatar(*device, templateName, flies, modelName);
        registerTestJoystick(*device);
        auto profile = profileOf(*device);
        profile.setInt("CanGallop", 1);
        profile.setInt("CanKick", 1);
        profile.setInt("CanRear", 1);
        profile.setInt("IntroCagesShown", 1);
        device->catalog().add("Main1", [templateName](Scene& scene) { buildWorldObjects(scene); });
        device->loadScene("Main1");
        // The avatars of these tests start where the camera expects them, not at a random place
        // around the spawn point.
        world<GameManager>().spawnOffset = Vec3::zero();
        if (spawn) avatar = device->instantiate(templateName, {0, 0, 0}, platform::Quat::identity());
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) device->advance(platform::kFixedStepMicros);
    }
    void seconds(double s) { frames(static_cast<int>(s / 0.02 + 0.5)); }

    Scene& scene() { return *device->activeScene(); }
    template <typename T>
    T& world() { return *scene().findComponent<T>(); }
    GameController& screen() { return world<GameController>(); }
    GameManager& manager() { return world<GameManager>(); }
    DialogBox& dialog() { return world<DialogBox>(); }
    MovementModes& modes() { return *avatar->get<MovementModes>(); }
    AvatarMotor& motor() { return *avatar->get<AvatarMotor>(); }
    MovementController& controller() { return *avatar->get<MovementController>(); }
    FakeHealth& health() { return *avatar->get<FakeHealth>(); }
    Object& model() { return *avatar->child(3); }
    platform::Animation& clips() { return *model().get<platform::Animation>(); }
    platform::Label& label(const char* tag) { return *scene().findWithTag(tag)->get<platform::Label>(); }
    Object& button(const char* name) { return *scene().findIncludingInactive(name); }
    void click(const char* name) { button(name).get<platform::Button>()->click(); }
    bool errorSoundPlayed() { return scene().findWithTag("AudioWood")->get<platform::AudioSource>()->playCount() > 0; }
    Profile profile() { return profileOf(*device); }
    Joystick& joystick() { return *scene().findComponent<Joystick>(); }
    // Holds the stick, as a thumb would.
    void hold(float x, float y) { joystick().heldPosition = {x, y, 0}; }

    std::unique_ptr<Device> device;
    Object* avatar = nullptr;
};

}  // namespace fw::game::testing
