/*
 * Checks that Spawner hands out ready-made copies of cached templates, takes them back on Destroy,
 * and falls back to plain creation and deletion for everything else. The pool in use is found
 * through the device's SceneKitState, which is why Spawn and Destroy take the device and not a
 * Spawner. A pooled copy moves between inactive and active and stays in the scene, so the tests
 * watch its active flag, its number and the count of crates. Spawn searches round the pool, and
 * several tests depend on where that search has got to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "scenekit/spawner.h"
#include "scenekit_test_support.h"

namespace fw::game {
namespace {

using platform::Device;
using platform::Object;
using platform::Quat;
using platform::Scene;
using platform::Vec3;
using testing::deviceWithScene;
using testing::frames;

// A scene whose Spawner keeps `size` crates; "Barrel" is a template it does not cache.
std::unique_ptr<Device> poolScene(std::int32_t size = 10) {
    // The caches are assigned after the Spawner is added, so the copies must be made later than
    // add(); they exist by the time the device is returned.
    return deviceWithScene([size](Scene& s) {
        Object& crate = s.device().templates().create("Crate");
        crate.add<testing::Probe>();
        s.device().templates().create("Barrel");
        ObjectCache cache;
        cache.cachedTemplate = platform::Ref<Object>(&crate);
        cache.cacheSize = size;
        s.create("Pool").add<Spawner>().caches = {cache};
    });
}

// Dereferences the lookup unchecked, so the device must already have a template called "Crate".
const Object& crate(Device& d) { return *d.templates().find("Crate"); }

std::size_t countNamedLike(const Scene& scene, std::string_view prefix) {
    return static_cast<std::size_t>(std::count_if(scene.objects().begin(), scene.objects().end(), [&](Object* o) {
        // Entries in the scene's object list can be null and are skipped. The template is also
        // called "Crate" but is not in that list, so a pool of ten counts as 10.
        return o && o->name().starts_with(prefix);
    }));
}

TEST(Spawner, FillsEachCacheWithDeactivatedNumberedCopies) {
    auto d = poolScene(3);
    const auto& copies = d->state<SceneKitState>().spawner->caches[0].objects;
    ASSERT_EQ(copies.size(), 3u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i]->name(), "Crate(Clone)" + std::to_string(i));
        EXPECT_FALSE(copies[i]->activeSelf());
    }
}

TEST(Spawner, SpawnHandsOutPooledCopiesAtThePoseAndDestroyReturnsThem) {
    auto d = poolScene();
    Spawner& pool = *d->state<SceneKitState>().spawner;
    Quat turned = Quat::euler({0, 90, 0});
    Object* a = Spawner::Spawn(*d, crate(*d), {1, 2, 3}, turned);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Crate(Clone)0");
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->position(), (Vec3{1, 2, 3}));
    // The map keeps an entry for a pooled copy in both states: true while it is handed out, false
    // once returned. It is not erased on return.
    EXPECT_TRUE(pool.activeCachedObjects.at(a));

    Spawner::Destroy(*d, *a);
    frames(*d);
    ASSERT_TRUE(a->ref());
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(pool.activeCachedObjects.at(a));
    EXPECT_EQ(countNamedLike(*d->activeScene(), "Crate"), 10u);
}

TEST(Spawner, EleventhSpawnFromAPoolOfTenWarnsAndReusesTheOldestCopy) {
    auto d = poolScene(10);
    std::vector<Object*> out;
    for (int i = 0; i < 10; ++i) out.push_back(Spawner::Spawn(*d, crate(*d), {float(i), 0, 0}, Quat::identity()));
    // Ten distinct pointers prove that no copy was handed out twice while unused ones remained.
    // Only the eleventh request has to take back an active one, and that is the first handed out,
    // moved to the new position.
    EXPECT_EQ(std::set<Object*>(out.begin(), out.end()).size(), 10u);
    EXPECT_FALSE(d->log().contains("exceeds cache size"));

    Object* eleventh = Spawner::Spawn(*d, crate(*d), {50, 0, 0}, Quat::identity());
    EXPECT_TRUE(d->log().contains("Spawn of Crate exceeds cache size of 10! Reusing already active object."));
    EXPECT_EQ(eleventh, out[0]);
    EXPECT_TRUE(eleventh->activeSelf());
    EXPECT_EQ(eleventh->position(), (Vec3{50, 0, 0}));
    EXPECT_EQ(countNamedLike(*d->activeScene(), "Crate"), 10u) << "the pool made a new copy";

    // The search carries on round the pool: the twelfth reuses the next oldest.
    EXPECT_EQ(Spawner::Spawn(*d, crate(*d), {}, Quat::identity()), out[1]);
}

TEST(Spawner, AReturnedCopyIsFoundBeforeAnyActiveOneIsTakenBack) {
    auto d = poolScene(3);
    Object* a = Spawner::Spawn(*d, crate(*d), {}, Quat::identity());
    Object* b = Spawner::Spawn(*d, crate(*d), {}, Quat::identity());
    Spawner::Spawn(*d, crate(*d), {}, Quat::identity());
    // With three copies out, the search is back at a. It must pass over a, which is active, and
    // settle on b. No frame runs between Destroy and Spawn, so the return takes effect at once.
    Spawner::Destroy(*d, *b);
    EXPECT_EQ(Spawner::Spawn(*d, crate(*d), {}, Quat::identity()), b);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(d->log().contains("exceeds cache size"));
}

TEST(Spawner, UncachedTemplatesAndOtherObjectsAreCreatedAndDestroyed) {
    auto d = poolScene();
    Object* barrel = Spawner::Spawn(*d, *d->templates().find("Barrel"), {4, 0, 0}, Quat::identity());
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(barrel->name(), "Barrel(Clone)");
    EXPECT_EQ(barrel->position(), (Vec3{4, 0, 0}));
    // The ref outlives the object and turns false once it is gone, whereas the raw pointer must
    // not be used after the frame below.
    auto ref = barrel->ref();
    Spawner::Destroy(*d, *barrel);
    frames(*d);
    EXPECT_FALSE(ref);
}

TEST(Spawner, WithoutASpawnerEverySpawnCreatesAndEveryDestroyDeletes) {
    auto d = deviceWithScene([](Scene& s) { s.device().templates().create("Crate"); });
    Object* a = Spawner::Spawn(*d, crate(*d), {}, Quat::identity());
    Object* b = Spawner::Spawn(*d, crate(*d), {}, Quat::identity());
    // Without a pool each call makes a new object, and the name carries no number, which is how
    // these tests tell created objects from pooled ones.
    ASSERT_NE(a, b);
    EXPECT_EQ(a->name(), "Crate(Clone)");
    auto ref = a->ref();
    Spawner::Destroy(*d, *a);
    frames(*d);
    EXPECT_FALSE(ref);
}

TEST(Spawner, ThePoolBelongsToItsDeviceAndToTheLastSpawnerCreated) {
    auto pooled = poolScene();
    auto plain = deviceWithScene([](Scene& s) { s.device().templates().create("Crate"); });
    EXPECT_EQ(Spawner::Spawn(*plain, crate(*plain), {}, Quat::identity())->name(), "Crate(Clone)");
    EXPECT_EQ(Spawner::Spawn(*pooled, crate(*pooled), {}, Quat::identity())->name(), "Crate(Clone)0");

    // A second Spawner, arriving with a copied object, takes over the device's pool.
    Object& keeper = pooled->templates().create("PoolKeeper");
    ObjectCache small;
    small.cachedTemplate = platform::Ref<Object>(pooled->templates().find("Crate"));
    small.cacheSize = 2;
    keeper.add<Spawner>().caches = {small};
    // The caches were set on the template first, so the copy arrives with its own configuration
    // and fills its own pool of two. The spawn below must come from that pool and not from the
    // earlier ten.
    Spawner& later = *pooled->activeScene()->instantiate(keeper).get<Spawner>();
    EXPECT_EQ(pooled->state<SceneKitState>().spawner.get(), &later);
    Object* next = Spawner::Spawn(*pooled, crate(*pooled), {}, Quat::identity());
    EXPECT_EQ(next, later.caches[0].objects[0].get());
}

TEST(Spawner, ACopyDestroyedBehindThePoolsBackIsReplaced) {
    auto d = poolScene(2);
    Object* a = Spawner::Spawn(*d, crate(*d), {}, Quat::identity());
    // This leaves one of the two slots without a live object. The next two spawns must yield the
    // surviving copy and a fresh one, without the reuse warning, and bring the count back to 2
    // rather than 3.
    a->destroy();  // not through the pool
    frames(*d);
    Object* b = Spawner::Spawn(*d, crate(*d), {}, Quat::identity());
    Object* c = Spawner::Spawn(*d, crate(*d), {}, Quat::identity());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(b, c);
    EXPECT_TRUE(b->activeSelf() && c->activeSelf());
    EXPECT_FALSE(d->log().contains("exceeds cache size"));
    EXPECT_EQ(countNamedLike(*d->activeScene(), "Crate"), 2u);
    // Read without a frame in between: a pooled copy is deactivated by Destroy itself, so this
    // shows the replacement was registered with the pool.
    Spawner::Destroy(*d, *c);
    EXPECT_FALSE(c->activeSelf()) << "the replacement is not pooled";
}

}  // namespace
}  // namespace fw::game
