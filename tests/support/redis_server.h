#pragma once
// A redis-server of a test's own, for the tests of rooms across several servers: started on a free
// loopback port in a temporary folder, saving nothing, killed when the test ends. Where it cannot
// start, START_REDIS_OR_SKIP skips the test and says why. Tests that use it link fw_room_redis.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/room/redis_room_directory.h"
#include "support/free_port.h"

extern char** environ;

namespace fw::platform::testing {

using fw::testing::freePort;

// Starts `program` (looked up on PATH) with `args`, its output appended to `logFile`; -1 when it
// cannot start.
inline pid_t spawnLogged(const std::string& program, std::vector<std::string> args, const std::string& logFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline void stopProcess(pid_t& pid, int signal) {
    if (pid <= 0) return;
    kill(pid, signal);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Repeats `step` until `done` holds; gives up after a bound far above what any machine needs
// (a lost connection is noticed after the client's 2 s timeout, a dead node after its 4 s).
inline bool until(const std::function<bool()>& done, const std::function<void()>& step) {
    using namespace std::chrono_literals;
    auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < giveUp) {
        if (done()) return true;
        step();
    }
    return done();
}

class RedisProcess {
public:
    RedisProcess() {
        char dir[] = "/tmp/fw-cluster-XXXXXX";
        if (mkdtemp(dir)) dir_ = dir;
        port_ = freePort(SOCK_STREAM);
    }
    ~RedisProcess() {
        stopProcess(pid_, SIGKILL);
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    // Starts the server and waits until it answers; the reason when it does not.
    std::optional<std::string> start() {
        using namespace std::chrono_literals;
        if (dir_.empty()) return "no temporary folder";
        pid_ = spawnLogged("redis-server", {"--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                                            "--appendonly", "no", "--dir", dir_},
                           dir_ + "/redis.log");
        if (pid_ <= 0) return "redis-server is not installed (scripts/deps installs it)";
        std::string last;
        for (int i = 0; i < 500; ++i) {
            auto d = RedisRoomDirectory::connect({"127.0.0.1", port_}, 200ms);
            if (d) return std::nullopt;
            last = d.error();
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return "redis-server exited at once";
            }
            std::this_thread::sleep_for(10ms);
        }
        return "redis-server did not answer: " + last;
    }
    void kill() { stopProcess(pid_, SIGKILL); }
    HostPort address() const { return {"127.0.0.1", port_}; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    const std::string& dir() const { return dir_; }
    std::unique_ptr<RedisRoomDirectory> connect() const {
        auto d = RedisRoomDirectory::connect(address());
        EXPECT_TRUE(d.ok()) << (d.ok() ? "" : d.error());
        return d.ok() ? std::move(d.value()) : nullptr;
    }

private:
    std::string dir_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace fw::platform::testing

#define START_REDIS_OR_SKIP(redis)                                                          \
    do {                                                                                     \
        if (auto why = (redis).start()) GTEST_SKIP() << "cluster tests skipped: " << *why;  \
    } while (0)
