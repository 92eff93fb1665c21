#pragma once
// The cameras around the world screen: the switch between the following camera and the camera on the
// avatar's model, the orbiting touch camera, the fly-around camera of the menus, the keyboard stick
// reader, and the joystick's size relative to the screen.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace fw::game {

// Switches every local avatar between camera mode 0 (the following camera) and 1 (the camera on its
// model), remembering the choice in the profile's "CameraMode".
class CameraSwitch : public platform::Behaviour<CameraSwitch> {
public:
    FW_COMPONENT(CameraSwitch)
    static void describe(platform::Operations<CameraSwitch>& ops);

    // The avatars there were when the switch started.
    std::vector<platform::Ref<platform::Object>> avatars;

    void start() override;
    void CameraChange();
};

// A camera that orbits its target as fingers move over the screen. It works in the world scenes only.
class OrbitTouchCamera : public platform::Behaviour<OrbitTouchCamera> {
public:
    FW_COMPONENT(OrbitTouchCamera)
    static void describe(platform::Operations<OrbitTouchCamera>& ops);

    platform::Ref<platform::Object> target;
    float distance = 10;
    float xSpeed = 250;
    float ySpeed = 120;
    // Kept for the scene's settings; the orbit does not clamp its pitch.
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float xAngleTemp = 0;
    float yAngleTemp = 0;
    float xTemp = 0;
    float yTemp = 0;
    float x = 0;
    float y = 0;
    float xsign = 1;

    void awake() override;
    void start() override;
    void lateUpdate() override;

    void Activate();
    void DelayActivate();
    void DeActivate();

private:
    std::map<int, platform::Vec2> lastTouches_;
};

// The menu's camera: slides to its right at 10 units a second while looking at its target, so it
// circles it.
class FlyAroundCamera : public platform::Behaviour<FlyAroundCamera> {
public:
    FW_COMPONENT(FlyAroundCamera)
    static void describe(platform::Operations<FlyAroundCamera>& ops);

    platform::Ref<platform::Object> target;
    float speed = 10;

    void update() override;
};

// Reads the keyboard's axes as a left stick (not on iOS devices, which have no keyboard).
class KeyboardStick : public platform::Behaviour<KeyboardStick> {
public:
    FW_COMPONENT(KeyboardStick)
    static void describe(platform::Operations<KeyboardStick>& ops);

    platform::Ref<platform::Object> m_Player;
    platform::Vec3 m_Offset2Player;
    platform::Vec3 m_LeftStickPosition;  // (horizontal, vertical, 0), at most 1 long

    void start() override;
    void update() override;
};

// Sizes the joystick to the screen when it is created: a square 0.2 of the screen's width, 0.1 of it
// in from the left and the bottom.
class JoystickSize : public platform::Behaviour<JoystickSize> {
public:
    FW_COMPONENT(JoystickSize)
    static void describe(platform::Operations<JoystickSize>& ops);

    platform::Ref<platform::Object> t;  // the joystick's texture; the joystick itself when not set

    void awake() override;
};

}  // namespace fw::game
