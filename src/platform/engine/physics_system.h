#pragma once
// The physics of a device's scene: collider and rigid-body components that mirror themselves into a
// PhysicsWorld, and the dispatch of its contacts to the components of the objects involved.
//
// Contacts are computed during each fixed step and reported after it: onTriggerEnter/Stay/Exit and
// onCollisionEnter/Exit go to every component of both colliders' objects (and of the body's object
// when the collider sits on a child of it), enabled or not, as long as the object is active. A
// collider that is disabled or deactivated while touching reports Exit after the next step; one that
// is destroyed reports Exit to the other side at once, while it still exists.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics_world.h"
#include "platform/engine/terrain.h"

namespace fw::platform {

class Device;
class RigidBody;

class Collider : public Component {
public:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    bool isTrigger = false;
    Vec3 center;

    void setTrigger(bool trigger);
    RigidBody* attachedRigidbody() const;
    ColliderId id() const { return id_; }
    // The collider's shape in the world's description, for renderers and queries.
    virtual ColliderDesc describeShape() const = 0;

protected:
    Collider() = default;
    Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger), center(other.center) {}
    void refreshShape();

private:
    friend class PhysicsSystem;
    ColliderId id_ = kNoCollider;
    Pose lastPose_;
};

class BoxCollider : public Behaviour<BoxCollider, Collider> {
public:
    FW_COMPONENT(BoxCollider)
    static void describe(Operations<BoxCollider>& ops);
    ColliderDesc describeShape() const override;

    void setSize(Vec3 s);
    Vec3 size = Vec3::one();
};

class SphereCollider : public Behaviour<SphereCollider, Collider> {
public:
    FW_COMPONENT(SphereCollider)
    static void describe(Operations<SphereCollider>& ops);
    ColliderDesc describeShape() const override;

    void setRadius(float r);
    float radius = 0.5f;
};

// What onCollisionEnter/Exit receive: the other collider and its body.
struct Collision {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;
    Object* object() const;
};

class RigidBody : public Behaviour<RigidBody> {
public:
    FW_COMPONENT(RigidBody)
    static void describe(Operations<RigidBody>& ops);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Settings; copied into the world when the body is enabled and at every step.
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool useTerrain = true;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 v);
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    BodyId id() const { return id_; }

private:
    friend class PhysicsSystem;
    BodyId id_ = kNoBody;
    Vec3 pendingVelocity_;      // kept while the body is not in the world
    Vec3 pendingAngular_;
};

// The ground of a scene: gives the physics world its terrain.
class TerrainComponent : public Behaviour<TerrainComponent> {
public:
    FW_COMPONENT(TerrainComponent)
    void onEnable() override;
    void onDisable() override;

    std::shared_ptr<const Terrain> terrain;
};

// A walker that goes straight to its destination over the terrain.
class NavMeshAgent : public Behaviour<NavMeshAgent> {
public:
    FW_COMPONENT(NavMeshAgent)

    void onEnable() override;
    void update() override;

    NavigationAgent agent;
    bool setDestination(Vec3 target);
};

class PhysicsSystem {
public:
    explicit PhysicsSystem(Device& device) : device_(device) {}

    void step(float dt);
    PhysicsWorld& world() { return world_; }
    const Terrain* terrain() const { return world_.terrain(); }
    // Ground height at (x, z), or 0 without a terrain.
    float groundHeight(float x, float z) const;

    // Colliders overlapping a sphere (active and enabled ones).
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, QueryTriggers triggers = QueryTriggers::Collide);
    Collider* findCollider(ColliderId id) const;

private:
    friend class Collider;
    friend class RigidBody;
    friend class TerrainComponent;

    void addCollider(Collider& c);
    void disableCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void syncBodyIn(RigidBody& b);
    void dispatch(const ContactEvent& e);
    void deliver(Collider& self, Collider& other, ContactPhase phase, ContactKind kind);

    Device& device_;
    PhysicsWorld world_;
    std::map<ColliderId, Ref<Collider>> colliders_;
    std::map<BodyId, Ref<RigidBody>> bodies_;
    // Pairs touching after the last dispatch: (a, b, kind).
    std::set<std::tuple<ColliderId, ColliderId, ContactKind>> touching_;
    std::vector<Ref<Component>> receivers_;  // reused by deliver()
    std::vector<ColliderId> moving_;          // reused by step()
};

}  // namespace fw::platform
