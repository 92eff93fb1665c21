/*
 * Checks the way from a touch to a moving avatar: the joystick turns fingers into a position, the
 * controller turns that into a direction, and the motor turns the direction and the mode into
 * velocity and spin. The remaining tests cover what else places or turns things: the following
 * camera, a ferry, a teleport and the slope of the ground. Input takes effect over one or more
 * frames, so the number of frames between an input and its check is part of what is tested. Some
 * tests switch a component off, or call one directly, to keep the others from interfering.
 */
#include "world/avatar_motion.h"

#include <gtest/gtest.h>

#include "platform/engine/terrain.h"
#include "world/avatar_test_support.h"
#include "world/teleport_trigger.h"

namespace fw::game {
namespace {

using platform::Object;
using platform::Vec3;
using platform::Touch;
using platform::TouchPhase;
using platform::Vec2;
using testing::AvatarWorld;

// A value up to and including the dead zone gives 0. Normalising stretches the rest to the full
// range and keeps the sign: 0.55 becomes (0.55 - 0.1) / 0.9 = 0.5, and -1 stays -1. Without it
// 0.55 passes through unchanged, so the output jumps at the edge of the zone.
TEST(Joystick, DeadZone) {
    struct Case {
        float value, deadZone;
        bool normalize;
        float expected;
    };
    for (const Case& c : {Case{0.05f, 0.1f, true, 0}, Case{-0.09f, 0.1f, false, 0}, Case{0.1f, 0.1f, true, 0},
                          Case{0.55f, 0.1f, true, 0.5f}, Case{-1, 0.1f, true, -1}, Case{0.55f, 0.1f, false, 0.55f},
                          Case{0.3f, 0, true, 0.3f}})
        EXPECT_NEAR(applyDeadZone(c.value, c.deadZone, c.normalize), c.expected, 1e-5f) << c.value;
}

// A device with one joystick, fed touches frame by frame.
struct JoystickRig {
    // The control covers 100 to 300 on both axes, with its centre at (200, 200), while the touch
    // zone is much larger. The closing step without touches lets the stick start before a test
    // puts a finger down.
    explicit JoystickRig(bool touchPad) {
        device = std::make_unique<platform::Device>();
        device->catalog().add("Test", [touchPad](platform::Scene& scene) {
            Object& o = scene.create("Joystick Left");
            auto& image = o.add<platform::Image>();
            auto& stick = o.add<Joystick>();
            stick.touchPad = touchPad;
            stick.defaultRect = {100, 100, 200, 200};
            stick.touchZone = {0, 0, 640, 720};
            stick.deadZone = {0.1f, 0.1f};
            image.rect = stick.defaultRect;
        });
        device->loadScene("Test");
        step({});
    }
    // The list replaces the touches of the frame before, so a finger that is still down must be
    // passed again in each step. An empty list means that no finger is on the screen.
    void step(std::vector<Touch> touches) {
        device->input().setTouches(std::move(touches));
        device->advance(platform::kFixedStepMicros);
    }
    Joystick& stick() { return *device->activeScene()->findComponent<Joystick>(); }
    platform::Image& image() { return *device->activeScene()->findComponent<platform::Image>(); }
    std::unique_ptr<platform::Device> device;
};

// A touch pad measures from where the finger came down, here (100, 100), and not from the middle
// of the control. Its image is brighter while a finger is on it, with alpha 0.15 against 0.025.
TEST(Joystick, TouchPadMeasuresTheFingersTravel) {
    JoystickRig rig(true);
    rig.step({{7, {100, 100}, TouchPhase::Began}});
    EXPECT_TRUE(rig.stick().IsFingerDown());
    EXPECT_FLOAT_EQ(rig.image().color.a, 0.15f);
    // Half the zone is 320 x 360: 160 across and 180 up is half way, which the dead zone stretches.
    rig.step({{7, {260, 280}, TouchPhase::Moved}});
    EXPECT_NEAR(rig.stick().position.x, (0.5f - 0.1f) / 0.9f, 1e-5f);
    EXPECT_NEAR(rig.stick().position.y, (0.5f - 0.1f) / 0.9f, 1e-5f);
    // The finger may leave the zone: 800 / 320 = 2.5 across and -600 / 360, about -1.67, upwards
    // are clamped to 1 and -1.
    rig.step({{7, {900, -500}, TouchPhase::Moved}});
    EXPECT_FLOAT_EQ(rig.stick().position.x, 1);
    EXPECT_FLOAT_EQ(rig.stick().position.y, -1);
    rig.step({{7, {900, -500}, TouchPhase::Ended}});
    EXPECT_FALSE(rig.stick().IsFingerDown());
    EXPECT_EQ(rig.stick().position, Vec2{});
    EXPECT_FLOAT_EQ(rig.image().color.a, 0.025f);
}

// Here the control's own half size of 100 is the full range, so 50 to the right is half way. At x
// = 1000 the position is held at 1 and the image's centre at 200 + 100 = 300.
TEST(Joystick, ControlFollowsTheThumbWithinItsSize) {
    JoystickRig rig(false);
    rig.step({{1, {200, 200}, TouchPhase::Began}});
    rig.step({{1, {250, 200}, TouchPhase::Moved}});
    EXPECT_NEAR(rig.stick().position.x, (0.5f - 0.1f) / 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(rig.stick().position.y, 0);
    rig.step({{1, {1000, 200}, TouchPhase::Moved}});
    EXPECT_FLOAT_EQ(rig.stick().position.x, 1);
    EXPECT_FLOAT_EQ(rig.image().rect.center().x, 300);
    // The finger vanishes without an Ended touch. The stick must let go in that case too, or it
    // would go on steering with nobody touching it.
    rig.step({});
    EXPECT_EQ(rig.image().rect, rig.stick().defaultRect);
    EXPECT_EQ(rig.stick().position, Vec2{});
}

// Without the touch pad setting only a touch that begins on the control counts; (900, 600) lies
// beyond its edge at 300.
TEST(Joystick, TouchesOutsideTheControlAreIgnored) {
    JoystickRig rig(false);
    rig.step({{1, {900, 600}, TouchPhase::Began}});
    EXPECT_FALSE(rig.stick().IsFingerDown());
    EXPECT_EQ(rig.stick().position, Vec2{});
}

// The second tap counts as soon as it begins, and it may come from another finger id. The count is
// dropped when no further tap follows for a while.
TEST(Joystick, QuickTapsCount) {
    JoystickRig rig(false);
    rig.step({{1, {200, 200}, TouchPhase::Began}});
    rig.step({{1, {200, 200}, TouchPhase::Ended}});
    rig.step({{2, {200, 200}, TouchPhase::Began}});
    EXPECT_EQ(rig.stick().tapCount, 2);
    rig.step({{2, {200, 200}, TouchPhase::Ended}});
    for (int i = 0; i < 20; ++i) rig.step({});
    EXPECT_EQ(rig.stick().tapCount, 0);
}

// One world runs through all cases, so their order matters. Modes 5 and 16 come straight after
// mode 3 and are expected to leave its speed of 7 in place, while 14 and 15 bring the speed to 0.
TEST(AvatarMotor, SpeedFollowsTheMode) {
    struct Case {
        std::int32_t mode;
        float speed;
    };
    AvatarWorld w;
    for (const Case& c : {Case{1, 2.0f}, Case{2, 4.0f}, Case{3, 7.0f}, Case{4, 6.5f}, Case{14, 0}, Case{15, 0},
                          Case{3, 7.0f}, Case{5, 7.0f}, Case{16, 7.0f}, Case{1, 2.0f}}) {
        w.modes().mode = c.mode;
        w.frames(1);
        EXPECT_FLOAT_EQ(w.motor().currentSpeed, c.speed) << "mode " << c.mode;
    }
}

TEST(AvatarMotor, MovesAtTheModesSpeedAndStopsWhileAnOverlayIsOpen) {
    AvatarWorld w;
    // The stick is read a frame late, and a push acts in the next physics step.
    w.hold(0, 1);
    w.frames(4);
    auto* body = w.avatar->get<platform::RigidBody>();
    EXPECT_NEAR(body->velocity().z, 2.0f, 1e-3f);
    w.click("SpeedUpButton");
    w.frames(2);
    EXPECT_NEAR(body->velocity().z, 7.0f, 1e-3f);

    // The stick stays held throughout. The overlay alone has to stop the avatar, and closing it
    // must bring the speed back without a new push.
    w.device->state<GameState>().OverlayState = Overlay::Dialog;
    w.frames(2);
    EXPECT_NEAR(body->velocity().length(), 0, 1e-3f) << "a dialog stops the avatar at once";
    const Vec3 stopped = w.avatar->position();
    w.frames(10);
    EXPECT_NEAR(distance(w.avatar->position(), stopped), 0, 1e-3f);
    w.device->state<GameState>().OverlayState = Overlay::None;
    w.frames(2);
    EXPECT_NEAR(body->velocity().z, 7.0f, 1e-3f);
}

TEST(AvatarMotor, TurnsTowardsWhereItGoes) {
    AvatarWorld w;
    w.avatar->get<TerrainAlignment>()->setEnabled(false);
    w.motor().movementDirection = {1, 0, 0};
    w.frames(1);
    EXPECT_NEAR(w.avatar->get<platform::RigidBody>()->angularVelocity().y, 90 * 0.3f, 1e-2f);
    // Without a direction the spin must drop to zero instead of carrying on. The controller is off
    // for this part, so the direction it would supply does not come into play.
    w.motor().movementDirection = {};
    w.controller().setEnabled(false);
    w.frames(1);
    EXPECT_EQ(w.avatar->get<platform::RigidBody>()->angularVelocity(), Vec3{});
}

// A half push still gives a direction of length 1, so here the stick sets the heading and not the
// speed.
TEST(MovementController, StickSteersAlongTheCamera) {
    AvatarWorld w;
    // The joystick is read a frame after it moves.
    w.hold(0.5f, 0);
    w.frames(2);
    EXPECT_NEAR(w.controller().direction.x, 1, 1e-5f) << "normalised once the cages have been shown";
    EXPECT_FALSE(w.modes().isStill);
    w.hold(0, 0);
    w.frames(2);
    EXPECT_EQ(w.controller().direction, Vec3{});
    EXPECT_TRUE(w.modes().isStill);
}

// With the profile key gone the direction keeps the stick's own length, (0.5 - 0.1) / 0.9 or about
// 0.44, and the still flag is left as it was although the stick is pushed.
TEST(MovementController, BeforeTheCageIntroductionTheStickIsNotNormalised) {
    AvatarWorld w;
    w.profile().deleteKey("IntroCagesShown");
    w.modes().isStill = true;
    w.hold(0.5f, 0);
    w.frames(2);
    EXPECT_NEAR(w.controller().direction.x, (0.5f - 0.1f) / 0.9f, 1e-5f);
    EXPECT_TRUE(w.modes().isStill);
}

TEST(MovementController, MountedCameraHalvesAndEasesTheStick) {
    AvatarWorld w;
    w.profile().deleteKey("IntroCagesShown");
    w.controller().Camera1Select();
    EXPECT_TRUE(w.model().child(0)->activeSelf());
    w.hold(0, 1);
    // The joystick is made after the avatar, yet the avatar steers by this frame's touch, not the
    // last frame's: one frame eases the stick one step.
    w.frames(1);
    EXPECT_NEAR(w.controller().direction.z, 0.5f * 0.12f, 1e-5f);
    for (int i = 0; i < 200; ++i) w.frames(1);
    EXPECT_NEAR(w.controller().direction.z, 0.5f, 1e-3f);
    w.controller().Camera0Select();
    EXPECT_FALSE(w.model().child(0)->activeSelf());
}

// In this mode the direction comes from the input axes, with no touch involved; -1 on the vertical
// axis means backwards along z.
TEST(MovementController, KeyboardModeSteersWithTheAxes) {
    AvatarWorld w;
    w.screen().keyboardMode = true;
    w.device->input().setAxis("Vertical", -1);
    w.frames(1);
    EXPECT_NEAR(w.controller().direction.z, -1, 1e-5f);
}

// An avatar made by hand starts with its controller off and stays so until it is told that it is
// the local one. One frame passes after that before its joystick is checked. Taking the role away
// again also hides the joystick, which would otherwise stay on screen with nothing to steer.
TEST(MovementController, OnlyTheLocalPlayersAvatarIsSteered) {
    AvatarWorld w("TrexPrefab", false, "Model", false, false);
    Object* avatar = w.device->instantiate("TrexPrefab", {}, platform::Quat::identity());
    w.frames(1);
    auto& controller = *avatar->get<MovementController>();
    EXPECT_FALSE(controller.enabled());
    controller.IsLocalPlayer(false);
    EXPECT_FALSE(controller.enabled());
    controller.IsLocalPlayer(true);
    w.frames(1);
    EXPECT_TRUE(controller.enabled());
    ASSERT_TRUE(controller.joystick);
    EXPECT_EQ(controller.joystick->object().name(), "Joystick Left");
    controller.IsLocalPlayer(false);
    EXPECT_FALSE(controller.joystick->object().activeSelf()) << "the joystick goes with the controller";
}

// At zoom 5 the camera ends at twice the offset from the avatar: (20, 0, 0) + (0, 20, -20). It
// gets five frames to arrive.
TEST(MovementController, CameraFollowsAtTheZoomedOffset) {
    AvatarWorld w;
    Object& camera = *w.scene().findWithTag("MainCamera");
    EXPECT_EQ(w.controller().cameraOffset, (Vec3{0, 10, -10}));
    w.avatar->setPosition({20, 0, 0});
    w.screen().zoom = 5;
    w.frames(5);
    EXPECT_NEAR(camera.position().x, 20, 1e-2f);
    EXPECT_NEAR(camera.position().y, 20, 1e-2f);
    EXPECT_NEAR(camera.position().z, -20, 1e-2f);
}

// The deck spans -2 to 4 along x and z, so it already contains the avatar near the origin. The
// avatar ends at the ferry's own x and z, which means that it does not keep the place on the deck
// where it stood when the ferry took it.
TEST(MovementController, FerryCarriesTheAvatar) {
    AvatarWorld w;
    Object& ferry = w.scene().create("Ferry");
    ferry.setTag("Ferry");
    auto& deck = ferry.add<platform::BoxCollider>();
    deck.setTrigger(true);
    deck.setSize({6, 4, 6});
    ferry.setPosition({1, 0, 1});
    w.frames(2);
    ferry.setPosition({2, 0, 3});
    w.frames(2);
    EXPECT_NEAR(w.avatar->position().x, 2, 1e-3f);
    EXPECT_NEAR(w.avatar->position().z, 3, 1e-3f);
}

// The avatar already stands in the gate, so the trigger works without any movement. The object and
// the target are therefore set before the first frame runs.
TEST(TeleportTrigger, SendsTheConfiguredObjectToTheTarget) {
    AvatarWorld w;
    Object& gate = w.scene().create("Gate");
    gate.add<platform::BoxCollider>().setTrigger(true);
    Object& target = w.scene().create("Beach");
    target.setPosition({30, 0, 30});
    auto& teleport = gate.add<TeleportTrigger>();
    teleport.objectToMove = w.avatar->ref();
    teleport.target = target.ref();
    w.frames(2);
    EXPECT_NEAR(w.avatar->position().x, 30, 1e-3f);
    EXPECT_NEAR(w.avatar->position().z, 30, 1e-3f);
}

TEST(TerrainAlignment, LeansOntoTheSlopeWhileMoving) {
    // A ramp rising 1 m per metre along x.
    std::vector<float> heights;
    // Heights go row by row with x changing fastest. Column 5 lies at x = -50 + 5 * 10 = 0 and is
    // 50 high, and 10 up for each 10 across makes the 45 degree ramp, whose normal leans back
    // along -x by sqrt(0.5).
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 11; ++col) heights.push_back(static_cast<float>(col) * 10);
    auto slope = platform::Terrain::fromHeights(11, 11, 10, {-50, 0, -50}, heights);
    ASSERT_TRUE(slope);
    const Vec3 normal = groundNormalAt(*slope, {0, 0, 0});
    EXPECT_NEAR(normal.x, -std::sqrt(0.5f), 1e-3f);

    const platform::Quat r = groundRotation(normal, {0, 0, 1});
    EXPECT_NEAR(dot(r * Vec3::up(), normal), 1, 1e-4f);
    EXPECT_NEAR((r * Vec3::forward()).x, 0, 1e-4f) << "still looking where it goes";

    AvatarWorld w;
    w.scene().findWithTag("Terrain")->get<platform::TerrainComponent>()->terrain =
        std::make_shared<const platform::Terrain>(*slope);
    // The alignment is called directly instead of advancing frames, so no other component moves or
    // turns the avatar in between. Without a movement direction the target must stay at the
    // present rotation, even on a slope.
    w.avatar->get<TerrainAlignment>()->fixedUpdate();
    EXPECT_LT(platform::angle(w.avatar->get<TerrainAlignment>()->targetRotation, w.avatar->rotation()), 1e-3f)
        << "standing: no new target";
    // Each call turns the avatar only part of the way, so it takes many to reach the slope. The
    // applied rotation must match the avatar's real one afterwards.
    w.motor().movementDirection = {0, 0, 1};
    for (int i = 0; i < 100; ++i) w.avatar->get<TerrainAlignment>()->fixedUpdate();
    EXPECT_NEAR(dot(w.avatar->up(), normal), 1, 1e-3f);
    EXPECT_EQ(w.avatar->get<TerrainAlignment>()->appliedRotation, w.avatar->rotation());
}

}  // namespace
}  // namespace fw::game
