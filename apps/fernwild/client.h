#pragma once
// The game in a terminal: one device with the real profile and the desktop's services, advanced
// with real time, drawn into the terminal, fed with the player's keys and clicks. No game rules live
// here: the device's scenes decide everything.

#include <memory>
#include <string>
#include <variant>

#include "fernwild/cell_grid.h"
#include "fernwild/client_options.h"
#include "fernwild/input_map.h"
#include "fernwild/local_device.h"
#include "fernwild/scene_renderer.h"
#include "platform/engine/device.h"

namespace fw::client {

class Terminal;

// The smallest terminal the game's screens fit in.
inline constexpr int kMinimumColumns = 80;
inline constexpr int kMinimumRows = 24;
inline constexpr int kFramesPerSecond = 30;

class Client {
public:
    static std::variant<std::unique_ptr<Client>, StartFailure> create(const ClientOptions& options);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Plays until the player quits or the game ends itself. Returns the exit status.
    int run(Terminal& terminal);

    platform::Device& device() { return local_->device(); }

private:
    Client() = default;
    // Draws the scene at the size given, with or without the client's own overlays.
    void draw(CellGrid& grid, bool overlays, double now = 0);
    // Notices of what the game changed without a word on its screen: the camera, offline play.
    void watchForNotices(double now);

    std::unique_ptr<LocalDevice> local_;
    platform::Device* device_ = nullptr;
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
