/*
 * Checks PhysicsWorld through short simulations: bodies and colliders are placed, the world is
 * stepped, and positions, velocities, query results and contact events are compared with values
 * worked out by hand. Lab holds a world and shortens the set-up; PhysicsWorldTest inherits it, so
 * a test starts with an empty world, while tests that need several worlds build their own. Text
 * checks on events go through describe, which names colliders by owner key, so the owner numbers
 * given to the helpers reappear in the expected strings. The event list belongs to the latest step
 * and has to be read before stepping again.
 */
#include "platform/engine/physics_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "platform/engine/terrain.h"

namespace fw::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kStep = 0.02f;

::testing::AssertionResult near(Vec3 a, Vec3 b, float tol = 1e-4f) {
    // Compares the straight-line distance, not the axes one by one. A NaN in either vector makes
    // the comparison false, so it is reported as a failure.
    if ((a - b).length() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near (" << b.x << ", " << b.y
           << ", " << b.z << ")";
}

// Events as text, with owner keys standing for the colliders: "Enter Trigger 1 2".
std::vector<std::string> describe(const std::vector<ContactEvent>& events) {
    // Keeps the order of the event list, so ElementsAre on the result checks the sequence as well
    // as the content.
    std::vector<std::string> out;
    for (const auto& e : events) {
        const char* phase = e.phase == ContactPhase::Enter  ? "Enter"
                            : e.phase == ContactPhase::Stay ? "Stay"
                                                            : "Exit";
        const char* kind = e.kind == ContactKind::Trigger ? "Trigger" : "Collision";
        out.push_back(std::string(phase) + " " + kind + " " + std::to_string(e.ownerA) + " " +
                      std::to_string(e.ownerB));
    }
    return out;
}

// A small world: bodies and colliders made with one call each.
struct Lab {
    // Gravity is off unless asked for, so a body without velocity stays put and a change of
    // position in a test comes from what that test is about.
    BodyId body(Vec3 at, bool gravity = false, bool kinematic = false, float mass = 1.0f) {
        BodyState s;
        s.position = at;
        s.useGravity = gravity;
        s.isKinematic = kinematic;
        s.mass = mass;
        return world.addBody(s);
    }
    // The position is in world space even when a body is given: a collider centred on its body
    // gets the body's own position, and a different position makes it an offset child.
    ColliderId sphere(std::uint64_t owner, Vec3 at, float radius, bool trigger = false,
                      BodyId on = kNoBody) {
        ColliderDesc d;
        d.shape = ColliderShape::Sphere;
        d.radius = radius;
        d.isTrigger = trigger;
        d.owner = owner;
        d.body = on;
        d.pose.position = at;
        return world.addCollider(d);
    }
    ColliderId box(std::uint64_t owner, Vec3 at, Vec3 size, bool trigger = false,
                   BodyId on = kNoBody, Quat rotation = Quat::identity()) {
        ColliderDesc d;
        d.shape = ColliderShape::Box;
        d.size = size;
        d.isTrigger = trigger;
        d.owner = owner;
        d.body = on;
        d.pose.position = at;
        d.pose.rotation = rotation;
        return world.addCollider(d);
    }
    // Returns the events of this one step, not a running total, so a step without contacts gives
    // an empty list.
    std::vector<std::string> stepEvents(float dt = kStep) {
        world.step(dt);
        return describe(world.events());
    }

    PhysicsWorld world;
};

// Lab is kept apart from the fixture so that a test can also make further, independent worlds from
// it.
class PhysicsWorldTest : public ::testing::Test, public Lab {};

// ---- motion -------------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, GravityDragAndKinematicBodies) {
    BodyId falling = body({0, 100, 0}, true);
    BodyId floating = body({5, 100, 0}, false);
    BodyId kinematic = body({10, 100, 0}, true, true);
    BodyId dragged = body({15, 100, 0}, false);
    world.body(floating)->velocity = {1, 0, 0};
    world.body(kinematic)->velocity = {1, 0, 0};
    world.body(dragged)->velocity = {10, 0, 0};
    world.body(dragged)->drag = 2.0f;
    // 50 steps of 0.02 s make one second, so the expected values below are simply speeds and
    // distances after 1 s.
    for (int i = 0; i < 50; ++i) world.step(kStep);

    EXPECT_NEAR(world.body(falling)->velocity.y, -9.81f, 1e-3f);
    // The exact fall is 4.905 m. Updating velocity before position gives 9.81 * 0.0004 * 1275 =
    // 5.003 m over 50 steps, so the tolerance has to cover about 0.1 m of integration error.
    EXPECT_NEAR(world.body(falling)->position.y, 100 - 0.5f * 9.81f, 0.15f);
    EXPECT_TRUE(near(world.body(floating)->position, {6, 100, 0}));
    EXPECT_TRUE(near(world.body(kinematic)->position, {10, 100, 0}));  // moved only by its owner
    // Ideal decay gives 10 * exp(-2) = 1.353. A factor of 1 - 2 * 0.02 per step gives 10 * 0.96^50
    // = 1.299, which the bounds of 1.218 and 1.421 also admit.
    float v = world.body(dragged)->velocity.x;
    EXPECT_LT(v, 10 * std::exp(-2.0f) * 1.05f);
    EXPECT_GT(v, 10 * std::exp(-2.0f) * 0.9f);
}

TEST_F(PhysicsWorldTest, ForcesActOverTheNextStepAndImpulsesAtOnce) {
    BodyId b = body({}, false, false, 2.0f);
    world.addForce(b, {4, 0, 0}, ForceMode::Force);          // 2 m/s^2 on 2 kg
    world.addForce(b, {0, 0, 3}, ForceMode::Acceleration);
    world.addForce(b, {0, 6, 0}, ForceMode::Impulse);        // 3 m/s on 2 kg
    // Only the impulse shows before the step, 6 / 2 = 3 m/s. The force and the acceleration wait
    // and add 2 * 0.5 = 1 and 3 * 0.5 = 1.5 in the step.
    EXPECT_TRUE(near(world.body(b)->velocity, {0, 3, 0}));
    world.step(0.5f);
    EXPECT_TRUE(near(world.body(b)->velocity, {1, 3, 1.5f}));
    world.step(0.5f);  // forces were used up by the first step
    EXPECT_TRUE(near(world.body(b)->velocity, {1, 3, 1.5f}));
    // A kinematic body ignores even a direct velocity change.
    BodyId k = body({}, false, true);
    world.addForce(k, {0, 0, 1}, ForceMode::VelocityChange);
    EXPECT_TRUE(near(world.body(k)->velocity, {}));
}

TEST_F(PhysicsWorldTest, AngularVelocityTurnsInDegreesPerSecondUnlessFrozen) {
    BodyId spinning = body({});
    BodyId frozen = body({});
    for (BodyId id : {spinning, frozen}) {
        world.body(id)->angularVelocity = {0, 90, 0};
        // Drag would slow the spin and leave the turn short of the 90 degrees expected after one
        // second.
        world.body(id)->angularDrag = 0;
    }
    world.body(frozen)->freezeRotationY = true;
    for (int i = 0; i < 50; ++i) world.step(kStep);
    EXPECT_TRUE(near(world.body(spinning)->rotation * Vec3::forward(), Vec3::right(), 1e-3f));
    EXPECT_TRUE(near(world.body(frozen)->rotation * Vec3::forward(), Vec3::forward()));
}

TEST_F(PhysicsWorldTest, CollidersFollowTheirBodyThroughTheStep) {
    BodyId b = body({0, 0, 0});
    world.body(b)->angularVelocity = {0, 90, 0};
    world.body(b)->angularDrag = 0;
    world.body(b)->velocity = {0, 0, 1};
    // A child trigger 2 m ahead of its body.
    ColliderId child = sphere(1, {0, 0, 2}, 0.5f, true, b);
    for (int i = 0; i < 50; ++i) world.step(kStep);
    Vec3 bodyAt = world.body(b)->position;
    // The body ends at (0, 0, 1) after a quarter turn, which swings the child's offset from (0, 0,
    // 2) to (2, 0, 0). The child must end at (2, 0, 1), turned with the body.
    EXPECT_TRUE(near(world.collider(child)->pose.position, bodyAt + Vec3{2, 0, 0}, 1e-3f));
    EXPECT_TRUE(near(world.collider(child)->pose.rotation * Vec3::forward(), Vec3::right(), 1e-3f));
}

TEST_F(PhysicsWorldTest, BodiesOnTheTerrainStandOnItAndNeverSinkBelow) {
    std::vector<float> h;
    for (int r = 0; r < 41; ++r)
        for (int c = 0; c < 41; ++c) h.push_back(0.5f * static_cast<float>(c));
    // The height is 0.5 * (x + 20): 5 under the walker's start at x = -10, 10 under the dropped
    // body at x = 0, and 12.5 under the ghost at x = 5.
    Terrain slope = Terrain::fromHeights(41, 41, 1.0f, {-20, 0, -20}, h).value();
    world.setTerrain(&slope);

    BodyId dropped = body({0, 30, 0}, true);
    world.body(dropped)->useTerrain = true;
    BodyId walker = body({-10, slope.height(-10, 5), 5}, true);
    world.body(walker)->useTerrain = true;
    BodyId ghost = body({5, 30, 5}, true);  // does not use the terrain
    for (int i = 0; i < 200; ++i) {
        // Set anew before each step because contact with the slope may change the velocity. Over
        // 200 steps, 4 s at 3 m/s carries the walker from x = -10 to x = 2.
        world.body(walker)->velocity.x = 3.0f;  // walking uphill, as a motor would push it
        world.step(kStep);
        for (BodyId id : {dropped, walker}) {
            Vec3 p = world.body(id)->position;
            // Checked after each step, since a body that sinks in and is lifted out later would
            // still pass the checks at the end.
            ASSERT_GE(p.y, slope.height(p.x, p.z) - 1e-4f);
        }
    }
    Vec3 p = world.body(dropped)->position;
    EXPECT_NEAR(p.y, slope.height(p.x, p.z), 1e-3f);
    // The speed gathered in the fall must be gone once the body rests; otherwise it would keep
    // building up against the ground.
    EXPECT_GE(world.body(dropped)->velocity.y, 0.0f);
    Vec3 w = world.body(walker)->position;
    EXPECT_NEAR(w.x, 2.0f, 0.1f);
    EXPECT_NEAR(w.y, slope.height(w.x, w.z), 0.05f);
    EXPECT_LT(world.body(ghost)->position.y, slope.height(5, 5));
}

// ---- pushing out of solids ----------------------------------------------------------------------

TEST_F(PhysicsWorldTest, DynamicBodyIsPushedOutTheShortestWayAndStopsGoingIn) {
    box(1, {0, -1, 0}, {10, 2, 10});  // a floor, top face at y = 0
    BodyId b = body({0, 0.3f, 0});
    sphere(2, {0, 0.3f, 0}, 0.5f, false, b);
    world.body(b)->velocity = {2, -5, 1};
    world.step(kStep);
    Vec3 p = world.body(b)->position;
    // The body ends with its centre one radius above the floor's top face. Up is the shortest way
    // out, as the sides of the floor are 5 m away.
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
    EXPECT_TRUE(near(world.body(b)->velocity, {2, 0, 1}));  // only the part into the floor is lost
    EXPECT_THAT(describe(world.events()), ElementsAre("Enter Collision 1 2"));
}

TEST_F(PhysicsWorldTest, PushOutTable) {
    // Each row places one dynamic body overlapping one static collider and gives the position
    // after a single step. The rotation comes last with a default, so rows with an upright body
    // can leave it out.
    struct Case {
        const char* what;
        ColliderShape staticShape;
        Quat staticRotation;
        ColliderShape bodyShape;
        Vec3 bodyAt;
        Vec3 expected;  // where the body ends
        Quat bodyRotation = Quat::identity();
    } cases[] = {
        // A unit box at the origin (or a sphere of radius 0.5) against a body of half size 0.5.
        {"sphere out of a box's side", ColliderShape::Box, Quat::identity(), ColliderShape::Sphere,
         {0.8f, 0.1f, 0}, {1.0f, 0.1f, 0}},
        {"sphere out of a sphere", ColliderShape::Sphere, Quat::identity(), ColliderShape::Sphere,
         {0, 0, -0.6f}, {0, 0, -1.0f}},
        {"box out of a box's top", ColliderShape::Box, Quat::identity(), ColliderShape::Box,
         {0.2f, 0.9f, 0}, {0.2f, 1.0f, 0}},
        {"box out of a sphere", ColliderShape::Sphere, Quat::identity(), ColliderShape::Box,
         {0, 0, 0.7f}, {0, 0, 1.0f}},
        {"sphere out of a turned box along its face", ColliderShape::Box,
         Quat::angleAxis(45, Vec3::up()), ColliderShape::Sphere,
         Vec3{0.5f, 0, 0.5f} * 0.8f, Vec3{0.5f, 0, 0.5f}.normalized() * 1.0f},
        // The turned box's corner pokes 0.707 m out: the body leaves along its own face.
        {"box off a turned box's corner", ColliderShape::Box, Quat::angleAxis(45, Vec3::up()),
         ColliderShape::Box, {1.1f, 0, 0}, {0.5f + std::sqrt(0.5f), 0, 0}},
        {"turned box's corner out of a box's face", ColliderShape::Box, Quat::identity(),
         ColliderShape::Box, {1.1f, 0, 0}, {0.5f + std::sqrt(0.5f), 0, 0},
         Quat::angleAxis(45, Vec3::up())},
        // A ridge along z under a ridge along x: only the edges touch, and the way out is up.
        {"box off a box edge to edge", ColliderShape::Box, Quat::angleAxis(45, Vec3::forward()),
         ColliderShape::Box, {0, 1.3f, 0}, {0, 2 * std::sqrt(0.5f), 0},
         Quat::angleAxis(45, Vec3::right())},
    };
    // In the edge to edge row the overlap straight up is 1.414 - 1.3 = 0.114 m, against about 0.43
    // m along a face normal. A solver that tried only face directions would push the body the
    // wrong way, so this row covers the axis formed by two edges.
    for (const auto& c : cases) {
        // A world per row keeps the static shapes of earlier rows, which also sit at the origin,
        // out of the result.
        PhysicsWorld w;
        ColliderDesc s;
        // Size and radius are left at their defaults here and for the body; the expected positions
        // rest on a unit box and a radius of 0.5.
        s.shape = c.staticShape;
        s.pose.rotation = c.staticRotation;
        w.addCollider(s);
        BodyState state;
        state.position = c.bodyAt;
        state.useGravity = false;
        BodyId b = w.addBody(state);
        ColliderDesc d;
        d.shape = c.bodyShape;
        d.body = b;
        d.pose.position = c.bodyAt;
        d.pose.rotation = c.bodyRotation;
        // Body and collider start with the same position and rotation, so the shape has no offset
        // and the body's position is the shape's centre.
        w.body(b)->rotation = c.bodyRotation;
        w.addCollider(d);
        w.step(kStep);
        EXPECT_TRUE(near(w.body(b)->position, c.expected, 1e-3f)) << c.what;
    }
}

TEST_F(PhysicsWorldTest, WhoGetsPushed) {
    // Triggers push nothing; kinematic bodies push but are not pushed; two dynamic bodies share the
    // way out by mass.
    BodyId inTrigger = body({0, 0, 0});
    // The three groups stand 10 m apart so that none can touch another, and one step can check
    // them all.
    sphere(1, {0, 0, 0}, 0.5f, false, inTrigger);
    box(2, {0, 0, 0}, {2, 2, 2}, true);

    BodyId kinematic = body({10, 0, 0}, false, true);
    sphere(3, {10, 0, 0}, 0.5f, false, kinematic);
    // Centres 0.6 m apart with radii of 0.5 overlap by 0.4 m. The kinematic side takes none of it,
    // so this body moves the whole way from 10.6 to 11.
    BodyId nextToKinematic = body({10.6f, 0, 0});
    sphere(4, {10.6f, 0, 0}, 0.5f, false, nextToKinematic);

    BodyId light = body({20, 0, 0}, false, false, 1.0f);
    sphere(5, {20, 0, 0}, 0.5f, false, light);
    // The shares go by inverse mass: 1 against 1/3 gives the light body three quarters of the 0.4
    // m and the heavy one a quarter.
    BodyId heavy = body({20.6f, 0, 0}, false, false, 3.0f);
    sphere(6, {20.6f, 0, 0}, 0.5f, false, heavy);

    world.step(kStep);
    EXPECT_TRUE(near(world.body(inTrigger)->position, {0, 0, 0}));
    EXPECT_TRUE(near(world.body(kinematic)->position, {10, 0, 0}));
    EXPECT_TRUE(near(world.body(nextToKinematic)->position, {11, 0, 0}));
    // 0.4 m of overlap: the light one moves 0.3, the heavy one 0.1.
    EXPECT_TRUE(near(world.body(light)->position, {19.7f, 0, 0}));
    EXPECT_TRUE(near(world.body(heavy)->position, {20.7f, 0, 0}));
}

TEST_F(PhysicsWorldTest, RestingOnAFloorKeepsOneContactWithoutFlicker) {
    box(1, {0, -1, 0}, {10, 2, 10});
    BodyId b = body({0, 2, 0}, true);
    box(2, {0, 2, 0}, {1, 1, 1}, false, b);
    std::vector<std::string> all;
    // The box falls 1.5 m before it touches, about 28 steps, so most of the 150 steps test the
    // resting state.
    for (int i = 0; i < 150; ++i)
        for (auto& e : stepEvents()) all.push_back(e);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "Enter Collision 1 2");
    EXPECT_EQ(std::count(all.begin(), all.end(), "Enter Collision 1 2"), 1);
    // Gravity presses the body in and the push sets it back flush with the floor. Contact must
    // survive that flush position, or the log would fill with Exit and Enter pairs.
    EXPECT_EQ(std::count(all.begin(), all.end(), "Exit Collision 1 2"), 0);
    EXPECT_EQ(all.back(), "Stay Collision 1 2");
    EXPECT_NEAR(world.body(b)->position.y, 0.5f, 0.01f);
}

