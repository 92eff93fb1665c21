/*
 * Checks the engine's scalar, vector and quaternion maths against known values and against
 * properties that must hold for other inputs, such as a rotation surviving a trip through Euler
 * angles. Angles are in degrees, in a left-handed frame with x right, y up and z forward. Vectors
 * are mostly compared by distance and rotations up to sign, through two helpers whose failures
 * print both values. The damping tests call their function step after step, since its behaviour
 * only shows over time.
 */
#include "platform/engine/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>

namespace fw::platform {
namespace {

std::string str(Vec3 v) {
    std::ostringstream o;
    o << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return o.str();
}

::testing::AssertionResult near(Vec3 a, Vec3 b, float tol = 1e-4f) {
    if ((a - b).length() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << str(a) << " is not near " << str(b);
}

// Two quaternions are the same rotation when they agree up to sign.
::testing::AssertionResult sameRotation(Quat a, Quat b, float tol = 1e-4f) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, so the
    // default tolerance lets about 1.6 degrees through. Checks that need finer limits compare
    // angle() in degrees instead.
    if (1.0f - std::fabs(quatDot(a.normalized(), b.normalized())) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w
                                         << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", "
                                         << b.w << ")";
}

const float kHalfRoot2 = std::sqrt(0.5f);

// ---- conventions --------------------------------------------------------------------------------

TEST(MathConventions, PositiveAnglesTurnAsTheEngineExpects) {
    struct Case {
        Quat q;
        Vec3 in, out;
    } cases[] = {
        {Quat::angleAxis(90, Vec3::up()), Vec3::forward(), Vec3::right()},  // yaw right
        {Quat::euler(0, 90, 0), Vec3::forward(), Vec3::right()},
        {Quat::euler(90, 0, 0), Vec3::forward(), Vec3::down()},  // pitch nose down
        {Quat::euler(0, 0, 90), Vec3::right(), Vec3::up()},      // roll
        {Quat::euler(0, 180, 0), Vec3::right(), Vec3::left()},
    };
    for (const auto& c : cases) EXPECT_TRUE(near(c.q * c.in, c.out));
}

TEST(MathConventions, EulerAppliesRollThenPitchThenYaw) {
    Quat composed = Quat::angleAxis(45, Vec3::up()) * Quat::angleAxis(30, Vec3::right()) *
                    Quat::angleAxis(60, Vec3::forward());
    EXPECT_TRUE(sameRotation(Quat::euler(30, 45, 60), composed));
}

TEST(MathConventions, HeadingIsAtan2OfXOverZ) {
    EXPECT_NEAR(heading(Vec3::forward()), 0.0f, 1e-5f);
    EXPECT_NEAR(heading(Vec3::right()), 90.0f, 1e-5f);
    EXPECT_NEAR(heading(Vec3::left()), -90.0f, 1e-5f);
    // Straight back lies on the seam between 180 and -180, where the sign of a zero x decides the
    // result, so only the size is checked.
    EXPECT_NEAR(std::fabs(heading(Vec3::back())), 180.0f, 1e-5f);
    EXPECT_NEAR(heading({1, 7, 1}), 45.0f, 1e-5f);
}

TEST(MathEuler, AnglesRoundTripInZeroTo360) {
    struct Case {
        Vec3 in, expected;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{10, 200, 350}, {10, 200, 350}},
        {{89, 10, 20}, {89, 10, 20}},
        {{89.5f, 10, 20}, {89.5f, 10, 20}},
        {{-89.7f, 100, 5}, {270.3f, 100, 5}},
        {{0, 360, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Pitches in the table stay between -90 and 90, where the angles put in come back
        // unchanged but for wrapping: -30 returns as 330, and 89.5 must not yet be folded as if it
        // were vertical.
        Vec3 out = Quat::euler(c.in).eulerAngles();
        EXPECT_TRUE(near(out, c.expected, 2e-3f)) << "from " << str(c.in);
    }
}

TEST(MathEuler, StraightUpOrDownFoldsRollIntoYaw) {
    // Pitched 90 degrees, yaw and roll turn about one axis; the angles read back must still give
    // the same rotation, with all the turn as yaw.
    for (Vec3 in : {Vec3{90, 30, 0}, Vec3{90, 30, 20}, Vec3{-90, 30, 20}, Vec3{90, 0, 45}}) {
        // At pitch 90 roll works against yaw, so 30 and 20 read back as yaw 10. At -90 they add up
        // to 50. Yaw 0 with roll 45 at pitch 90 gives 315.
        Vec3 out = Quat::euler(in).eulerAngles();
        EXPECT_NEAR(out.z, 0.0f, 1e-3f) << str(in);
        EXPECT_TRUE(sameRotation(Quat::euler(out), Quat::euler(in), 1e-3f))
            << str(in) << " read back as " << str(out);
    }
}

TEST(MathEuler, AnyRotationReadsBackAsItself) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> any(-720, 720);
    std::uniform_real_distribution<float> nearVertical(-1, 1);
    for (int i = 0; i < 4000; ++i) {
        // Odd rounds take any pitch; even rounds stay within one degree of straight up or down,
        // where reading angles back is hardest. sign gives 1 for zero, so the 90 isn't lost.
        float pitch = i % 2 ? any(rng) : 90.0f * sign(any(rng)) + nearVertical(rng);
        Vec3 in{pitch, any(rng), any(rng)};
        Vec3 out = Quat::euler(in).eulerAngles();
        // Within what floats can resolve near the vertical.
        ASSERT_LT(angle(Quat::euler(out), Quat::euler(in)), 0.1f)
            << str(in) << " read back as " << str(out);
        for (float a : {out.x, out.y, out.z}) {
            ASSERT_GE(a, 0.0f);
            // Adding 360 to a tiny negative angle can round to exactly 360 in a float, which this
            // strict bound rejects.
            ASSERT_LT(a, 360.0f);
        }
    }
}

TEST(MathQuat, InverseUndoesTheRotation) {
    Quat q = Quat::euler(12, 250, -40);
    EXPECT_TRUE(sameRotation(q * q.inverse(), Quat::identity()));
    EXPECT_TRUE(near(q.inverse() * (q * Vec3{1, 2, 3}), {1, 2, 3}));
}

// ---- scalars and angles -------------------------------------------------------------------------

TEST(MathScalar, KnownValues) {
    // Angles from lerpAngle and moveTowardsAngle aren't wrapped: from 350 a quarter of the 40
    // degrees to 30 ends at 360, so some rows pass the result through repeat first. deltaAngle
    // gives a half turn as 180 for both directions. pingPong with length 2 has a period of 4, so 5
    // reads like 1.
    struct Case {
        const char* what;
        float got, expected;
    } cases[] = {
        {"clamp below", clamp(-2, 0, 5), 0},
        {"clamp above", clamp(7, 0, 5), 5},
        {"clamp01", clamp01(1.5f), 1},
        {"lerp clamps t", lerp(10, 20, 1.5f), 20},
        {"lerp", lerp(10, 20, 0.25f), 12.5f},
        {"inverseLerp", inverseLerp(10, 20, 15), 0.5f},
        {"inverseLerp clamps", inverseLerp(10, 20, 40), 1},
        {"inverseLerp of an empty range", inverseLerp(10, 10, 40), 0},
        {"moveTowards short of target", moveTowards(0, 10, 3), 3},
        {"moveTowards reaches target", moveTowards(9, 10, 3), 10},
        {"moveTowards downwards", moveTowards(10, 0, 3), 7},
        {"sign of zero", sign(0), 1},
        {"sign of negative", sign(-0.1f), -1},
        {"repeat negative", repeat(-1, 360), 359},
        {"repeat above", repeat(725, 360), 5},
        {"repeat of an exact multiple", repeat(720, 360), 0},
        {"pingPong rising", pingPong(1.5f, 2), 1.5f},
        {"pingPong falling", pingPong(3, 2), 1},
        {"pingPong second cycle", pingPong(5, 2), 1},
        {"deltaAngle across zero", deltaAngle(350, 10), 20},
        {"deltaAngle back across zero", deltaAngle(10, 350), -20},
        {"deltaAngle half turn", deltaAngle(0, 180), 180},
        {"deltaAngle half turn other way", deltaAngle(0, -180), 180},
        {"deltaAngle many turns", deltaAngle(0, 725), 5},
        {"lerpAngle the short way", repeat(lerpAngle(350, 10, 0.5f), 360), 0},
        {"lerpAngle quarter", lerpAngle(350, 30, 0.25f), 360},
        {"moveTowardsAngle partial", moveTowardsAngle(350, 10, 5), 355},
        {"moveTowardsAngle arrives", repeat(moveTowardsAngle(350, 10, 50), 360), 10},
        {"moveTowardsAngle backwards", moveTowardsAngle(10, 340, 5), 5},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-4f) << c.what;
}

TEST(MathScalar, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(approximately(1.0f, 1.001f));
    EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));
    // A tolerance that only scaled with the numbers would shrink to almost nothing at zero, so a
    // small absolute one has to remain.
    EXPECT_TRUE(approximately(0.0f, 1e-7f));
    EXPECT_FALSE(approximately(0.0f, 1e-3f));
}

TEST(MathSmoothDamp, ConvergesWithoutOvershootAndComesToRest) {
    float x = 0, v = 0;
    float last = x;
    for (int i = 0; i < 200; ++i) {
        // v is state that each call reads and updates, so it has to be kept between calls and not
        // shared with another value. 200 steps of 0.02 s make 4 s, over 13 times the smoothing
        // time.
        x = smoothDamp(x, 10, v, 0.3f, std::numeric_limits<float>::infinity(), 0.02f);
        ASSERT_LE(x, 10.0f);
        ASSERT_GE(x, last);  // critically damped: never turns back
        last = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    EXPECT_NEAR(v, 0.0f, 1e-2f);
    // About smoothTime to cover most of the way: well past half after 0.3 s, not there at 0.1 s.
    float y = 0, w = 0;
    for (int i = 0; i < 5; ++i) y = smoothDamp(y, 10, w, 0.3f, 1e9f, 0.02f);
    EXPECT_LT(y, 5.0f);
    for (int i = 0; i < 10; ++i) y = smoothDamp(y, 10, w, 0.3f, 1e9f, 0.02f);
    EXPECT_GT(y, 5.0f);
}

TEST(MathSmoothDamp, MaxSpeedLimitsHowFarItMoves) {
    float x = 0, v = 0;
    for (int i = 0; i < 50; ++i) x = smoothDamp(x, 100, v, 0.1f, 2.0f, 0.02f);  // one second
    EXPECT_GT(x, 1.0f);
    EXPECT_LE(x, 2.05f);
}

TEST(MathSmoothDamp, ZeroTimeStepChangesNothing) {
    float v = 3;
    // A velocity worked out as distance over time would be 0/0 here; the value and the velocity
    // must both come back untouched.
    EXPECT_EQ(smoothDamp(4.0f, 4.0f, v, 0.2f, 10, 0.0f), 4.0f);
    EXPECT_EQ(v, 3.0f);
    Vec3 vv{1, 2, 3};
    EXPECT_EQ(smoothDamp(Vec3{1, 1, 1}, Vec3{1, 1, 1}, vv, 0.2f, 10, 0.0f), (Vec3{1, 1, 1}));
    EXPECT_EQ(vv, (Vec3{1, 2, 3}));
}

TEST(MathSmoothDamp, VectorFormFollowsAStraightLineAndArrives) {
    Vec3 p{0, 0, 0}, v{};
    Vec3 target{3, 0, 4};
    for (int i = 0; i < 300; ++i) {
        p = smoothDamp(p, target, v, 0.2f, 1e9f, 0.02f);
        // The path starts at the origin, so p is on the line exactly when its cross product with
        // the target is zero. The target (3, 0, 4) is 5 long, which makes the next check one
        // against overshoot.
        ASSERT_NEAR(cross(p, target).length(), 0.0f, 1e-3f);  // stays on the line to the target
        ASSERT_LE(p.length(), 5.0f + 1e-4f);
    }
    EXPECT_TRUE(near(p, target, 1e-3f));
}

// ---- vectors ------------------------------------------------------------------------------------

TEST(MathVector, SignedAngleSignFollowsTheAxis) {
    struct Case {
        Vec3 from, to, axis;
        float expected;
    } cases[] = {
        {Vec3::forward(), Vec3::right(), Vec3::up(), 90},
        {Vec3::forward(), Vec3::left(), Vec3::up(), -90},
        {Vec3::forward(), Vec3::right(), Vec3::down(), -90},
        {Vec3::forward(), Vec3::back(), Vec3::up(), 180},
        {Vec3::forward(), Vec3::forward(), Vec3::up(), 0},
        // Measured in the plane across the axis: height does not count.
        {Vec3::forward(), {1, 1, 1}, Vec3::up(), 45},
        {{0, -3, 1}, {-1, 5, 0}, Vec3::up(), -90},
    };
    // Both vectors count only as seen in the plane across the axis: (1, 1, 1) acts as (1, 0, 1)
    // and gives 45, and heights of -3 and 5 leave forward and left, so -90. An exact half turn
    // reads 180, not -180.
    for (const auto& c : cases)
        EXPECT_NEAR(signedAngle(c.from, c.to, c.axis), c.expected, 1e-3f)
            << str(c.from) << " -> " << str(c.to) << " about " << str(c.axis);
}

TEST(MathVector, AngleProjectionAndClamping) {
    EXPECT_NEAR(angle(Vec3::forward(), Vec3::right()), 90.0f, 1e-4f);
    EXPECT_NEAR(angle({1, 0, 1}, Vec3::right()), 45.0f, 1e-3f);
    EXPECT_EQ(angle(Vec3::zero(), Vec3::right()), 0.0f);
    // The vector projected on needn't have unit length: 8 / 4 = 2 times (0, 2, 0) gives (0, 4, 0).
    // A zero one gives zero instead of a division by zero.
    EXPECT_TRUE(near(project({3, 4, 0}, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(near(project({3, 4, 0}, Vec3::zero()), Vec3::zero()));
    EXPECT_TRUE(near(projectOnPlane({3, 4, 5}, {0, 3, 0}), {3, 0, 5}));
    EXPECT_TRUE(near(clampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0}));
    EXPECT_TRUE(near(clampMagnitude({3, 4, 0}, 6), {3, 4, 0}));
    EXPECT_TRUE(near(moveTowards(Vec3{0, 0, 0}, Vec3{0, 0, 10}, 4), {0, 0, 4}));
    EXPECT_TRUE(near(moveTowards(Vec3{0, 0, 9}, Vec3{0, 0, 10}, 4), {0, 0, 10}));
    EXPECT_TRUE(near(lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0.5f), {1, 2, 3}));
    EXPECT_TRUE(near(lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 2.0f), {2, 4, 6}));
}

TEST(MathVector, SlerpTurnsDirectionAndBlendsLength) {
    EXPECT_TRUE(near(slerp(Vec3::forward(), Vec3::right(), 0.5f), {kHalfRoot2, 0, kHalfRoot2}));
    // Direction and length blend separately: halfway between lengths 2 and 4 is 3, at a heading of
    // 45 degrees.
    Vec3 mid = slerp(Vec3::forward() * 2.0f, Vec3::right() * 4.0f, 0.5f);
    EXPECT_NEAR(mid.length(), 3.0f, 1e-4f);
    EXPECT_NEAR(heading(mid), 45.0f, 1e-3f);
    // Opposite directions still turn through a perpendicular.
    Vec3 half = slerp(Vec3::forward(), Vec3::back(), 0.5f);
    // Opposite directions don't fix a plane to turn in, so only the length and the right angle are
    // checked, not the side taken.
    EXPECT_NEAR(half.length(), 1.0f, 1e-4f);
    EXPECT_NEAR(dot(half, Vec3::forward()), 0.0f, 1e-4f);
    EXPECT_TRUE(near(slerp(Vec3::forward(), Vec3::right(), 1.5f), Vec3::right()));
}

// ---- quaternions --------------------------------------------------------------------------------

TEST(MathQuat, SlerpAndNlerpMidpoints) {
    Quat a = Quat::identity();
    Quat b = Quat::angleAxis(90, Vec3::up());
    EXPECT_TRUE(sameRotation(slerp(a, b, 0.5f), Quat::angleAxis(45, Vec3::up())));
    EXPECT_TRUE(sameRotation(nlerp(a, b, 0.5f), Quat::angleAxis(45, Vec3::up())));
    EXPECT_NEAR(angle(a, slerp(a, b, 0.25f)), 22.5f, 1e-2f);
    // nlerp is not constant speed: a quarter of the way is close to, but not exactly, 22.5 degrees.
    float quarter = angle(a, nlerp(a, b, 0.25f));
    // Normalizing the straight blend gives about 21.6 degrees here, inside the first bound and
    // clearly off the exact value.
    EXPECT_NEAR(quarter, 22.5f, 1.0f);
    EXPECT_GT(std::fabs(quarter - 22.5f), 1e-2f);
    // Both take the short way even when b is given with the opposite sign.
    Quat negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(sameRotation(slerp(a, negB, 0.5f), Quat::angleAxis(45, Vec3::up())));
    EXPECT_TRUE(sameRotation(lerp(a, negB, 0.5f), Quat::angleAxis(45, Vec3::up())));
    // 270 degrees one way is 90 the other: the midpoint is 45 degrees the other way.
    EXPECT_TRUE(sameRotation(slerp(a, Quat::angleAxis(270, Vec3::up()), 0.5f),
                             Quat::angleAxis(-45, Vec3::up())));
    EXPECT_TRUE(sameRotation(slerp(a, b, 2.0f), b));
}

TEST(MathQuat, LookRotationFacesForwardWithUpKeptUp) {
    struct Case {
        Vec3 forward, up;
        Quat expected;
    } cases[] = {
        {Vec3::forward(), Vec3::up(), Quat::identity()},
        {Vec3::right(), Vec3::up(), Quat::euler(0, 90, 0)},
        {Vec3::back(), Vec3::up(), Quat::euler(0, 180, 0)},
        {{0, -1, 1}, Vec3::up(), Quat::euler(45, 0, 0)},
        {{1, 0, 1}, {0, 5, 0}, Quat::euler(0, 45, 0)},
        {Vec3::forward(), Vec3::right(), Quat::euler(0, 0, -90)},
    };
    for (const auto& c : cases) {
        // Neither direction has to be of unit length, and up needn't be at right angles to
        // forward: (0, -1, 1) with up straight up is a plain 45 degrees of pitch.
        Quat q = Quat::lookRotation(c.forward, c.up);
        EXPECT_TRUE(sameRotation(q, c.expected)) << str(c.forward) << " up " << str(c.up);
        EXPECT_TRUE(near(q * Vec3::forward(), c.forward.normalized()));
    }
}

TEST(MathQuat, LookRotationDegenerateInputs) {
    EXPECT_TRUE(sameRotation(Quat::lookRotation(Vec3::zero()), Quat::identity()));
    // Looking along up leaves the roll undetermined, so only where forward ends up is checked.
    EXPECT_TRUE(near(Quat::lookRotation(Vec3::up()) * Vec3::forward(), Vec3::up()));
    EXPECT_TRUE(near(Quat::lookRotation({0, -2, 0}) * Vec3::forward(), Vec3::down()));
}

TEST(MathQuat, FromToRotationTurnsOneDirectionOntoTheOther) {
    struct Case {
        Vec3 from, to;
    } cases[] = {
        {Vec3::forward(), Vec3::right()}, {Vec3::up(), {0.3f, 0.9f, -0.2f}},
        {{1, 2, 3}, {-3, 1, 0.5f}},       {Vec3::forward(), Vec3::back()},
        {Vec3::right(), Vec3::left()},    {Vec3::up(), Vec3::up()},
    };
    for (const auto& c : cases) {
        Quat q = Quat::fromToRotation(c.from, c.to);
        EXPECT_TRUE(near(q * c.from.normalized(), c.to.normalized())) << str(c.from) << str(c.to);
        // The turn is no larger than the angle between the directions, which rules out any added
        // twist; for opposite directions it's 180 about some perpendicular axis.
        EXPECT_NEAR(angle(Quat::identity(), q), angle(c.from, c.to), 1e-2f);
    }
    // The terrain tilt: up onto a slope's normal leaves directions along the slope's contour alone.
    Vec3 normal = Vec3{-1, 1, 0}.normalized();
    // The cross product of up and normal points along forward, so forward is the axis of the turn
    // and stays put.
    EXPECT_TRUE(near(Quat::fromToRotation(Vec3::up(), normal) * Vec3::forward(), Vec3::forward()));
}

TEST(MathQuat, AngleBetweenAndRotateTowards) {
    Quat a = Quat::euler(10, 20, 30);
    // A 30 degree turn appended on the right stays 30 degrees from a, whatever a is. The axis (1,
    // 1, 0) isn't of unit length, so angleAxis has to normalize it.
    Quat b = a * Quat::angleAxis(30, Vec3{1, 1, 0});
    EXPECT_NEAR(angle(a, b), 30.0f, 1e-2f);
    EXPECT_NEAR(angle(a, Quat{-a.x, -a.y, -a.z, -a.w}), 0.0f, 1e-3f);
    EXPECT_NEAR(angle(Quat::identity(), Quat::angleAxis(350, Vec3::up())), 10.0f, 1e-2f);

    Quat target = Quat::angleAxis(90, Vec3::up());
    // A step of 30 out of 90 leaves 60; the step of 200 below stops at the target.
    Quat partial = rotateTowards(Quat::identity(), target, 30);
    EXPECT_NEAR(angle(Quat::identity(), partial), 30.0f, 1e-2f);
    EXPECT_NEAR(angle(partial, target), 60.0f, 1e-2f);
    EXPECT_TRUE(sameRotation(rotateTowards(Quat::identity(), target, 200), target));
}

}  // namespace
}  // namespace fw::platform
