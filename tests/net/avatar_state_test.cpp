/*
 * Sends avatar states through encodeAvatarState and decodeAvatarState and compares what comes
 * back. The encoder picks between two record sizes: a compact one that rounds position and
 * rotation slightly, and a full one, used when a value does not fit the compact ranges, that
 * returns the state exactly. roundTrip checks the chosen size along the way, so each test also
 * fixes which form a state takes. The last test damages valid records and expects the decoder to
 * refuse them.
 */
#include "net/avatar_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/random.h"

namespace fw::game {
namespace {

using platform::Quat;
using platform::Vec3;

// Angle in degrees between two rotations, from the dot product of the normalised quaternions. fabs
// is needed because q and -q are the same rotation, and min keeps a rounding excess over 1 out of
// acos. A dot product of 0.7071 gives acos 45 degrees, doubled to 90. Both arguments need a
// non-zero length.
double angleBetween(Quat a, Quat b) {
    double la = std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z + double(a.w) * a.w);
    double lb = std::sqrt(double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z + double(b.w) * b.w);
    double d = std::fabs((double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w) / (la * lb));
    return 2.0 * std::acos(std::min(1.0, d)) * 180.0 / 3.14159265358979;
}

AvatarState roundTrip(const AvatarState& s, std::size_t expectedBytes) {
    auto bytes = encodeAvatarState(s);
    EXPECT_EQ(bytes.size(), expectedBytes);
    auto back = decodeAvatarState(bytes);
    EXPECT_TRUE(back.ok()) << (back.ok() ? "" : back.error());
    // After a failed decode the default state lets the caller run on; the failure is already
    // recorded above.
    return back.ok() ? *back : AvatarState{};
}

TEST(AvatarState, CompactRecordsKeepModeFlagsAndHealthExactly) {
    struct Case {
        const char* what;
        AvatarState state;
    };
    // The edge values 31 for the mode and -256 and 255 for health still go into the compact form.
    // Quat{0, 0, 0, -1} may come back with its sign flipped, which is why rotations are compared
    // by angle.
    std::vector<Case> cases{
        {"trotting", {{12.5f, 3.25f, -40}, 2, false, Quat::euler(0, 90, 0), 14, 0, 14}},
        {"dead and hunting", {{0, 0, 0}, 15, true, Quat::identity(), 0, 1, 32}},
        {"health below zero", {{-1048, 0, 1048}, 16, true, Quat::euler(10, -170, 5), -256, 1, 255}},
        {"mode 31", {{1, 1, 1}, 31, false, Quat{0, 0, 0, -1}, 255, 0, -256}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        AvatarState back = roundTrip(c.state, kCompactAvatarStateBytes);
        EXPECT_EQ(back.mode, c.state.mode);
        EXPECT_EQ(back.isStill, c.state.isStill);
        EXPECT_EQ(back.huntMode, c.state.huntMode);
        EXPECT_EQ(back.health, c.state.health);
        EXPECT_EQ(back.maxHealth, c.state.maxHealth);
        EXPECT_LE(platform::distance(back.position, c.state.position), 0.001f);
        EXPECT_LT(angleBetween(back.rotation, c.state.rotation), 0.1);
    }
}

TEST(AvatarState, ValuesOutsideTheCompactRangesTravelExactly) {
    struct Case {
        const char* what;
        AvatarState state;
    };
    // Each case has one kind of value that the compact form cannot carry: x = 5000.123, mode 99,
    // health 1000, huntMode 2, or a quaternion of length zero, which cannot be normalised.
    std::vector<Case> cases{
        {"far away", {{5000.123f, 2, -3}, 1, false, Quat::identity(), 10, 0, 10}},
        {"unknown mode", {{1, 2, 3}, 99, true, Quat::identity(), 10, 0, 10}},
        {"large health", {{1, 2, 3}, 1, false, Quat::identity(), 1000, 1, 1000}},
        {"hunting flag 2", {{1, 2, 3}, 1, false, Quat::identity(), 5, 2, 5}},
        {"no rotation", {{1, 2, 3}, 1, false, Quat{0, 0, 0, 0}, 5, 0, 5}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(roundTrip(c.state, kFullAvatarStateBytes), c.state);
    }
}

TEST(AvatarState, PositionWithinAMillimetreAndRotationWithinATenthOfADegree) {
    platform::Random random(42);
    double worstAngle = 0;
    float worstDistance = 0;
    for (int i = 0; i < 20000; ++i) {
        AvatarState s;
        s.position = {random.range(-1000.0f, 1000.0f), random.range(-50.0f, 300.0f), random.range(-1000.0f, 1000.0f)};
        Quat q{random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f)};
        float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        // Dividing by a tiny length would magnify rounding errors, and a zero length has no
        // direction.
        if (l < 0.01f) continue;
        s.rotation = {q.x / l, q.y / l, q.z / l, q.w / l};
        AvatarState back = roundTrip(s, kCompactAvatarStateBytes);
        worstAngle = std::max(worstAngle, angleBetween(back.rotation, s.rotation));
        worstDistance = std::max(worstDistance, platform::distance(back.position, s.position));
    }
    EXPECT_LT(worstAngle, 0.1);
    EXPECT_LE(worstDistance, 0.001f);
}

TEST(AvatarState, RefusesWhatIsNoAvatarRecord) {
    auto compact = encodeAvatarState({{1, 2, 3}, 1, false, Quat::identity(), 5, 0, 5});
    auto full = encodeAvatarState({{5000, 2, 3}, 1, false, Quat::identity(), 5, 0, 5});
    auto flagged = compact;
    flagged[0] |= 1;
    auto unused = compact;
    unused[15] |= 0x80;
    auto nan = full;
    // These bytes are 0x7FC00000 in little-endian order, a float NaN, written over the position's
    // x behind the leading byte.
    nan[1] = 0x00, nan[2] = 0x00, nan[3] = 0xC0, nan[4] = 0x7F;
    auto badStill = full;
    badStill[17] = 2;
    std::vector<std::uint8_t> empty;
    for (auto* bytes : {&empty, &flagged, &unused, &nan, &badStill}) EXPECT_FALSE(decodeAvatarState(*bytes).ok());
    // Shortened only now, because flagged and unused were copied from the intact record.
    compact.pop_back();
    EXPECT_FALSE(decodeAvatarState(compact).ok());
}

}  // namespace
}  // namespace fw::game