// ---- contact events -----------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, WalkingThroughATriggerEntersStaysAndExits) {
    box(1, {0, 0, 0}, {2, 2, 2}, true);
    BodyId b = body({-2, 0, 0});
    sphere(2, {-2, 0, 0}, 0.5f, false, b);
    world.body(b)->velocity = {10, 0, 0};
    std::vector<std::string> phases;
    for (int i = 0; i < 30; ++i) {
        auto ev = stepEvents();
        // There is only one pair in this world, so a second event in a step would mean a duplicate
        // or two phases reported at once.
        ASSERT_LE(ev.size(), 1u);
        if (!ev.empty()) phases.push_back(ev[0]);
    }
    // Overlapping while -1.5 < x < 1.5: 15 steps at 0.2 m per step.
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.front(), "Enter Trigger 1 2");
    EXPECT_EQ(phases.back(), "Exit Trigger 1 2");
    // Whatever lies between the first and the last event must be Stay. 15 overlapping steps give
    // one Enter and 14 Stays, and the Exit on the step after makes 16.
    EXPECT_EQ(std::count(phases.begin(), phases.end(), "Stay Trigger 1 2"),
              static_cast<long>(phases.size()) - 2);
    EXPECT_NEAR(static_cast<float>(phases.size()), 16.0f, 1.0f);
}

