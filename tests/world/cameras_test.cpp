/*
 * Runs the camera components, the sticks and the joystick's sizing in small scenes on a simulated
 * device, then compares positions, angles and profile values with figures worked out by hand. The
 * tests build their objects in a scene function, keep raw pointers to them, feed in touches or
 * axes where needed and advance time with frames(). The device must outlive those pointers, since
 * it owns the scene they point into.
 */
#include "world/cameras.h"

#include <gtest/gtest.h>

#include "gamekit/game_state.h"
#include "support/device_frames.h"
#include "platform/engine/network_view.h"
#include "platform/engine/ui.h"
#include "profile/device_profile.h"
#include "world/avatar_motion.h"

namespace fw::game {
namespace {

using platform::Device;
using platform::Object;
using platform::Scene;
using platform::Vec3;
using platform::testing::frames;

// An avatar as the camera switch sees it: its camera operations, counted.
struct CameraCalls : platform::Behaviour<CameraCalls> {
    FW_COMPONENT(CameraCalls)
    static void describe(platform::Operations<CameraCalls>& ops) {
        // CameraSwitch cannot know this test's own type, so these bound names are how its calls
        // arrive here; a changed name would leave calls empty.
        ops.bind("Camera0Select", &CameraCalls::Camera0Select);
        ops.bind("Camera1Select", &CameraCalls::Camera1Select);
    }
    std::vector<int> calls;
    void Camera0Select() { calls.push_back(0); }
    void Camera1Select() { calls.push_back(1); }
};

TEST(CameraSwitch, TogglesTheLocalAvatarsBetweenTheTwoCamerasAndRemembersTheMode) {
    for (bool offline : {false, true}) {
        CameraSwitch* cameraSwitch = nullptr;
        std::vector<CameraCalls*> avatars;
        auto d = platform::testing::deviceWithScene([&](Scene& scene) {
            scene.device().state<GameState>().OfflinePlay = offline;
            // Starts from 1 so that the 0 read below must have been written by the switch and
            // cannot be a default.
            profileOf(scene.device()).setInt("CameraMode", 1);
            for (int owner : {1, 2}) {
                Object& avatar = scene.create("Avatar" + std::to_string(owner));
                avatar.setTag("Player");
                avatar.add<platform::NetworkView>().assign(owner * 1000 + 1, owner, owner == 1);
                avatars.push_back(&avatar.add<CameraCalls>());
            }
            cameraSwitch = &scene.create("CameraSwitch").add<CameraSwitch>();
        });
        frames(*d);
        Profile profile = profileOf(*d);
        EXPECT_EQ(profile.getInt("CameraMode"), 0);  // set when the switch starts
        cameraSwitch->CameraChange();
        EXPECT_EQ(profile.getInt("CameraMode"), 1);
        cameraSwitch->CameraChange();
        EXPECT_EQ(profile.getInt("CameraMode"), 0);
        // From mode 0 the first change goes to 1 and calls Camera1Select, the second returns to 0
        // and calls Camera0Select.
        EXPECT_EQ(avatars[0]->calls, (std::vector<int>{1, 0}));
        // Another player's copy is left alone, except offline, where every avatar is one's own.
        EXPECT_EQ(avatars[1]->calls, offline ? (std::vector<int>{1, 0}) : std::vector<int>{});
    }
}

// Loads a scene of the given name with an orbit camera and its target, and runs frames so that the
// camera takes its place. The device goes out through d because the returned camera lives in its
// scene: d has to stay alive as long as the pointer is used.
Object* orbitIn(std::unique_ptr<Device>& d, const char* sceneName) {
    Object* camera = nullptr;
    d = std::make_unique<Device>();
    d->catalog().add(sceneName, [&](Scene& scene) {
        Object& target = scene.create("target");
        target.setPosition({10, 0, 5});
        camera = &scene.create("camera");
        camera->add<OrbitTouchCamera>().target = target.ref();
    });
    d->loadScene(sceneName);
    frames(*d);
    return camera;
}

TEST(OrbitTouchCamera, WorksInTheWorldScenesOnly) {
    for (const char* name : {"Main1", "Main2", "Connect"}) {
        std::unique_ptr<Device> d;
        Object* camera = orbitIn(d, name);
        auto* orbit = camera->get<OrbitTouchCamera>();
        // Outside the world scenes the component is switched off and its angles stay at 0 instead
        // of the starting 30 and 45.
        const bool world = std::string(name) != "Connect";
        EXPECT_EQ(orbit->enabled(), world) << name;
        EXPECT_EQ(orbit->xAngleTemp, world ? 30.0f : 0.0f) << name;
        EXPECT_EQ(orbit->yAngleTemp, world ? 45.0f : 0.0f) << name;
    }
}

TEST(OrbitTouchCamera, StartsTenUnitsBehindItsTargetAndOrbitsWithTheFinger) {
    std::unique_ptr<Device> d;
    Object* camera = orbitIn(d, "Main1");
    const Vec3 target{10, 0, 5};
    // The 45 tilts about x and the 30 turns about y, matching yAngleTemp and xAngleTemp. Rotation
    // keeps length, so the offset stays ten units long wherever the camera swings.
    const platform::Quat start = platform::Quat::euler(45, 30, 0);
    const Vec3 expected = start * Vec3{0, 0, -10} + target;
    EXPECT_NEAR(platform::distance(camera->position(), expected), 0, 1e-4f);
    EXPECT_NEAR(platform::distance(camera->position(), target), 10, 1e-4f);

    auto* orbit = camera->get<OrbitTouchCamera>();
    const float x0 = orbit->x, y0 = orbit->y;
    // The finger goes down in a step of its own, under the same id 7, so the move that follows has
    // an earlier position to be measured from.
    d->input().setTouches({{7, {100, 100}, platform::TouchPhase::Began}});
    frames(*d);
    d->input().setTouches({{7, {110, 104}, platform::TouchPhase::Moved}});
    frames(*d);
    // 10 across at 250 x 0.02 per unit; 4 up at 120 x -0.02 per unit.
    EXPECT_NEAR(orbit->x, x0 + 50, 1e-3f);
    EXPECT_NEAR(orbit->y, y0 - 9.6f, 1e-3f);
    EXPECT_NEAR(platform::distance(camera->position(), target), 10, 1e-3f);
}

TEST(FlyAroundCamera, CirclesItsTargetLookingAtIt) {
    Object* camera = nullptr;
    auto d = platform::testing::deviceWithScene([&](Scene& scene) {
        Object& target = scene.create("target");
        camera = &scene.create("camera");
        camera->setPosition({0, 0, -20});
        camera->add<FlyAroundCamera>().target = target.ref();
    });
    frames(*d, 50);
    // A second at 10 units a second to the right, turning towards the target all the while.
    EXPECT_GT(camera->position().x, 9);
    // Each of the 50 steps goes 0.2 sideways, at right angles to the line to the target, so the
    // squared distance grows by 0.04 a step: 400 + 2 = 402, whose root is 20.05 and not 20.
    EXPECT_NEAR(platform::distance(camera->position(), {}), 20.05f, 0.1f);
    EXPECT_NEAR(platform::angle(camera->forward(), (Vec3{} - camera->position()).normalized()), 0, 0.5f);
}

TEST(KeyboardStick, ReadsTheAxesAsAStickOfAtMostUnitLengthExceptOnIPhones) {
    for (auto kind : {platform::PlatformKind::Android, platform::PlatformKind::IPhone}) {
        KeyboardStick* stick = nullptr;
        platform::DeviceParts parts;
        parts.platform = kind;
        auto d = std::make_unique<Device>(std::move(parts));
        d->catalog().add("Test", [&](Scene& scene) {
            Object& player = scene.create("Avatar");
            player.setTag("Player");
            player.setPosition({1, 0, 1});
            Object& camera = scene.create("camera");
            camera.setPosition({1, 5, -3});
            stick = &camera.add<KeyboardStick>();
        });
        d->loadScene("Test");
        d->input().setAxis("Horizontal", 1);
        d->input().setAxis("Vertical", 1);
        frames(*d);
        // Camera minus player: (1, 5, -3) - (1, 0, 1). It is taken on both platforms, even where
        // the stick stays at zero.
        EXPECT_EQ(stick->m_Offset2Player, (Vec3{0, 5, -4}));
        if (kind == platform::PlatformKind::IPhone) {
            EXPECT_EQ(stick->m_LeftStickPosition, Vec3{});
        } else {
            // Both axes at 1 would make a stick 1.414 long; scaled back to unit length each part
            // is 0.7071.
            EXPECT_NEAR(stick->m_LeftStickPosition.length(), 1, 1e-5f);
            EXPECT_NEAR(stick->m_LeftStickPosition.x, 0.7071f, 1e-3f);
        }
    }
    // Without a player it says so.
    auto d = platform::testing::deviceWithScene([](Scene& scene) { scene.create("camera").add<KeyboardStick>(); });
    frames(*d);
    EXPECT_TRUE(d->log().contains("No player found or player is not tagged!"));
}

TEST(JoystickSize, IsAFifthOfTheScreenWideATenthInFromTheCorner) {
    Object* joystick = nullptr;
    auto d = platform::testing::deviceWithScene([&](Scene& scene) {
        joystick = &scene.create("Joystick Left");
        joystick->add<platform::Image>();
        joystick->add<Joystick>();
        joystick->add<JoystickSize>();
    });
    frames(*d);
    // A fifth and a tenth of a width of 1280 are 256 and 128.
    const platform::Rect expected{128, 128, 256, 256};
    EXPECT_EQ(joystick->get<platform::Image>()->rect, expected);
    // The joystick returns to that rectangle whenever it resets.
    EXPECT_EQ(joystick->get<Joystick>()->defaultRect, expected);
}

}  // namespace
}  // namespace fw::game
