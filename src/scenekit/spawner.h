#pragma once
// The scene's object pool. A Spawner holds caches of ready-made, deactivated copies of templates;
// spawning a cached template hands out the next free copy instead of creating one, and destroying a
// pooled copy only deactivates it. Without a Spawner every spawn creates and every destroy deletes.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace fw::platform {
class Device;
class Object;
class Scene;
}  // namespace fw::platform

namespace fw::game {

// The copies of one template kept by the pool.
struct ObjectCache {
    platform::Ref<platform::Object> cachedTemplate;
    std::int32_t cacheSize = 10;
    std::vector<platform::Ref<platform::Object>> objects;
    std::int32_t cacheIndex = 0;

    // Makes `cacheSize` deactivated copies of the template, named after the copy and its index.
    void Initialize(platform::Scene& scene);
    // The next free copy, starting the search at `cacheIndex`. When every copy is in use, the one
    // handed out longest ago is taken back and handed out again.
    platform::Object* GetNextObjectInCache(platform::Device& device);
};

class Spawner : public platform::Behaviour<Spawner> {
public:
    FW_COMPONENT(Spawner)

    void awake() override;

    std::vector<ObjectCache> caches;
    // Every pooled copy, true while it is handed out.
    std::unordered_map<const platform::Object*, bool> activeCachedObjects;

    // A copy of `original` at the pose: from the pool when the scene's Spawner caches it, else new.
    // Null only when the device has no scene.
    static platform::Object* Spawn(platform::Device& device, const platform::Object& original,
                                   platform::Vec3 position, platform::Quat rotation);
    // Returns a pooled copy to its cache; any other object is destroyed.
    static void Destroy(platform::Device& device, platform::Object& object);

    bool isPooled(const platform::Object& object) const;
};

// Device-wide scene-kit state: the pool of the last Spawner created.
struct SceneKitState {
    platform::Ref<Spawner> spawner;
};

}  // namespace fw::game
