/*
 * Computes the engine's angle, spring, vector and rotation arithmetic without stored state; the
 * one value carried between calls is the velocity the caller passes to smoothDamp. Interpolating
 * and stepping angles goes through deltaAngle, which wraps with repeat to find the short way
 * round. Zero, parallel and opposite directions get their own branches in the vector and
 * quaternion code, because a cross product gives no usable axis there.
 */
#include <algorithm>

#include "platform/engine/math.h"

namespace fw::platform {

namespace {

// Some unit vector at right angles to v (v need not be unit length).
Vec3 anyPerpendicular(Vec3 v) {
    // The cross product with right vanishes when v lies along x, and up is then a usable second
    // choice.
    Vec3 p = cross(v, Vec3::right());
    if (p.sqrLength() < 1e-8f) p = cross(v, Vec3::up());
    return p.normalized();
}

// The factor a critically damped spring keeps of its state over one step of omega * dt: a cheap
// and very close stand-in for exp(-x).
float springDecay(float x) { return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x); }

}  // namespace

// ---- Scalars and angles -------------------------------------------------------------------------

float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }

bool approximately(float a, float b) {
    // The tolerance grows with the larger value (0.001 at 1000) but never drops below kEpsilon, so
    // values near zero can still match.
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= std::max(1e-6f * scale, kEpsilon);
}

// A negative maxDelta moves away from the target: from 0 towards 10 with -2 gives -2.
float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

float repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // Floor, unlike truncation, wraps negative values upwards: -30 with length 360 gives -30 + 360
    // = 330.
    float r = t - std::floor(t / length) * length;
    // Rounding can land a value just below a multiple of length on length itself.
    return (r < 0.0f || r >= length) ? 0.0f : r;
}

float pingPong(float t, float length) {
    // Wrapping over twice the length covers one trip out and back: with length 3, t = 4 gives 3 -
    // |4 - 3| = 2.
    float r = repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

float deltaAngle(float current, float target) {
    // From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it is 340, which becomes
    // -20.
    float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    // Returns current + d, not target, so the angle never jumps by a full turn: 350 towards 10
    // ends at 370.
    if (-maxDelta < d && d < maxDelta) return current + d;
    return moveTowards(current, current + d, maxDelta);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float dt) {
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float decay = springDecay(omega * dt);
    float maxChange = maxSpeed * smoothTime;
    float change = clamp(current - target, -maxChange, maxChange);
    float goal = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot: once past the goal, stand on it.
    if ((goal - current > 0.0f) == (out > goal)) {
        out = goal;
        velocity = 0.0f;
    }
    return out;
}

// ---- Vectors ------------------------------------------------------------------------------------

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
    Vec3 delta = target - current;
    float d = delta.length();
    // The zero test matters for a negative step, where the first test fails and delta / d would be
    // 0 / 0.
    if (d <= maxDistanceDelta || d == 0.0f) return target;
    return current + delta / d * maxDistanceDelta;
}

float angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(from.sqrLength() * to.sqrLength());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN.
    return std::acos(clamp(dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    Vec3 f = projectOnPlane(from, axis);
    Vec3 t = projectOnPlane(to, axis);
    float a = angle(f, t);
    return dot(axis, cross(f, t)) < 0.0f ? -a : a;
}

Vec3 project(Vec3 v, Vec3 onNormal) {
    // Dividing by the squared length makes up for a normal of any length: (3, 4, 0) on (2, 0, 0)
    // gives 2 * 6 / 4 = 3 along x.
    float n2 = onNormal.sqrLength();
    if (n2 < kEpsilon * kEpsilon) return {};
    return onNormal * (dot(v, onNormal) / n2);
}

Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal) { return v - project(v, planeNormal); }

Vec3 clampMagnitude(Vec3 v, float maxLength) {
    float l2 = v.sqrLength();
    if (l2 <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(l2));
}

