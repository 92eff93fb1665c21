#pragma once
// Object: a scene object with a name, a tag, an active flag, a parent and ordered children, a
// transform, and its components. Objects are created by a scene (or a template library) and owned by
// their parent; handles to them are Ref<Object>.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/value.h"

namespace fw::platform {

class Device;
class Scene;

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    Device& device() const { return device_; }
    // The scene the object lives in; null for a template.
    Scene* scene() const { return scene_; }
    const std::shared_ptr<Lifeline>& lifeline() const { return life_; }
    Ref<Object> ref() { return Ref<Object>(this); }
    bool destroyRequested() const { return destroyRequested_; }

    // Activation.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return hierarchyActive_; }
    void setActive(bool active);
    // Sets the active flag of the object and of every descendant.
    void setActiveWithChildren(bool active);

    // Hierarchy.
    Object* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    // The child at index i, or null when there is none.
    Object* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // A direct child by name; a path "a/b" goes down one level per part. Null when there is none.
    Object* findChild(std::string_view path) const;
    // A descendant by name, depth first, or null.
    Object* findDescendant(std::string_view name) const;
    bool isDescendantOf(const Object& ancestor) const;
    // Moves the object under a new parent (null: to the scene's roots), keeping its world pose.
    void setParent(Object* parent, bool keepWorldPose = true);
    std::size_t siblingIndex() const;
    // Visits the object and all descendants, depth first, parents before children.
    template <typename F>
    void forEachInTree(F&& f) {
        f(*this);
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->forEachInTree(f);
    }

    // Transform. Local values are relative to the parent; world values are derived.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        moved();
    }
    void setLocalRotation(Quat r) {
        localRotation_ = r;
        moved();
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        moved();
    }
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    // All three world values in one walk up the hierarchy.
    void worldPose(Vec3& position, Quat& rotation, Vec3& scale) const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    void translate(Vec3 delta) { setPosition(position() + delta); }

    // Components.
    template <typename T, typename... Args>
    T& add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& c = *owned;
        attach(std::move(owned));
        return c;
    }
    void attach(std::unique_ptr<Component> component);
    template <typename T>
    T* get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // The first component of type T on this object or a descendant (depth first).
    template <typename T>
    T* getInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (auto* t = get<T>()) return t;
        for (const auto& child : children_)
            if (auto* t = child->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* getInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->get<T>()) return t;
        return nullptr;
    }
    // A component by its class name, or null.
    Component* getByClass(std::string_view className) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Runs the named operation on every component of this object that has it. Returns how many ran.
    int sendMessage(std::string_view operation, const Values& args = {});

    // Destroys the object and its children at the end of the frame.
    void destroy();

private:
    friend class Scene;
    friend class TemplateLibrary;
    friend class Device;
    friend class Component;
    friend class PhysicsSystem;

    Object(Device& device, Scene* scene, std::string name);

    template <typename T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : getAll<T>()) out.push_back(t);
        for (const auto& child : children_) child->collectInChildren<T>(out, includeInactive);
    }
    // Calls onEnable/onDisable as activation in the hierarchy changes.
    void activationChanged(bool nowActive);
    // Tells the scene the transform was set, once per physics step: the colliders in this tree are
    // brought up to date there, and colliders that never move are never looked at.
    void moved() {
        if (!moveQueued_ && scene_) queueMoved();
    }
    void queueMoved();
    // Recomputes the cached active-in-hierarchy flag of the object and its descendants.
    void refreshHierarchyActive();

    Device& device_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool hierarchyActive_ = true;  // active_ and every ancestor active: read every frame, so kept
    bool destroyRequested_ = false;
    bool moveQueued_ = false;
    // The ids of this object's colliders in the physics world, kept there: a moved tree's colliders
    // are found without looking through its objects' components.
    std::vector<std::uint32_t> colliders_;
    std::uint64_t order_ = 0;  // creation order in the scene
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    std::shared_ptr<Lifeline> life_ = std::make_shared<Lifeline>();
};

}  // namespace fw::platform