TEST_F(PhysicsWorldTest, WhichPairsReportAndAsWhatKind) {
    // Static solid 1 and static trigger 2 overlap each other but, without a body, say nothing.
    box(1, {0, 0, 0}, {4, 4, 4});
    box(2, {0, 0, 0}, {3, 3, 3}, true);
    // A kinematic body with a solid collider 3 and a trigger child 4, inside both.
    BodyId k = body({0, 0, 0}, false, true);
    // Of the six possible pairs four report: 1 with 2 has no body on either side, and 3 with 4
    // share one body. A pair is a Collision only when both colliders are solid, and a kinematic
    // body against static scenery does report.
    sphere(3, {0, 0, 0}, 0.5f, false, k);
    sphere(4, {0, 0, 0.5f}, 0.5f, true, k);
    EXPECT_THAT(stepEvents(), ElementsAre("Enter Collision 1 3", "Enter Trigger 1 4",
                                          "Enter Trigger 2 3", "Enter Trigger 2 4"));
    EXPECT_THAT(stepEvents(), ElementsAre("Stay Collision 1 3", "Stay Trigger 1 4",
                                          "Stay Trigger 2 3", "Stay Trigger 2 4"));
}

TEST_F(PhysicsWorldTest, RemovedOrDisabledCollidersExitWithTheirOwnerOnce) {
    ColliderId zone = box(7, {0, 0, 0}, {4, 4, 4}, true);
    BodyId b = body({0, 0, 0});
    ColliderId avatar = sphere(8, {0, 0, 0}, 0.5f, false, b);
    EXPECT_THAT(stepEvents(), ElementsAre("Enter Trigger 7 8"));

    // Disabling ends the contact like moving apart would: one Exit on the next step, then silence.
    // Enabling again starts a new contact with Enter, not Stay.
    world.setEnabled(zone, false);
    EXPECT_THAT(stepEvents(), ElementsAre("Exit Trigger 7 8"));
    EXPECT_THAT(stepEvents(), IsEmpty());
    world.setEnabled(zone, true);
    EXPECT_THAT(stepEvents(), ElementsAre("Enter Trigger 7 8"));

    world.removeCollider(avatar);
    // The collider is gone at once, but its Exit arrives only with the next step. The event must
    // therefore carry the owner itself, as it can no longer be looked up.
    EXPECT_FALSE(world.hasCollider(avatar));
    world.step(kStep);
    ASSERT_EQ(world.events().size(), 1u);
    // Read this before the next step replaces the events. The avatar is the b side because it was
    // created after the zone and so has the higher id.
    const ContactEvent& e = world.events()[0];
    EXPECT_EQ(e.phase, ContactPhase::Exit);
    EXPECT_EQ(e.b, avatar);  // the removed id, so the glue can still find whom it belonged to
    EXPECT_EQ(e.ownerB, 8u);
    EXPECT_THAT(stepEvents(), IsEmpty());

    // A new collider may reuse the storage, never the id.
    ColliderId again = sphere(9, {0, 0, 0}, 0.5f, false, b);
    // If the id came back, the stale setEnabled call below would switch off the new collider, and
    // the Enter for owner 9 would not appear.
    EXPECT_NE(again, avatar);
    world.setEnabled(avatar, false);  // stale ids are ignored
    EXPECT_THAT(stepEvents(), ElementsAre("Enter Trigger 7 9"));
}

