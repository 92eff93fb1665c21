#include "scenekit/spawner.h"

#include <string>

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace fw::game {

using platform::Device;
using platform::Object;
using platform::Quat;
using platform::Ref;
using platform::Scene;
using platform::Vec3;

namespace {

// A copy of the template standing in a slot, deactivated and named after its slot.
Object& makeCachedCopy(Scene& scene, const Object& original, std::size_t index) {
    Object& copy = scene.instantiate(original);
    copy.setActive(false);
    copy.setName(copy.name() + std::to_string(index));
    return copy;
}

}  // namespace

void ObjectCache::Initialize(Scene& scene) {
    objects.clear();
    cacheIndex = 0;
    if (!cachedTemplate || cacheSize <= 0) return;
    objects.reserve(static_cast<std::size_t>(cacheSize));
    for (std::int32_t i = 0; i < cacheSize; ++i)
        objects.emplace_back(&makeCachedCopy(scene, *cachedTemplate, static_cast<std::size_t>(i)));
}

Object* ObjectCache::GetNextObjectInCache(Device& device) {
    const auto size = static_cast<std::int32_t>(objects.size());
    if (size == 0) return nullptr;
    cacheIndex = ((cacheIndex % size) + size) % size;
    auto slot = [&](std::int32_t i) -> Ref<Object>& { return objects[static_cast<std::size_t>(i)]; };
    // A copy destroyed behind the pool's back leaves its slot empty: a fresh copy takes its place.
    auto refill = [&](std::int32_t i) {
        if (!slot(i) && cachedTemplate && device.activeScene()) {
            Object& copy = makeCachedCopy(*device.activeScene(), *cachedTemplate, static_cast<std::size_t>(i));
            slot(i) = Ref<Object>(&copy);
            if (Spawner* pool = device.state<SceneKitState>().spawner.get()) pool->activeCachedObjects[&copy] = false;
        }
    };

    Object* found = nullptr;
    for (std::int32_t tried = 0; tried < size; ++tried) {
        refill(cacheIndex);
        if (slot(cacheIndex) && !slot(cacheIndex)->activeSelf()) {
            found = slot(cacheIndex).get();
            break;
        }
        cacheIndex = (cacheIndex + 1) % size;
    }
    if (!found) {
        // Every copy is in use. The search went all the way round, so `cacheIndex` is back at the
        // slot handed out longest ago.
        found = slot(cacheIndex).get();
        if (!found) return nullptr;
        const std::string& name = cachedTemplate ? cachedTemplate->name() : found->name();
        device.log().warning("Spawn of " + name + " exceeds cache size of " +
                             std::to_string(cacheSize) + "! Reusing already active object.");
        Spawner::Destroy(device, *found);
    }
    cacheIndex = (cacheIndex + 1) % size;
    return found;
}

void Spawner::awake() {
    device().state<SceneKitState>().spawner = Ref<Spawner>(this);
    std::size_t total = 0;
    for (auto& cache : caches) {
        cache.Initialize(*object().scene());
        total += cache.objects.size();
    }
    activeCachedObjects.clear();
    activeCachedObjects.reserve(total);
    for (auto& cache : caches)
        for (auto& copy : cache.objects)
            if (copy) activeCachedObjects[copy.get()] = false;
}

bool Spawner::isPooled(const Object& candidate) const {
    if (!activeCachedObjects.contains(&candidate)) return false;
    // The table is keyed by address: make sure the address still belongs to one of the copies.
    for (const auto& cache : caches)
        for (const auto& copy : cache.objects)
            if (copy.get() == &candidate) return true;
    return false;
}

Object* Spawner::Spawn(Device& device, const Object& original, Vec3 position, Quat rotation) {
    Spawner* pool = device.state<SceneKitState>().spawner.get();
    ObjectCache* cache = nullptr;
    if (pool)
        for (auto& c : pool->caches)
            if (c.cachedTemplate.get() == &original) cache = &c;  // the last match wins
    Object* copy = cache ? cache->GetNextObjectInCache(device) : nullptr;
    if (!copy) {
        // Not cached (or a cache of no copies): a new object.
        Scene* scene = device.activeScene();
        return scene ? &scene->instantiate(original, position, rotation) : nullptr;
    }
    copy->setPosition(position);
    copy->setRotation(rotation);
    copy->setActive(true);
    pool->activeCachedObjects[copy] = true;
    return copy;
}

void Spawner::Destroy(Device& device, Object& object) {
    Spawner* pool = device.state<SceneKitState>().spawner.get();
    if (pool && pool->isPooled(object)) {
        object.setActive(false);
        pool->activeCachedObjects[&object] = false;
        return;
    }
    object.destroy();
}

}  // namespace fw::game
