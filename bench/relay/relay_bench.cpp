// fernwild-relay-bench: the relay benchmark, whole processes on loopback. Runs fernwild-roomd (one
// node, or several sharing a directory in a Redis server) with R rooms of 12 bots each streaming at
// the game's send rate; then, in the same run, the bare ENet fan-out (fernwild-relay-raw) with the
// same bots doing the same work, and the peer relay at the same rooms, players and rate. Reports for
// each: records delivered per second and the share of those due, the delay from a record's sampling
// to its delivery (p50, p99), the servers' CPU, and CPU-seconds per million deliveries; then the
// ratios. It prints the machine's load average before and after, since other work on the machine
// shows in every figure.
//
//   fernwild-relay-bench [--rooms R] [--nodes N] [--seconds S] [--warmup S] [--bot-processes N]
//                        [--flush-ms MS] [--stream-phase on|off] [--no-raw] [--peer DIR]
//                        [--peer-load-processes N] [--held] [--smoke]
//
// --rooms counts every room; with --nodes N the rooms go where the cluster places them (a create on
// the least loaded node), and bot processes connect to the nodes in turn. --bot-processes is 16
// unless given, or one for every 50 rooms past 800: a process of many more bots falls behind its
// sockets, and its lateness would show as the servers' latency. --flush-ms and
// --stream-phase are fernwild-roomd's (its own defaults when not given). --peer DIR is the folder of
// the peer relay (its run.py). The CPU of a cluster is its nodes' and the directory's together.
//
// A run of fernwild-roomd also says how long its bots took to connect, to have every room made and
// to have every bot in its room (the slowest bot process), and how often they had to ask again.
// Bots know their rooms by name and do not wait in the lobby.
//
// --held finds instead the most rooms fernwild-roomd holds, and with --peer the most the peer relay
// holds, in the same run: a count is held when its p99 is under 10 ms and every record is delivered.
// For fernwild-roomd that is 99.9% of the records due at the send rate, the few the measured
// stretch's edges cut aside. The peer's harness counts on each load process's own stretch, and its
// clients of a process all send at once, so its edges blur its count by up to a percent even at two
// rooms: for the peer it is 99% of what its clients sent. Each search starts at --rooms, doubles
// while held (halves while not), then halves the gap between the most held and the fewest not held
// until it is within a tenth; at most 10 runs each, of --seconds (5 unless given) after --warmup,
// every one printed as it ends. Then both counts and their ratio. fernwild-roomd is tried at no
// more rooms than its nodes' connections fit (ENet's 4095 a node, less a few spare: 335 rooms).
//
// --smoke runs 2 rooms for a second and fails only when a server delivers nothing.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using fw::platform::ChildProcess;

constexpr int kPlayersPerRoom = 12;
constexpr int kSendRate = 10;
// ENet's limit on one host's connections, and the slots a node keeps beyond its bots'.
constexpr int kMostSlots = 4095;
constexpr int kSpareSlots = 64;

// What --held asks of a room count.
constexpr double kHeldP99Millis = 10;
constexpr double kEveryRecord = 0.999;
constexpr double kEveryRecordPeer = 0.99;
constexpr int kMostHeldRuns = 10;
constexpr double kHeldDefaultSeconds = 5;

std::int64_t micros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

struct Result {
    bool ok = false;
    double recordsPerSecond = 0;
    double duePerSecond = 0;  // what the bots' rooms should deliver at the send rate
    double p50 = 0, p99 = 0;  // ms
    double cpu = 0;           // cores, every server process of the run together
    std::vector<double> each;  // cores, per server process
    // Room-service runs: seconds until every bot was connected, every room made and every bot in
    // its room (the slowest bot process), and what was asked again on the way (all processes).
    double connectedSeconds = 0, createdSeconds = 0, joinedSeconds = 0;
    int createsAgain = 0, joinsAgain = 0, connectionsLost = 0;
    bool setupKnown = false;
    double perMillion() const { return recordsPerSecond > 0 ? cpu * 1e6 / recordsPerSecond : 0.0; }
    double delivered() const { return duePerSecond > 0 ? recordsPerSecond / duePerSecond : 0.0; }
};