TEST_F(PhysicsWorldTest, ATriggerTurnedSolidBlocksAndSwitchesEventKind) {
    // An obstacle that blocks those who may not pass: its trigger becomes solid for a while.
    ColliderId obstacle = box(1, {0, 0, 0}, {1, 2, 4}, true);
    BodyId b = body({-0.6f, 0, 0});
    sphere(2, {-0.6f, 0, 0}, 0.5f, false, b);
    EXPECT_THAT(stepEvents(), ElementsAre("Enter Trigger 1 2"));
    world.setTrigger(obstacle, false);
    // A change of kind is not a Stay: the old contact ends and a new one begins within the same
    // step, Exit first.
    EXPECT_THAT(stepEvents(), ElementsAre("Exit Trigger 1 2", "Enter Collision 1 2"));
    EXPECT_NEAR(world.body(b)->position.x, -1.0f, 1e-4f);  // pushed back out of the way
    world.setTrigger(obstacle, true);
    // No Enter Trigger follows, because the push left the body at x = -1.0, exactly 0.5 + 0.5 from
    // the obstacle's centre, and merely touching does not count as being inside a trigger.
    EXPECT_THAT(stepEvents(), ElementsAre("Exit Collision 1 2"));
}

TEST_F(PhysicsWorldTest, MovedOrReshapedSceneryIsSeenAtOnce) {
    // Scenery sits in a cached grid: every change to it must reach the next step.
    BodyId b = body({0, 0, 0});
    sphere(1, {0, 0, 0}, 0.5f, false, b);
    ColliderId gate = box(2, {50, 0, 0}, {1, 1, 1}, true);
    EXPECT_THAT(stepEvents(), IsEmpty());
    // The gate moves from x = 50 to the body, far across the grid. If its old cell were still
    // used, the pair would be missed.
    world.setPose(gate, {{0.5f, 0, 0}, Quat::identity(), Vec3::one()});
    EXPECT_THAT(stepEvents(), ElementsAre("Enter Trigger 1 2"));
    // The centre is added to the pose: 0.5 + 0.5 puts the small box at x = 1.0 with its near face
    // at 0.9, while the body's sphere ends at 0.5.
    world.setBox(gate, {0.5f, 0, 0}, {0.2f, 0.2f, 0.2f});  // now 0.4 m clear of the body
    EXPECT_THAT(stepEvents(), ElementsAre("Exit Trigger 1 2"));
    // Turns the same collider from a box into a sphere without a new id. Its centre comes to 0.5 -
    // 0.5 = 0, right on the body.
    world.setSphere(gate, {-0.5f, 0, 0}, 0.3f);
    EXPECT_THAT(stepEvents(), ElementsAre("Enter Trigger 1 2"));
    // A new cell size changes how pairs are found, not which contacts exist, so the running
    // contact must go on as Stay.
    world.setCellSize(1.0f);
    EXPECT_THAT(stepEvents(), ElementsAre("Stay Trigger 1 2"));
    // Moved onto a body of its own: still reported, now as a pair of moving colliders.
    BodyId carrier = body({0.5f, 0, 0}, false, true);
    // The gate passes from static scenery to a moving collider here. The pair has to keep its
    // history across that change, with no Exit and no second Enter.
    world.setBody(gate, carrier);
    EXPECT_THAT(stepEvents(), ElementsAre("Stay Trigger 1 2"));
    world.body(carrier)->position = {20, 0, 0};
    // The body is moved first and the pose set afterwards, so that the gate sits on its carrier at
    // the new place and the step does not carry it elsewhere.
    world.setPose(gate, {{20, 0, 0}, Quat::identity(), Vec3::one()});
    EXPECT_THAT(stepEvents(), ElementsAre("Exit Trigger 1 2"));
}

