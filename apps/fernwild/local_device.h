#pragma once
// One device as a client on this machine owns it: the real profile, the desktop's services, the
// game's scenes, and the room server it plays on. The terminal game owns one; the web host owns one
// per player. Neither holds game rules: the device's scenes decide everything.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "fernwild/client_options.h"
#include "platform/engine/device.h"
#include "platform/engine/signal.h"
#include "platform/time/system_clock.h"

namespace fw::client {

class RoomDaemon;

// Why the game could not start, and the exit status that says so (1: could not start, 2: bad options).
struct StartFailure {
    std::string message;
    int status = 1;
};

// The longest step of game time one frame takes; a longer pause (the machine slept) is not replayed.
inline constexpr double kLongestFrameSeconds = 0.25;

// The room server a session plays on: the one given, else the one on this machine, started for the
// session (and stopped with it) when none answers.
struct RoomServer {
    ServerAddress address;
    std::shared_ptr<RoomDaemon> daemon;  // null when the server was already there
};
std::variant<RoomServer, StartFailure> findRoomServer(const std::optional<ServerAddress>& given,
                                                      const std::filesystem::path& logFile);

struct DeviceSetup {
    std::string profile = "default";
    std::filesystem::path profileFolder;  // empty: the profile's default folder
    std::optional<RoomServer> room;       // none: offline play only
    std::vector<ServerAddress> otherServers;  // further servers of room's cluster, to fall back on
    std::optional<std::string> scene;     // none: the game's first scene
    bool offline = false;                 // the player chose offline play before starting
    platform::PlatformKind platform = platform::PlatformKind::Android;
};

class LocalDevice {
public:
    static std::variant<std::unique_ptr<LocalDevice>, StartFailure> open(const DeviceSetup& setup);
    // Closes the profile and leaves the room, then lets go of the room server.
    ~LocalDevice();
    LocalDevice(const LocalDevice&) = delete;
    LocalDevice& operator=(const LocalDevice&) = delete;

    platform::Device& device() { return *device_; }
    const std::filesystem::path& folder() const { return folder_; }
    // One frame of `seconds` of real time (at most kLongestFrameSeconds of game time).
    void advance(double seconds);

private:
    LocalDevice() = default;

    std::shared_ptr<RoomDaemon> daemon_;  // let go after the device has left the room
    std::unique_ptr<platform::BootClock> bootClock_;
    std::filesystem::path folder_;
    std::ofstream logFile_;
    std::unique_ptr<platform::Device> device_;
    platform::Connection logConnection_;
};

}  // namespace fw::client
