/*
 * Finds a room server and builds the device that plays on it. findRoomServer() picks the address
 * and starts a server when needed; its RoomServer is what DeviceSetup carries into
 * LocalDevice::open(). open() opens the profile, hands the services to the device as parts,
 * installs the scenes and loads one, after which advance() moves the game on frame by frame. Both
 * starting steps report trouble as a StartFailure with a message and an exit status. Much of the
 * order here follows from ownership: what the device uses has to outlive it.
 */
#include "fernwild/local_device.h"

#include <algorithm>
#include <chrono>
#include <random>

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
constexpr std::string_view kLogFileName = "fernwild.log";

double secondsSinceEpoch(const platform::WallClock& clock) {
    return std::chrono::duration<double>(clock.now().time_since_epoch()).count();
}

}  // namespace

std::variant<RoomServer, StartFailure> findRoomServer(const std::optional<ServerAddress>& given,
                                                      const std::filesystem::path& logFile) {
#if FW_CLIENT_NET_ROOM
    RoomServer server{given.value_or(ServerAddress{"127.0.0.1", kDefaultRoomPort}), nullptr};
    // A given server is taken as it is, without asking whether it answers; only the local default
    // is probed, and a server is started only for that one.
    if (given || roomServerAnswers(server.address, std::chrono::milliseconds(300))) return server;
    auto program = findRoomServerProgram();
    if (!program)
        return StartFailure{"no room server answers on 127.0.0.1:" + std::to_string(server.address.port) +
                            " and fernwild-roomd was not found; start one, give --server HOST:PORT, "
                            "or play with --offline"};
    auto daemon = RoomDaemon::start(*program, server.address, logFile);
    if (!daemon) return StartFailure{"cannot start a room server: " + daemon.error() + "; or play with --offline"};
    // The shared pointer travels with the address, so the started server lives as long as
    // something holds this result or a copy of it.
    server.daemon = std::move(*daemon);
    return server;
#else
    (void)logFile;
    // Status 2, since an option asked for something this build cannot do; without the option it is
    // an ordinary failure to start, status 1.
    if (given) return StartFailure{"this build has no network room client: play with --offline", 2};
    return StartFailure{"this build has no network room client: play with --offline"};
#endif
}

LocalDevice::~LocalDevice() {
    // The log handler writes to logFile_ through this object, so it is cut off before the device
    // closes. The boot clock and the daemon are members, destroyed after this body, and so outlive
    // the device.
    logConnection_.reset();
    device_.reset();  // the profile is closed and the room left before the room server stops
}

void LocalDevice::advance(double seconds) {
    // A pause of 3 seconds becomes 0.25, or 250000 microseconds for the device; a negative time
    // becomes 0.
    const double dt = std::clamp(seconds, 0.0, kLongestFrameSeconds);
    device_->advance(static_cast<std::int64_t>(dt * 1e6));
}

std::variant<std::unique_ptr<LocalDevice>, StartFailure> LocalDevice::open(const DeviceSetup& setup) {
    // The constructor is private, out of make_unique's reach. An early return below destroys the
    // half-built object, which the destructor allows for, as device_ may still be null.
    std::unique_ptr<LocalDevice> local(new LocalDevice());
    platform::ProfileSettings settings;
    settings.profileName = setup.profile;
    settings.folder = setup.profileFolder;
    auto database = game::openProfileDatabase(std::move(settings));
    if (!database) return StartFailure{"cannot open the profile \"" + setup.profile + "\": " + database.error()};
    // Read now, because the database is moved into the parts further down.
    local->folder_ = (*database)->folder();

    platform::DeviceParts parts;
    parts.name = "fernwild";
    parts.seed = std::random_device{}();
    parts.platform = setup.platform;
    auto wall = std::make_unique<platform::SystemWallClock>();
    local->bootClock_ = std::make_unique<platform::SystemBootClock>();
    // Built on the wall clock and the profile's store before both are moved into the parts. Moving
    // a unique_ptr leaves the object where it is, so references to them stay good.
    parts.trustedClock = std::make_unique<platform::StoredTrustedClock>(*wall, *local->bootClock_, (*database)->encrypted());
    // A plain pointer for the analytics callback, since wall is empty once it has been moved.
    const platform::WallClock* wallClock = wall.get();
    auto analytics = std::make_unique<platform::FileAnalytics>(local->folder_, [wallClock] { return secondsSinceEpoch(*wallClock); });
    platform::FileAnalytics* fileAnalytics = analytics.get();
    parts.analytics = std::move(analytics);
    parts.wallClock = std::move(wall);
    parts.profile = std::move(*database);
    parts.ads = std::make_unique<platform::SimulatedAds>(kAdvertSeconds);
    parts.screenshots = std::make_unique<platform::FileScreenshots>();
    parts.browser = std::make_unique<platform::SystemBrowser>();
#if FW_CLIENT_NET_ROOM
    // Without a room, parts.room stays unset and the device has only offline play.
    if (setup.room) {
        platform::NetClientOptions net;
        net.host = setup.room->address.host;
        net.port = setup.room->address.port;
        for (const ServerAddress& other : setup.otherServers) net.otherServers.push_back({other.host, other.port});
        parts.room = std::make_unique<platform::NetRoomClient>(net);
        // Shares the started server, so it keeps running at least as long as this device.
        local->daemon_ = setup.room->daemon;
    }
#endif

    // Each start empties the previous log. If the file cannot be opened, the game runs on without
    // one.
    local->logFile_.open(local->folder_ / kLogFileName, std::ios::trunc);
    local->device_ = std::make_unique<platform::Device>(std::move(parts));
    platform::Device& device = *local->device_;
    if (local->logFile_) {
        // Capturing the plain pointer works because the object stays at one heap address and
        // cannot be copied; the destructor drops this connection first.
        local->logConnection_ = device.log().written().connect([l = local.get()](const platform::LogLine& line) {
            l->logFile_ << "[" << platform::logLevelName(line.level) << "] " << line.text << '\n';
            // Flushed line by line, so the last lines before a crash are in the file.
            l->logFile_.flush();
        });
    }
    // An event that could not be written is lost; the log says so.
    fileAnalytics->onError = [&device](const std::string& problem) { device.log().warning("analytics: " + problem); };
    // Has to come before the catalog is searched and a scene is loaded.
    scenes::installGame(device);
    if (setup.scene) {
        if (!device.catalog().indexOf(*setup.scene)) {
            std::string known;
            // A null name ends the list; the comma goes before each name but the first.
            for (int i = 0; const std::string* name = device.catalog().nameAt(i); ++i) known += (i ? ", " : "") + *name;
            return StartFailure{"there is no scene \"" + *setup.scene + "\" (the scenes are: " + known + ")", 2};
        }
        // Starting straight in a scene skips the start and the menus: write what they would have
        // written, and choose offline play as the menu would.
        game::writePlayValues(device);
        // Set before the scene loads, so that it starts with the choice already made.
        if (setup.offline) device.state<game::GameState>().OfflinePlay = true;
        device.loadScene(*setup.scene);
    } else {
        device.loadScene(0);
    }
    return local;
}

}  // namespace fw::client
