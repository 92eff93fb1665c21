// fernwild-relay-bench: the relay benchmark, whole processes on loopback. Runs fernwild-roomd with R
// rooms of 12 bots each streaming at the game's send rate, then the bare ENet fan-out
// (fernwild-relay-raw) with the same bots doing the same work, and reports for each: records
// delivered per second, the delay from a record's sampling to its delivery (p50, p99), and the
// server's CPU; then the ratio of the two.
//
//   fernwild-relay-bench [--rooms R] [--seconds S] [--warmup S] [--bot-processes N] [--flush-ms MS] [--smoke]
//
// --flush-ms is fernwild-roomd's flush window (its own default when not given). CPU-s/M is the
// server's CPU-seconds per million records delivered.
//
// --smoke runs 2 rooms for a second and fails only when a server delivers nothing.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t micros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

class Process {
public:
    explicit Process(std::vector<std::string> args) {
        int outPipe[2], errPipe[2];
        if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
        posix_spawn_file_actions_addclose(&actions, outPipe[0]);
        posix_spawn_file_actions_addclose(&actions, errPipe[0]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(outPipe[1]);
        close(errPipe[1]);
        out_ = outPipe[0];
        err_ = errPipe[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
        fcntl(err_, F_SETFL, O_NONBLOCK);
    }
    ~Process() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        close(err_);
    }
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    void drain() {
        char buf[65536];
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        while ((n = read(err_, buf, sizeof buf)) > 0) err.append(buf, static_cast<std::size_t>(n));
    }
    bool waitForErr(const std::regex& re, std::smatch& m, double seconds) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            drain();
            if (std::regex_search(err, m, re)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    int wait(double seconds) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            drain();
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                drain();
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    // User and system CPU seconds so far.
    double cpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string s;
        std::getline(stat, s);
        auto close = s.rfind(')');
        if (close == std::string::npos) return 0;
        std::istringstream rest(s.substr(close + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stod(field);
            if (i == 15) stime = std::stod(field);
        }
        return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    std::string out, err;

private:
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
};

struct Result {
    bool ok = false;
    double recordsPerSecond = 0;
    double sentPerSecond = 0;
    double p50 = 0, p99 = 0;  // ms
    double cpu = 0;           // share of one core
};

std::string dirOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

Result run(const std::vector<std::string>& serverArgs, const std::string& bots, const std::string& mode, int rooms,
           int processes, double warmup, double seconds) {
    Result result;
    Process server(serverArgs);
    std::smatch m;
    if (!server.started() || !server.waitForErr(std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"), m, 10)) {
        std::fprintf(stderr, "%s did not start:\n%s\n", serverArgs[0].c_str(), server.err.c_str());
        return result;
    }
    std::string port = m[1];

    std::vector<std::unique_ptr<Process>> botProcesses;
    processes = std::clamp(processes, 1, rooms);
    int first = 0;
    for (int i = 0; i < processes; ++i) {
        int count = rooms / processes + (i < rooms % processes ? 1 : 0);
        botProcesses.push_back(std::make_unique<Process>(std::vector<std::string>{
            bots, "--mode", mode, "--port", port, "--rooms", std::to_string(count), "--first-room", std::to_string(first),
            "--warmup", std::to_string(warmup), "--seconds", std::to_string(seconds)}));
        first += count;
    }
    // The server's CPU is read over the stretch every bot process measures.
    std::int64_t from = 0, until = INT64_MAX;
    for (auto& b : botProcesses) {
        if (!b->waitForErr(std::regex("window ([0-9]+) ([0-9]+)"), m, 120)) {
            std::fprintf(stderr, "bots did not start measuring:\n%s\n", b->err.c_str());
            return result;
        }
        from = std::max<std::int64_t>(from, std::stoll(m[1]));
        until = std::min<std::int64_t>(until, std::stoll(m[2]));
    }
    double cpuFrom = 0, cpuUntil = 0;
    if (until > from) {
        std::this_thread::sleep_for(std::chrono::microseconds(std::max<std::int64_t>(0, from - micros())));
        cpuFrom = server.cpuSeconds();
        std::this_thread::sleep_for(std::chrono::microseconds(std::max<std::int64_t>(0, until - micros())));
        cpuUntil = server.cpuSeconds();
        result.cpu = (cpuUntil - cpuFrom) / (static_cast<double>(until - from) / 1e6);
    }

    std::map<long, unsigned long long> histogram;
    unsigned long long records = 0, sent = 0;
    for (auto& b : botProcesses) {
        if (b->wait(120) != 0) {
            std::fprintf(stderr, "a bot process failed:\n%s\n", b->err.c_str());
            return result;
        }
        std::istringstream lines(b->out);
        std::string word;
        while (lines >> word) {
            if (word == "records") {
                unsigned long long n;
                lines >> n;
                records += n;
            } else if (word == "sent") {
                unsigned long long n;
                lines >> n;
                sent += n;
            } else if (word == "us") {
                long us;
                unsigned long long n;
                lines >> us >> n;
                histogram[us] += n;
            }
        }
    }
    kill(server.pid(), SIGTERM);
    server.wait(10);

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
    result.sentPerSecond = static_cast<double>(sent) / (warmup + seconds);
    result.p50 = percentile(0.50);
    result.p99 = percentile(0.99);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    int rooms = 100, processes = 16;
    double seconds = 10, warmup = 3;
    bool smoke = false;
    std::string flushMs;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string("0"); };
        if (a == "--rooms") rooms = std::stoi(next());
        else if (a == "--seconds") seconds = std::stod(next());
        else if (a == "--warmup") warmup = std::stod(next());
        else if (a == "--bot-processes") processes = std::stoi(next());
        else if (a == "--flush-ms") flushMs = next();
        else if (a == "--smoke") smoke = true;
        else {
            std::fprintf(stderr, "usage: fernwild-relay-bench [--rooms R] [--seconds S] [--warmup S] [--bot-processes N] [--flush-ms MS] [--smoke]\n");
            return 2;
        }
    }
    if (smoke) {
        rooms = 2;
        seconds = 1;
        warmup = 0.5;
        processes = 1;
    }
    std::string self(1024, '\0');
    ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
    self.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    std::string here = dirOf(self);
    std::string bots = here + "/fernwild-relay-bots";
    std::string raw = here + "/fernwild-relay-raw";

    std::printf("relay benchmark: %d rooms x 12 bots, %d records/s per bot, %.0f s measured after %.0f s, %d bot processes\n",
                rooms, 10, seconds, warmup, processes);
    std::fflush(stdout);
    // Every bot is on this machine: one address.
    std::vector<std::string> roomd = {FW_ROOMD_PATH, "--port", "0", "--log-level", "warning", "--max-rooms",
                                      std::to_string(rooms + 10), "--connections-per-address", "4095",
                                      "--rooms-per-address", std::to_string(rooms + 10)};
    if (!flushMs.empty()) {
        roomd.push_back("--flush-ms");
        roomd.push_back(flushMs);
    }
    Result ours = run(roomd,
                      bots, "room", rooms, processes, warmup, seconds);
    Result bare = run({raw}, bots, "raw", rooms, processes, warmup, seconds);
    if (!ours.ok || !bare.ok) return 1;

    double expected = rooms * 12.0 * 10.0 * 11.0;
    auto perMillion = [](const Result& r) { return r.recordsPerSecond > 0 ? r.cpu * 1e6 / r.recordsPerSecond : 0.0; };
    std::printf("%-16s %14s %10s %10s %12s %10s\n", "", "records/s", "p50 ms", "p99 ms", "server CPU", "CPU-s/M");
    std::printf("%-16s %14.0f %10.2f %10.2f %11.0f%% %10.2f\n", "fernwild-roomd", ours.recordsPerSecond, ours.p50, ours.p99,
                ours.cpu * 100, perMillion(ours));
    std::printf("%-16s %14.0f %10.2f %10.2f %11.0f%% %10.2f\n", "raw ENet", bare.recordsPerSecond, bare.p50, bare.p99,
                bare.cpu * 100, perMillion(bare));
    std::printf("expected records/s at the send rate: %.0f (records sampled/s: roomd %.0f, raw %.0f)\n", expected,
                ours.sentPerSecond, bare.sentPerSecond);
    std::printf("fernwild-roomd / raw ENet records/s: %.3f\n", bare.recordsPerSecond > 0 ? ours.recordsPerSecond / bare.recordsPerSecond : 0.0);
    std::printf("added over raw ENet: p50 %+.2f ms, p99 %+.2f ms\n", ours.p50 - bare.p50, ours.p99 - bare.p99);
    if (smoke && (ours.recordsPerSecond <= 0 || bare.recordsPerSecond <= 0)) return 1;
    return 0;
}
