/*
 * Implements the object tree: an object owns its children and components and stores its pose
 * relative to its parent, from which world poses are computed on demand. Activity is an object's
 * own flag plus a cached flag that also requires active parents. A change first refreshes that
 * cache down the subtree, then sends enable and disable callbacks where the combined state
 * flipped. The scene owns its root objects and keeps the component and tag records.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/device.h"
#include "platform/engine/scene.h"

namespace fw::platform {

Object::Object(Device& device, Scene* scene, std::string name)
    : device_(device), scene_(scene), name_(std::move(name)) {}

Object::~Object() {
    // The flags drop before any member is destroyed, so code that checks them during teardown
    // already sees the object and its components as gone.
    life_->alive = false;
    for (auto& c : components_) c->life_->alive = false;
}

void Object::refreshHierarchyActive() {
    // Reads the parent's cached flag, so the parent must be refreshed first; the recursion goes
    // top down for that reason.
    hierarchyActive_ = active_ && (!parent_ || parent_->hierarchyActive_);
    for (auto& child : children_) child->refreshHierarchyActive();
}

void Object::setActive(bool active) {
    if (active == active_) return;
    bool was = activeInHierarchy();
    active_ = active;
    refreshHierarchyActive();
    bool now = activeInHierarchy();
    // Under an inactive parent the own flag changes but the combined state doesn't, and no
    // callbacks run.
    if (was != now) activationChanged(now);
}

void Object::setActiveWithChildren(bool active) {
    // Children first when switching off, so that every object's own flag is set before its parent
    // hides it; parents first when switching on, so that each child wakes inside an active parent.
    if (!active) {
        for (auto& child : children_) child->setActiveWithChildren(false);
        setActive(false);
    } else {
        setActive(true);
        for (auto& child : children_) child->setActiveWithChildren(true);
    }
}

// Expects refreshHierarchyActive() to have run already. While the scene defers waking, component
// callbacks are skipped, but the walk still reaches the children.
void Object::activationChanged(bool nowActive) {
    if (scene_ && scene_->deferWake_ == 0) {
        // Indexed, with the size read again on each pass, because a callback may attach components
        // and invalidate iterators.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.destroyed_) continue;
            if (nowActive) {
                scene_->wake(c);
            } else if (c.enableCalled_) {
                // Cleared before the callback, so a nested deactivation can't call onDisable()
                // twice.
                c.enableCalled_ = false;
                c.onDisable();
            }
        }
        if (!nowActive) device_.scheduler().stopAllOn(*this);
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->active_) children_[i]->activationChanged(nowActive);
}

// Follows names separated by slashes, one level per name, and matches inactive children too. The
// first child with a matching name is taken without backtracking: if two are called "Arm" and only
// the second has a "Hand", "Arm/Hand" gives null. An empty path also gives null.
Object* Object::findChild(std::string_view path) const {
    const Object* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        const Object* next = nullptr;
        for (const auto& c : at->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return at == this ? nullptr : const_cast<Object*>(at);
}

// Depth first: a child's whole subtree is searched before its next sibling.
Object* Object::findDescendant(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (auto* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

bool Object::isDescendantOf(const Object& ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

std::size_t Object::siblingIndex() const {
    if (!parent_) return 0;
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return i;
    return 0;
}

void Object::setParent(Object* parent, bool keepWorldPose) {
    // Moving an object below itself or its own descendant would close a loop of owners, so that is
    // refused.
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(*this))) return;
    // World pose and activity must be read before parent_ changes, since both depend on it.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    bool wasActive = activeInHierarchy();

    std::unique_ptr<Object> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
    } else if (scene_) {
        self = scene_->release(*this);
    }
    if (!self) return;  // a template root: owned by its library

    parent_ = parent;
    if (parent) parent->children_.push_back(std::move(self));
    else if (scene_) scene_->adopt(std::move(self));
    moved();

    refreshHierarchyActive();
    // Otherwise the local pose stays, and the object shifts along with its new parent.
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) activationChanged(nowActive);
}

Vec3 Object::position() const {
    if (!parent_) return localPosition_;
    Vec3 p;
    Quat r;
    Vec3 s;
    parent_->worldPose(p, r, s);
    // Scale, then rotate, then translate: under an unrotated parent at x = 10 with scale 2, a
    // local x of 1 lands at 12.
    return p + r * platform::scale(s, localPosition_);
}

void Object::worldPose(Vec3& position, Quat& rotation, Vec3& scale) const {
    if (!parent_) {
        position = localPosition_;
        rotation = localRotation_;
        scale = localScale_;
        return;
    }
    parent_->worldPose(position, rotation, scale);
    // The position comes first because it needs the parent's rotation and scale, which the next
    // two lines overwrite.
    position = position + rotation * platform::scale(scale, localPosition_);
    rotation = rotation * localRotation_;
    scale = platform::scale(scale, localScale_);
}

Quat Object::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vec3 Object::lossyScale() const {
    return parent_ ? platform::scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Object::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    moved();
}

void Object::setRotation(Quat world) {
    // The inverse goes on the left because rotation() puts the parent's rotation on the left.
    localRotation_ = parent_ ? parent_->rotation().inverse() * world : world;
    moved();
}

void Object::queueMoved() { scene_->noteMoved(*this); }

void Object::setTag(std::string tag) {
    if (tag == tag_) return;
    const bool indexed = scene_ && life_->alive;
    // The index entry is removed while tag_ still holds the old value, and added again under the
    // new one.
    if (indexed) scene_->unindexTag(*this);
    tag_ = std::move(tag);
    if (indexed) scene_->indexTag(*this);
}

Vec3 Object::transformPoint(Vec3 local) const {
    Vec3 p;
    Quat r;
    Vec3 s;
    worldPose(p, r, s);
    return p + r * platform::scale(s, local);
}

Vec3 Object::inverseTransformPoint(Vec3 world) const {
    Vec3 p;
    Quat r;
    Vec3 s;
    worldPose(p, r, s);
    // Undoes transformPoint() in reverse order: translation, rotation, then scale.
    Vec3 v = r.inverse() * (world - p);
    // An axis scaled to nearly zero can't be inverted; it gives 0 instead of an infinite or NaN
    // coordinate.
    auto safe = [](float a, float b) { return std::fabs(b) > kEpsilon ? a / b : 0.0f; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}

void Object::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner is set before registration, so the scene receives a component that already knows
    // its object.
    c.object_ = this;
    components_.push_back(std::move(component));
    if (scene_) scene_->registerComponent(c);
}

Component* Object::getByClass(std::string_view className) const {
    for (const auto& c : components_)
        if (!c->destroyed_ && c->className() == className) return c.get();
    return nullptr;
}

int Object::sendMessage(std::string_view operation, const Values& args) {
    // Receivers are gathered first because a call may attach or destroy components. Each Ref is
    // tested again just before its turn, and one that has died is skipped.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : components_)
        if (!c->destroyed_ && c->hasOperation(operation)) receivers.emplace_back(c.get());
    // Reported only when no component has the operation; calls that fail merely lower the returned
    // count.
    if (receivers.empty()) {
        device_.reportUnreached(*this, operation);
        return 0;
    }
    int ran = 0;
    for (auto& r : receivers)
        if (r && device_.call(*r, operation, args) == CallStatus::Ok) ++ran;
    return ran;
}

void Object::destroy() {
    // Only passes a request to the scene; without a scene nothing happens.
    if (scene_) scene_->requestDestroy(*this);
}

}  // namespace fw::platform
