/*
 * Runs the game in a terminal, from the options to the exit status. create settles on a room
 * server unless play is offline, opens the device, and ties the input router and the screenshot
 * source to it. run then repeats one cycle: take keys until a frame is due, advance the device by
 * the time passed, look for notices, draw the grid and hand it to the terminal. The same draw
 * serves the live screen and photos, and only the live screen gets help, prompts and notices.
 */
#include "fernwild/client.h"

#include <signal.h>

#include <chrono>

#include "fernwild/bitmap_font.h"
#include "fernwild/terminal.h"
#include "gamekit/game_state.h"
#include "platform/profile/profile_database.h"
#include "profile/device_profile.h"


namespace fw::client {

namespace {

constexpr double kNoticeSeconds = 4.0;
constexpr std::string_view kCameraFollowing = "Camera: following. Arrows walk north, south, east and west.";
constexpr std::string_view kCameraMounted = "Camera: on your dinosaur. Left and right turn; the map stays north up.";
constexpr std::string_view kOfflineChosen = "Playing offline.";
constexpr std::string_view kOfflineNoServer = "No server answered: playing offline, on your own.";
constexpr std::string_view kRoomLogFileName = "fernwild-roomd.log";

// The stop signals are read in the frame loop, so the terminal is always given back properly.
sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    return set;
}

// With a zero timeout sigtimedwait returns at once: the number of a pending signal, which it also
// consumes, or -1 when there is none. It relies on the signals being blocked, as run does before
// its loop; otherwise they would be delivered in the usual way.
bool stopSignalPending(const sigset_t& set) {
    timespec zero{0, 0};
    return sigtimedwait(&set, nullptr, &zero) > 0;
}

}  // namespace

Client::~Client() {
    // The router was built on the device that local_ owns, so it goes first.
    input_.reset();
    local_.reset();  // the profile is closed and the room left before the room server stops
}

// A failure at any step returns its StartFailure, and the half-built client is destroyed on the
// way out by its unique_ptr.
std::variant<std::unique_ptr<Client>, StartFailure> Client::create(const ClientOptions& options) {
    std::unique_ptr<Client> client(new Client());
    client->offlineAsked_ = options.offline;
    DeviceSetup setup;
    setup.profile = options.profile;
    setup.scene = options.scene;
    setup.offline = options.offline;
    setup.platform = options.platform;
    if (!options.offline) {
        // The room server's log goes beside the profile it was started for.
        auto folder = platform::defaultProfileFolder(options.profile);
        // Without a profile folder the log path is the bare file name, relative to the working
        // directory.
        auto room = findRoomServer(options.server, folder ? *folder / kRoomLogFileName : std::filesystem::path(kRoomLogFileName));
        if (auto* why = std::get_if<StartFailure>(&room)) return *why;
        setup.room = std::get<RoomServer>(std::move(room));
        setup.otherServers = options.otherServers;
    } else if (options.server) {
#if !FW_CLIENT_NET_ROOM
        return StartFailure{"this build has no network room client: play with --offline", 2};
#endif
    }
    auto opened = LocalDevice::open(setup);
    if (auto* why = std::get_if<StartFailure>(&opened)) return *why;
    client->local_ = std::get<std::unique_ptr<LocalDevice>>(std::move(opened));
    // A borrowed pointer, good only as long as local_ holds the device.
    client->device_ = &client->local_->device();
    platform::Device& device = *client->device_;
    client->input_ = std::make_unique<InputRouter>(device);
    // A photo is the screen as the player sees it, drawn in the built-in font.
    device.screenshots().setFrameSource([c = client.get()] {
        // The photo gets a grid of its own, so the live one is left untouched. Before the first
        // frame grid_ is still 0 by 0, and the photo is then 100 by 30 cells.
        CellGrid shot(c->grid_.width() > 0 ? c->grid_.width() : 100, c->grid_.height() > 0 ? c->grid_.height() : 30);
        c->draw(shot, false);
        return rasterize(shot);
    });
    return client;
}

