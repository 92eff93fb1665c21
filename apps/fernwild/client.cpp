#include "fernwild/client.h"

#include <signal.h>

#include <chrono>
#include <random>

#include "fernwild/bitmap_font.h"
#include "fernwild/terminal.h"
#include "gamekit/game_state.h"
#include "platform/profile/profile_database.h"
#include "platform/services/desktop_services.h"
#include "platform/services/simulated_ads.h"
#include "platform/time/trusted_clock.h"
#include "profile/device_profile.h"
#include "profile/profile_check.h"
#include "profile/startup.h"
#include "scenes/game.h"

#if FW_CLIENT_NET_ROOM
#include "fernwild/room_daemon.h"
#include "platform/room/net_room_client.h"
#endif

namespace fw::client {

namespace {

constexpr double kAdvertSeconds = 3.0;
constexpr double kNoticeSeconds = 4.0;
constexpr std::string_view kCameraFollowing = "Camera: following. Arrows walk north, south, east and west.";
constexpr std::string_view kCameraMounted = "Camera: on your dinosaur. Left and right turn; the map stays north up.";
constexpr std::string_view kOfflineChosen = "Playing offline.";
constexpr std::string_view kOfflineNoServer = "No server answered: playing offline, on your own.";
constexpr std::string_view kLogFileName = "fernwild.log";
constexpr std::string_view kRoomLogFileName = "fernwild-roomd.log";

double secondsSinceEpoch(const platform::WallClock& clock) {
    return std::chrono::duration<double>(clock.now().time_since_epoch()).count();
}

// The stop signals are read in the frame loop, so the terminal is always given back properly.
sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    return set;
}

bool stopSignalPending(const sigset_t& set) {
    timespec zero{0, 0};
    return sigtimedwait(&set, nullptr, &zero) > 0;
}

}  // namespace

Client::~Client() {
    input_.reset();
    logConnection_.reset();
    device_.reset();  // the profile is closed and the room left before the room server stops
}

std::variant<std::unique_ptr<Client>, StartFailure> Client::create(const ClientOptions& options) {
    std::unique_ptr<Client> client(new Client());
    client->offlineAsked_ = options.offline;
    platform::ProfileSettings settings;
    settings.profileName = options.profile;
    auto database = game::openProfileDatabase(std::move(settings));
    if (!database) return StartFailure{"cannot open the profile \"" + options.profile + "\": " + database.error()};
    const std::filesystem::path folder = (*database)->folder();

    platform::DeviceParts parts;
    parts.name = "fernwild";
    parts.seed = std::random_device{}();
    parts.platform = options.platform;
    auto wall = std::make_unique<platform::SystemWallClock>();
    client->bootClock_ = std::make_unique<platform::SystemBootClock>();
    parts.trustedClock = std::make_unique<platform::StoredTrustedClock>(*wall, *client->bootClock_, (*database)->encrypted());
    const platform::WallClock* wallClock = wall.get();
    auto analytics = std::make_unique<platform::FileAnalytics>(folder, [wallClock] { return secondsSinceEpoch(*wallClock); });
    platform::FileAnalytics* fileAnalytics = analytics.get();
    parts.analytics = std::move(analytics);
    parts.wallClock = std::move(wall);
    parts.profile = std::move(*database);
    parts.ads = std::make_unique<platform::SimulatedAds>(kAdvertSeconds);
    parts.screenshots = std::make_unique<platform::FileScreenshots>();
    parts.browser = std::make_unique<platform::SystemBrowser>();

#if FW_CLIENT_NET_ROOM
    if (!options.offline) {
        ServerAddress address = options.server.value_or(ServerAddress{"127.0.0.1", kDefaultRoomPort});
        if (!options.server && !roomServerAnswers(address, std::chrono::milliseconds(300))) {
            auto program = findRoomServerProgram();
            if (!program)
                return StartFailure{"no room server answers on 127.0.0.1:" + std::to_string(address.port) +
                                    " and fernwild-roomd was not found; start one, give --server HOST:PORT, "
                                    "or play with --offline"};
            auto daemon = RoomDaemon::start(*program, address, folder / kRoomLogFileName);
            if (!daemon) return StartFailure{"cannot start a room server: " + daemon.error() + "; or play with --offline"};
            client->daemon_ = std::move(*daemon);
        }
        platform::NetClientOptions net;
        net.host = address.host;
        net.port = address.port;
        parts.room = std::make_unique<platform::NetRoomClient>(net);
    }
#else
    if (options.server) return StartFailure{"this build has no network room client: play with --offline", 2};
#endif

    client->logFile_.open(folder / kLogFileName, std::ios::trunc);
    client->device_ = std::make_unique<platform::Device>(std::move(parts));
    platform::Device& device = *client->device_;
    if (client->logFile_) {
        client->logConnection_ = device.log().written().connect([c = client.get()](const platform::LogLine& line) {
            c->logFile_ << "[" << platform::logLevelName(line.level) << "] " << line.text << '\n';
            c->logFile_.flush();
        });
    }
    // An event that could not be written is lost; the log says so.
    fileAnalytics->onError = [&device](const std::string& problem) { device.log().warning("analytics: " + problem); };
    scenes::installGame(device);
    if (options.scene) {
        if (!device.catalog().indexOf(*options.scene)) {
            std::string known;
            for (int i = 0; const std::string* name = device.catalog().nameAt(i); ++i) known += (i ? ", " : "") + *name;
            return StartFailure{"there is no scene \"" + *options.scene + "\" (the scenes are: " + known + ")", 2};
        }
        // Starting straight in a scene skips the start and the menus: write what they would have
        // written, and let the option choose offline play as the menu would.
        game::writePlayValues(device);
        if (options.offline) device.state<game::GameState>().OfflinePlay = true;
        device.loadScene(*options.scene);
    } else {
        device.loadScene(0);
    }
    client->input_ = std::make_unique<InputRouter>(device);
    // A photo is the screen as the player sees it, drawn in the built-in font.
    device.screenshots().setFrameSource([c = client.get()] {
        CellGrid shot(c->grid_.width() > 0 ? c->grid_.width() : 100, c->grid_.height() > 0 ? c->grid_.height() : 30);
        c->draw(shot, false);
        return rasterize(shot);
    });
    return client;
}

