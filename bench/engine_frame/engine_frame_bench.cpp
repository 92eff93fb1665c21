// The cost of one 0.02 s frame of a world like the island during a full room: 12 avatar-like objects
// (a rigid body standing on the terrain, a solid box, a trigger child, five components that work in
// update and fixedUpdate) walking circles through 300 static trigger volumes (coins, places, mission
// zones). The target is 25 us a frame or less, measured in a Release build.
//
// BM_EngineFrame is the whole frame. BM_EngineFrameStaticsOnly and BM_EngineFrameAvatarsOnly split
// it so that a slow figure shows which half to look at. BM_EngineFrameScaling/STATICS/AVATARS grows
// the island (300, 1,200, 4,800 statics on the same ground) and the crowd (12, 24, 48 avatars): the
// frame should grow with what moves, and by no more than a few ns per static that nothing touches.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/scene.h"
#include "platform/engine/terrain.h"

namespace {

using fw::platform::Behaviour;
using fw::platform::BoxCollider;
using fw::platform::Collider;
using fw::platform::Device;
using fw::platform::DeviceParts;
using fw::platform::Object;
using fw::platform::Quat;
using fw::platform::RigidBody;
using fw::platform::Scene;
using fw::platform::SphereCollider;
using fw::platform::Terrain;
using fw::platform::TerrainComponent;
using fw::platform::Vec3;

constexpr int kAvatars = 12;
constexpr int kStatics = 300;
constexpr float kIslandSize = 160.0f;  // metres; the statics stand on a grid of 20 columns inside it

// Walks the avatar round a circle by steering its body's velocity each physics step, like input
// driving the movement modes.
struct Walk : Behaviour<Walk> {
    FW_COMPONENT(Walk)
    float angle = 0;
    float turnRate = 0.5f;  // radians per second
    float speed = 6.0f;     // metres per second
    RigidBody* body = nullptr;
    void awake() override { body = object().get<RigidBody>(); }
    void fixedUpdate() override {
        angle += turnRate * device().fixedDeltaTime();
        Vec3 v{std::sin(angle) * speed, body->velocity().y, std::cos(angle) * speed};
        body->setVelocity(v);
    }
    void update() override { object().setRotation(Quat::euler({0, angle * fw::platform::kRad2Deg, 0})); }
};

// Stand-ins for the avatar's other per-frame components (animation by mode, sound, health, the
// state stream, the name tag): each reads the transform and keeps a little state.
template <int N>
struct Busy : Behaviour<Busy<N>> {
    static constexpr std::string_view staticClassName() {
        constexpr std::string_view names[] = {"Busy0", "Busy1", "Busy2", "Busy3"};
        return names[N];
    }
    float sum = 0;
    std::int64_t enters = 0;
    std::int64_t stays = 0;
    void fixedUpdate() override { sum += this->object().position().x * 0.001f; }
    void update() override { sum += this->object().forward().z * 0.001f + this->device().deltaTime(); }
    void onTriggerEnter(Collider&) override { ++enters; }
    void onTriggerStay(Collider&) override { ++stays; }
};

void addAvatar(Scene& s, int i, int avatars) {
    Object& avatar = s.create("Avatar" + std::to_string(i));
    avatar.setTag("Player");
    float ring = static_cast<float>(i) * (6.2831853f / static_cast<float>(avatars));
    avatar.setPosition({std::sin(ring) * 40.0f, 0, std::cos(ring) * 40.0f});
    auto& body = avatar.add<RigidBody>();
    body.useTerrain = true;
    body.freezeRotationX = body.freezeRotationZ = true;
    avatar.add<BoxCollider>().setSize({1, 2, 2});
    Object& reach = s.create("Reach", &avatar);
    reach.setLocalPosition({0, 1, 1});
    auto& trigger = reach.add<SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = 1.5f;
    auto& walk = avatar.add<Walk>();
    walk.angle = ring;
    walk.turnRate = 0.3f + 0.05f * static_cast<float>(i % kAvatars);
    avatar.add<Busy<0>>();
    avatar.add<Busy<1>>();
    avatar.add<Busy<2>>();
    avatar.add<Busy<3>>();
}

void addStatic(Scene& s, int i, int statics) {
    Object& o = s.create("Place" + std::to_string(i));
    constexpr int kColumns = 20;
    const int kRows = statics / kColumns;
    float column = static_cast<float>(i % kColumns) + 0.5f;
    float row = static_cast<float>(i / kColumns) + 0.5f;
    o.setPosition({column * (kIslandSize / kColumns) - kIslandSize / 2, 1, row * (kIslandSize / kRows) - kIslandSize / 2});
    if (i % 3 == 0) {
        auto& sphere = o.add<SphereCollider>();
        sphere.radius = 1.0f;
        sphere.isTrigger = true;
    } else {
        auto& box = o.add<BoxCollider>();
        box.size = {3, 3, 3};
        box.isTrigger = true;
    }
}

std::unique_ptr<Device> world(int avatars, int statics) {
    auto device = std::make_unique<Device>(DeviceParts{});
    device->catalog().add("Main1", [=](Scene& s) {
        auto terrain = Terrain::flat(81, 81, 2.0f, {-kIslandSize / 2, 0, -kIslandSize / 2});
        s.create("Terrain").add<TerrainComponent>().terrain = std::make_shared<const Terrain>(std::move(*terrain));
        for (int i = 0; i < statics; ++i) addStatic(s, i, statics);
        for (int i = 0; i < avatars; ++i) addAvatar(s, i, avatars);
    });
    device->loadScene("Main1");
    // Past the first frames: everything has started and settled on the ground.
    for (int i = 0; i < 50; ++i) device->advance(fw::platform::kFixedStepMicros);
    return device;
}

// Trigger contacts the avatars have heard of so far: shows the scene really is busy.
std::pair<std::int64_t, std::int64_t> contactsHeard(const Device& device) {
    std::int64_t enters = 0, stays = 0;
    for (auto* busy : device.activeScene()->findAllComponents<Busy<0>>()) {
        enters += busy->enters;
        stays += busy->stays;
    }
    return {enters, stays};
}

void runFrames(benchmark::State& state, int avatars, int statics) {
    auto device = world(avatars, statics);
    auto before = contactsHeard(*device);
    for (auto _ : state) device->advance(fw::platform::kFixedStepMicros);
    auto after = contactsHeard(*device);
    auto perFrame = [&](std::int64_t n) {
        return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
    };
    state.counters["enters/frame"] = perFrame(after.first - before.first);
    state.counters["stays/frame"] = perFrame(after.second - before.second);
}

void BM_EngineFrame(benchmark::State& state) { runFrames(state, kAvatars, kStatics); }
void BM_EngineFrameStaticsOnly(benchmark::State& state) { runFrames(state, 0, kStatics); }
void BM_EngineFrameAvatarsOnly(benchmark::State& state) { runFrames(state, kAvatars, 0); }
void BM_EngineFrameScaling(benchmark::State& state) {
    runFrames(state, static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
}

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrameStaticsOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrameAvatarsOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrameScaling)
    ->ArgNames({"statics", "avatars"})
    ->ArgsProduct({{300, 1200, 4800}, {12, 24, 48}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