Vec3 slerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    float la = a.length();
    float lb = b.length();
    if (la < kEpsilon || lb < kEpsilon) return lerp(a, b, t);
    Vec3 da = a / la;
    Vec3 db = b / lb;
    float theta = std::acos(clamp(dot(da, db), -1.0f, 1.0f)) * kRad2Deg;
    Vec3 dir = da;
    if (theta > 1e-4f) {
        Vec3 axis = cross(da, db);
        // Opposite directions have no unique plane to turn in, so any perpendicular axis serves.
        if (axis.sqrLength() < 1e-12f) axis = anyPerpendicular(da);
        dir = Quat::angleAxis(theta * t, axis) * da;
    }
    return dir * lerpUnclamped(la, lb, t);
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                float dt) {
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float decay = springDecay(omega * dt);
    // Limits the offset's length rather than each component, so the direction of travel is kept.
    Vec3 change = clampMagnitude(current - target, maxSpeed * smoothTime);
    Vec3 goal = target;
    target = current - change;
    Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    Vec3 out = target + (change + temp) * decay;
    // A positive dot product means out lies beyond goal as seen from current, the vector
    // counterpart of the scalar overshoot test.
    if (dot(goal - current, out - goal) > 0.0f) {
        out = goal;
        velocity = {};
    }
    return out;
}

// ---- Quaternions --------------------------------------------------------------------------------

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() == 0.0f) return identity();
    // The order up x forward gives right in this left-handed frame: (0, 1, 0) x (0, 0, 1) = (1, 0,
    // 0).
    Vec3 r = cross(up, f);
    if (r.sqrLength() < 1e-10f) return fromToRotation(Vec3::forward(), f);
    r = r.normalized();
    Vec3 u = cross(f, r);
    // The rotation's matrix has the new right, up and forward as its columns.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch solves first for a component that is large enough, so s, four times that
    // component, stays at about 2 or more and the divisions are stable. Facing back gives the
    // diagonal -1, 1, -1 and trace -1, so the y branch runs with s = 4 and yields (0, 1, 0, 0), a
    // half turn about up.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    Vec3 f = from.normalized();
    Vec3 t = to.normalized();
    if (f.sqrLength() == 0.0f || t.sqrLength() == 0.0f) return identity();
    float d = dot(f, t);
    if (d >= 1.0f - 1e-6f) return identity();
    // For opposite directions both c and 1 + d below would be near zero, so a half turn (w = 0)
    // about any perpendicular axis is returned.
    if (d <= -1.0f + 1e-6f) {
        Vec3 axis = anyPerpendicular(f);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vec3 c = cross(f, t);
    // For unit vectors c has length sin(a) and 1 + d is 1 + cos(a), whose ratio is tan(a / 2), so
    // normalising gives the half-angle quaternion without trigonometry.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat nlerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    // q and -q are the same rotation; flipping b when the dot product is negative blends along the
    // shorter arc.
    if (quatDot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    Quat q{lerpUnclamped(a.x, b.x, t), lerpUnclamped(a.y, b.y, t), lerpUnclamped(a.z, b.z, t),
           lerpUnclamped(a.w, b.w, t)};
    return q.normalized();
}

Quat slerpUnclamped(Quat a, Quat b, float t) {
    float d = quatDot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    if (d > 0.9995f) {
        // Nearly the same rotation: the sine ratio is ill-conditioned and a straight blend is
        // exact enough.
        wa = 1.0f - t;
        wb = t;
    } else {
        // After the flip d lies between 0 and 0.9995, so acos is in range and s is not zero.
        float theta = std::acos(d);
        float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    Quat q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    return q.normalized();
}

Quat slerp(Quat a, Quat b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

float angle(Quat a, Quat b) {
    // The relative rotation's vector part measures the half angle without acos' loss near 1.
    Quat r = a.inverse() * b;
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // Taking |r.w| treats r and -r alike, which keeps the result within 0..180.
    return 2.0f * std::atan2(s, std::fabs(r.w)) * kRad2Deg;
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float a = angle(from, to);
    // Avoids dividing by zero below when the rotations already match.
    if (a == 0.0f) return to;
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
}

}  // namespace fw::platform
