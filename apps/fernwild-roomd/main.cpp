// fernwild-roomd: the room server on the network. Players' games connect to it over UDP (ENet),
// meet in its lobby and play in its rooms. Logs connections and rooms to standard error; stops
// cleanly on SIGINT or SIGTERM. With --directory it is one node of a cluster sharing a directory in
// Redis: its lobby lists every node's rooms, and players are sent to the node a room belongs on.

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

#include <memory>

#include "net/network_names.h"
#include "platform/room/cluster_node.h"
#include "platform/room/net_room_server.h"
#include "platform/room/room_directory.h"
#ifdef FW_WITH_REDIS
#include "platform/room/redis_room_directory.h"
#endif
#include "world/room_rules.h"

namespace {

using fw::platform::LogLevel;

// The defaults named here for the port, the connections and the flush window are set at the top of
// parse, so the text and the code have to change together.
constexpr const char* kUsage =
    "usage: fernwild-roomd [--bind ADDRESS] [--port PORT] [--max-rooms N] [--flush-ms MS] [--log-level LEVEL] [OPTION N]...\n"
    "                      [--directory redis://HOST:PORT [--public-address HOST:PORT] [--node-id ID]]\n"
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
    "  --flush-ms MS                how long a player's state records may wait at the server to\n"
    "                               travel together, 0 to 10 milliseconds (default 5)\n"
    "  --stream-phase on|off        tell a room's players to sample their state at the same moment,\n"
    "                               so that what each receives travels in one datagram (default on)\n"
    "  --log-level LEVEL            info, warning or error (default info)\n"
    "  --directory URL              join the cluster whose directory is this Redis server\n"
    "  --public-address ADDRESS     HOST:PORT where players reach this node (default: the bind\n"
    "                               address and the port listened on; needed with 0.0.0.0)\n"
    "  --node-id ID                 this node's name in the directory (default: its public address)\n"
    "  --help                       this text\n";

// The renewal interval has to stay well below this lifetime. At 1000 ms against 4000 ms, a renewal
// or two can come late before the entry runs out.
constexpr auto kDirectoryTtl = std::chrono::milliseconds(4000);
constexpr auto kDirectoryRenewal = std::chrono::milliseconds(1000);

// What parse hands to main. publicAddress and nodeId can be set only together with directory; with
// a directory they may still be empty, and main fills them in once the server is listening and its
// real port is known.
struct Options {
    fw::platform::NetServerOptions server;
    LogLevel level = LogLevel::Info;
    bool help = false;
    std::optional<fw::platform::HostPort> directory;
    std::string publicAddress;
    std::string nodeId;
};

// Both limits are inclusive, and the whole text must be the number: with 0 and 65535, "70000",
// "80x" and an empty text all give nothing.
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
    o.server.maxConnections = 4000;  // a busy node: 300 rooms of 12 and the lobby
    o.server.flushWindowMicros = 5'000;
    o.server.core.versionText = std::string(fw::game::kGameVersion);
    // Applied before the arguments are read, so an option that writes to server.core, such as
    // --max-rooms, wins over whatever the rules set there.
    fw::game::applyGameRoomRules(o.server.core);
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool inlineValue = false;
        // Splits --name=value at the first equals sign, so --node-id=a=b gives the value a=b. The
        // value is cut out before arg is shortened, since both come from the same view.
        // inlineValue keeps `--port=` from taking the next argument as its value: it has one, an
        // empty one.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so a wrong option after --help is still reported as an error
            // instead of the help being shown.
            o.help = true;
            continue;
        }
        // Checked before a value is taken, so a misspelt option is called unknown and not told
        // that it needs a value. A new option needs an entry here and a branch below: with the
        // entry alone it would reach the last else and be read as a log level.
        constexpr std::string_view kWithValue[] = {"--bind",           "--port",           "--max-rooms",
                                                   "--log-level",      "--max-connections", "--connections-per-address",
                                                   "--rooms-per-address", "--hello-seconds", "--idle-seconds",
                                                   "--bytes-per-second", "--flush-ms", "--stream-phase",
                                                   "--directory", "--public-address", "--node-id"};
        if (std::find(std::begin(kWithValue), std::end(kWithValue), arg) == std::end(kWithValue))
            return "unknown option '" + std::string(arg) + "'";
        if (!inlineValue) {
            if (i + 1 >= argc) return "option " + std::string(arg) + " needs a value";
            // Moves the loop past the value, so it is not read as an option on the next turn.
            value = argv[++i];
        }
        if (arg == "--bind") {
            if (value.empty()) return std::string("--bind needs an address");
            o.server.bind = std::string(value);
        } else if (arg == "--port") {
            // 0 is allowed and leaves the choice of port to the system; main then asks the server
            // which one it got.
            auto v = number(value, 0, 65535);
            if (!v) return "bad port '" + std::string(value) + "'";
            o.server.port = static_cast<std::uint16_t>(*v);
        } else if (arg == "--directory") {
#ifdef FW_WITH_REDIS
            o.directory = fw::platform::parseRedisUrl(value);
            if (!o.directory) return "bad directory '" + std::string(value) + "': expected redis://HOST:PORT";
#else
            return std::string("--directory: this build has no Redis support (install libhiredis-dev)");
#endif
        } else if (arg == "--public-address") {
            // Parsed only to check its form. The text is kept as typed, since that is what the
            // cluster node is given.
            if (!fw::platform::parseHostPort(value)) return "bad public address '" + std::string(value) + "': expected HOST:PORT";
            o.publicAddress = std::string(value);
        } else if (arg == "--node-id") {
            if (value.empty() || value.size() > 64) return std::string("--node-id needs a name of 1 to 64 characters");
            o.nodeId = std::string(value);
        } else if (arg == "--max-rooms") {
            auto v = number(value, 1, 1'000'000);
            if (!v) return "bad number of rooms '" + std::string(value) + "'";
            o.server.core.maxRooms = static_cast<std::size_t>(*v);
        } else if (arg == "--flush-ms") {
            // The limit follows the platform's constant while the message spells out 0 to 10, so a
            // change to the constant has to reach the message and the usage text too. The option
            // is in milliseconds and the field in microseconds: 5 is stored as 5000.
            auto v = number(value, 0, fw::platform::kMaxFlushWindowMicros / 1000);
            if (!v) return "bad flush window '" + std::string(value) + "' (0 to 10 ms)";
            o.server.flushWindowMicros = *v * 1000;
        } else if (arg == "--stream-phase") {
            if (value != "on" && value != "off") return "bad --stream-phase '" + std::string(value) + "' (on or off)";
            o.server.core.alignStreamPhase = value == "on";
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
            // Both options share a range and a conversion, and the conditional below picks which
            // field is assigned. The product needs 64 bits: 86,400 seconds are 86,400,000,000
            // microseconds.
            auto v = number(value, 1, 86'400);
            if (!v) return "bad number of seconds '" + std::string(value) + "'";
            (arg == "--hello-seconds" ? o.server.core.helloDeadlineMicros : o.server.core.lobbyIdleMicros) =
                *v * std::int64_t{1'000'000};
        } else if (arg == "--bytes-per-second") {
            auto v = number(value, 1024, 100'000'000);
            if (!v) return "bad number of bytes '" + std::string(value) + "'";
            o.server.core.bytesPerSecond = static_cast<double>(*v);
            // The burst is always set along with the rate, to keep the four times that the usage
            // text promises: 2048 bytes a second allow bursts of 8192.
            o.server.core.burstBytes = 4.0 * static_cast<double>(*v);
        } else {
            // --log-level is the one name in the list without a branch of its own above.
            if (value == "info") o.level = LogLevel::Info;
            else if (value == "warning") o.level = LogLevel::Warning;
            else if (value == "error") o.level = LogLevel::Error;
            else return "bad log level '" + std::string(value) + "'";
        }
    }
    // Rules between options wait until all arguments are read, so their order on the command line
    // does not matter.
    if (!o.directory && (!o.publicAddress.empty() || !o.nodeId.empty()))
        return std::string("--public-address and --node-id need --directory");
    if (o.directory && o.publicAddress.empty() && o.server.bind == "0.0.0.0")
        return std::string("--directory with --bind 0.0.0.0 needs --public-address");
    return o;
}

