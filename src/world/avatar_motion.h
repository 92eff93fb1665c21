#pragma once
// How avatars move. On the local avatar a touch joystick (or the keyboard) gives a direction relative
// to the camera (MovementController); a physics motor pushes the avatar's body that way at the speed
// of its movement mode and turns it to face where it goes (AvatarMotor); the avatar tilts to the slope
// of the ground (TerrainAlignment), and so do the island's path-walking animals (AnimalTilt).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"

namespace fw::game {

class MovementModes;

// The motor's speeds, set again whenever the motor wakes.
inline constexpr float kWalkSpeed = 2.0f;
inline constexpr float kTrotSpeed = 4.0f;
inline constexpr float kRunSpeed = 7.0f;
inline constexpr float kJumpSpeed = 6.5f;

// The ground rotation for a heading: the avatar looks along `flatDirection` and leans onto the
// ground's `normal`.
platform::Quat groundRotation(platform::Vec3 normal, platform::Vec3 flatDirection);
// The interpolated ground normal of a terrain under a world position.
platform::Vec3 groundNormalAt(const platform::Terrain& terrain, platform::Vec3 position);
// The scene's terrain: the one on the object tagged "Terrain", else the physics world's, or null.
const platform::Terrain* sceneTerrain(const platform::Object& self);

// Applies a stick's dead zone to one axis: below it the axis is 0; with `normalize` the rest of the
// range is stretched back to 0..1.
float applyDeadZone(float value, float deadZone, bool normalize);

// A screen control: a textured rectangle the thumb drags, or in touch-pad mode a zone in which the
// finger's travel from where it came down is the stick. Its `position` is the stick, -1..1 per axis.
class Joystick : public platform::Behaviour<Joystick> {
public:
    FW_COMPONENT(Joystick)
    static void describe(platform::Operations<Joystick>& ops);

    // Settings (scene values). The resting rectangle is the control's when the joystick starts.
    platform::Rect defaultRect{64, 64, 256, 256};
    platform::Rect touchZone{0, 0, 640, 720};
    platform::Vec2 deadZone{0.1f, 0.1f};
    bool normalize = true;
    bool touchPad = false;

    // State.
    platform::Vec2 position;
    std::int32_t latchedFinger = -1;
    std::int32_t tapCount = 0;
    float tapWindow = 0;
    platform::Vec2 fingerDownPosition;
    float fingerDownTime = 0;
    // A stick held by a keyboard or automation client: while no finger is on the control and this
    // is not zero, it is the stick (x, y; z unused).
    platform::Vec3 heldPosition;

    void start() override;
    void update() override;

    // The stick as this frame's touches make it. The joystick is made after the avatar that steers
    // by it, so the avatar's update runs first: it asks here, and the touches are read once a
    // frame by whichever comes first, never a frame late.
    platform::Vec2 stick();

    bool IsFingerDown() const { return latchedFinger != -1; }
    // Another joystick has taken this finger.
    void LatchedFinger(std::int32_t finger);
    void ResetJoystick();
    // Hides every joystick and stops their search for each other.
    void Disable();

private:
    platform::Image* control() const;
    void findJoysticks();

    void readTouches();

    bool enumerated_ = false;
    std::vector<platform::Ref<Joystick>> joysticks_;
    // The frame whose touches `position` holds (frames are counted from 1).
    std::uint64_t readFrame_ = 0;
};

class AvatarMotor : public platform::Behaviour<AvatarMotor> {
public:
    FW_COMPONENT(AvatarMotor)
    static void describe(platform::Operations<AvatarMotor>& ops);

    float walkSpeed = kWalkSpeed;
    float trotSpeed = kTrotSpeed;
    float runSpeed = kRunSpeed;
    float jumpSpeed = kJumpSpeed;
    std::int32_t deadSpeed = 0;
    float currentSpeed = kWalkSpeed;
    float snappiness = 50.0f;
    float turnSmoothing = 0.3f;
    platform::Vec3 movementDirection;
    // Zero: face the way of movement.
    platform::Vec3 facingDirection;

    void awake() override;
    void fixedUpdate() override;

    void CheckSpeeds();
};

class MovementController : public platform::Behaviour<MovementController> {
public:
    FW_COMPONENT(MovementController)
    static void describe(platform::Operations<MovementController>& ops);

    platform::Vec3 direction;
    platform::Vec3 screenForward{0, 0, 1};
    platform::Vec3 screenRight{1, 0, 0};
    std::int32_t cameraMode = 0;  // 0 following camera, 1 the camera on the model
    platform::Vec3 cameraOffset;
    float smoothTime = 0.01f;
    platform::Vec3 cameraVelocity;
    // The template the local avatar's joystick is made from.
    std::string joystickTemplate = "Joystick";

    platform::Ref<Joystick> joystick;
    platform::Ref<AvatarMotor> motor;
    platform::Ref<MovementModes> movement;
    platform::Ref<platform::Object> worldScreen;
    platform::Ref<platform::Object> worldManager;

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void update() override;
    void onTriggerStay(platform::Collider& other) override;

    // Called by the avatar's network script: only the local avatar is steered here.
    void IsLocalPlayer(bool isLocal);
    void Camera0Select();
    void Camera1Select();

private:
    void steer();
    void followWithCamera();
    platform::Object* mainCameraObject() const;
    void selectCamera(std::int32_t mode);
};

class TerrainAlignment : public platform::Behaviour<TerrainAlignment> {
public:
    FW_COMPONENT(TerrainAlignment)
    static void describe(platform::Operations<TerrainAlignment>& ops);

    platform::Ref<AvatarMotor> motor;
    bool onBridge = false;
    // The rotation the avatar turns towards, and the one last applied (what the stream sends).
    platform::Quat targetRotation;
    platform::Quat appliedRotation;

    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const platform::Collision& collision) override;
    void onCollisionExit(const platform::Collision& collision) override;
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;
};

// A non-player animal with a path-finding agent leans onto the ground towards where it walks.
class AnimalTilt : public platform::Behaviour<AnimalTilt> {
public:
    FW_COMPONENT(AnimalTilt)

    void start() override;
    void lateUpdate() override;

private:
    platform::Quat target_;
    platform::Quat applied_;
};

}  // namespace fw::game
