#pragma once
// Scene: the objects of one loaded scene, in creation order, and the look-ups the game uses.
// SceneCatalog: the scenes a device can load, by name and by build index.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace fw::platform {

class Device;

class Scene {
public:
    Scene(Device& device, std::string name, int buildIndex);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Device& device() const { return device_; }

    // A new, active object at the origin (under `parent`, or a root).
    Object& create(std::string name, Object* parent = nullptr);
    // A deep copy of `original` (a template or a scene object) named "<name>(Clone)".
    Object& instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent = nullptr);
    Object& instantiate(const Object& original, Object* parent = nullptr);

    // Look-ups among active objects, in creation order.
    Object* find(std::string_view name) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    // Any object by name, active or not.
    Object* findIncludingInactive(std::string_view name) const;
    template <typename T>
    T* findComponent() const {
        for (auto* c : components_)
            if (c && !c->destroyed_ && c->object().activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> findAllComponents() const {
        std::vector<T*> out;
        for (auto* c : components_)
            if (c && !c->destroyed_ && c->object().activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // The first component of that class name (active objects only unless asked), or null.
    Component* findComponentByClass(std::string_view className, bool includeInactive = false) const;

    const std::vector<Object*>& objects() const { return objects_; }
    const std::vector<Component*>& components() const { return components_; }
    std::vector<Object*> roots() const;

    // Objects whose transform was set since the last take, each once (they may have gone since).
    std::vector<Ref<Object>> takeMoved();

private:
    friend class Object;
    friend class Device;
    friend class Component;

    void adopt(std::unique_ptr<Object> root);
    std::unique_ptr<Object> release(Object& root);
    void registerObject(Object& object);
    void registerComponent(Component& component);
    // Runs awake and onEnable for components added while the scene was being built or copied.
    void wakePending();
    void wake(Component& component);
    void requestDestroy(Object& object);
    void flushDestroyed();
    void destroyAll();
    void unregisterTree(Object& root);
    void compact();
    // The tag index: objects by tag, in creation order. "Untagged", which nearly everything is, is
    // not indexed; a search for it walks the objects.
    void indexTag(Object& object);
    void unindexTag(Object& object);
    void noteMoved(Object& object);

    Device& device_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<Object*> objects_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingWake_;
    std::vector<Component*> unstarted_;  // registered, not yet started: what runStarts looks at
    // The components whose class has fixedUpdate, update or lateUpdate, in creation order: what
    // each phase of the frame walks.
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::map<std::string, std::vector<Object*>, std::less<>> tagged_;
    std::vector<Ref<Object>> moved_;
    std::uint64_t nextOrder_ = 0;
    std::vector<Ref<Object>> destroyQueue_;
    int deferWake_ = 0;
    bool needsCompact_ = false;
};

// The first active object with this tag in the scene `self` is in, or null (also for a template).
Object* findTagged(const Object& self, std::string_view tag);

// Builds a scene's objects: what an editor would store. Called with the new, empty scene.
using SceneBuilder = std::function<void(Scene&)>;

class SceneCatalog {
public:
    // Adds a scene; its build index is the order of adding, from 0.
    void add(std::string name, SceneBuilder builder);
    std::optional<int> indexOf(std::string_view name) const;
    const std::string* nameAt(int buildIndex) const;
    const SceneBuilder* builder(std::string_view name) const;
    std::size_t size() const { return entries_.size(); }
    // How much of a scene's data is available, 0..1. The game's scenes are built into it, so a scene
    // in the catalogue is always wholly there; an index outside it reads 0.
    float loadProgress(int buildIndex) const { return nameAt(buildIndex) ? 1.0f : 0.0f; }

private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<Entry> entries_;
};

}  // namespace fw::platform
