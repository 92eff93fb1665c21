#pragma once
// Device: one phone. It owns everything a phone has: its clock and frame loop, its seeded random
// source, its input, its profile (both halves), its services, its room-service client, its scene
// manager, its template library and its log. Nothing in the engine is process-wide: any number of
// devices run side by side in one process and share nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/templates.h"
#include "platform/profile/preference_store.h"
#include "platform/profile/profile_database.h"
#include "platform/room/room_client.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/application.h"
#include "platform/services/browser.h"
#include "platform/services/screenshots.h"
#include "platform/time/clock.h"

namespace fw::platform {

class PhysicsSystem;
class NetworkView;

// Length of one fixed physics step: 0.02 s.
inline constexpr std::int64_t kFixedStepMicros = 20'000;

// What a device is made of. Anything left empty gets an in-memory or recording stand-in.
struct DeviceParts {
    std::string name = "device";
    std::uint64_t seed = 1;
    // The device's profile file; when given, its two halves are the device's stores.
    std::unique_ptr<ProfileDatabase> profile;
    // Otherwise these stores (in memory when empty).
    std::unique_ptr<PreferenceStore> plain;
    std::unique_ptr<PreferenceStore> encrypted;
    std::unique_ptr<WallClock> wallClock;
    std::unique_ptr<TrustedClock> trustedClock;
    std::unique_ptr<RoomClient> room;
    std::unique_ptr<Ads> ads;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<Screenshots> screenshots;
    std::unique_ptr<Browser> browser;
    PlatformKind platform = PlatformKind::Android;
    // Settings the game reads by name (store page address, social links, ...).
    std::map<std::string, std::string> settings;
};

class Device final : public SequenceScheduler {
public:
    explicit Device(DeviceParts parts = {});
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device() override;

    const std::string& name() const { return name_; }

    // --- time -----------------------------------------------------------------------------------
    // Runs one frame of `dtMicros` of game time (docs/architecture.md, "The frame", gives the order).
    void advance(std::int64_t dtMicros);
    void advanceSeconds(double seconds) { advance(secondsToMicros(seconds)); }
    std::int64_t nowMicros() const override { return nowMicros_; }
    std::uint64_t frameIndex() const override { return frameIndex_; }
    // Game time in seconds since the device started.
    float time() const { return static_cast<float>(static_cast<double>(nowMicros_) / 1e6); }
    // Length of the frame being run, in seconds (the fixed step inside fixedUpdate).
    float deltaTime() const { return deltaTime_; }
    float fixedDeltaTime() const { return static_cast<float>(kFixedStepMicros) / 1e6f; }
    // Game time still to pass before the next fixed step runs (more than 0, at most one step).
    std::int64_t microsToFixedStep() const { return kFixedStepMicros - accumulatorMicros_; }

    // --- what the phone has -----------------------------------------------------------------------
    Random& random() { return random_; }
    Log& log() { return log_; }
    Input& input() { return input_; }
    PreferenceStore& plainPrefs() { return *plain_; }
    PreferenceStore& encryptedPrefs() { return *encrypted_; }
    // The profile file behind the two halves, or null when the device keeps its profile in memory.
    ProfileDatabase* profileDatabase() { return database_.get(); }
    WallClock& wallClock() { return *wallClock_; }
    TrustedClock& trustedClock() { return *trustedClock_; }
    RoomClient& room() { return *room_; }
    Ads& ads() { return *ads_; }
    Analytics& analytics() { return *analytics_; }
    Screenshots& screenshots() { return *screenshots_; }
    Browser& browser() { return *browser_; }
    Application& application() { return application_; }
    PhysicsSystem& physics() { return *physics_; }
    TemplateLibrary& templates() { return templates_; }
    SceneCatalog& catalog() { return catalog_; }
    const std::string& setting(std::string_view key) const;
    void setSetting(std::string key, std::string value) { settings_[std::move(key)] = std::move(value); }

    // The game's device-wide state, one instance of each type, made on first use.
    template <typename T>
    T& state() {
        auto& slot = state_[typeid(T)];
        if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(slot.get());
    }

