/*
 * Moves an agent in a straight line towards one destination. setDestination() only stores the goal
 * and marks it pending; step() takes it up, steers the velocity, moves the position, and then
 * decides whether the path is finished. Stopping, resetting and arriving all go through the same
 * velocity change, so braking needs no separate state.
 */
#include "platform/engine/navigation.h"

#include <algorithm>

#include "platform/engine/terrain.h"

namespace fw::platform {

void NavigationAgent::warp(Vec3 position) {
    position_ = position;
    velocity_ = {};
    pending_ = false;
    hasPath_ = false;
}

bool NavigationAgent::setDestination(Vec3 target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z))
        return false;
    destination_ = target;
    pending_ = true;
    return true;
}

void NavigationAgent::resetPath() {
    pending_ = false;
    hasPath_ = false;
}

float NavigationAgent::remainingDistance() const {
    if (pending_) return std::numeric_limits<float>::infinity();
    if (!hasPath_) return 0.0f;
    return horizontalDistance(position_, destination_);
}

void NavigationAgent::step(float dt, const Terrain* terrain) {
    // Written as a negation so that a NaN time step is rejected along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    if (pending_) {
        if (terrain) {
            // The walkable world ends with the terrain: aim for the nearest point on it.
            Vec3 lo = terrain->origin();
            Vec3 hi = lo + terrain->size();
            destination_.x = clamp(destination_.x, lo.x, hi.x);
            destination_.z = clamp(destination_.z, lo.z, hi.z);
            destination_.y = terrain->height(destination_.x, destination_.z);
        }
        pending_ = false;
        hasPath_ = true;
    }

    Vec3 toGoal{destination_.x - position_.x, 0.0f, destination_.z - position_.z};
    float dist = hasPath_ ? toGoal.length() : 0.0f;

    Vec3 desired;
    if (hasPath_ && !isStopped && dist > stoppingDistance && dist > kEpsilon) {
        float wanted = std::max(speed, 0.0f);
        if (autoBraking) {
            // The fastest speed from which braking at `acceleration` still stops in time.
            float room = std::max(dist - stoppingDistance, 0.0f);
            // From v = sqrt(2 * a * d): with an acceleration of 8 and 1 m of room the limit is 4
            // m/s.
            wanted = std::min(wanted, std::sqrt(2.0f * std::max(acceleration, 0.0f) * room));
        }
        desired = toGoal / dist * wanted;
    }
    // Without a path, or when stopped, desired is zero and this line does the braking.
    velocity_ = moveTowards(velocity_, desired, std::max(acceleration, 0.0f) * dt);

    Vec3 move = velocity_ * dt;
    // The dot product keeps an agent still drifting away from its goal from being snapped onto it.
    if (hasPath_ && dist > 0.0f && dot(move, toGoal) > 0.0f && move.length() >= dist) {
        // The last stretch: stand on the destination rather than stepping past it.
        position_.x = destination_.x;
        position_.z = destination_.z;
        velocity_ = {};
    } else {
        position_.x += move.x;
        position_.z += move.z;
    }
    if (terrain) position_.y = terrain->height(position_.x, position_.z);

    // The path ends only once the agent is at rest and close enough, so one halted midway by
    // isStopped keeps its path.
    if (hasPath_ && velocity_.sqrLength() == 0.0f &&
        horizontalDistance(position_, destination_) <= std::max(stoppingDistance, kEpsilon))
        hasPath_ = false;

    // Near standstill the velocity gives no reliable direction, so the agent keeps its facing.
    if (velocity_.sqrLength() > 1e-8f)
        rotation_ = rotateTowards(rotation_, Quat::lookRotation(velocity_), angularSpeed * dt);
}

}  // namespace fw::platform
