/*
 * Moves the world's cameras and prepares its stick controls, as separate components that keep
 * their own state. CameraSwitch stores the chosen view in the profile and messages the avatars,
 * while the orbiting camera answers finger drags and the flying one circles without input. The
 * stick components turn keyboard axes into a vector and place the joystick on the canvas.
 */
#include "world/cameras.h"

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "profile/device_profile.h"
#include "world/avatar_motion.h"
#include "world/avatar_parts.h"

namespace fw::game {

namespace {

using platform::Object;
using platform::Vec3;

constexpr std::string_view kNoPlayer = "No player found or player is not tagged!";
// Scenes in which the orbiting camera works.
constexpr std::string_view kOrbitScenes[] = {"Main1", "Main2"};
constexpr float kTouchFactor = 0.02f;

}  // namespace

// --- CameraSwitch -----------------------------------------------------------------------------------

void CameraSwitch::describe(platform::Operations<CameraSwitch>& ops) {
    ops.bind("CameraChange", &CameraSwitch::CameraChange);
    ops.field("avatars", &CameraSwitch::avatars);
}

void CameraSwitch::start() {
    // Collects the avatars present at this moment; one that is spawned later is not added here.
    avatars.clear();
    if (platform::Scene* scene = object().scene())
        for (Object* avatar : scene->findAllWithTag(kPlayerTag)) avatars.emplace_back(avatar);
    // The stored mode outlives the scene, so it is reset here and the first CameraChange goes to
    // mode 1.
    profileOf(device()).setInt("CameraMode", 0);
}

void CameraSwitch::CameraChange() {
    Profile profile = profileOf(device());
    // A stored 0 becomes 1 and sends Camera1Select; any other value becomes 0 and sends
    // Camera0Select.
    const bool toModel = profile.getInt("CameraMode") == 0;
    profile.setInt("CameraMode", toModel ? 1 : 0);
    // A reference may have become empty since start, so it is tested before use. The ownership
    // test keeps the switch away from other players' avatars; offline every avatar counts as local
    // and gets the message.
    for (auto& avatar : avatars)
        if (avatar && isLocalAvatar(*avatar)) avatar->sendMessage(toModel ? "Camera1Select" : "Camera0Select");
}

// --- OrbitTouchCamera -------------------------------------------------------------------------------

void OrbitTouchCamera::describe(platform::Operations<OrbitTouchCamera>& ops) {
    ops.bind("Activate", &OrbitTouchCamera::Activate);
    ops.bind("DelayActivate", &OrbitTouchCamera::DelayActivate);
    ops.bind("DeActivate", &OrbitTouchCamera::DeActivate);
    ops.field("target", &OrbitTouchCamera::target);
    ops.field("distance", &OrbitTouchCamera::distance);
    ops.field("xSpeed", &OrbitTouchCamera::xSpeed);
    ops.field("ySpeed", &OrbitTouchCamera::ySpeed);
    ops.field("yMinLimit", &OrbitTouchCamera::yMinLimit);
    ops.field("yMaxLimit", &OrbitTouchCamera::yMaxLimit);
    ops.field("xAngleTemp", &OrbitTouchCamera::xAngleTemp);
    ops.field("yAngleTemp", &OrbitTouchCamera::yAngleTemp);
    ops.field("xTemp", &OrbitTouchCamera::xTemp);
    ops.field("yTemp", &OrbitTouchCamera::yTemp);
    ops.field("x", &OrbitTouchCamera::x);
    ops.field("y", &OrbitTouchCamera::y);
    ops.field("xsign", &OrbitTouchCamera::xsign);
}

void OrbitTouchCamera::awake() {
    const platform::Scene* scene = object().scene();
    bool worldScene = false;
    for (std::string_view name : kOrbitScenes) worldScene = worldScene || (scene && scene->name() == name);
    if (worldScene) {
        xAngleTemp = 30;
        yAngleTemp = 45;
    } else {
        xAngleTemp = 0;
        yAngleTemp = 0;
        // In other scenes the component starts switched off, until Activate or DelayActivate
        // enables it.
        setEnabled(false);
    }
    xTemp = 0;
    yTemp = 0;
}

void OrbitTouchCamera::start() {
    const Vec3 angles = object().eulerAngles();
    // The names follow the drag direction, not the axis: x holds the turn about the vertical axis
    // and y the tilt, which is why they are swapped here and in the euler calls.
    x = angles.y;
    y = angles.x;
    const platform::Quat rotation = platform::Quat::euler(yAngleTemp, xAngleTemp, 0);
    object().setRotation(rotation);
    const Vec3 centre = target ? target->position() : Vec3{};
    // The rotated offset puts the camera distance units behind its own line of sight, so it faces
    // the centre. xTemp and yTemp would shift it sideways or up, and awake sets both to 0.
    object().setPosition(rotation * Vec3{xTemp, yTemp, -distance} + centre);
}

void OrbitTouchCamera::lateUpdate() {
    const Vec3 targetUp = target ? target->up() : Vec3::up();
    // When the camera has tipped over the top, its up vector points against the target's. The sign
    // then flips, so a sideways drag still turns the view the same way on screen.
    xsign = platform::dot(object().up(), targetUp) >= 0 ? 1.0f : -1.0f;
    const Vec3 centre = target ? target->position() : Vec3{};
    std::map<int, platform::Vec2> seen;
    for (const platform::Touch& touch : device().input().touches()) {
        auto last = lastTouches_.find(touch.id);
        // A movement needs the finger's position from the previous frame, so a touch seen for the
        // first time is only recorded.
        if (touch.phase == platform::TouchPhase::Moved && last != lastTouches_.end()) {
            const platform::Vec2 moved = touch.position - last->second;
            // With xSpeed 5 and an upright camera, a sideways move of 10 adds 5 * 10 * 0.02 = 1 to
            // x.
            x += xSpeed * xsign * moved.x * kTouchFactor;
            // The minus makes a positive vertical move lower the tilt angle.
            y += moved.y * ySpeed * -kTouchFactor;
            const platform::Quat rotation = platform::Quat::euler(y, x, 0);
            object().setRotation(rotation);
            object().setPosition(rotation * Vec3{0, 0, -distance} + centre);
        }
        // An ended touch is not kept, so a later touch with the same id is not measured from the
        // old position.
        if (touch.phase != platform::TouchPhase::Ended) seen[touch.id] = touch.position;
    }
    // Replacing the whole map also forgets fingers that vanished without an ended phase.
    lastTouches_ = std::move(seen);
}

void OrbitTouchCamera::Activate() { setEnabled(true); }
void OrbitTouchCamera::DelayActivate() { setEnabled(true); }
void OrbitTouchCamera::DeActivate() { setEnabled(false); }

// --- FlyAroundCamera --------------------------------------------------------------------------------

void FlyAroundCamera::describe(platform::Operations<FlyAroundCamera>& ops) {
    ops.field("target", &FlyAroundCamera::target);
    ops.field("speed", &FlyAroundCamera::speed);
}

void FlyAroundCamera::update() {
    // A small sideways step followed by turning back to the target, repeated every frame, carries
    // the camera around it. The step comes first so that the new direction is taken from the new
    // position. Frame time makes the speed independent of the frame rate.
    object().translate(object().right() * (speed * device().deltaTime()));
    if (target) object().setRotation(platform::Quat::lookRotation(target->position() - object().position()));
}

// --- KeyboardStick ----------------------------------------------------------------------------------

void KeyboardStick::describe(platform::Operations<KeyboardStick>& ops) {
    ops.field("m_Player", &KeyboardStick::m_Player);
    ops.field("m_Offset2Player", &KeyboardStick::m_Offset2Player);
    ops.field("m_LeftStickPosition", &KeyboardStick::m_LeftStickPosition);
}

void KeyboardStick::start() {
    // A player that is already set is kept; the tag search only fills an empty reference.
    if (!m_Player)
        if (platform::Scene* scene = object().scene()) m_Player = scene->findWithTag(kPlayerTag);
    if (!m_Player) {
        device().log().info(kNoPlayer);
        return;
    }
    m_Offset2Player = object().position() - m_Player->position();
}

void KeyboardStick::update() {
    platform::Device& d = device();
    // On an iPhone the axes are not read, and m_LeftStickPosition keeps the value it has.
    if (d.application().platform() == platform::PlatformKind::IPhone) return;
    Vec3 stick{d.input().getAxis("Horizontal"), d.input().getAxis("Vertical"), 0};
    // Both axes at 1 give a length of about 1.41 and are scaled to about 0.71 each, so a diagonal
    // is no stronger than a straight push. Shorter vectors keep their length.
    if (stick.length() > 1) stick = stick.normalized();
    m_LeftStickPosition = stick;
}

// --- JoystickSize -----------------------------------------------------------------------------------

void JoystickSize::describe(platform::Operations<JoystickSize>& ops) { ops.field("t", &JoystickSize::t); }

void JoystickSize::awake() {
    Object& texture = t ? *t : object();
    const float width = platform::kCanvasWidth;
    // All four values come from the canvas width, the vertical ones included, so the area stays
    // square: a width of 1000 gives an offset of 100 and a size of 200 both ways.
    const platform::Rect rect{0.1f * width, 0.1f * width, 0.2f * width, 0.2f * width};
    if (auto* widget = texture.get<platform::Widget>()) widget->rect = rect;
    // The joystick puts its control back on this rectangle whenever it lets go.
    for (Object* o : {&texture, &object()})
        if (auto* stick = o->get<Joystick>()) stick->defaultRect = rect;
}

}  // namespace fw::game
