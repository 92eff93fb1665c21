/*
 * Keeps a physics world in step with the scene's objects: components register as they are enabled,
 * and the world's results come back as object poses and contact callbacks. The world knows
 * colliders and bodies by id; colliders_ and bodies_ lead from an id to a component handle, and
 * id_ in the component leads back. A step copies body state and moved collider poses in, advances
 * the world, writes the poses of non-kinematic bodies out, then dispatches contact events.
 * touching_ holds the pairs that have had an Enter and no Exit yet, which both dispatch and
 * collider removal rely on.
 */
#include "platform/engine/physics_system.h"

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

#include <algorithm>

namespace fw::platform {

namespace {
Pose poseOf(const Object& o) {
    Pose p;
    o.worldPose(p.position, p.rotation, p.scale);
    return p;
}
bool samePose(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}
}  // namespace

// --- Collider -----------------------------------------------------------------------------------------

void Collider::onEnable() { device().physics().addCollider(*this); }
void Collider::onDisable() { device().physics().disableCollider(*this); }
void Collider::onDestroy() { device().physics().removeCollider(*this); }

// The flag is stored even without a world id, because addCollider later picks it up through
// describeShape.
void Collider::setTrigger(bool trigger) {
    isTrigger = trigger;
    if (id_ != kNoCollider) device().physics().world().setTrigger(id_, trigger);
}

// The search starts at the collider's own object and goes up, so the nearest body wins. It may
// find a body that is not registered, whose id is then kNoBody.
RigidBody* Collider::attachedRigidbody() const { return object().getInParent<RigidBody>(); }

// Without an id there is nothing to update: registration will read the current shape from
// describeShape.
void Collider::refreshShape() {
    if (id_ == kNoCollider) return;
    ColliderDesc d = describeShape();
    auto& world = device().physics().world();
    if (d.shape == ColliderShape::Box) world.setBox(id_, d.center, d.size);
    else world.setSphere(id_, d.center, d.radius);
}

void BoxCollider::describe(Operations<BoxCollider>& ops) {
    ops.field("isTrigger", &BoxCollider::isTrigger);
    ops.field("center", &BoxCollider::center);
    ops.field("size", &BoxCollider::size);
}

ColliderDesc BoxCollider::describeShape() const {
    ColliderDesc d;
    d.shape = ColliderShape::Box;
    d.center = center;
    d.size = size;
    d.isTrigger = isTrigger;
    return d;
}

void BoxCollider::setSize(Vec3 s) {
    size = s;
    refreshShape();
}

void SphereCollider::describe(Operations<SphereCollider>& ops) {
    ops.field("isTrigger", &SphereCollider::isTrigger);
    ops.field("center", &SphereCollider::center);
    ops.field("radius", &SphereCollider::radius);
}

ColliderDesc SphereCollider::describeShape() const {
    ColliderDesc d;
    d.shape = ColliderShape::Sphere;
    d.center = center;
    d.radius = radius;
    d.isTrigger = isTrigger;
    return d;
}

void SphereCollider::setRadius(float r) {
    radius = r;
    refreshShape();
}

Object* Collision::object() const { return collider ? &collider->object() : nullptr; }

// --- RigidBody ----------------------------------------------------------------------------------------

void RigidBody::describe(Operations<RigidBody>& ops) {
    ops.field("mass", &RigidBody::mass);
    ops.field("useGravity", &RigidBody::useGravity);
    ops.field("isKinematic", &RigidBody::isKinematic);
}

void RigidBody::onEnable() { device().physics().addBody(*this); }
void RigidBody::onDisable() { device().physics().removeBody(*this); }
void RigidBody::onDestroy() { device().physics().removeBody(*this); }

// While registered, the world's value counts; otherwise the pending one, which removeBody filled
// from the world or setVelocity stored for the next addBody.
Vec3 RigidBody::velocity() const {
    if (id_ != kNoBody)
        if (auto* s = device().physics().world().body(id_)) return s->velocity;
    return pendingVelocity_;
}

void RigidBody::setVelocity(Vec3 v) {
    pendingVelocity_ = v;
    if (id_ != kNoBody)
        if (auto* s = device().physics().world().body(id_)) s->velocity = v;
}

Vec3 RigidBody::angularVelocity() const {
    if (id_ != kNoBody)
        if (auto* s = device().physics().world().body(id_)) return s->angularVelocity;
    return pendingAngular_;
}

void RigidBody::setAngularVelocity(Vec3 v) {
    pendingAngular_ = v;
    if (id_ != kNoBody)
        if (auto* s = device().physics().world().body(id_)) s->angularVelocity = v;
}

// A force is not kept for later as a velocity is: without a registered body it has no effect.
void RigidBody::addForce(Vec3 force, ForceMode mode) {
    if (id_ != kNoBody) device().physics().world().addForce(id_, force, mode);
}

// --- TerrainComponent and NavMeshAgent ----------------------------------------------------------------

void TerrainComponent::onEnable() { device().physics().world().setTerrain(terrain.get()); }
void TerrainComponent::onDisable() {
    auto& world = device().physics().world();
    // Another terrain may have been set since this one was enabled; it must not be cleared by this
    // one going away.
    if (world.terrain() == terrain.get()) world.setTerrain(nullptr);
}

// The agent starts from the object's pose. Without this the first update would move the object to
// wherever the agent last stood.
void NavMeshAgent::onEnable() {
    agent.warp(object().position());
    agent.setRotation(object().rotation());
}

// The agent's pose is written over the object's on each update, so moving the object directly does
// not last; warp the agent instead.
void NavMeshAgent::update() {
    agent.step(device().deltaTime(), device().physics().terrain());
    object().setPosition(agent.position());
    object().setRotation(agent.rotation());
}

bool NavMeshAgent::setDestination(Vec3 target) { return agent.setDestination(target); }

// --- PhysicsSystem ------------------------------------------------------------------------------------

float PhysicsSystem::groundHeight(float x, float z) const {
    return world_.terrain() ? world_.terrain()->height(x, z) : 0.0f;
}

// Enabling again reuses the world entry, since disabling leaves the id and the colliders_ entry in
// place. That path sends no pose, as step also refreshes disabled colliders whose objects moved,
// but it does look up the body again, because the parent or the body's registration may have
// changed meanwhile.
void PhysicsSystem::addCollider(Collider& c) {
    RigidBody* body = c.attachedRigidbody();
    if (c.id_ != kNoCollider && world_.hasCollider(c.id_)) {
        world_.setEnabled(c.id_, true);
        world_.setBody(c.id_, body ? body->id_ : kNoBody);
        return;
    }
    ColliderDesc d = c.describeShape();
    d.pose = poseOf(c.object());
    d.body = body ? body->id_ : kNoBody;
    // Drops an id the world no longer has, so that the object's list does not keep it beside the
    // new one.
    std::erase(c.object().colliders_, c.id_);
    c.id_ = world_.addCollider(d);
    c.object().colliders_.push_back(c.id_);
    c.lastPose_ = d.pose;
    colliders_[c.id_] = Ref<Collider>(&c);
}

void PhysicsSystem::disableCollider(Collider& c) {
    // The world reports Exit for its pairs after the next step, while the collider still exists.
    if (c.id_ != kNoCollider) world_.setEnabled(c.id_, false);
}

void PhysicsSystem::removeCollider(Collider& c) {
    if (c.id_ == kNoCollider) return;
    ColliderId id = c.id_;
    // The collider is going away: the other side hears of it now, while it can still be named.
    for (auto it = touching_.begin(); it != touching_.end();) {
        // With the pair (3, 7) and collider 7 being removed, a is not the id, so 3 is the other
        // side and hears the Exit. The pair leaves touching_ before the callback runs, so a later
        // Exit event for it finds no key in dispatch and is dropped. The removed collider itself
        // gets no callback here.
        auto [a, b, kind] = *it;
        if (a != id && b != id) {
            ++it;
            continue;
        }
        it = touching_.erase(it);
        Collider* other = findCollider(a == id ? b : a);
        if (other) deliver(*other, c, ContactPhase::Exit, kind);
    }
    world_.removeCollider(id);
    colliders_.erase(id);
    c.id_ = kNoCollider;
    std::erase(c.object().colliders_, id);
}

// The pending velocities seed the new body, so a body that was disabled resumes with the motion it
// had.
void PhysicsSystem::addBody(RigidBody& b) {
    if (b.id_ != kNoBody) return;
    BodyState s;
    s.position = b.object().position();
    s.rotation = b.object().rotation();
    s.velocity = b.pendingVelocity_;
    s.angularVelocity = b.pendingAngular_;
    b.id_ = world_.addBody(s);
    bodies_[b.id_] = Ref<RigidBody>(&b);
    syncBodyIn(b);
    // Colliders may have been enabled before their body and stand in the world without one. Only
    // those whose nearest body is b are claimed; a collider below a nearer body keeps that one.
    for (auto& [id, ref] : colliders_)
        if (ref && ref->attachedRigidbody() == &b) world_.setBody(id, b.id_);
}

// Runs on disable and again on destroy; the second call ends at the id check. The velocities are
// saved first because the world's state is gone after removeBody.
void PhysicsSystem::removeBody(RigidBody& b) {
    if (b.id_ == kNoBody) return;
    if (auto* s = world_.body(b.id_)) {
        b.pendingVelocity_ = s->velocity;
        b.pendingAngular_ = s->angularVelocity;
    }
    world_.removeBody(b.id_);
    bodies_.erase(b.id_);
    b.id_ = kNoBody;
}

// Velocities are left out on purpose: the world's state holds the current ones, and setVelocity
// writes there directly. Pose and settings come from the component, so a changed mass or flag
// takes effect at the next step.
void PhysicsSystem::syncBodyIn(RigidBody& b) {
    BodyState* s = world_.body(b.id_);
    if (!s) return;
    s->position = b.object().position();
    s->rotation = b.object().rotation();
    s->mass = b.mass;
    s->drag = b.drag;
    s->angularDrag = b.angularDrag;
    s->useGravity = b.useGravity;
    s->isKinematic = b.isKinematic;
    s->useTerrain = b.useTerrain;
    s->freezeRotationX = b.freezeRotationX;
    s->freezeRotationY = b.freezeRotationY;
    s->freezeRotationZ = b.freezeRotationZ;
}

Collider* PhysicsSystem::findCollider(ColliderId id) const {
    auto it = colliders_.find(id);
    return it == colliders_.end() ? nullptr : it->second.get();
}

void PhysicsSystem::step(float dt) {
    // Game code moves objects freely between steps: the world starts from where they are now.
    for (auto it = bodies_.begin(); it != bodies_.end();) {
        // A dead handle means the component is gone, so its world body is removed here along with
        // the entry.
        if (!it->second) {
            world_.removeBody(it->first);
            it = bodies_.erase(it);
            continue;
        }
        syncBodyIn(*it->second);
        ++it;
    }
    // Only colliders under an object whose transform was set can have moved; they go to the world
    // in id order, as a walk over every collider would send them.
    if (Scene* scene = device_.activeScene()) {
        moving_.clear();
        for (auto& ref : scene->takeMoved()) {
            if (!ref) continue;
            ref->forEachInTree([&](Object& o) { moving_.insert(moving_.end(), o.colliders_.begin(), o.colliders_.end()); });
        }
        std::sort(moving_.begin(), moving_.end());
        // Moved trees can overlap: if a parent's tree gives 5 and 9 and its moved child gives 9
        // again, the sorted list 5, 9, 9 becomes 5, 9. The sort must come first, as unique only
        // drops neighbours.
        moving_.erase(std::unique(moving_.begin(), moving_.end()), moving_.end());
        for (ColliderId id : moving_) {
            Collider* c = findCollider(id);
            if (!c || c->destroyed_) continue;
            Pose p = poseOf(c->object());
            // A transform that was set but ended at the last sent pose costs no world update.
            if (!samePose(p, c->lastPose_)) {
                world_.setPose(id, p);
                c->lastPose_ = p;
            }
        }
    }

    world_.step(dt);

    for (auto& [id, ref] : bodies_) {
        // A kinematic body is driven by its object, so the world's pose is not written back.
        if (!ref || ref->isKinematic) continue;
        if (const BodyState* s = world_.body(id)) {
            ref->object().setPosition(s->position);
            ref->object().setRotation(s->rotation);
        }
    }

    // Events are copied: a callback may add or remove colliders.
    std::vector<ContactEvent> events = world_.events();
    for (const auto& e : events) dispatch(e);
}

// An Enter opens the pair in touching_, a Stay passes only while the pair is open, and an Exit
// closes it. The kind is part of the key, so trigger and collision contacts between the same two
// colliders are tracked apart.
void PhysicsSystem::dispatch(const ContactEvent& e) {
    auto key = std::make_tuple(e.a, e.b, e.kind);
    if (e.phase == ContactPhase::Enter) {
        touching_.insert(key);
    } else if (e.phase == ContactPhase::Exit) {
        if (!touching_.erase(key)) return;  // already reported when a collider was destroyed
    } else if (!touching_.count(key)) {
        return;
    }
    Ref<Collider> a(findCollider(e.a)), b(findCollider(e.b));
    if (!a || !b) return;
    deliver(*a, *b, e.phase, e.kind);
    // The first delivery runs game code that may destroy either collider, hence the second check
    // of both handles.
    if (a && b) deliver(*b, *a, e.phase, e.kind);
}

// Tells the collider's own object first, then the object of its body when that is a different one;
// a body on the same object must not cause a second round of callbacks.
void PhysicsSystem::deliver(Collider& self, Collider& other, ContactPhase phase, ContactKind kind) {
    Object* targets[2] = {&self.object(), nullptr};
    if (RigidBody* body = self.attachedRigidbody(); body && &body->object() != &self.object())
        targets[1] = &body->object();
    Ref<Collider> otherRef(&other);
    for (Object* target : targets) {
        if (!target || !target->activeInHierarchy()) continue;
        // A callback may add components to the object or destroy it: hold handles, not pointers.
        receivers_.clear();
        for (const auto& c : target->components()) receivers_.emplace_back(c.get());
        // A callback can lead back here, for instance by removing a collider, and that inner call
        // clears receivers_. Moving the list into a local keeps this loop's handles out of its
        // reach.
        auto receivers = std::move(receivers_);
        for (auto& r : receivers) {
            // Checked before each receiver, since an earlier callback in this loop may have
            // destroyed the receiver or the other collider.
            if (!r || !r->awoken_ || r->destroyed_ || !otherRef) continue;
            if (kind == ContactKind::Trigger) {
                if (phase == ContactPhase::Enter) r->onTriggerEnter(other);
                else if (phase == ContactPhase::Stay) r->onTriggerStay(other);
                else r->onTriggerExit(other);
            } else {
                // Collisions have no Stay callback here: that phase falls through both branches.
                Collision collision{&other, other.attachedRigidbody()};
                if (phase == ContactPhase::Enter) r->onCollisionEnter(collision);
                else if (phase == ContactPhase::Exit) r->onCollisionExit(collision);
            }
        }
        receivers.clear();
        receivers_ = std::move(receivers);  // keep the buffer for the next event
    }
}

// Results keep the order of the world's ids. Ids without a live component, and colliders that are
// not active and enabled, are left out.
std::vector<Collider*> PhysicsSystem::overlapSphere(Vec3 center, float radius, QueryTriggers triggers) {
    std::vector<ColliderId> ids;
    world_.overlapSphere(center, radius, ids, triggers);
    std::vector<Collider*> out;
    for (ColliderId id : ids)
        if (Collider* c = findCollider(id); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

}  // namespace fw::platform
