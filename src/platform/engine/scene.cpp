/*
 * Owns the trees of objects through their roots and runs the life of the components on them, from
 * waking to destruction. Flat lists of raw pointers beside the trees serve look-ups and updates;
 * they own nothing and must be cleared before a tree is freed. Waking can be held back while a
 * tree is copied. Destruction is a request first, carried out when flushDestroyed runs.
 */
#include "platform/engine/scene.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "platform/engine/device.h"

namespace fw::platform {

Scene::Scene(Device& device, std::string name, int buildIndex)
    : device_(device), name_(std::move(name)), buildIndex_(buildIndex) {}

// Runs while the scene's members still exist, so onDisable and onDestroy callbacks can still use
// its look-ups.
Scene::~Scene() { destroyAll(); }

Object& Scene::create(std::string name, Object* parent) {
    auto owned = std::unique_ptr<Object>(new Object(device_, this, std::move(name)));
    Object& o = *owned;
    if (parent) {
        o.parent_ = parent;
        // Taken over before anything is attached, so an object made under an inactive parent
        // starts inactive and its components do not wake.
        o.hierarchyActive_ = parent->hierarchyActive_;
        parent->children_.push_back(std::move(owned));
    } else {
        roots_.push_back(std::move(owned));
    }
    registerObject(o);
    return o;
}

Object& Scene::instantiate(const Object& original, Object* parent) {
    return instantiate(original, original.position(), original.rotation(), parent);
}

Object& Scene::instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent) {
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;
    // While this count is above zero, registered components wait in pendingWake_, so awake sees a
    // tree that is fully copied, placed and remapped. Being a count, it lets a nested call leave
    // the waking to the outermost one.
    ++deferWake_;

    std::function<Object&(const Object&, Object*)> copy = [&](const Object& src, Object* under) -> Object& {
        Object& o = create(src.name_, under);
        o.setTag(src.tag_);
        o.active_ = src.active_;
        o.refreshHierarchyActive();
        o.localPosition_ = src.localPosition_;
        o.localRotation_ = src.localRotation_;
        o.localScale_ = src.localScale_;
        objects[&src] = &o;
        for (const auto& c : src.components_) {
            if (c->destroyed_) continue;
            auto clone = c->clone();
            components[c.get()] = clone.get();
            o.attach(std::move(clone));
        }
        for (const auto& child : src.children_) copy(*child, &o);
        return o;
    };
    Object& root = copy(original, parent);
    // Only the root is renamed: a copy of "Lamp" is "Lamp(Clone)", and its children keep their
    // names.
    root.name_ = original.name_ + "(Clone)";
    root.setPosition(position);
    root.setRotation(rotation);

    // References into the copied tree follow the copy; references elsewhere stay.
    CloneMap map{
        [&](Object* o) -> Object* {
            auto it = objects.find(o);
            return it == objects.end() ? nullptr : it->second;
        },
        [&](Component* c) -> Component* {
            auto it = components.find(c);
            return it == components.end() ? nullptr : it->second;
        },
    };
    // This waits until both maps are complete, because a field may refer to something copied later
    // than its holder.
    for (auto& [src, dst] : components)
        for (const auto& field : device_.operationsFor(*dst).fields())
            if (field.remap) field.remap(*dst, map);

    // The count drops before the waking starts, so components added by an awake callback wake at
    // once instead of queueing again.
    --deferWake_;
    if (deferWake_ == 0) wakePending();
    return root;
}

Object* Scene::find(std::string_view name) const {
    // Slots are in creation order, so the oldest active match wins. They can be null while a flush
    // is under way.
    for (auto* o : objects_)
        if (o && o->name_ == name && o->activeInHierarchy()) return o;
    return nullptr;
}

Object* Scene::findIncludingInactive(std::string_view name) const {
    for (auto* o : objects_)
        if (o && o->name_ == name) return o;
    return nullptr;
}

namespace {
constexpr std::string_view kUntagged = "Untagged";
}