// now matters only with overlays: it decides whether the leave prompt and the notice are still
// showing.
void Client::draw(CellGrid& grid, bool overlays, double now) {
    RenderOptions options = overlays ? input_->renderOptions() : RenderOptions{};
    // Photos start from default options instead of the router's, so the lookup from button to key
    // is added by hand.
    if (!overlays) options.keyHint = [this](const platform::Button& b) { return input_->keyFor(b); };
    renderer_.render(*device_, grid, options);
    if (!overlays) return;
    // Help, the leave prompt and the corner hints exclude one another, with help winning.
    if (input_->helpShown()) {
        auto lines = input_->helpLines();
        drawOverlayBox(grid, "Keys", lines);
    } else if (input_->leavePromptShown(now)) {
        const std::string lines[] = {std::string(kLeavePrompt), "Any other key: stay and play"};
        drawOverlayBox(grid, "", lines);
    } else {
        // At 80 columns this fills columns 73 to 78, and the nine characters of the offline mark
        // fill 64 to 72, right up against it.
        grid.text(grid.width() - 7, grid.height() - 1, "? keys", {Hue::Default, Hue::Default, kDim});
        // Offline play stays said in the corner after its notice has gone.
        if (offlineTold_) grid.text(grid.width() - 16, grid.height() - 1, " offline ", {Hue::Yellow, Hue::Default, kDim});
    }
    if (now < noticeUntil_ && !notice_.empty()) {
        // On the bottom row, clear of the map's ground.
        std::string shown = " " + notice_ + " ";
        // The cap keeps the key hint readable: at 80 columns a notice ends by column 71. It is
        // drawn last, so a long one may cover the offline mark. The max guards against a negative
        // size on a very narrow grid.
        if (static_cast<int>(shown.size()) > grid.width() - 8) shown.resize(static_cast<std::size_t>(std::max(0, grid.width() - 8)));
        grid.text(0, grid.height() - 1, shown, {Hue::Yellow, Hue::Default, static_cast<std::uint8_t>(kBold | kReverse)});
    }
}

// Compares the game's state with what was seen on the previous frame, so it has to run after the
// device has advanced.
void Client::watchForNotices(double now) {
    // There is room for one notice: a new one replaces the old and starts the time afresh.
    auto say = [&](std::string_view text) {
        notice_ = std::string(text);
        noticeUntil_ = now + kNoticeSeconds;
    };
    platform::Scene* scene = device_->activeScene();
    const bool inWorld = scene && scene->findComponentByClass("GameController");
    if (!inWorld) {
        // Forgetting both here makes the next world start clean: its first camera mode is taken
        // without a notice, and offline play is announced again.
        cameraMode_ = -1;
        offlineTold_ = false;
        return;
    }
    const int mode = static_cast<int>(game::profileOf(*device_).getInt("CameraMode"));
    // A cameraMode_ of -1 means there is no earlier mode to compare with, so entering the world is
    // not reported as a change.
    if (cameraMode_ >= 0 && mode != cameraMode_) say(mode == 0 ? kCameraFollowing : kCameraMounted);
    cameraMode_ = mode;
    if (!offlineTold_ && device_->state<game::GameState>().OfflinePlay) {
        offlineTold_ = true;
        say(offlineAsked_ ? kOfflineChosen : kOfflineNoServer);
    }
}

int Client::run(Terminal& terminal) {
    using Clock = std::chrono::steady_clock;
    const sigset_t stops = stopSignals();
    // Blocking keeps a stop signal from ending the process on the spot; it stays pending until the
    // loop asks for it.
    sigprocmask(SIG_BLOCK, &stops, nullptr);

    const auto started = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    const double frameSeconds = 1.0 / kFramesPerSecond;
    double lastFrame = seconds();
    bool tooSmall = false;

    while (true) {
        // Keys until the next frame is due.
        const double due = lastFrame + frameSeconds;
        // Whole milliseconds, rounded down: 10 ms into a 33.3 ms frame leaves a wait of 23. When
        // the frame is overdue the wait is 0, and events already there are still taken.
        int wait = std::max(0, static_cast<int>((due - seconds()) * 1000));
        while (auto event = terminal.poll(wait)) {
            std::span<const Hotspot> hotspots;
            // Hotspots belong to the last rendered scene. While the too-small message is up that
            // scene is not on screen, so clicks get an empty list.
            if (!tooSmall) hotspots = renderer_.hotspots();
            input_->handle(*event, seconds(), hotspots);
            // Worked out anew after each event, so a key does not restart the full wait and hold
            // the frame back.
            wait = std::max(0, static_cast<int>((due - seconds()) * 1000));
        }
        if (input_->quitRequested() || device_->application().quitRequested() || stopSignalPending(stops)) break;

        const double now = seconds();
        input_->beforeFrame(now);
        // The step is the real time since the last frame, not a fixed thirtieth of a second, and
        // the router's two calls must stay on either side of it.
        local_->advance(now - lastFrame);
        lastFrame = now;
        input_->afterFrame();
        // The frame just advanced may have ended the game itself; leaving here skips drawing it.
        if (device_->application().quitRequested()) break;
        watchForNotices(now);

        const int cols = terminal.columns(), rows = terminal.rows();
        // Resizing wipes the grid, so it is done only when the terminal's size has changed.
        if (cols != grid_.width() || rows != grid_.height()) grid_.resize(cols, rows);
        // Kept beyond this pass, because the next round of input needs to know what was on screen.
        tooSmall = cols < kMinimumColumns || rows < kMinimumRows;
        if (tooSmall) drawTooSmall(grid_, kMinimumColumns, kMinimumRows);
        else draw(grid_, true, seconds());
        terminal.draw(grid_);
    }
    return 0;
}

}  // namespace fw::client
