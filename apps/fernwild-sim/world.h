#pragma once
// The world a scenario file plays in: simulated devices running the game's real scenes, each with a
// real profile store in a temporary folder, one room server, and one shared clock in whole
// microseconds. Devices advance in lock step, frame by frame; the server is pumped between frames so
// that what a device sends in one frame arrives at the start of the next.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/device.h"
#include "platform/engine/result.h"
#include "platform/services/simulated_ads.h"
#include "scenario.h"
#include "sim_text.h"
#include "sim_room.h"

namespace fw::sim {

// Puts the game's scenes and templates on a new device (the real game, or a test's scenes).
using GameInstaller = std::function<void(platform::Device&)>;
// Sets the game's own rules into the room server's configuration (the objects and properties the
// game uses), so that runs meet the server players meet.
using ServerRules = std::function<void(platform::RoomServerConfig&)>;

struct WorldOptions {
    GameInstaller install;
    ServerRules serverRules;
    // Overrides every file's `seed`.
    std::optional<std::uint64_t> seed;
    // Plays `server local` over the network on loopback.
    bool net = false;
    // Where the trace goes, when one is wanted.
    std::ostream* trace = nullptr;
};

// The longest a world may run: 24 simulated hours.
inline constexpr std::int64_t kMaxWorldMicros = 24LL * 3600 * 1'000'000;

// A seed for one device's random source from the world's seed and the device's name (and how many
// times it has been started), the same on every build and platform.
std::uint64_t deviceSeed(std::uint64_t worldSeed, std::string_view deviceName, int boot = 0);

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    static platform::Result<TempFolder> create(std::string_view stem);
    TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    TempFolder& operator=(TempFolder&&) = delete;
    TempFolder(const TempFolder&) = delete;
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    explicit TempFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

// One simulated phone and what the runner keeps beside it.
class SimDevice {
public:
    SimDevice(std::string name, int ordinal, TempFolder folder);
    ~SimDevice();

    const std::string& name() const { return name_; }
    int ordinal() const { return ordinal_; }
    platform::Device& device() { return *device_; }
    RecordingRoomClient& room() { return *room_; }
    platform::SimulatedAds& ads() { return *ads_; }
    platform::RecordingAnalytics& analytics() { return *analytics_; }
    platform::RecordingBrowser& browser() { return *browser_; }
    platform::RecordingScreenshots& screenshots() { return *screenshots_; }
    platform::ManualWallClock& clock() { return *clock_; }
    const std::filesystem::path& folder() const { return folder_.path(); }

    // Whether the app has been started (booted, or a scene loaded) since the device was made.
    bool started = false;
    int boots = 0;
    // The stick held by `stick`, written into the joystick's heldPosition before every frame.
    std::optional<platform::Vec3> stick;
    // Input edges that end after the next frame (a key's up, a touch's end).
    std::vector<std::function<void()>> afterNextFrame;
    // What the trace last showed of the dialog box and the description line.
    std::string tracedDialog, tracedDescription;

private:
    friend class World;

    std::string name_;
    int ordinal_;
    TempFolder folder_;
    std::vector<std::string> earlyLog_;  // profile lines written before the device existed
    std::unique_ptr<platform::Device> device_;
    RecordingRoomClient* room_ = nullptr;
    platform::SimulatedAds* ads_ = nullptr;
    platform::RecordingAnalytics* analytics_ = nullptr;
    platform::RecordingBrowser* browser_ = nullptr;
    platform::RecordingScreenshots* screenshots_ = nullptr;
    platform::ManualWallClock* clock_ = nullptr;
    std::vector<platform::Connection> traces_;
};

class World {
public:
    explicit World(WorldOptions options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- world statements ---------------------------------------------------------------------
    platform::Result<void> setSeed(std::uint64_t seed);
    platform::Result<void> setFrame(std::int64_t micros);
    platform::Result<void> setLatency(std::int64_t micros);
    platform::Result<void> server(ServerStatement::Action action);
    platform::Result<SimDevice*> addDevice(const DeviceStatement& statement);

    // --- time ---------------------------------------------------------------------------------
    std::int64_t now() const { return now_; }
    std::int64_t frameMicros() const { return frameMicros_; }
    // One frame of every device.
    platform::Result<void> frame() { return frame(frameMicros_); }
    platform::Result<void> frame(std::int64_t micros);
    // Whole frames, then a shorter one for what is left.
    platform::Result<void> advance(std::int64_t micros);
    // After a statement acted on a device between frames: traffic settles and the trace catches up.
    void afterStatement();

    // --- devices ------------------------------------------------------------------------------
    SimDevice* find(const std::string& name);
    const std::vector<std::unique_ptr<SimDevice>>& devices() const { return devices_; }
    // A cold start: the app's process goes and comes back on the same profile and clocks.
    platform::Result<void> restart(SimDevice& device);
    // The actor number of a device in its room.
    std::optional<platform::ActorNumber> actorOf(const std::string& name);

    platform::Result<RoomBackend*> backend();
    bool traced() const { return options_.trace != nullptr; }
    void trace(const std::string& who, const std::string& text);

private:
    platform::Result<void> ensureBackend();
    platform::RoomServerConfig serverConfig() const;
    platform::Result<void> build(SimDevice& sim, platform::WallTime wallTime);
    void hookTrace(SimDevice& sim);
    void pollTrace(SimDevice& sim);
    void applyHolds(SimDevice& sim);

    WorldOptions options_;
    std::uint64_t seed_ = 1;
    std::int64_t frameMicros_ = platform::kFixedStepMicros;
    std::int64_t latencyMicros_ = 0;
    std::int64_t now_ = 0;
    bool serverNone_ = false;
    std::unique_ptr<RoomBackend> backend_;  // before the devices: they go first
    std::vector<std::unique_ptr<SimDevice>> devices_;
};

}  // namespace fw::sim
