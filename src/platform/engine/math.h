#pragma once
// Vectors, quaternions and angles in the engine's conventions: y is up, the frame is left-handed
// (x right, y up, z forward), angles are in degrees, and a heading is atan2(x, z).

#include <cmath>
#include <compare>

namespace fw::platform {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

// ---- Scalars and angles -------------------------------------------------------------------------

constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// t is clamped to 0..1.
constexpr float lerp(float a, float b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
// Where v lies between a and b, clamped to 0..1; 0 when a and b are equal.
float inverseLerp(float a, float b, float v);
// 1 for zero and positive values, -1 for negative ones.
constexpr float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// True when a and b differ by no more than rounding noise at their magnitude.
bool approximately(float a, float b);
// Steps from current towards target by at most maxDelta without passing it.
float moveTowards(float current, float target, float maxDelta);
// t wrapped into [0, length).
float repeat(float t, float length);
// t bounced back and forth between 0 and length.
float pingPong(float t, float length);
// Shortest signed difference from current to target in degrees, in (-180, 180].
float deltaAngle(float current, float target);
// Interpolates angles in degrees the short way round; t is clamped to 0..1.
float lerpAngle(float a, float b, float t);
// moveTowards for angles in degrees, turning the short way round.
float moveTowardsAngle(float current, float target, float maxDelta);
// Critically damped spring towards target. velocity carries the spring's speed from call to call;
// smoothTime is roughly the time to reach the target; the speed never exceeds maxSpeed. A step of
// dt <= 0 changes nothing.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float dt);

struct Vec2 {
    float x = 0, y = 0;

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 b) { x += b.x; y += b.y; return *this; }
    Vec2& operator-=(Vec2 b) { x -= b.x; y -= b.y; return *this; }
    friend constexpr bool operator==(Vec2, Vec2) = default;

    float length() const { return std::sqrt(x * x + y * y); }
    float sqrLength() const { return x * x + y * y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 b) { x += b.x; y += b.y; z += b.z; return *this; }
    Vec3& operator-=(Vec3 b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    friend constexpr bool operator==(Vec3, Vec3) = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float l = length();
        return l > kEpsilon ? *this / l : Vec3{};
    }
};

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// Distance on the ground plane (x, z), ignoring height.
inline float horizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// ---- Vector helpers ----------------------------------------------------------------------------

constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
// Unsigned angle between two directions in degrees, 0..180; 0 if either is zero.
float angle(Vec3 from, Vec3 to);
// Angle in degrees from `from` to `to` measured in the plane across `axis`: both vectors are
// projected on that plane and the sign is that of axis . (from x to). With axis up, turning from
// forward to right is +90.
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);
// Part of v along onNormal (which need not be unit length); zero for a zero normal.
Vec3 project(Vec3 v, Vec3 onNormal);
// v with its component along planeNormal removed.
Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal);
Vec3 clampMagnitude(Vec3 v, float maxLength);
// Turns a towards b through the angle between them while the length changes linearly; t clamped.
Vec3 slerp(Vec3 a, Vec3 b, float t);
// The vector form of smoothDamp: maxSpeed limits the length of the change.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                float dt);
// Heading of a direction on the ground plane in degrees: atan2(x, z), so forward is 0, right 90.
inline float heading(Vec3 v) { return std::atan2(v.x, v.z) * kRad2Deg; }

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    // Rotation by Euler angles in degrees, applied z, then x, then y (the engine's order).
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
    static Quat angleAxis(float deg, Vec3 axis);
    // The rotation whose forward is `forward` and whose up lies as close to `up` as it can. A zero
    // forward gives identity; a forward parallel to up turns forward onto it the shortest way.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    // The shortest rotation that turns direction `from` onto direction `to`.
    static Quat fromToRotation(Vec3 from, Vec3 to);

    // Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    // For the unit quaternions that rotations are, the inverse is the conjugate.
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;

    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vec3 operator*(Quat q, Vec3 v) {
        Vec3 u{q.x, q.y, q.z};
        Vec3 t = 2.0f * cross(u, v);
        return v + q.w * t + cross(u, t);
    }
    friend constexpr bool operator==(Quat, Quat) = default;
};

constexpr float quatDot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Spherical interpolation the short way round at constant angular speed; t is clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);
Quat slerpUnclamped(Quat a, Quat b, float t);
// Component-wise blend the short way round, then normalised: cheaper than slerp, but not at a
// constant speed.
// t is clamped to 0..1. lerp is the same operation under its usual name.
Quat nlerp(Quat a, Quat b, float t);
inline Quat lerp(Quat a, Quat b, float t) { return nlerp(a, b, t); }
// Angle in degrees between two rotations, 0..180.
float angle(Quat a, Quat b);
// Turns from towards to by at most maxDegrees (never past it).
Quat rotateTowards(Quat from, Quat to, float maxDegrees);

}  // namespace fw::platform
