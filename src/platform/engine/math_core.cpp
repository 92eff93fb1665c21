#include "platform/engine/math.h"

namespace fw::platform {

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // Composed as yaw * pitch * roll so that roll applies first and yaw last.
    Quat qx = angleAxis(xDeg, Vec3::right());
    Quat qy = angleAxis(yDeg, Vec3::up());
    Quat qz = angleAxis(zDeg, Vec3::forward());
    return qy * qx * qz;
}

Quat Quat::angleAxis(float deg, Vec3 axis) {
    Vec3 n = axis.normalized();
    float half = deg * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::normalized() const {
    float l = std::sqrt(quatDot(*this, *this));
    if (l < kEpsilon) return identity();
    return {x / l, y / l, z / l, w / l};
}

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): pitch about x from the forward axis' height, yaw and roll around it.
    auto wrap = [](float deg) {
        float r = std::fmod(deg, 360.0f);
        if (r < 0) r += 360.0f;
        if (r >= 360.0f - 1e-4f) r = 0;
        return r;
    };
    float sinPitch = 2.0f * (w * x - y * z);
    // The second row of the rotation is (cos p sin r, cos p cos r, -sin p): its first two entries
    // give cos p, so the pitch comes from atan2 and stays accurate right up to the vertical.
    float m10 = 2.0f * (x * y + w * z);
    float m11 = 1.0f - 2.0f * (x * x + z * z);
    float cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    float pitch, yaw, roll;
    if (cosPitch < 1e-3f) {
        // Looking straight up or down (within about 0.06 degrees, where floats can no longer
        // tell yaw from roll), both turn about the same axis: all of it is yaw. The row of the
        // rotation that stays well defined there is the first one.
        pitch = std::copysign(90.0f, sinPitch);
        yaw = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
        roll = 0;
    } else {
        pitch = std::atan2(sinPitch, cosPitch) * kRad2Deg;
        yaw = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
        roll = std::atan2(m10, m11) * kRad2Deg;
    }
    return {wrap(pitch), wrap(yaw), wrap(roll)};
}

}  // namespace fw::platform
