/*
 * Turns touches, keyboard axes and the camera's heading into forces and rotations on avatars, and
 * leans avatars and agent-driven animals onto the terrain. On each update MovementController asks
 * Joystick for the stick, combines it with the axes its fixedUpdate last computed, and leaves the
 * result in AvatarMotor's movementDirection. The motor and TerrainAlignment read that field in
 * their own fixed updates, one for pushing and turning the body, the other for the heading of the
 * slope rotation. AnimalTilt shares the terrain helpers but takes its heading from a navigation
 * agent.
 */
#include "world/avatar_motion.h"

#include <cmath>
#include <limits>

#include "gamekit/game_state.h"
#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/terrain.h"
#include "profile/device_profile.h"
#include "world/avatar_animation.h"
#include "world/avatar_parts.h"
#include "world/game_controller.h"
#include "world/game_manager.h"
#include "world/movement_modes.h"

namespace fw::game {

namespace {

using platform::Quat;
using platform::Vec2;
using platform::Vec3;

constexpr std::string_view kJoystickName = "Joystick Left";
constexpr std::string_view kFerryTag = "Ferry";
constexpr std::string_view kBridgeTag = "BridgeCollider";
constexpr std::string_view kTerrainTag = "Terrain";
// The world screen's and manager's settings the avatar reads: where the camera starts, the keyboard
// mode and the zoom. They are read as published settings so any screen that publishes them works.

constexpr float kTapWindowSeconds = 0.3f;
constexpr float kTouchPadAlphaDown = 0.15f;
constexpr float kTouchPadAlphaUp = 0.025f;
// In the model-mounted camera the stick steers gently: half speed, eased in.
constexpr float kMountedStickScale = 0.5f;
constexpr float kMountedEasing = 0.12f;
constexpr float kMovingDirectionSquared = 0.001f;
// Multiplied by the zoom to scale the measured camera offset: zoom 2.5 keeps it as it is, and the
// default 4 stretches it to 1.6 times.
constexpr float kZoomDistanceFactor = 0.4f;
constexpr float kDefaultZoom = 4.0f;
// Divides the frame time to give the slerp share: a 0.02 second step covers a tenth of the
// remaining turn.
constexpr float kAlignSeconds = 0.2f;
constexpr float kMinimumLength = 0.1f;

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// Drops the height of the rotated forward axis, so a camera looking down or an avatar leaning on a
// slope still gives a plain heading.
float yawOf(Quat rotation) { return platform::heading(flat(rotation * Vec3::forward())); }

bool hasTag(const platform::Collider& c, std::string_view tag) { return c.object().compareTag(tag); }

}  // namespace

// The right-hand factor applies first and turns the avatar on level ground; the left one then tips
// that result from world up to the normal. With an upright normal only the heading remains.
Quat groundRotation(Vec3 normal, Vec3 flatDirection) {
    return Quat::fromToRotation(Vec3::up(), normal) * Quat::lookRotation(flatDirection, Vec3::up());
}

// Works in fractions of the terrain's extent: with origin -100 and size 200, an x of 50 becomes
// 0.75. A zero extent gives 0 instead of a division by zero, and positions past the edges are
// passed on unclamped.
Vec3 groundNormalAt(const platform::Terrain& terrain, Vec3 position) {
    const Vec3 origin = terrain.origin();
    const Vec3 size = terrain.size();
    const float u = size.x > 0 ? (position.x - origin.x) / size.x : 0.0f;
    const float v = size.z > 0 ? (position.z - origin.z) / size.z : 0.0f;
    return terrain.interpolatedNormal(u, v);
}

// A tagged object without a terrain component, or with an empty one, also falls through to
// physics. The pointer is borrowed, so the callers below fetch and test it on each update.
const platform::Terrain* sceneTerrain(const platform::Object& self) {
    if (platform::Object* tagged = platform::findTagged(self, kTerrainTag))
        if (auto* t = tagged->get<platform::TerrainComponent>(); t && t->terrain) return t->terrain.get();
    return self.device().physics().terrain();
}

// Rescaling makes the output grow from 0 at the edge of the zone instead of jumping: with a zone
// of 0.1, an input of 0.1 gives 0, 0.55 gives 0.5 and -0.55 gives -0.5. A zone of 1 skips it, as
// the divisor would be 0.
float applyDeadZone(float value, float deadZone, bool normalize) {
    const float magnitude = std::fabs(value);
    if (magnitude < deadZone) return 0;
    if (!normalize || deadZone >= 1) return value;
    return platform::sign(value) * (magnitude - deadZone) / (1 - deadZone);
}

// --- Joystick ------------------------------------------------------------------------------------------

void Joystick::describe(platform::Operations<Joystick>& ops) {
    ops.field("normalize", &Joystick::normalize);
    ops.field("touchPad", &Joystick::touchPad);
    ops.field("latchedFinger", &Joystick::latchedFinger);
    ops.field("tapCount", &Joystick::tapCount);
    ops.field("heldPosition", &Joystick::heldPosition);
    ops.bind("LatchedFinger", &Joystick::LatchedFinger);
    ops.bind("ResetJoystick", &Joystick::ResetJoystick);
    ops.bind("Disable", &Joystick::Disable);
}

platform::Image* Joystick::control() const { return object().get<platform::Image>(); }

void Joystick::start() {
    // The control rests where the scene put it.
    if (platform::Image* image = control()) defaultRect = image->rect;
    // Has to come after defaultRect is taken, because the reset writes that rectangle back into
    // the image.
    ResetJoystick();
}

void Joystick::findJoysticks() {
    joysticks_.clear();
    if (platform::Scene* scene = object().scene())
        for (Joystick* j : scene->findAllComponents<Joystick>()) joysticks_.emplace_back(j);
    enumerated_ = true;
}

void Joystick::update() { readTouches(); }

Vec2 Joystick::stick() {
    // A hidden joystick keeps its last stick, as it does when it is not updated.
    if (isActiveAndEnabled()) readTouches();
    return position;
}

// The order matters: expire the tap window, latch and follow fingers, turn the control's place
// into a stick, let a held stick stand in, then apply the dead zone. Without the frame check a
// second call would take the frame time off the tap window twice.
void Joystick::readTouches() {
    if (readFrame_ == device().frameIndex()) return;
    readFrame_ = device().frameIndex();
    if (!enumerated_) findJoysticks();
    const float dt = device().deltaTime();
    // The window runs from the first tap and later taps do not extend it. When it runs out the
    // count drops to 0, and the next latch starts at 1.
    if (tapWindow > 0) {
        tapWindow -= dt;
        if (tapWindow <= 0) {
            tapWindow = 0;
            tapCount = 0;
        }
    }
    const auto& touches = device().input().touches();
    if (touches.empty()) ResetJoystick();

    platform::Image* image = control();
    for (const platform::Touch& touch : touches) {
        // The draggable control is tested where it is now, not where it rests. A new finger that
        // matches takes over from the one latched before.
        const bool shouldLatch = touchPad ? touchZone.contains(touch.position)
                                          : image && image->rect.contains(touch.position);
        if (shouldLatch && touch.id != latchedFinger) {
            if (touchPad && image) {
                image->color.a = kTouchPadAlphaDown;
                fingerDownPosition = touch.position;
                fingerDownTime = device().time();
            }
            latchedFinger = touch.id;
            if (tapWindow > 0) {
                ++tapCount;
            } else {
                tapCount = 1;
                tapWindow = kTapWindowSeconds;
            }
            // One finger drives one stick: another joystick that holds this finger resets itself
            // in LatchedFinger.
            for (auto& other : joysticks_)
                if (other && other.get() != this) other->LatchedFinger(touch.id);
        }
        if (touch.id != latchedFinger) continue;
        if (touchPad) {
            // Half the zone is full deflection: in a zone 640 wide a travel of 160 gives 0.5,
            // which a normalized dead zone of 0.1 later makes about 0.44.
            const Vec2 half{touchZone.width / 2, touchZone.height / 2};
            const Vec2 travel = touch.position - fingerDownPosition;
            position = {platform::clamp(half.x > 0 ? travel.x / half.x : 0, -1, 1),
                        platform::clamp(half.y > 0 ? travel.y / half.y : 0, -1, 1)};
        } else if (image) {
            // The thumb drags the control, which stays within its own size of where it rests.
            const Vec2 home = defaultRect.center();
            // With a resting rectangle 256 wide at x 64, home is 192 and the centre can move from
            // 64 to 320. A thumb at 256 is 64 off home, which becomes 64 / 128 = 0.5 after the
            // loop.
            const Vec2 centre{platform::clamp(touch.position.x, home.x - defaultRect.width / 2, home.x + defaultRect.width / 2),
                              platform::clamp(touch.position.y, home.y - defaultRect.height / 2, home.y + defaultRect.height / 2)};
            image->rect.x = centre.x - image->rect.width / 2;
            image->rect.y = centre.y - image->rect.height / 2;
        }
        // Resetting after the drag puts the rectangle back at rest before its offset is measured
        // below, so the stick reads 0 in this same frame.
        if (touch.phase == platform::TouchPhase::Ended) ResetJoystick();
    }

    if (!touchPad && image) {
        const Vec2 offset = image->rect.center() - defaultRect.center();
        position = {defaultRect.width > 0 ? offset.x / (defaultRect.width / 2) : 0,
                    defaultRect.height > 0 ? offset.y / (defaultRect.height / 2) : 0};
    }
    // Comes before the dead zone, so a held stick is trimmed like a finger's: 0.05 counts as 0
    // with a zone of 0.1.
    if (latchedFinger == -1 && (heldPosition.x != 0 || heldPosition.y != 0))
        position = {platform::clamp(heldPosition.x, -1, 1), platform::clamp(heldPosition.y, -1, 1)};

    position = {applyDeadZone(position.x, deadZone.x, normalize), applyDeadZone(position.y, deadZone.y, normalize)};
}

void Joystick::LatchedFinger(std::int32_t finger) {
    if (finger == latchedFinger) ResetJoystick();
}

// Leaves tapCount and tapWindow alone, because the finger lifts between taps and the count has to
// survive that.
void Joystick::ResetJoystick() {
    if (platform::Image* image = control()) {
        image->rect = defaultRect;
        if (touchPad) image->color.a = kTouchPadAlphaUp;
    }
    latchedFinger = -1;
    position = {};
    fingerDownPosition = {};
}

void Joystick::Disable() {
    if (!enumerated_) findJoysticks();
    for (auto& j : joysticks_)
        if (j) {
            // A joystick that had not searched yet is marked as done with an empty list, so it
            // will not search if shown again.
            j->enumerated_ = true;
            j->object().setActive(false);
        }
    object().setActive(false);
}

// --- AvatarMotor ---------------------------------------------------------------------------------------

void AvatarMotor::describe(platform::Operations<AvatarMotor>& ops) {
    ops.field("walkSpeed", &AvatarMotor::walkSpeed);
    ops.field("trotSpeed", &AvatarMotor::trotSpeed);
    ops.field("runSpeed", &AvatarMotor::runSpeed);
    ops.field("jumpSpeed", &AvatarMotor::jumpSpeed);
    ops.field("deadSpeed", &AvatarMotor::deadSpeed);
    ops.field("currentSpeed", &AvatarMotor::currentSpeed);
    ops.field("snappiness", &AvatarMotor::snappiness);
    ops.field("turnSmoothing", &AvatarMotor::turnSmoothing);
    ops.field("movementDirection", &AvatarMotor::movementDirection);
    ops.field("facingDirection", &AvatarMotor::facingDirection);
    ops.bind("CheckSpeeds", &AvatarMotor::CheckSpeeds);
}

void AvatarMotor::awake() { CheckSpeeds(); }

void AvatarMotor::CheckSpeeds() {
    walkSpeed = kWalkSpeed;
    trotSpeed = kTrotSpeed;
    runSpeed = kRunSpeed;
    jumpSpeed = kJumpSpeed;
}

void AvatarMotor::fixedUpdate() {
    auto* movement = object().get<MovementModes>();
    // Without MovementModes the avatar counts as Slow. Below, an open overlay is tested first and
    // beats the mode, and a mode that no branch names leaves the last speed in force.
    const std::int32_t mode = movement ? movement->mode : modeNumber(MoveMode::Slow);

    // 1. The mode's speed; nothing moves while a list or a dialog is open.
    if (device().state<GameState>().OverlayState != Overlay::None) currentSpeed = 0;
    else if (mode == modeNumber(MoveMode::Dying) || mode == modeNumber(MoveMode::Dead)) currentSpeed = static_cast<float>(deadSpeed);
    else if (mode == modeNumber(MoveMode::Slow)) currentSpeed = walkSpeed;
    else if (mode == modeNumber(MoveMode::Trot)) currentSpeed = trotSpeed;
    else if (mode == modeNumber(MoveMode::Fast)) currentSpeed = runSpeed;
    else if (mode == modeNumber(MoveMode::Jump)) currentSpeed = jumpSpeed;

    // 2. The animation's reference speeds.
    if (platform::Object* model = modelOf(object()))
        if (auto* anim = model->get<AvatarAnimation>()) anim->setReferenceSpeeds(trotSpeed, walkSpeed);

    auto* body = object().get<platform::RigidBody>();
    if (!body) return;
    // 3. Push the body towards the wanted velocity.
    Vec3 error = movementDirection * currentSpeed - body->velocity();
    // Leaves the vertical speed to gravity; otherwise the motor would brake a fall as if it were
    // an unwanted velocity.
    if (body->useGravity) error.y = 0;
    // The push fades as the gap closes: from rest, a full direction at speed 2 gives an error of 2
    // and, at snappiness 50, an acceleration of 100. A zero direction brakes the same way.
    body->addForce(error * snappiness, platform::ForceMode::Acceleration);

    // 4. Turn towards the facing direction, or the way of movement.
    const Vec3 facing = facingDirection != Vec3::zero() ? facingDirection : movementDirection;
    // There is no angle to measure without a facing, and a spin left from an earlier step would
    // otherwise carry on.
    if (facing == Vec3::zero()) {
        body->setAngularVelocity(Vec3::zero());
        return;
    }
    // The sign picks the side to turn to, and the spin shrinks with the angle: 90 with a smoothing
    // of 0.3 gives 27 around the up axis.
    const float turn = platform::signedAngle(object().forward(), facing, Vec3::up());
    body->setAngularVelocity(Vec3::up() * turn * turnSmoothing);
}

// --- MovementController --------------------------------------------------------------------------------

void MovementController::describe(platform::Operations<MovementController>& ops) {
    ops.field("direction", &MovementController::direction);
    ops.field("screenForward", &MovementController::screenForward);
    ops.field("screenRight", &MovementController::screenRight);
    ops.field("cameraMode", &MovementController::cameraMode);
    ops.field("cameraOffset", &MovementController::cameraOffset);
    ops.field("smoothTime", &MovementController::smoothTime);
    ops.field("joystickTemplate", &MovementController::joystickTemplate);
    ops.field("joystick", &MovementController::joystick);
    ops.field("motor", &MovementController::motor);
    ops.field("movement", &MovementController::movement);
    ops.field("worldScreen", &MovementController::worldScreen);
    ops.field("worldManager", &MovementController::worldManager);
    // AvatarNetwork::start sends a message with this name, so the string has to match the one used
    // there.
    ops.bind("IsLocalPlayer", &MovementController::IsLocalPlayer);
    ops.bind("Camera0Select", &MovementController::Camera0Select);
    ops.bind("Camera1Select", &MovementController::Camera1Select);
}

void MovementController::awake() {
    // Offline every avatar is the player's own; online the avatar's network script decides.
    if (device().state<GameState>().OfflinePlay) setEnabled(true);
}

void MovementController::start() {
    platform::Object& avatar = object();
    worldManager = platform::findTagged(avatar, kWorldManagerTag);
    worldScreen = platform::findTagged(avatar, kWorldScreenTag);
    motor = avatar.get<AvatarMotor>();
    movement = avatar.get<MovementModes>();
    if (motor) {
        motor->movementDirection = Vec3::zero();
        motor->facingDirection = Vec3::zero();
    }

    if (platform::Object* camera = mainCameraObject()) {
        // The shift has to precede the offset measurement below, since followWithCamera keeps the
        // camera at that offset, scaled by the zoom.
        if (worldManager)
            if (auto* manager = worldManager->get<GameManager>()) camera->translate(manager->spawnOffset);
        cameraOffset = camera->position() - avatar.position();
        screenForward = Quat::euler(0, yawOf(camera->rotation()), 0) * Vec3::forward();
        screenRight = Quat::euler(0, yawOf(camera->rotation()), 0) * Vec3::right();
    }

    // Other players' copies get no stick, and a joystick already assigned is kept. If none can be
    // made, steer reads a zero stick.
    if (isLocalAvatar(avatar) && !joystick && device().templates().contains(joystickTemplate)) {
        if (platform::Object* made = device().instantiate(joystickTemplate, Vec3::zero(), Quat::identity())) {
            made->setName(std::string(kJoystickName));
            joystick = made->get<Joystick>();
        }
    }
}

void MovementController::onEnable() {
    if (joystick) joystick->object().setActive(true);
}

void MovementController::onDisable() {
    if (joystick) joystick->object().setActive(false);
}

void MovementController::IsLocalPlayer(bool isLocal) {
    setEnabled(isLocal || device().state<GameState>().OfflinePlay);
}

void MovementController::Camera0Select() { selectCamera(0); }

void MovementController::Camera1Select() { selectCamera(1); }

void MovementController::selectCamera(std::int32_t mode) {
    cameraMode = mode;
    if (platform::Object* model = modelOf(object()))
        if (platform::Object* mounted = model->child(kModelCameraChild)) mounted->setActive(mode == 1);
}

platform::Object* MovementController::mainCameraObject() const {
    platform::Scene* scene = object().scene();
    platform::Camera* camera = scene ? platform::mainCamera(*scene) : nullptr;
    return camera ? &camera->object() : nullptr;
}

void MovementController::fixedUpdate() {
    // Mode 0 steers relative to the main camera; the mounted mode, or a scene without a main
    // camera, uses the avatar's own heading. Taking the yaw alone keeps the axes level when the
    // view is tilted.
    float yaw = yawOf(object().rotation());
    if (cameraMode == 0)
        if (platform::Object* camera = mainCameraObject()) yaw = yawOf(camera->rotation());
    const Quat reference = Quat::euler(0, yaw, 0);
    screenForward = reference * Vec3::forward();
    screenRight = reference * Vec3::right();
}

void MovementController::update() {
    // Outside this range of modes direction is not recomputed, yet the next line still hands its
    // last value to the motor, so the avatar keeps its course.
    if (movement && movement->mode >= 0 && movement->mode <= modeNumber(MoveMode::Fast)) steer();
    if (motor) motor->movementDirection = direction;
    followWithCamera();
}

void MovementController::steer() {
    platform::Device& d = device();
    bool keyboard = false;
    if (worldScreen)
        if (auto* screen = worldScreen->get<GameController>()) keyboard = screen->keyboardMode;
    const float h = d.input().getAxis("Horizontal");
    const float v = d.input().getAxis("Vertical");
    const Vec3 axes = screenRight * h + screenForward * v;
    const Vec2 stick = joystick ? joystick->stick() : Vec2{};
    const bool dying = movement->mode == modeNumber(MoveMode::Dying);

    if (cameraMode == 0) {
        if (keyboard) direction = axes;
        else if (dying) direction = Vec3::zero();
        else direction = screenRight * stick.x + screenForward * stick.y;
    } else if (keyboard) {
        direction = h != 0 ? platform::lerp(direction, axes, kMountedEasing) : axes;
    } else if (std::fabs(stick.x) + std::fabs(stick.y) == 0 || dying) {
        // Set outright rather than eased, because the stillness test below compares with exact
        // zero, which easing would only approach.
        direction = Vec3::zero();
    } else {
        const Vec3 wanted = screenRight * (stick.x * kMountedStickScale) + screenForward * (stick.y * kMountedStickScale);
        direction = platform::lerp(direction, wanted, kMountedEasing);
    }

    const bool local = isLocalAvatar(object());
    // Until the cage introduction has been seen the stick's strength is kept as it is.
    if (direction.sqrLength() > kMovingDirectionSquared && profileOf(d).has("IntroCagesShown")) {
        // From here the stick gives only the heading and the motor's speed sets the pace. A
        // direction 0.06 long has a squared length of 0.0036, passes the test and becomes length
        // 1; one of 0.03 gives 0.0009 and stays as it is.
        direction = direction.normalized();
        if (local) movement->isStill = false;
    }
    if (direction == Vec3::zero()) {
        if (movement->noLand) {
            if (worldScreen)
                if (auto* screen = worldScreen->get<GameController>()) screen->Quit();
        } else if (local) {
            movement->isStill = true;
        }
    }
}

void MovementController::followWithCamera() {
    platform::Object* camera = mainCameraObject();
    if (!camera) return;
    float zoom = kDefaultZoom;
    if (worldScreen)
        if (auto* screen = worldScreen->get<GameController>()) zoom = static_cast<float>(screen->zoom);
    const Vec3 target = object().position() + cameraOffset * (zoom * kZoomDistanceFactor);
    // cameraVelocity carries the damping's state from frame to frame, and the infinite limit
    // leaves the camera's speed uncapped.
    camera->setPosition(platform::smoothDamp(camera->position(), target, cameraVelocity, smoothTime,
                                             std::numeric_limits<float>::infinity(), device().deltaTime()));
}

void MovementController::onTriggerStay(platform::Collider& other) {
    // The ferry carries whoever stands on it.
    if (hasTag(other, kFerryTag)) object().setPosition(other.object().position());
}

// --- TerrainAlignment ----------------------------------------------------------------------------------

void TerrainAlignment::describe(platform::Operations<TerrainAlignment>& ops) {
    ops.field("motor", &TerrainAlignment::motor);
    ops.field("onBridge", &TerrainAlignment::onBridge);
}

void TerrainAlignment::start() {
    motor = object().get<AvatarMotor>();
    targetRotation = object().rotation();
    appliedRotation = targetRotation;
}

void TerrainAlignment::fixedUpdate() {
    if (const platform::Terrain* terrain = sceneTerrain(object())) {
        // The target is kept current for other players' copies and on bridges too; the return
        // below only stops it from being applied. An avatar with almost no heading keeps its last
        // target instead of swinging round.
        const Vec3 normal = groundNormalAt(*terrain, object().position());
        const Vec3 heading = motor ? flat(motor->movementDirection) : Vec3::zero();
        if (heading.length() > kMinimumLength && normal.length() > kMinimumLength)
            targetRotation = groundRotation(normal, heading);
    }
    // The copies of other players take their rotation from the stream.
    if (!isLocalAvatar(object()) || onBridge) return;
    // Starts from the object's present rotation, so a turn the motor has made since the last step
    // is blended in and not undone.
    appliedRotation = platform::slerp(object().rotation(), targetRotation, device().deltaTime() / kAlignSeconds);
    object().setRotation(appliedRotation);
}

// Bridge colliders may be solid or triggers, so both pairs of callbacks drive the same flag. While
// it is set the tilt is held back, as the terrain normal describes the ground and not the bridge.
void TerrainAlignment::onCollisionEnter(const platform::Collision& collision) {
    if (collision.collider && hasTag(*collision.collider, kBridgeTag)) onBridge = true;
}

void TerrainAlignment::onCollisionExit(const platform::Collision& collision) {
    if (collision.collider && hasTag(*collision.collider, kBridgeTag)) onBridge = false;
}

void TerrainAlignment::onTriggerEnter(platform::Collider& other) {
    if (hasTag(other, kBridgeTag)) onBridge = true;
}

void TerrainAlignment::onTriggerExit(platform::Collider& other) {
    if (hasTag(other, kBridgeTag)) onBridge = false;
}

// --- AnimalTilt ----------------------------------------------------------------------------------------

void AnimalTilt::start() {
    target_ = object().rotation();
    applied_ = target_;
}

void AnimalTilt::lateUpdate() {
    auto* agent = object().get<platform::NavMeshAgent>();
    if (!agent) return;
    if (const platform::Terrain* terrain = sceneTerrain(object())) {
        const Vec3 normal = groundNormalAt(*terrain, object().position());
        // Within 0.1 of the steering target, measured level, the last rotation stays, so the
        // animal does not twitch on arrival.
        const Vec3 heading = flat(agent->agent.steeringTarget() - object().position());
        if (heading.length() > kMinimumLength && normal.length() > kMinimumLength)
            target_ = groundRotation(normal, heading);
    }
    // Blends from its own last result, not from the object's rotation as TerrainAlignment does, so
    // a rotation written by something else in between is replaced.
    applied_ = platform::slerp(applied_, target_, device().deltaTime() / kAlignSeconds);
    object().setRotation(applied_);
}

}  // namespace fw::game