TEST_F(PhysicsWorldTest, CollidersOnOneBodyIgnoreEachOther) {
    BodyId b = body({0, 0, 0});
    // Two solids and a trigger overlap deeply here. Were they checked against each other, the body
    // would report contacts and be pushed by its own parts.
    sphere(1, {0, 0, 0}, 1.0f, false, b);
    sphere(2, {0, 0, 0.5f}, 1.0f, true, b);
    box(3, {0, 0, 0.5f}, {1, 1, 1}, false, b);
    EXPECT_THAT(stepEvents(), IsEmpty());
    EXPECT_TRUE(near(world.body(b)->position, {0, 0, 0}));
}

TEST_F(PhysicsWorldTest, ARemovedBodyLeavesItsCollidersStatic) {
    sphere(1, {0, 0, 0}, 1.0f, true);
    BodyId b = body({0, 0, 0});
    ColliderId c = sphere(2, {0, 0, 0}, 0.5f, false, b);
    EXPECT_THAT(stepEvents(), ElementsAre("Enter Trigger 1 2"));
    world.removeBody(b);
    EXPECT_FALSE(world.hasBody(b));
    EXPECT_EQ(world.body(b), nullptr);
    // The collider outlives its body and keeps its id, but no longer refers to the removed body.
    EXPECT_EQ(world.collider(c)->body, kNoBody);
    EXPECT_THAT(stepEvents(), ElementsAre("Exit Trigger 1 2"));  // two static colliders: no report
}

