#pragma once
// A path-following walker for animals that run to a goal (chasers, escaping caged animals): it
// walks straight to its destination over the terrain, speeding up and braking at its acceleration,
// turning at its angular speed, and comes to rest within its stopping distance. Distances are
// measured on the ground plane (x, z); the agent's height follows the ground.
//
// A new destination is taken up on the next step, like a path that needs one step to compute:
// until then pathPending() is true and the remaining distance is unknown (infinite), so "has it
// arrived?" checks never fire on a path that has not started yet.

#include <limits>

#include "platform/engine/math.h"

namespace fw::platform {

class Terrain;

class NavigationAgent {
public:
    // Tunables, set by the scene or by the game.
    float speed = 3.5f;            // top speed, m/s
    float angularSpeed = 120.0f;   // turning speed, degrees/s
    float acceleration = 8.0f;     // m/s^2, for speeding up and braking
    float stoppingDistance = 0.0f; // arrives when this close to the destination
    bool autoBraking = true;       // slow down so as to stop at the stopping distance
    bool isStopped = false;        // brakes the agent to a halt but keeps its path

    // Places the agent without walking; drops any path.
    void warp(Vec3 position);
    Vec3 position() const { return position_; }
    // The agent faces where it walks; the glue copies this to its object.
    Quat rotation() const { return rotation_; }
    void setRotation(Quat r) { rotation_ = r; }

    // Asks for a walk to target. False (and nothing changes) for a non-finite target.
    bool setDestination(Vec3 target);
    // Drops the path; the agent brakes to a halt where it is.
    void resetPath();
    Vec3 destination() const { return destination_; }

    bool pathPending() const { return pending_; }
    bool hasPath() const { return hasPath_; }
    // Ground distance left to the destination: 0 without a path, infinite while a path is pending.
    float remainingDistance() const;
    // Velocity on the ground plane (y is 0), m/s.
    Vec3 velocity() const { return velocity_; }
    // The point the agent is heading for now (its destination on a straight path; its own position
    // when it has none).
    Vec3 steeringTarget() const { return hasPath_ ? destination_ : position_; }

    // Advances the agent by dt seconds. With a terrain the agent stands on it and its destination
    // is kept within the terrain's extent; without one it keeps its height.
    void step(float dt, const Terrain* terrain);

private:
    Vec3 position_;
    Quat rotation_;
    Vec3 velocity_;
    Vec3 destination_;
    bool pending_ = false;
    bool hasPath_ = false;
};

}  // namespace fw::platform
