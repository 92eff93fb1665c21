#pragma once
// The game in a terminal: one device with the real profile and the desktop's services, advanced
// with real time, drawn into the terminal, fed with the player's keys and clicks. No game rules live
// here: the device's scenes decide everything.

#include <fstream>
#include <memory>
#include <string>
#include <variant>

#include "fernwild/cell_grid.h"
#include "fernwild/client_options.h"
#include "fernwild/input_map.h"
#include "fernwild/scene_renderer.h"
#include "platform/engine/device.h"
#include "platform/engine/signal.h"
#include "platform/time/system_clock.h"

namespace fw::client {

class Terminal;
class RoomDaemon;

// Why the game could not start, and the exit status that says so (1: could not start, 2: bad options).
struct StartFailure {
    std::string message;
    int status = 1;
};

// The smallest terminal the game's screens fit in.
inline constexpr int kMinimumColumns = 80;
inline constexpr int kMinimumRows = 24;
inline constexpr int kFramesPerSecond = 30;
// The longest step of game time one frame takes; a longer pause (the machine slept) is not replayed.
inline constexpr double kLongestFrameSeconds = 0.25;

class Client {
public:
    static std::variant<std::unique_ptr<Client>, StartFailure> create(const ClientOptions& options);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Plays until the player quits or the game ends itself. Returns the exit status.
    int run(Terminal& terminal);

    platform::Device& device() { return *device_; }

private:
    Client() = default;
    // Draws the scene at the size given, with or without the client's own overlays.
    void draw(CellGrid& grid, bool overlays, double now = 0);
    // Notices of what the game changed without a word on its screen: the camera, offline play.
    void watchForNotices(double now);

    std::unique_ptr<RoomDaemon> daemon_;        // stopped after the device has let go of it
    std::unique_ptr<platform::BootClock> bootClock_;
    std::ofstream logFile_;
    std::unique_ptr<platform::Device> device_;
    platform::Connection logConnection_;
    std::unique_ptr<InputRouter> input_;
    SceneRenderer renderer_;
    CellGrid grid_;
    bool offlineAsked_ = false;
    int cameraMode_ = -1;       // as last seen in the world; -1 outside it
    bool offlineTold_ = false;  // said once per world
    std::string notice_;
    double noticeUntil_ = 0;
};

}  // namespace fw::client