TEST_F(PhysicsWorldTest, ScaleGrowsBoxesPerAxisAndSpheresByTheirLargestAxis) {
    ColliderDesc s;
    s.shape = ColliderShape::Sphere;
    s.radius = 1;
    s.center = {0, 0, 1};  // scaled with the owner: ends 2 m ahead
    // The radius takes the largest factor, 1 * 3 = 3, while the centre is scaled per axis, 1 * 2 =
    // 2 along z. The sphere therefore reaches z = 5, between the two probes at 4.9 and 5.1.
    s.pose.scale = {0.5f, 3, 2};
    s.owner = 1;
    world.addCollider(s);
    ColliderDesc b;
    b.size = {1, 1, 1};
    b.pose.position = {10, 0, 0};
    // Only x grows, so the box spans x from 8 to 12 but still ends at y = 0.5, which is why the
    // probe at y = 0.6 misses it.
    b.pose.scale = {4, 1, 1};
    b.owner = 2;
    world.addCollider(b);
    std::vector<ColliderId> hits;
    std::vector<std::uint64_t> owners;
    auto ownersAt = [&](Vec3 p) {
        owners.clear();
        // The tiny radius makes the query act as a point test. The hits vector is not cleared
        // here: the empty results below require the query to replace its old content.
        world.overlapSphere(p, 0.01f, hits);
        for (ColliderId id : hits) owners.push_back(world.collider(id)->owner);
        return owners;
    };
    EXPECT_THAT(ownersAt({0, 0, 4.9f}), ElementsAre(1u));  // radius 3 around (0, 0, 2)
    EXPECT_THAT(ownersAt({0, 0, 5.1f}), IsEmpty());
    EXPECT_THAT(ownersAt({11.9f, 0, 0}), ElementsAre(2u));  // 4 m wide
    EXPECT_THAT(ownersAt({10, 0.6f, 0}), IsEmpty());
}