// Does no filtering: the callers that pass on the server's and the node's lines compare levels
// first. The program's own start and stop lines come here directly and so appear at every
// --log-level.
void writeLog(LogLevel level, const std::string& text) {
    std::time_t now = std::time(nullptr);
    // The format gives 19 characters, as in 2000-01-01 00:00:00, and a closing null, so 32 leaves
    // room.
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
    // A reference into parsed, not a copy; the cluster setup below writes the filled-in address
    // and node name through it.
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
    // The signals must be blocked for the descriptor to receive them, or their default action
    // would end the process without the shutdown below. This comes before the server starts
    // because a thread takes over the signal mask of the one that creates it.
    if (sigprocmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
        std::perror("fernwild-roomd: sigprocmask");
        return 1;
    }
    // Non-blocking, since the service loop reads it on each pass and must carry on at once when no
    // signal is waiting.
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
    // Refers to the object that started owns, so it must not be used after the reset near the end
    // of main.
    auto& server = *started.value();
    LogLevel threshold = options.level;
    // The comparison relies on the LogLevel values rising with severity, so that a threshold of
    // Warning lets errors through as well.
    auto log = server.logged().connect([threshold](LogLevel level, const std::string& text) {
        if (level >= threshold) writeLog(level, text);
    });
    // Asks the server for the port and not the options, which hold 0 when any free one was wanted.
    writeLog(LogLevel::Info, "listening on " + options.server.bind + ":" + std::to_string(server.port()) +
                                 " for version " + options.server.core.versionText);

    // Declared outside the #ifdef so that the loop and the shutdown are the same in both builds;
    // without a directory node stays null and is skipped there. The node works on *directory and
    // is declared after it, so on an early return it is destroyed first.
    std::unique_ptr<fw::platform::RoomDirectory> directory;
    std::unique_ptr<fw::platform::ClusterNode> node;
    fw::platform::Connection nodeLog;
#ifdef FW_WITH_REDIS
    if (options.directory) {
        if (options.publicAddress.empty()) options.publicAddress = options.server.bind + ":" + std::to_string(server.port());
        if (options.nodeId.empty()) options.nodeId = options.publicAddress;
        auto connected = fw::platform::RedisRoomDirectory::connect(*options.directory);
        if (!connected) {
            std::fprintf(stderr, "fernwild-roomd: %s\n", connected.error().c_str());
            return 1;
        }
        directory = std::move(connected.value());
        node = std::make_unique<fw::platform::ClusterNode>(
            *directory, fw::platform::ClusterNodeOptions{options.nodeId, options.publicAddress, kDirectoryTtl, kDirectoryRenewal},
            server.core());
        nodeLog = node->logged().connect([threshold](LogLevel level, const std::string& text) {
            if (level >= threshold) writeLog(level, text);
        });
        writeLog(LogLevel::Info, "node '" + options.nodeId + "' at " + options.publicAddress + " in the directory at redis://" +
                                     options.directory->host + ":" + std::to_string(options.directory->port));
    }
#endif
    // The node is ticked with milliseconds counted from here on a steady clock, so a change to the
    // system's date or time cannot make its timing jump.
    auto started_at = std::chrono::steady_clock::now();
    auto millis = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_at).count();
    };

    for (;;) {
        if (node) node->tick(millis());
        server.service(5);
        signalfd_siginfo info;
        // With no signal waiting the read fails at once and the loop goes on; a full-sized record
        // means SIGINT or SIGTERM has arrived. It is looked at once per pass, so stopping waits at
        // most for the service call under way.
        if (read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            // The counts are taken now, while the connections and rooms still exist.
            writeLog(LogLevel::Info, std::string("stopping on ") + (info.ssi_signo == SIGINT ? "SIGINT" : "SIGTERM") +
                                         " with " + std::to_string(server.connectionCount()) + " connections and " +
                                         std::to_string(server.core().roomCount()) + " rooms");
            break;
        }
    }
    if (node) node->leave();  // the others stop listing this node's rooms at once
    // The node was given the directory and the server's core, so it has to be gone before the
    // server is destroyed on the next line.
    node.reset();
    started.value().reset();  // says goodbye to every peer
    close(signals);
    writeLog(LogLevel::Info, "stopped");
    return 0;
}
