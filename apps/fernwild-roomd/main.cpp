// fernwild-roomd: the room server on the network. Players' games connect to it over UDP (ENet),
// meet in its lobby and play in its rooms. Logs connections and rooms to standard error; stops
// cleanly on SIGINT or SIGTERM.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "net/network_names.h"
#include "platform/room/net_room_server.h"
#include "world/room_rules.h"

namespace {

using fw::platform::LogLevel;

constexpr const char* kUsage =
    "usage: fernwild-roomd [--bind ADDRESS] [--port PORT] [--max-rooms N] [--log-level LEVEL] [OPTION N]...\n"
    "\n"
    "  --bind ADDRESS               address to listen on (default 127.0.0.1)\n"
    "  --port PORT                  UDP port, 0 for any free one (default 40700)\n"
    "  --max-rooms N                most rooms open at once (default 1000)\n"
    "  --max-connections N          most connections open at once (default 4000)\n"
    "  --connections-per-address N  most connections open at once from one address (default 32)\n"
    "  --rooms-per-address N        most open rooms created from one address (default 8)\n"
    "  --hello-seconds N            a connection that has not said Hello by then is closed (default 5)\n"
    "  --idle-seconds N             a connection outside a room that asks nothing for this long is\n"
    "                               closed (default 900)\n"
    "  --bytes-per-second N         bytes one connection may send each second, in bursts of four\n"
    "                               times that (default 16384)\n"
    "  --log-level LEVEL            info, warning or error (default info)\n"
    "  --help                       this text\n";

struct Options {
    fw::platform::NetServerOptions server;
    LogLevel level = LogLevel::Info;
    bool help = false;
};

std::optional<long> number(std::string_view text, long min, long max) {
    long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || v < min || v > max) return std::nullopt;
    return v;
}

// The options, or the reason they are wrong.
std::variant<Options, std::string> parse(int argc, char** argv) {
    Options o;
    o.server.port = 40700;
    o.server.core.versionText = std::string(fw::game::kGameVersion);
    fw::game::applyGameRoomRules(o.server.core);
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool inlineValue = false;
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        constexpr std::string_view kWithValue[] = {"--bind",           "--port",           "--max-rooms",
                                                   "--log-level",      "--max-connections", "--connections-per-address",
                                                   "--rooms-per-address", "--hello-seconds", "--idle-seconds",
                                                   "--bytes-per-second"};
        if (std::find(std::begin(kWithValue), std::end(kWithValue), arg) == std::end(kWithValue))
            return "unknown option '" + std::string(arg) + "'";
        if (!inlineValue) {
            if (i + 1 >= argc) return "option " + std::string(arg) + " needs a value";
            value = argv[++i];
        }
        if (arg == "--bind") {
            if (value.empty()) return std::string("--bind needs an address");
            o.server.bind = std::string(value);
        } else if (arg == "--port") {
            auto v = number(value, 0, 65535);
            if (!v) return "bad port '" + std::string(value) + "'";
            o.server.port = static_cast<std::uint16_t>(*v);
        } else if (arg == "--max-rooms") {
            auto v = number(value, 1, 1'000'000);
            if (!v) return "bad number of rooms '" + std::string(value) + "'";
            o.server.core.maxRooms = static_cast<std::size_t>(*v);
        } else if (arg == "--max-connections") {
            auto v = number(value, 1, 4095);  // ENet's most peers on one host
            if (!v) return "bad number of connections '" + std::string(value) + "'";
            o.server.maxConnections = static_cast<std::size_t>(*v);
        } else if (arg == "--connections-per-address") {
            auto v = number(value, 1, 4095);
            if (!v) return "bad number of connections '" + std::string(value) + "'";
            o.server.core.maxConnectionsPerAddress = static_cast<std::size_t>(*v);
        } else if (arg == "--rooms-per-address") {
            auto v = number(value, 1, 1'000'000);
            if (!v) return "bad number of rooms '" + std::string(value) + "'";
            o.server.core.maxRoomsPerAddress = static_cast<std::size_t>(*v);
        } else if (arg == "--hello-seconds" || arg == "--idle-seconds") {
            auto v = number(value, 1, 86'400);
            if (!v) return "bad number of seconds '" + std::string(value) + "'";
            (arg == "--hello-seconds" ? o.server.core.helloDeadlineMicros : o.server.core.lobbyIdleMicros) =
                *v * std::int64_t{1'000'000};
        } else if (arg == "--bytes-per-second") {
            auto v = number(value, 1024, 100'000'000);
            if (!v) return "bad number of bytes '" + std::string(value) + "'";
            o.server.core.bytesPerSecond = static_cast<double>(*v);
            o.server.core.burstBytes = 4.0 * static_cast<double>(*v);
        } else {
            if (value == "info") o.level = LogLevel::Info;
            else if (value == "warning") o.level = LogLevel::Warning;
            else if (value == "error") o.level = LogLevel::Error;
            else return "bad log level '" + std::string(value) + "'";
        }
    }
    return o;
}

void writeLog(LogLevel level, const std::string& text) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::fprintf(stderr, "%s [%s] %s\n", stamp, std::string(fw::platform::logLevelName(level)).c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = parse(argc, argv);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "fernwild-roomd: %s\n%s", error->c_str(), kUsage);
        return 2;
    }
    Options& options = std::get<Options>(parsed);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    // The stop signals are read from a descriptor in the service loop, so no handler runs behind
    // the server's back.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    if (sigprocmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
        std::perror("fernwild-roomd: sigprocmask");
        return 1;
    }
    int signals = signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals < 0) {
        std::perror("fernwild-roomd: signalfd");
        return 1;
    }

    auto started = fw::platform::NetRoomServer::start(options.server);
    if (!started) {
        std::fprintf(stderr, "fernwild-roomd: %s\n", started.error().c_str());
        return 1;
    }
    auto& server = *started.value();
    LogLevel threshold = options.level;
    auto log = server.logged().connect([threshold](LogLevel level, const std::string& text) {
        if (level >= threshold) writeLog(level, text);
    });
    writeLog(LogLevel::Info, "listening on " + options.server.bind + ":" + std::to_string(server.port()) +
                                 " for version " + options.server.core.versionText);

    for (;;) {
        server.service(5);
        signalfd_siginfo info;
        if (read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            writeLog(LogLevel::Info, std::string("stopping on ") + (info.ssi_signo == SIGINT ? "SIGINT" : "SIGTERM") +
                                         " with " + std::to_string(server.connectionCount()) + " connections and " +
                                         std::to_string(server.core().roomCount()) + " rooms");
            break;
        }
    }
    started.value().reset();  // says goodbye to every peer
    close(signals);
    writeLog(LogLevel::Info, "stopped");
    return 0;
}