TEST_F(PhysicsWorldTest, EventsAreTheSameOnEveryRun) {
    // Builds a whole world from a fixed seed and returns its event log. Runs are compared with
    // each other and not with stored text, because the numbers a standard distribution draws may
    // differ between libraries.
    auto run = [] {
        Lab t;
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-10, 10);
        for (std::uint64_t i = 0; i < 40; ++i)
            t.sphere(i, {pos(rng), 0, pos(rng)}, 1.0f, i % 3 == 0);
        std::vector<std::string> all;
        std::vector<BodyId> bodies;
        for (std::uint64_t i = 0; i < 6; ++i) {
            BodyId b = t.body({pos(rng), 0, pos(rng)});
            t.world.body(b)->velocity = {pos(rng), 0, pos(rng)};
            // These spheres are solid, so pushes change the paths of the bodies, and a difference
            // in the order of solving would show up in later events.
            t.sphere(100 + i, t.world.body(b)->position, 0.7f, false, b);
            bodies.push_back(b);
        }
        for (int s = 0; s < 100; ++s)
            for (auto& e : t.stepEvents()) all.push_back(e);
        return all;
    };
    std::vector<std::string> first = run();
    // Guards against an empty comparison: two runs without events would be equal too.
    EXPECT_GT(first.size(), 50u);
    EXPECT_EQ(first, run());
}

// The grid must find exactly the pairs that a check of every pair finds.
TEST_F(PhysicsWorldTest, BroadPhaseFindsEveryOverlapOfAWideWorld) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-400, 400);
    std::uniform_real_distribution<float> size(0.2f, 6.0f);
    struct Ball {
        Vec3 at;
        float r;
        bool onBody;
    };
    // The index decides the owner, i + 1, so the expected pairs can be worked out from this list
    // alone.
    std::vector<Ball> balls;
    for (int i = 0; i < 300; ++i) balls.push_back({{pos(rng), 0, pos(rng)}, size(rng), false});
    // Moving balls start within 100 m on x and z, at most 141 m from the origin, so all 40 lie
    // inside this one. It has to be found from cells far from its own centre.
    balls.push_back({{0, 0, 0}, 150.0f, false});  // one wider than many cells
    for (int i = 0; i < 40; ++i)
        balls.push_back({{pos(rng) / 4, 0, pos(rng) / 4}, size(rng), true});
    for (std::size_t i = 0; i < balls.size(); ++i) {
        BodyId on = balls[i].onBody ? body(balls[i].at) : kNoBody;
        // All are triggers, and the bodies have neither gravity nor velocity. Nothing moves in the
        // step, so the starting positions are still valid for the check of every pair.
        sphere(i + 1, balls[i].at, balls[i].r, true, on);
    }
    world.step(kStep);
    std::set<std::pair<std::uint64_t, std::uint64_t>> found, expected;
    for (const auto& e : world.events()) {
        EXPECT_EQ(e.phase, ContactPhase::Enter);
        // Put in ascending order to match the expected pairs, where i + 1 is smaller than j + 1.
        found.insert(std::minmax(e.ownerA, e.ownerB));
    }
    for (std::size_t i = 0; i < balls.size(); ++i)
        for (std::size_t j = i + 1; j < balls.size(); ++j)
            if ((balls[i].onBody || balls[j].onBody) &&
                distance(balls[i].at, balls[j].at) < balls[i].r + balls[j].r)
                expected.insert({i + 1, j + 1});
    EXPECT_GT(expected.size(), 20u);
    EXPECT_EQ(found, expected);
    // Sorted by ids, each pair once.
    for (std::size_t i = 1; i < world.events().size(); ++i) {
        const auto& p = world.events()[i - 1];
        const auto& q = world.events()[i];
        // Strictly rising pairs cannot repeat, which the set above would have hidden.
        EXPECT_TRUE(p.a < q.a || (p.a == q.a && p.b < q.b));
        EXPECT_LT(q.a, q.b);
    }
}