std::string dirOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// A TCP port nothing listens on now (for the directory's Redis server).
int freeTcpPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/usr/sbin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return {};
}

// Runs the bots against servers already listening on `ports` (bot process i on ports[i % n]) and
// reads the servers' CPU over the stretch every bot process measures.
Result runBots(const std::vector<ChildProcess*>& servers, const std::vector<std::string>& ports, const std::string& bots,
               const std::string& mode, int rooms, int processes, double warmup, double seconds, double settle = 0) {
    Result result;
    // The servers' logs are read all along: a server whose pipe fills up would stop in its write.
    auto drainServers = [&] {
        for (auto* s : servers) s->readOutput();
    };
    auto waitForBot = [&](ChildProcess& b, const std::string& pattern, int ms, std::vector<std::string>* groups) {
        auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < deadline) {
            if (b.waitFor(pattern, 50, groups)) return true;
            if (int code = b.exitCode(1); b.pid() <= 0) {
                std::fprintf(stderr, "a bot process ended (%s %d) before it said '%s'\n", code < 0 ? "signal or" : "exit",
                             code, pattern.c_str());
                return false;
            }
            drainServers();
        }
        return false;
    };
    auto sleepUntil = [&](std::int64_t at) {
        for (std::int64_t now = micros(); now < at; now = micros()) {
            drainServers();
            std::this_thread::sleep_for(std::chrono::microseconds(std::min<std::int64_t>(20'000, at - now)));
        }
    };
    std::vector<std::unique_ptr<ChildProcess>> botProcesses;
    processes = std::clamp(processes, 1, rooms);
    int first = 0;
    for (int i = 0; i < processes; ++i) {
        int count = rooms / processes + (i < rooms % processes ? 1 : 0);
        botProcesses.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{
            bots, "--mode", mode, "--port", ports[static_cast<std::size_t>(i) % ports.size()], "--rooms", std::to_string(count),
            "--first-room", std::to_string(first), "--warmup", std::to_string(warmup), "--seconds", std::to_string(seconds),
            "--settle", std::to_string(settle), "--wait-for-go", "1"}));
        first += count;
    }
    // Every process streams from the same moment on, once all of them have their bots in the rooms.
    for (auto& b : botProcesses) {
        if (!waitForBot(*b, "\\bready\\b", 300'000, nullptr)) {
            std::fprintf(stderr, "bots did not get ready:\n%s\n", b->err.c_str());
            return result;
        }
    }
    for (auto& b : botProcesses) {
        std::vector<std::string> m;
        if (!b->waitFor("setup ([0-9.]+) ([0-9.]+) ([0-9.]+) ([0-9]+) ([0-9]+) ([0-9]+)", 1000, &m)) continue;
        result.setupKnown = true;
        result.connectedSeconds = std::max(result.connectedSeconds, std::stod(m[1]));
        result.createdSeconds = std::max(result.createdSeconds, std::stod(m[2]));
        result.joinedSeconds = std::max(result.joinedSeconds, std::stod(m[3]));
        result.createsAgain += std::stoi(m[4]);
        result.joinsAgain += std::stoi(m[5]);
        result.connectionsLost += std::stoi(m[6]);
    }
    for (auto& b : botProcesses) b->signal(SIGUSR1);
    std::int64_t from = 0, until = INT64_MAX;
    for (auto& b : botProcesses) {
        std::vector<std::string> m;
        if (!waitForBot(*b, "window ([0-9]+) ([0-9]+)", 180'000, &m)) {
            std::fprintf(stderr, "bots did not start measuring:\n%s\n", b->err.c_str());
            return result;
        }
        from = std::max<std::int64_t>(from, std::stoll(m[1]));
        until = std::min<std::int64_t>(until, std::stoll(m[2]));
    }
    if (until <= from)
        std::fprintf(stderr, "the bot processes' measured stretches do not overlap: no CPU figure (fewer bot processes?)\n");
    if (until > from) {
        sleepUntil(from);
        std::vector<double> cpuFrom;
        for (auto* s : servers) cpuFrom.push_back(s->cpuSeconds());
        sleepUntil(until);
        for (std::size_t i = 0; i < servers.size(); ++i) {
            result.each.push_back((servers[i]->cpuSeconds() - cpuFrom[i]) / (static_cast<double>(until - from) / 1e6));
            result.cpu += result.each.back();
        }
    }

    std::map<long, unsigned long long> histogram;
    unsigned long long records = 0;
    for (auto& b : botProcesses) {
        int status = -1;
        for (auto deadline = Clock::now() + std::chrono::seconds(120); status == -1 && Clock::now() < deadline;) {
            status = b->exitCode(50);
            drainServers();
        }
        if (status != 0) {
            std::fprintf(stderr, "a bot process failed:\n%s\n", b->err.c_str());
            return result;
        }
        if (b->out.find("records 0\n") != std::string::npos)
            std::fprintf(stderr, "a bot process received nothing:\n%s\n", b->err.substr(0, 2000).c_str());
        std::istringstream lines(b->out);
        std::string word;
        while (lines >> word) {
            if (word == "records") {
                unsigned long long n;
                lines >> n;
                records += n;
            } else if (word == "us") {
                long us;
                unsigned long long n;
                lines >> us >> n;
                histogram[us] += n;
            }
        }
    }
    auto percentile = [&](double p) {
        unsigned long long target = static_cast<unsigned long long>(p * static_cast<double>(records));
        unsigned long long seen = 0;
        for (auto& [us, n] : histogram) {
            seen += n;
            if (seen > target) return static_cast<double>(us) / 1000.0;
        }
        return 0.0;
    };
    result.ok = true;
    result.recordsPerSecond = static_cast<double>(records) / seconds;
    result.duePerSecond = rooms * kPlayersPerRoom * kSendRate * (kPlayersPerRoom - 1.0);
    result.p50 = percentile(0.50);
    result.p99 = percentile(0.99);
    return result;
}

constexpr int kBotProcesses = 16;
constexpr int kRoomsPerBotProcess = 50;

struct RoomdRun {
    int rooms = 0, nodes = 1, processes = 0;  // 0: as the rooms need
    double warmup = 3, seconds = 10;
    std::string flushMs, streamPhase, bots;
};

int botProcesses(const RoomdRun& r) {
    return r.processes > 0 ? r.processes : std::max(kBotProcesses, (r.rooms + kRoomsPerBotProcess - 1) / kRoomsPerBotProcess);
}

// fernwild-roomd alone, or N nodes on a Redis directory as scripts/cluster starts them.
Result runRoomd(const RoomdRun& r) {
    std::unique_ptr<ChildProcess> redis;
    std::vector<ChildProcess*> servers;
    std::string directory;
    if (r.nodes > 1) {
        std::string redisServer = findOnPath("redis-server");
        int port = freeTcpPort();
        if (redisServer.empty() || port == 0) {
            std::fprintf(stderr, "--nodes needs redis-server on the PATH (scripts/deps installs it)\n");
            return {};
        }
        redis = std::make_unique<ChildProcess>(std::vector<std::string>{
            redisServer, "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no",
            "--logfile", ""});
        // Redis writes its banner to standard output; ready once it accepts connections.
        bool ready = false;
        for (int i = 0; i < 500 && !ready; ++i) {
            redis->readOutput();
            ready = redis->out.find("Ready to accept connections") != std::string::npos;
            if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ready) {
            std::fprintf(stderr, "redis-server did not start:\n%s%s\n", redis->out.c_str(), redis->err.c_str());
            return {};
        }
        directory = "redis://127.0.0.1:" + std::to_string(port);
        servers.push_back(redis.get());
    }
    // Every bot is on this machine: one address. A node gets the ENet slots the run needs (every
    // bot may end up on it), as an operator sizes a node for its load.
    const int slots = std::min(kMostSlots, 2 * r.rooms * kPlayersPerRoom + kSpareSlots);
    std::vector<std::unique_ptr<ChildProcess>> nodes;
    std::vector<std::string> ports;
    for (int i = 0; i < r.nodes; ++i) {
        std::vector<std::string> args = {FW_ROOMD_PATH, "--port", "0", "--log-level", "warning", "--max-rooms",
                                         std::to_string(r.rooms + 10), "--connections-per-address", "4095",
                                         "--rooms-per-address", std::to_string(r.rooms + 10), "--max-connections",
                                         std::to_string(slots)};
        if (!r.flushMs.empty()) args.insert(args.end(), {"--flush-ms", r.flushMs});
        if (!r.streamPhase.empty()) args.insert(args.end(), {"--stream-phase", r.streamPhase});
        if (!directory.empty()) args.insert(args.end(), {"--directory", directory, "--node-id", "bench-" + std::to_string(i + 1)});
        nodes.push_back(std::make_unique<ChildProcess>(args));
        std::vector<std::string> m;
        if (!nodes.back()->waitFor("listening on 127\\.0\\.0\\.1:([0-9]+)", 10'000, &m)) {
            std::fprintf(stderr, "fernwild-roomd did not start:\n%s\n", nodes.back()->err.c_str());
            return {};
        }
        if (!directory.empty() && !nodes.back()->waitFor("in the directory at", 10'000)) {
            std::fprintf(stderr, "fernwild-roomd did not join the directory:\n%s\n", nodes.back()->err.c_str());
            return {};
        }
        ports.push_back(m[1]);
        servers.push_back(nodes.back().get());
    }
    // The nodes read each other at their first renewal.
    if (r.nodes > 1) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Bots wait a renewal and a half once connected, so that each node places rooms on what the others
    // hold now rather than on what they held before the bots came.
    Result result = runBots(servers, ports, r.bots, "room", r.rooms, std::max(botProcesses(r), r.nodes), r.warmup, r.seconds,
                            r.nodes > 1 ? 1.5 : 0);
    for (auto& n : nodes) {
        n->signal(SIGTERM);
        n->exitCode(10'000);
    }
    return result;
}

Result runRaw(const std::string& raw, const RoomdRun& r) {
    ChildProcess server({raw});
    std::vector<std::string> m;
    if (!server.started() || !server.waitFor("listening on 127\\.0\\.0\\.1:([0-9]+)", 10'000, &m)) {
        std::fprintf(stderr, "%s did not start:\n%s\n", raw.c_str(), server.err.c_str());
        return {};
    }
    return runBots({&server}, {m[1]}, r.bots, "raw", r.rooms, botProcesses(r), r.warmup, r.seconds);
}

// The peer relay's own harness: one JSON line with what it delivered, its CPU and its latency.
Result runPeer(const std::string& dir, int rooms, double seconds, int loadProcesses) {
    Result result;
    std::string python = findOnPath("python3");
    if (python.empty()) {
        std::fprintf(stderr, "the peer relay needs python3\n");
        return result;
    }
    ChildProcess peer({python, dir + "/run.py", std::to_string(rooms), std::to_string(kSendRate),
                       std::to_string(static_cast<int>(seconds)), std::to_string(loadProcesses)});
    int status = peer.exitCode(static_cast<int>((seconds + 600) * 1000));
    auto field = [&](const char* name) -> std::optional<double> {
        std::smatch m;
        if (!std::regex_search(peer.out, m, std::regex(std::string("\"") + name + "\"\\s*:\\s*([-0-9.eE+]+)"))) return std::nullopt;
        return std::stod(m[1]);
    };
    auto delivered = field("deliveredPerSec"), due = field("expectedPerSec"), cpu = field("relayCpuCores"),
         p50 = field("p50ms"), p99 = field("p99ms");
    if (status != 0 || !delivered || !cpu || !p99) {
        std::fprintf(stderr, "the peer relay did not report (exit %d):\n%s\n%s\n", status, peer.out.c_str(), peer.err.c_str());
        return result;
    }
    result.ok = true;
    result.recordsPerSecond = *delivered;
    result.duePerSecond = due.value_or(rooms * kPlayersPerRoom * kSendRate * (kPlayersPerRoom - 1.0));
    result.cpu = *cpu;
    result.p50 = p50.value_or(0);
    result.p99 = *p99;
    return result;
}

void printRow(const char* name, const Result& r) {
    std::printf("%-22s %12.0f %9.1f%% %9.2f %9.2f %10.2f %10.2f\n", name, r.recordsPerSecond, r.delivered() * 100, r.p50,
                r.p99, r.cpu, r.perMillion());
}

void printLoad(const char* when) {
    double load[3] = {0, 0, 0};
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = load[1] = load[2] = 0;
        std::fclose(f);
    }
    std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
    std::fflush(stdout);
}

struct HeldRooms {
    int held = 0;     // the most rooms held (0: not even the fewest tried)
    int notHeld = 0;  // the fewest rooms tried and not held (0: none)
    int most = 0;     // the most rooms the search would try
};

// The most rooms `run(rooms)` holds, from `from` up to `most` rooms, with at least `everyRecord` of
// the records delivered (see --held).
template <class Run>
HeldRooms findHeld(const char* name, int from, int most, double everyRecord, Run run) {
    HeldRooms found;
    found.most = most;
    int rooms = std::clamp(from, 1, most);
    for (int runs = 0; runs < kMostHeldRuns; ++runs) {
        Result r = run(rooms);
        bool yes = r.ok && r.p99 < kHeldP99Millis && r.delivered() >= everyRecord;
        if (r.ok)
            std::printf("%-16s %5d %12.0f %9.1f%% %9.2f %9.2f %10.2f %10.2f  %s\n", name, rooms, r.recordsPerSecond,
                        r.delivered() * 100, r.p50, r.p99, r.cpu, r.perMillion(), yes ? "held" : "not held");
        else
            std::printf("%-16s %5d  (the run did not report)  not held\n", name, rooms);
        std::fflush(stdout);
        if (yes) found.held = rooms;
        else found.notHeld = rooms;
        if (found.notHeld == 0) {
            if (rooms == most) break;
            rooms = std::min(most, 2 * rooms);
        } else if (found.held == 0) {
            if (rooms == 1) break;
            rooms /= 2;
        } else {
            if (found.notHeld - found.held <= std::max(1, found.held / 10)) break;
            rooms = (found.held + found.notHeld) / 2;
        }
    }
    return found;
}

std::string describeHeld(const HeldRooms& h) {
    std::string s = std::to_string(h.held);
    if (h.notHeld > 0) s += " (" + std::to_string(h.notHeld) + " not held)";
    else if (h.held == h.most) s += " (every count tried was held, up to the most the connections fit)";
    else s += " (every count tried was held)";
    return s;
}

constexpr const char* kUsage =
    "usage: fernwild-relay-bench [--rooms R] [--nodes N] [--seconds S] [--warmup S] [--bot-processes N]\n"
    "                            [--flush-ms MS] [--stream-phase on|off] [--no-raw] [--peer DIR]\n"
    "                            [--peer-load-processes N] [--held] [--smoke]\n";

}  // namespace

int main(int argc, char** argv) {
    RoomdRun r;
    r.rooms = 100;
    bool smoke = false, withRaw = true, heldMode = false, secondsGiven = false;
    std::string peerDir;
    int peerLoad = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        auto number = [&](int min) -> std::optional<int> {
            auto v = next();
            if (!v) return std::nullopt;
            try {
                int n = std::stoi(*v);
                if (n >= min) return n;
            } catch (const std::exception&) {
            }
            return std::nullopt;
        };
        std::optional<int> n;
        if (a == "--rooms" && (n = number(1))) r.rooms = *n;
        else if (a == "--nodes" && (n = number(1))) r.nodes = *n;
        else if (a == "--seconds" && (n = number(1))) r.seconds = *n, secondsGiven = true;
        else if (a == "--warmup" && (n = number(0))) r.warmup = *n;
        else if (a == "--bot-processes" && (n = number(1))) r.processes = *n;
        else if (a == "--peer-load-processes" && (n = number(1))) peerLoad = *n;
        else if (a == "--flush-ms" && i + 1 < argc) r.flushMs = argv[++i];
        else if (a == "--stream-phase" && i + 1 < argc) r.streamPhase = argv[++i];
        else if (a == "--peer" && i + 1 < argc) peerDir = argv[++i];
        else if (a == "--no-raw") withRaw = false;
        else if (a == "--held") heldMode = true;
        else if (a == "--smoke") smoke = true;
        else {
            std::fprintf(stderr, "fernwild-relay-bench: bad argument '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (!peerDir.empty() && access((peerDir + "/run.py").c_str(), R_OK) != 0) {
        std::fprintf(stderr, "fernwild-relay-bench: no run.py in '%s'\n%s", peerDir.c_str(), kUsage);
        return 2;
    }
    if (smoke) {
        r.rooms = 2;
        r.seconds = 1;
        r.warmup = 0.5;
        r.processes = 1;
    }
    std::string self(1024, '\0');
    ssize_t len = readlink("/proc/self/exe", self.data(), self.size());
    self.resize(len > 0 ? static_cast<std::size_t>(len) : 0);
    std::string here = dirOf(self);
    r.bots = here + "/fernwild-relay-bots";

    int peerProcesses = peerLoad > 0 ? peerLoad : std::min(r.processes > 0 ? r.processes : kBotProcesses, 8);
    if (heldMode && !smoke) {
        if (!secondsGiven) r.seconds = kHeldDefaultSeconds;
        const int most = r.nodes * ((kMostSlots - kSpareSlots) / kPlayersPerRoom);
        std::printf("relay benchmark, rooms held: %d bots a room on %d node%s, %d records/s per bot, p99 under %.0f ms "
                    "and every record delivered; from %d rooms, %.0f s measured after %.0f s, %s\n",
                    kPlayersPerRoom, r.nodes, r.nodes == 1 ? "" : "s", kSendRate, kHeldP99Millis, r.rooms, r.seconds,
                    r.warmup, (r.processes > 0 ? std::to_string(r.processes) + " bot processes"
                                     : std::string("16 bot processes (one for every 50 rooms past 800)"))
                        .c_str());
        printLoad("before");
        std::printf("%-16s %5s %12s %10s %9s %9s %10s %10s\n", "", "rooms", "records/s", "delivered", "p50 ms", "p99 ms",
                    "CPU cores", "CPU-s/M");
        std::string name = "fernwild-roomd" + (r.nodes > 1 ? " x" + std::to_string(r.nodes) : std::string());
        HeldRooms ours = findHeld(name.c_str(), r.rooms, most, kEveryRecord, [&](int rooms) {
            RoomdRun at = r;
            at.rooms = rooms;
            return runRoomd(at);
        });
        std::optional<HeldRooms> peer;
        if (!peerDir.empty())
            peer = findHeld("the peer relay", r.rooms, 100'000, kEveryRecordPeer,
                            [&](int rooms) { return runPeer(peerDir, rooms, r.seconds, peerProcesses); });
        std::printf("rooms held with p99 under %.0f ms and every record delivered:\n", kHeldP99Millis);
        std::printf("  %-16s %s\n", name.c_str(), describeHeld(ours).c_str());
        if (peer) {
            std::printf("  %-16s %s\n", "the peer relay", describeHeld(*peer).c_str());
            if (peer->held > 0)
                // Held up to the most its connections fit, fernwild-roomd might hold more: the ratio is
                // then at least this.
                std::printf("fernwild-roomd / the peer relay: rooms held %s%.1fx\n",
                            ours.notHeld == 0 && ours.held == ours.most ? "at least " : "",
                            static_cast<double>(ours.held) / peer->held);
            else
                std::printf("fernwild-roomd / the peer relay: rooms held - (the peer held not one room)\n");
        }
        printLoad("after");
        return 0;
    }

    std::printf("relay benchmark: %d rooms x %d bots on %d node%s, %d records/s per bot, %.0f s measured after %.0f s, "
                "%d bot processes\n",
                r.rooms, kPlayersPerRoom, r.nodes, r.nodes == 1 ? "" : "s", kSendRate, r.seconds, r.warmup, botProcesses(r));
    printLoad("before");
    Result ours = runRoomd(r);
    if (!ours.ok) return 1;
    std::optional<Result> bare, peer;
    if (withRaw) {
        bare = runRaw(here + "/fernwild-relay-raw", r);
        if (!bare->ok) return 1;
    }
    if (!peerDir.empty()) {
        peer = runPeer(peerDir, r.rooms, r.seconds, peerProcesses);
        if (!peer->ok) return 1;
    }

    std::printf("%-22s %12s %10s %9s %9s %10s %10s\n", "", "records/s", "delivered", "p50 ms", "p99 ms", "CPU cores",
                "CPU-s/M");
    std::string name = "fernwild-roomd" + (r.nodes > 1 ? " x" + std::to_string(r.nodes) : std::string());
    printRow(name.c_str(), ours);
    if (r.nodes > 1) {
        // The directory's Redis server first, then each node.
        std::printf("  CPU cores: directory %.3f, nodes", ours.each.empty() ? 0.0 : ours.each[0]);
        for (std::size_t i = 1; i < ours.each.size(); ++i) std::printf(" %.2f", ours.each[i]);
        std::printf("\n");
    }
    if (ours.setupKnown)
        std::printf("  setup: every bot connected %.1f s, every room made %.1f s, every bot in its room %.1f s; "
                    "creates asked again %d, joins asked again %d, connections lost %d\n",
                    ours.connectedSeconds, ours.createdSeconds, ours.joinedSeconds, ours.createsAgain, ours.joinsAgain,
                    ours.connectionsLost);
    if (bare) printRow("raw ENet", *bare);
    if (peer) printRow("the peer relay", *peer);
    std::printf("due at the send rate: %.0f records/s\n", ours.duePerSecond);
    if (bare)
        std::printf("raw ENet / fernwild-roomd: CPU-s/M %.2fx, p99 %+.2f ms\n",
                    ours.perMillion() > 0 ? bare->perMillion() / ours.perMillion() : 0.0, bare->p99 - ours.p99);
    if (peer)
        std::printf("the peer relay / fernwild-roomd: CPU-s/M %.2fx, p99 %.2fx, records/s %.3fx\n",
                    ours.perMillion() > 0 ? peer->perMillion() / ours.perMillion() : 0.0,
                    ours.p99 > 0 ? peer->p99 / ours.p99 : 0.0,
                    ours.recordsPerSecond > 0 ? peer->recordsPerSecond / ours.recordsPerSecond : 0.0);
    printLoad("after");
    if (smoke && (ours.recordsPerSecond <= 0 || (bare && bare->recordsPerSecond <= 0))) return 1;
    return 0;
}
