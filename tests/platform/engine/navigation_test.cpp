/*
 * Drives a NavigationAgent by hand, one 0.02 s step at a time, and checks how it travels. A test
 * warps the agent to a start, gives it a destination and calls step with a terrain until
 * reachedGoal holds or a step cap runs out, so an agent that never arrives fails the test instead
 * of hanging it. A new destination stays pending until the next step, so path and distance are
 * checked only after stepping. Speeds, turn rates and arrival points are compared with values
 * worked out from the set-up.
 */
#include "platform/engine/navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/terrain.h"

namespace fw::platform {
namespace {

constexpr float kStep = 0.02f;

// 101 samples 1 m apart starting at -50 cover -50 to 50 on both x and z, so the goals used on this
// ground lie well inside its edges.
Terrain flatGround() { return Terrain::flat(101, 101, 1.0f, {-50, 0, -50}).value(); }

// How the game decides that a running animal has reached its goal.
bool reachedGoal(const NavigationAgent& a) {
    // Being near enough is not sufficient while a path is held: the agent must also stand still.
    // With no path, the distance test alone decides.
    return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance &&
           (!a.hasPath() || a.velocity().sqrLength() == 0.0f);
}

TEST(NavigationAgent, ArrivesWithinItsStoppingDistanceAndComesToRest) {
    Terrain ground = flatGround();
    NavigationAgent agent;
    agent.speed = 4.6f;
    agent.stoppingDistance = 2.0f;
    agent.warp({0, 0, 0});
    ASSERT_TRUE(agent.setDestination({20, 0, 0}));

    float previousSpeed = 0;
    // Serves as loop cap and as clock. The expected time is 18 / 4.6 + 4.6 / 8 = 3.91 + 0.58,
    // about 4.49 s or 224 steps, where 8 is the acceleration the agent is left with.
    int steps = 0;
    while (!reachedGoal(agent) && steps < 1000) {
        agent.step(kStep, &ground);
        float s = agent.velocity().length();
        ASSERT_LE(s, agent.speed + 1e-4f);
        // Holds for speeding up and for braking alike, so an agent that halts by simply dropping
        // its velocity fails here.
        ASSERT_LE(std::fabs(s - previousSpeed), agent.acceleration * kStep + 1e-4f);
        previousSpeed = s;
        ++steps;
    }
    ASSERT_TRUE(reachedGoal(agent)) << "still " << agent.remainingDistance() << " m away";
    float gap = horizontalDistance(agent.position(), {20, 0, 0});
    EXPECT_LE(gap, 2.0f);
    EXPECT_GT(gap, 1.5f);  // brakes to stop at the stopping distance, not at the goal
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.velocity(), Vec3::zero());
    // 18 m at 4.6 m/s with a speed-up and a stop: a little over four seconds.
    EXPECT_NEAR(static_cast<float>(steps) * kStep, 18.0f / 4.6f + 4.6f / 8.0f, 0.5f);
}

TEST(NavigationAgent, AFreshDestinationIsPendingUntilTheNextStep) {
    Terrain ground = flatGround();
    NavigationAgent agent;
    agent.warp({0, 0, 0});
    EXPECT_TRUE(reachedGoal(agent));  // nothing to do yet: an idle agent counts as arrived
    agent.setDestination({0, 0, 10});
    EXPECT_TRUE(agent.pathPending());
    EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(reachedGoal(agent));  // must not count as arrived before it has set off
    agent.step(kStep, &ground);
    EXPECT_FALSE(agent.pathPending());
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.remainingDistance(), 10.0f, 0.01f);
    EXPECT_FALSE(reachedGoal(agent));
    EXPECT_TRUE(agent.steeringTarget() == (Vec3{0, 0, 10}));
}

TEST(NavigationAgent, ReachesTheExactPointWithoutPassingIt) {
    Terrain ground = flatGround();
    // Without braking the agent covers up to 5.5 * 0.02 = 0.11 m in a step, so landing within 1 mm
    // requires the last step to be cut short at the goal.
    for (bool braking : {true, false}) {
        NavigationAgent agent;
        agent.autoBraking = braking;
        agent.speed = 5.5f;
        agent.warp({0, 0, 0});
        agent.setDestination({-7, 0, 3});
        float furthest = 0;
        for (int i = 0; i < 500 && !reachedGoal(agent); ++i) {
            agent.step(kStep, &ground);
            // The projection onto the line to the goal measures progress along it. It may not
            // exceed the goal's distance, sqrt(49 + 9) = 7.62 m, at any step, which catches an
            // overshoot that is later walked back.
            furthest = std::max(furthest, dot(agent.position(), Vec3{-7, 0, 3}.normalized()));
        }
        EXPECT_TRUE(reachedGoal(agent)) << "braking " << braking;
        EXPECT_LT(horizontalDistance(agent.position(), {-7, 0, 3}), 1e-3f) << "braking " << braking;
        EXPECT_LE(furthest, Vec3(-7, 0, 3).length() + 1e-4f) << "braking " << braking;
    }
}