// ---- queries ------------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, OverlapSphereSeesStaticAndMovingCollidersInIdOrder) {
    ColliderId a = box(1, {0, 0, 0}, {1, 1, 1});
    ColliderId t = sphere(2, {1, 0, 0}, 0.5f, true);
    BodyId b = body({0, 0, 1});
    ColliderId m = sphere(3, {0, 0, 1}, 0.3f, false, b);
    sphere(4, {10, 0, 0}, 0.5f);
    std::vector<ColliderId> hits;
    // Asked before any step, so new colliders must be visible to queries at once. The moving
    // sphere is 0.707 m from the probe, within 0.6 + 0.3, and the sphere at x = 10 is far out of
    // reach.
    EXPECT_EQ(world.overlapSphere({0.5f, 0, 0.5f}, 0.6f, hits), 3u);
    EXPECT_THAT(hits, ElementsAre(a, t, m));
    world.overlapSphere({0.5f, 0, 0.5f}, 0.6f, hits, QueryTriggers::Ignore);
    EXPECT_THAT(hits, ElementsAre(a, m));
    // Disabling also takes effect on queries without a step in between.
    world.setEnabled(a, false);
    world.overlapSphere({0.5f, 0, 0.5f}, 0.6f, hits, QueryTriggers::Ignore);
    EXPECT_THAT(hits, ElementsAre(m));
}

TEST_F(PhysicsWorldTest, RaycastFindsTheNearestSurface) {
    Terrain ground = Terrain::flat(21, 21, 1.0f, {-10, 0, -10}).value();
    world.setTerrain(&ground);
    ColliderId wall = box(1, {0, 1, 5}, {4, 2, 1});
    ColliderId ball = sphere(2, {0, 1, 8}, 1.0f);
    sphere(3, {0, 1, 3}, 0.5f, true);

    // The ray runs level at y = 1 and never meets the flat ground. The wall is 1 m deep around z =
    // 5, so its front face is at 4.5.
    auto hit = world.raycast({0, 1, 0}, Vec3::forward(), 100, QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, wall);
    EXPECT_EQ(hit->owner, 1u);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_TRUE(near(hit->normal, Vec3::back()));

    hit = world.raycast({0, 1, 0}, Vec3::forward(), 100);  // now the trigger is in the way
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->owner, 3u);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-4f);

    // The first surface is the trigger at 3 - 0.5 = 2.5 m, beyond the 2 m limit.
    EXPECT_FALSE(world.raycast({0, 1, 0}, Vec3::forward(), 2.0f).has_value());  // too short

    // From inside the wall it is not seen; the ball behind it is.
    hit = world.raycast({0, 1, 5}, Vec3::forward(), 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, ball);
    // The ray starts at z = 5 and the ball's near side is at 8 - 1 = 7. Colliders that contain the
    // start are skipped, not reported at distance 0.
    EXPECT_NEAR(hit->distance, 2.0f, 1e-4f);

    // Straight down onto the terrain, at an angle too; from below the ground nothing is hit.
    hit = world.raycast({-5, 3, -5}, Vec3::down(), 100);
    ASSERT_TRUE(hit.has_value());
    // The terrain is no collider, so code that handles a hit must expect kNoCollider and not look
    // it up unchecked.
    EXPECT_EQ(hit->collider, kNoCollider);
    EXPECT_NEAR(hit->distance, 3.0f, 1e-3f);
    EXPECT_TRUE(near(hit->normal, Vec3::up()));
    // The direction is not of unit length. From 3 m up the ray falls 3 m and travels 3 m along x,
    // from -5 to -2.
    hit = world.raycast({-5, 3, -5}, Vec3{1, -1, 0}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_TRUE(near(hit->point, {-2, 0, -5}, 1e-3f));
    EXPECT_FALSE(world.raycast({-5, -1, -5}, Vec3::up(), 100).has_value());
}

}  // namespace
}  // namespace fw::platform

namespace fw::platform {
namespace {

// Copies of one avatar piled on one spot (a player's game flooded with them): the contacts each
// step stay within a bound per collider instead of growing with the square of the pile, and a
// small pile still reports every pair.
TEST(PhysicsWorldPile, APileOfBodiesOnOneSpotCostsABoundedNumberOfContacts) {
    for (int pile : {5, 400}) {
        // Adds the pile size to failure messages, as both sizes run through the same checks.
        SCOPED_TRACE(pile);
        Lab lab;
        for (int i = 0; i < pile; ++i) {
            // Kinematic bodies with trigger spheres are not pushed apart, so the pile stays on its
            // spot and all pairs overlap.
            BodyId b = lab.body({0, 0, 0}, false, true);
            lab.sphere(static_cast<std::uint64_t>(i + 1), {0, 0, 0}, 1.0f, true, b);
        }
        lab.world.step(kStep);
        const std::size_t events = lab.world.events().size();
        const auto n = static_cast<std::size_t>(pile);
        // Five colliders make 5 * 4 / 2 = 10 pairs, all of which must be reported. 400 would make
        // 79800, but 32 contacts per collider, halved because a pair belongs to two, allow at most
        // 6400.
        if (pile == 5) EXPECT_EQ(events, n * (n - 1) / 2);
        else EXPECT_LE(events, n * 32 / 2);
        // The bound must not be met by dropping the contacts of a large pile altogether.
        EXPECT_GT(events, 0u);
    }
}

}  // namespace
}  // namespace fw::platform