void Client::draw(CellGrid& grid, bool overlays, double now) {
    RenderOptions options = overlays ? input_->renderOptions() : RenderOptions{};
    if (!overlays) options.keyHint = [this](const platform::Button& b) { return input_->keyFor(b); };
    renderer_.render(*device_, grid, options);
    if (!overlays) return;
    if (input_->helpShown()) {
        auto lines = input_->helpLines();
        drawOverlayBox(grid, "Keys", lines);
    } else if (input_->leavePromptShown(now)) {
        const std::string lines[] = {std::string(kLeavePrompt), "Any other key: stay and play"};
        drawOverlayBox(grid, "", lines);
    } else {
        grid.text(grid.width() - 7, grid.height() - 1, "? keys", {Hue::Default, Hue::Default, kDim});
        // Offline play stays said in the corner after its notice has gone.
        if (offlineTold_) grid.text(grid.width() - 16, grid.height() - 1, " offline ", {Hue::Yellow, Hue::Default, kDim});
    }
    if (now < noticeUntil_ && !notice_.empty()) {
        // On the bottom row, clear of the map's ground.
        std::string shown = " " + notice_ + " ";
        if (static_cast<int>(shown.size()) > grid.width() - 8) shown.resize(static_cast<std::size_t>(std::max(0, grid.width() - 8)));
        grid.text(0, grid.height() - 1, shown, {Hue::Yellow, Hue::Default, static_cast<std::uint8_t>(kBold | kReverse)});
    }
}

void Client::watchForNotices(double now) {
    auto say = [&](std::string_view text) {
        notice_ = std::string(text);
        noticeUntil_ = now + kNoticeSeconds;
    };
    platform::Scene* scene = device_->activeScene();
    const bool inWorld = scene && scene->findComponentByClass("GameController");
    if (!inWorld) {
        cameraMode_ = -1;
        offlineTold_ = false;
        return;
    }
    const int mode = static_cast<int>(game::profileOf(*device_).getInt("CameraMode"));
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
    sigprocmask(SIG_BLOCK, &stops, nullptr);

    const auto started = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    const double frameSeconds = 1.0 / kFramesPerSecond;
    double lastFrame = seconds();
    bool tooSmall = false;

    while (true) {
        // Keys until the next frame is due.
        const double due = lastFrame + frameSeconds;
        int wait = std::max(0, static_cast<int>((due - seconds()) * 1000));
        while (auto event = terminal.poll(wait)) {
            std::span<const Hotspot> hotspots;
            if (!tooSmall) hotspots = renderer_.hotspots();
            input_->handle(*event, seconds(), hotspots);
            wait = std::max(0, static_cast<int>((due - seconds()) * 1000));
        }
        if (input_->quitRequested() || device_->application().quitRequested() || stopSignalPending(stops)) break;

        const double now = seconds();
        input_->beforeFrame(now);
        const double dt = std::min(now - lastFrame, kLongestFrameSeconds);
        lastFrame = now;
        device_->advance(static_cast<std::int64_t>(dt * 1e6));
        input_->afterFrame();
        if (device_->application().quitRequested()) break;
        watchForNotices(now);

        const int cols = terminal.columns(), rows = terminal.rows();
        if (cols != grid_.width() || rows != grid_.height()) grid_.resize(cols, rows);
        tooSmall = cols < kMinimumColumns || rows < kMinimumRows;
        if (tooSmall) drawTooSmall(grid_, kMinimumColumns, kMinimumRows);
        else draw(grid_, true, seconds());
        terminal.draw(grid_);
    }
    return 0;
}

}  // namespace fw::client