    // --- scenes -----------------------------------------------------------------------------------
    Scene* activeScene() const { return scene_.get(); }
    // Loads a scene at the end of the frame (immediately when called outside a frame). An unknown
    // name logs an error and keeps the current scene.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    bool sceneLoadPending() const { return static_cast<bool>(pendingScene_); }
    // Fires after a scene has been built and woken: the scene's name.
    ConnectionPoint<const std::string&>& sceneLoaded() { return sceneLoaded_; }
private:
    Signal<const std::string&> sceneLoaded_;
public:

    // Instantiates a template by name into the active scene. Null (and a log line) when unknown.
    Object* instantiate(std::string_view templateName, Vec3 position, Quat rotation);

    // --- the room service's networked objects ---------------------------------------------------
    // Creates a networked object owned by this device: the local copy now, the peers' copies through
    // the room service. Null outside a room or for an unknown template.
    Object* networkInstantiate(std::string_view templateName, Vec3 position, Quat rotation);
    NetworkView* findView(std::int32_t view) const;
    // A check every incoming remote call passes before it runs (the game's contract installs one).
    void setRemoteCallFilter(std::function<bool(const RemoteCall&)> filter) { callFilter_ = std::move(filter); }
    // Fires for every remote call delivered to this device (traces listen here).
    ConnectionPoint<const RemoteCall&>& remoteCallDelivered() { return remoteCallDelivered_; }
private:
    Signal<const RemoteCall&> remoteCallDelivered_;
public:

    // --- the app ----------------------------------------------------------------------------------
    // The app goes to the background (true) or comes back (false): every component hears of it.
    void setPaused(bool paused);

    // --- named operations -------------------------------------------------------------------------
    const OperationTable& operationsFor(const Component& component);
    // Calls an operation by name, checking arguments; a refusal is logged naming the operation.
    CallStatus call(Component& component, std::string_view operation, const Values& args);
    // A message sent to an object none of whose components has the operation: logged the first time
    // for each object name and operation, so a mistake is seen without flooding the log each frame.
    void reportUnreached(const Object& object, std::string_view operation);
    // The class names of every component type this device has seen, for error messages.
    bool knowsClass(std::string_view className) const;

    Scheduler& scheduler() { return scheduler_; }

private:
    friend class Scene;
    friend class Object;
    friend class Component;
    friend class NetworkView;

    void runFrame(std::int64_t dtMicros);
    void runStarts();
    void performSceneLoad();
    void connectRoom();
    void registerView(NetworkView& view);
    void unregisterView(NetworkView& view);
    template <typename F>
    void forEachLive(std::vector<Component*> Scene::*phase, F&& f);

    std::string name_;
    Random random_;
    Log log_;
    Input input_;
    std::unique_ptr<ProfileDatabase> database_;
    std::unique_ptr<PreferenceStore> ownedPlain_;
    std::unique_ptr<PreferenceStore> ownedEncrypted_;
    PreferenceStore* plain_ = nullptr;
    PreferenceStore* encrypted_ = nullptr;
    std::unique_ptr<WallClock> wallClock_;
    std::unique_ptr<TrustedClock> trustedClock_;
    std::unique_ptr<ManualWallClock> fallbackClock_;  // what a stand-in trusted clock reads
    std::unique_ptr<RoomClient> room_;
    std::unique_ptr<Ads> ads_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<Screenshots> screenshots_;
    std::unique_ptr<Browser> browser_;
    Application application_;
    std::map<std::string, std::string, std::less<>> settings_;
    std::map<std::type_index, std::shared_ptr<void>> state_;
    std::map<std::type_index, std::unique_ptr<OperationTable>> operationTables_;
    std::unique_ptr<PhysicsSystem> physics_;
    TemplateLibrary templates_;
    SceneCatalog catalog_;
    Scheduler scheduler_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<std::string> pendingScene_;
    std::map<std::int32_t, NetworkView*> views_;
    std::function<bool(const RemoteCall&)> callFilter_;
    std::vector<Connection> roomConnections_;

    std::int64_t nowMicros_ = 0;
    std::int64_t accumulatorMicros_ = 0;
    std::uint64_t frameIndex_ = 0;
    float deltaTime_ = 0;
    bool inFrame_ = false;
    bool building_ = false;  // a scene builder or its awake calls are running
    int callDepth_ = 0;
    std::set<std::string> unreached_;  // "object\noperation" already reported      // named operations running now (a load waits until they return)
};

}  // namespace fw::platform