Object* Scene::findWithTag(std::string_view tag) const {
    // Untagged objects are kept out of the tag index, so this tag needs a walk over all objects.
    if (tag == kUntagged) {
        for (auto* o : objects_)
            if (o && o->tag_ == tag && o->activeInHierarchy()) return o;
        return nullptr;
    }
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return nullptr;
    for (auto* o : it->second)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

Object* findTagged(const Object& self, std::string_view tag) {
    const Scene* scene = self.scene();
    return scene ? scene->findWithTag(tag) : nullptr;
}

std::vector<Object*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    if (tag == kUntagged) {
        for (auto* o : objects_)
            if (o && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o);
        return out;
    }
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return out;
    for (auto* o : it->second)
        if (o->activeInHierarchy()) out.push_back(o);
    return out;
}

// An object tagged late still takes its place by creation order: with orders 2 and 9 listed, order
// 5 goes between them. That keeps findWithTag in step with a full walk.
void Scene::indexTag(Object& object) {
    if (object.tag_ == kUntagged) return;
    auto& list = tagged_[object.tag_];
    // Creation order, as a walk over the objects would find them; a new object goes last.
    auto at = std::upper_bound(list.begin(), list.end(), object.order_,
                               [](std::uint64_t order, const Object* o) { return order < o->order_; });
    list.insert(at, &object);
}

void Scene::unindexTag(Object& object) {
    if (object.tag_ == kUntagged) return;
    auto it = tagged_.find(object.tag_);
    if (it == tagged_.end()) return;
    std::erase(it->second, &object);
    if (it->second.empty()) tagged_.erase(it);
}

void Scene::noteMoved(Object& object) {
    object.moveQueued_ = true;
    moved_.emplace_back(&object);
}

// Clears each flag so the object can be queued again after its next move. Handles of objects
// destroyed since they moved come back empty, so the caller must test them.
std::vector<Ref<Object>> Scene::takeMoved() {
    auto out = std::move(moved_);
    moved_.clear();
    for (auto& o : out)
        if (o) o->moveQueued_ = false;
    return out;
}

Component* Scene::findComponentByClass(std::string_view className, bool includeInactive) const {
    for (auto* c : components_)
        if (c && !c->destroyed_ && c->className() == className &&
            (includeInactive || c->object().activeInHierarchy()))
            return c;
    return nullptr;
}