TEST(NavigationAgent, WalksOnTheGroundAndStaysOnTheTerrain) {
    std::vector<float> h;
    for (int r = 0; r < 21; ++r)
        for (int c = 0; c < 21; ++c) h.push_back(0.25f * static_cast<float>(c));  // rising east
    // Samples run along x first, then z, and the origin's y is added to them: the ground is 5 +
    // 0.25 * x for x from 0 to 20.
    Terrain hill = Terrain::fromHeights(21, 21, 1.0f, {0, 5, 0}, h).value();
    NavigationAgent agent;
    agent.warp({2, 0, 10});
    agent.setDestination({40, 0, 10});  // beyond the east edge
    for (int i = 0; i < 2000 && !reachedGoal(agent); ++i) {
        agent.step(kStep, &hill);
        // The warp put the agent at y = 0 where the ground is at 5.5, so the very first step must
        // already lift it onto the surface.
        ASSERT_NEAR(agent.position().y, hill.height(agent.position().x, agent.position().z), 1e-4f);
    }
    EXPECT_TRUE(reachedGoal(agent));
    // The goal at x = 40 is pulled in to the edge at x = 20, and the agent counts as arrived
    // there. The destination also takes the ground height at that edge, 10.
    EXPECT_NEAR(agent.position().x, 20.0f, 1e-3f);
    EXPECT_NEAR(agent.destination().y, 5 + 0.25f * 20, 1e-4f);
}

TEST(NavigationAgent, TurnsTowardsItsWayAtItsAngularSpeed) {
    Terrain ground = flatGround();
    NavigationAgent agent;
    agent.angularSpeed = 120;
    agent.warp({0, 0, 0});
    agent.setDestination({30, 0, 0});  // due east, a quarter turn from its facing
    for (int i = 0; i < 13; ++i) agent.step(kStep, &ground);  // a quarter of a second
    float turned = heading(agent.rotation() * Vec3::forward());
    EXPECT_GT(turned, 20.0f);
    // 13 steps are 0.26 s, which at 120 degrees per second allows at most 31.2 degrees.
    EXPECT_LE(turned, 120.0f * 13 * kStep + 1e-3f);
    // 63 steps in all would allow about 151 degrees, so the heading must stop at 90 and not swing
    // past it.
    for (int i = 0; i < 50; ++i) agent.step(kStep, &ground);
    EXPECT_NEAR(heading(agent.rotation() * Vec3::forward()), 90.0f, 1e-2f);
}

TEST(NavigationAgent, StoppingHoldsThePathAndResetDropsIt) {
    Terrain ground = flatGround();
    NavigationAgent agent;
    agent.warp({0, 0, 0});
    agent.setDestination({0, 0, 20});
    for (int i = 0; i < 100; ++i) agent.step(kStep, &ground);
    agent.isStopped = true;
    // Two seconds leave time to brake, since a stopped agent may still be rolling at first.
    for (int i = 0; i < 100; ++i) agent.step(kStep, &ground);
    EXPECT_EQ(agent.velocity(), Vec3::zero());
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FALSE(reachedGoal(agent));
    Vec3 held = agent.position();
    agent.step(kStep, &ground);
    EXPECT_EQ(agent.position(), held);
    agent.isStopped = false;
    for (int i = 0; i < 1000 && !reachedGoal(agent); ++i) agent.step(kStep, &ground);
    EXPECT_LT(horizontalDistance(agent.position(), {0, 0, 20}), 1e-3f);

    agent.setDestination({0, 0, -20});
    // This step turns the pending destination into a path, so resetPath is tried on an agent
    // already under way.
    agent.step(kStep, &ground);
    agent.resetPath();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    for (int i = 0; i < 50; ++i) agent.step(kStep, &ground);
    EXPECT_EQ(agent.velocity(), Vec3::zero());
}

TEST(NavigationAgent, RefusesADestinationThatIsNotANumberAndKeepsHeightWithoutTerrain) {
    NavigationAgent agent;
    agent.warp({1, 7, 1});
    EXPECT_FALSE(agent.setDestination({std::numeric_limits<float>::quiet_NaN(), 0, 0}));
    EXPECT_FALSE(agent.pathPending());
    agent.setDestination({1, 0, 6});
    // With no terrain there is no ground to stand on: y stays at the warped 7 even though the
    // destination's y is 0.
    for (int i = 0; i < 500 && !reachedGoal(agent); ++i) agent.step(kStep, nullptr);
    EXPECT_LT(horizontalDistance(agent.position(), {1, 0, 6}), 1e-3f);
    EXPECT_EQ(agent.position().y, 7.0f);
}

}  // namespace
}  // namespace fw::platform
