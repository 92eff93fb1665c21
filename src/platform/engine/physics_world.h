#pragma once
// The physics world of one scene: rigid bodies, box and sphere colliders, and the contacts between
// them. It knows nothing of scene objects. The glue components hold the ids it hands out, give each
// collider an opaque owner key, set world poses before each step and read the contact events after
// it.
//
// One step(dt), in order:
//  1. bodies that are not kinematic integrate forces, gravity, drag and velocity, carrying their
//     colliders along (each keeps where it sat on its body when the glue set the poses); bodies
//     that use the terrain never sink below it;
//  2. dynamic bodies are pushed out of the solid colliders they overlap (shortest way out) and lose
//     the part of their velocity that points into the surface;
//  3. contacts are found (uniform grid, then exact shape tests) and compared with the last step's:
//     Enter, Stay and Exit events, sorted by collider ids, stay in events() until the next step.
// After the step, body states and the poses of colliders on bodies are where the step left them,
// for the glue to copy back to its objects.
//
// A pair of colliders reports only if at least one of them is attached to a body (kinematic bodies
// count); colliders on the same body never report with each other. A pair with a trigger makes
// trigger events, two solid colliders collision events; solid colliders count as touching within
// kContactSkin, so a body resting on a solid box keeps its contact. A pair that stops overlapping,
// whose collider is disabled or removed, or whose trigger flag flips, makes Exit in the next step
// (with the ids and owner keys it had, so the glue can still tell the owner of a removed collider).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/math.h"

namespace fw::platform {

class Terrain;

using ColliderId = std::uint32_t;
using BodyId = std::uint32_t;
inline constexpr ColliderId kNoCollider = 0;
inline constexpr BodyId kNoBody = 0;

// Distance within which two solid colliders still touch.
inline constexpr float kContactSkin = 0.01f;
inline constexpr float kGravity = -9.81f;

enum class ColliderShape : std::uint8_t { Box, Sphere };
enum class ContactKind : std::uint8_t { Trigger, Collision };
enum class ContactPhase : std::uint8_t { Enter, Stay, Exit };
enum class ForceMode : std::uint8_t {
    Force,          // newtons: divided by mass, applied over the step
    Acceleration,   // m/s^2, regardless of mass, applied over the step
    Impulse,        // N*s: divided by mass, applied at once
    VelocityChange  // m/s, applied at once
};
// Whether queries see trigger colliders.
enum class QueryTriggers : std::uint8_t { Ignore, Collide };

// Where a collider's owner is in the world. Scale is the owner's lossy world scale.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
};

struct ColliderDesc {
    ColliderShape shape = ColliderShape::Box;
    Vec3 center;               // in the owner's frame
    Vec3 size = Vec3::one();   // box edge lengths, in the owner's frame
    float radius = 0.5f;       // sphere, scaled by the largest axis of the owner's scale
    bool isTrigger = false;
    bool enabled = true;
    std::uint64_t owner = 0;   // the glue's key for the collider's object
    BodyId body = kNoBody;     // the body it moves with, if any
    Pose pose;                 // the owner's world pose
};

struct BodyState {
    Vec3 position;
    Quat rotation;
    Vec3 velocity;              // m/s
    Vec3 angularVelocity;       // degrees/s about each world axis
    float mass = 1.0f;
    float drag = 0.0f;          // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;   // moved only by whoever sets its position; pushes, is not pushed
    bool useTerrain = false;    // stands on the terrain: never below its height
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;
};

struct ContactEvent {
    ContactPhase phase;
    ContactKind kind;
    ColliderId a;            // the smaller id
    ColliderId b;
    std::uint64_t ownerA;
    std::uint64_t ownerB;
};

struct RaycastHit {
    ColliderId collider = kNoCollider;  // kNoCollider when the terrain was hit
    std::uint64_t owner = 0;
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The ground bodies stand on and rays hit; not owned, may be null.
    void setTerrain(const Terrain* terrain) { terrain_ = terrain; }
    const Terrain* terrain() const { return terrain_; }
    void setGravity(Vec3 g) { gravity_ = g; }
    Vec3 gravity() const { return gravity_; }
    // The broad phase's preferred cell edge in metres (it grows on sparse, wide worlds).
    void setCellSize(float metres);

    // ---- bodies ----
    BodyId addBody(const BodyState& state);
    // Colliders of a removed body stay, as static colliders.
    void removeBody(BodyId id);
    bool hasBody(BodyId id) const;
    // The body's live state, or null for a stale id. Valid until the next addBody.
    BodyState* body(BodyId id);
    const BodyState* body(BodyId id) const;
    // Forces and accelerations act during the next step; impulses and velocity changes at once.
    void addForce(BodyId id, Vec3 force, ForceMode mode = ForceMode::Force);

    // ---- colliders ----
    ColliderId addCollider(const ColliderDesc& desc);
    // Its contacts end with Exit events in the next step.
    void removeCollider(ColliderId id);
    bool hasCollider(ColliderId id) const;
    // The collider's description, or null for a stale id. Valid until the next addCollider.
    const ColliderDesc* collider(ColliderId id) const;
    void setPose(ColliderId id, const Pose& pose);
    void setEnabled(ColliderId id, bool enabled);
    void setTrigger(ColliderId id, bool isTrigger);
    void setBox(ColliderId id, Vec3 center, Vec3 size);
    void setSphere(ColliderId id, Vec3 center, float radius);
    void setBody(ColliderId id, BodyId body);
    void setOwner(ColliderId id, std::uint64_t owner);

    // ---- simulation ----
    void step(float dt);
    // The contact events of the last step, in order of (a, b, kind).
    const std::vector<ContactEvent>& events() const { return events_; }

    // ---- queries (on the poses as they are now) ----
    // Enabled colliders overlapping the sphere, by ascending id; returns how many were written.
    std::size_t overlapSphere(Vec3 center, float radius, std::vector<ColliderId>& out,
                              QueryTriggers triggers = QueryTriggers::Collide) const;
    // The nearest collider or terrain hit along the ray within maxDistance. Colliders that contain
    // the origin, and terrain seen from below, are not hit.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      QueryTriggers triggers = QueryTriggers::Collide) const;

private:
    struct Impl;
    // Slots, grids and per-step scratch live behind a pointer so they can change freely.
    std::unique_ptr<Impl> impl_;
    const Terrain* terrain_ = nullptr;
    Vec3 gravity_{0.0f, kGravity, 0.0f};
    std::vector<ContactEvent> events_;
};

}  // namespace fw::platform