std::vector<Object*> Scene::roots() const {
    std::vector<Object*> out;
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

// Takes ownership only. The object gets no new order and is not entered in the look-up lists.
void Scene::adopt(std::unique_ptr<Object> root) {
    root->parent_ = nullptr;
    roots_.push_back(std::move(root));
}

// Gives up ownership of a root, or returns null when the object is not one. The look-up lists are
// left alone, which is why flushDestroyed calls unregisterTree first.
std::unique_ptr<Object> Scene::release(Object& root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &root; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void Scene::registerObject(Object& object) {
    // Numbers only grow, so objects_ stays sorted by order, which indexTag relies on to match it.
    object.order_ = nextOrder_++;
    objects_.push_back(&object);
    indexTag(object);
}

void Scene::registerComponent(Component& component) {
    components_.push_back(&component);
    // The mask decides which update lists the component joins, so a phase does not visit
    // components without a hook for it.
    const unsigned hooks = component.hooks();
    if (hooks & kHookFixedUpdate) fixedUpdaters_.push_back(&component);
    if (hooks & kHookUpdate) updaters_.push_back(&component);
    if (hooks & kHookLateUpdate) lateUpdaters_.push_back(&component);
    unstarted_.push_back(&component);
    if (deferWake_ > 0) pendingWake_.push_back(&component);
    else wake(component);
}

void Scene::wakePending() {
    // Awake and onEnable of what was added while building or copying, in the order it was added.
    // New additions during these callbacks wake at once.
    auto pending = std::move(pendingWake_);
    pendingWake_.clear();
    // Handles rather than raw pointers, because one callback may destroy a component still waiting
    // for its turn.
    std::vector<Ref<Component>> refs(pending.begin(), pending.end());
    for (auto& r : refs)
        if (r) wake(*r);
}

// May be called repeatedly: awake runs once, and onEnable only when it is not already in effect.
// Both flags are set before their callbacks, so a nested call does not repeat them.
void Scene::wake(Component& c) {
    if (c.destroyed_ || !c.object_->activeInHierarchy()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    // Everything is tested again because awake itself may have disabled, deactivated or destroyed
    // the component.
    if (c.enabled_ && !c.enableCalled_ && !c.destroyed_ && c.object_->activeInHierarchy()) {
        c.enableCalled_ = true;
        c.onEnable();
    }
}

// Marks the whole tree but queues only its top, so a later request for a child of a doomed object
// does nothing. The object stays alive until the flush.
void Scene::requestDestroy(Object& object) {
    if (object.destroyRequested_) return;
    object.forEachInTree([](Object& o) { o.destroyRequested_ = true; });
    destroyQueue_.emplace_back(&object);
}

void Scene::flushDestroyed() {
    // onDestroy may destroy further objects: keep going until the queue stays empty.
    while (!destroyQueue_.empty()) {
        // The queue is moved out first, since callbacks may add to it during the loop; those
        // requests are handled in the next round.
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : queue) {
            // Empty when an earlier entry already freed this object along with its tree.
            Object* o = ref.get();
            if (!o) continue;
            // Callbacks run while the tree is still linked to its parent and owned; only
            // afterwards is it detached.
            unregisterTree(*o);
            std::unique_ptr<Object> owned;
            if (o->parent_) {
                auto& siblings = o->parent_->children_;
                auto it = std::find_if(siblings.begin(), siblings.end(), [o](auto& c) { return c.get() == o; });
                if (it != siblings.end()) {
                    owned = std::move(*it);
                    siblings.erase(it);
                }
            } else {
                owned = release(*o);
            }
            // `owned` goes out of scope here: the tree's memory is freed and its handles read empty.
        }
    }
    compact();
}

// Works in passes over the whole tree: every onDisable, then every onDestroy, and only then do the
// lifelines end. Handles into the tree therefore still work inside the callbacks.
void Scene::unregisterTree(Object& root) {
    std::vector<Object*> tree;
    root.forEachInTree([&](Object& o) { tree.push_back(&o); });
    for (Object* o : tree) {
        for (auto& c : o->components_) {
            if (c->destroyed_) continue;
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->onDisable();
            }
        }
    }
    for (Object* o : tree) {
        for (auto& c : o->components_) {
            if (c->destroyed_) continue;
            // A component that never woke, for example on an inactive object, gets no onDestroy.
            if (c->awoken_) c->onDestroy();
            c->destroyed_ = true;
            // Comes after onDestroy, so work which that callback schedules on the component is
            // stopped too.
            device_.scheduler().stopAll(*c);
            device_.scheduler().cancelAll(*c);
        }
        device_.scheduler().stopAllOn(*o);
    }
    for (Object* o : tree) {
        unindexTag(*o);
        o->life_->alive = false;
        for (auto& c : o->components_) c->life_->alive = false;
    }
    // Clear the look-up tables now; the slots are compacted once the flush is over.
    for (auto& slot : objects_)
        if (slot && !slot->life_->alive) slot = nullptr;
    for (auto& slot : components_)
        if (slot && !slot->life_->alive) slot = nullptr;
    for (auto* list : {&unstarted_, &fixedUpdaters_, &updaters_, &lateUpdaters_})
        for (auto& slot : *list)
            if (slot && !slot->life_->alive) slot = nullptr;
    needsCompact_ = true;
}

void Scene::compact() {
    if (!needsCompact_) return;
    // std::erase keeps the remaining entries in order, so look-ups still find the oldest match
    // first.
    std::erase(objects_, nullptr);
    std::erase(components_, nullptr);
    std::erase(unstarted_, nullptr);
    std::erase(fixedUpdaters_, nullptr);
    std::erase(updaters_, nullptr);
    std::erase(lateUpdaters_, nullptr);
    needsCompact_ = false;
}

void Scene::destroyAll() {
    // Requests only queue, so roots_ does not change under this loop; the flush then removes the
    // roots one by one.
    for (auto& root : roots_) requestDestroy(*root);
    flushDestroyed();
    roots_.clear();
}

// A scene's build index is its position in the order of adding. With a repeated name, indexOf and
// builder both find the first entry.
void SceneCatalog::add(std::string name, SceneBuilder builder) {
    entries_.push_back({std::move(name), std::move(builder)});
}

std::optional<int> SceneCatalog::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

const std::string* SceneCatalog::nameAt(int buildIndex) const {
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= entries_.size()) return nullptr;
    return &entries_[static_cast<std::size_t>(buildIndex)].name;
}

const SceneBuilder* SceneCatalog::builder(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e.builder;
    return nullptr;
}

}  // namespace fw::platform
