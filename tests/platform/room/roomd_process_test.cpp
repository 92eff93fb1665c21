// fernwild-roomd as a process: its flags, its log, and a clean stop on SIGTERM.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "platform/room/net_room_client.h"

extern char** environ;

namespace fw::platform {
namespace {

// A child process with its standard output and error read back.
class Daemon {
public:
    explicit Daemon(std::vector<std::string> args) {
        int outPipe[2], errPipe[2];
        EXPECT_EQ(pipe(outPipe), 0);
        EXPECT_EQ(pipe(errPipe), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
        posix_spawn_file_actions_addclose(&actions, outPipe[0]);
        posix_spawn_file_actions_addclose(&actions, errPipe[0]);
        args.insert(args.begin(), FW_ROOMD_PATH);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, FW_ROOMD_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(outPipe[1]);
        close(errPipe[1]);
        out_ = outPipe[0];
        err_ = errPipe[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
        fcntl(err_, F_SETFL, O_NONBLOCK);
    }
    ~Daemon() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        close(err_);
    }

    // Reads what the process wrote, waiting up to `ms` for `pattern` to show in its error output.
    bool waitFor(const std::string& pattern, int ms = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::regex re(pattern);
        while (std::chrono::steady_clock::now() < deadline) {
            drain();
            if (std::regex_search(err, re)) return true;
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            poll(fds, 2, 10);
        }
        return false;
    }
    // The exit code, waiting up to `ms` (-1 if it did not end).
    int exitCode(int ms = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                drain();
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            drain();
            usleep(2000);
        }
        return -1;
    }
    void signal(int s) { kill(pid_, s); }

    std::string out, err;

private:
    void drain() {
        char buf[4096];
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        while ((n = read(err_, buf, sizeof buf)) > 0) err.append(buf, static_cast<std::size_t>(n));
    }
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
};

TEST(Roomd, BadFlagsExitWithTwoAndTheUsage) {
    std::vector<std::vector<std::string>> cases{
        {"--bogus"}, {"--port", "abc"}, {"--port", "70000"}, {"--port"}, {"--max-rooms", "0"},
        {"--log-level", "loud"}, {"--bind="}, {"stray"},
    };
    for (auto& args : cases) {
        SCOPED_TRACE(args[0]);
        Daemon d(args);
        EXPECT_EQ(d.exitCode(), 2);
        EXPECT_THAT(d.err, ::testing::HasSubstr("usage: fernwild-roomd"));
    }
}

TEST(Roomd, HelpPrintsTheUsageAndExitsCleanly) {
    Daemon d({"--help"});
    EXPECT_EQ(d.exitCode(), 0);
    EXPECT_THAT(d.out, ::testing::HasSubstr("--max-rooms N"));
}

TEST(Roomd, ServesClientsLogsThemAndStopsOnSigterm) {
    Daemon d({"--port", "0", "--log-level", "info"});
    ASSERT_TRUE(d.waitFor("listening on 127\\.0\\.0\\.1:[0-9]+"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(d.err, m, std::regex("127\\.0\\.0\\.1:([0-9]+)")));
    auto port = static_cast<std::uint16_t>(std::stoi(m[1]));

    NetRoomClient client(NetClientOptions{"127.0.0.1", port, 2000});
    bool joined = false;
    auto c = client.joinedRoom().connect([&] { joined = true; });
    auto lobby = client.joinedLobby().connect([&] { client.createRoom("Daemon DINO", {}); });
    client.connect("v1.0", "000000000001Rex");
    for (int i = 0; i < 500 && !joined; ++i) {
        client.service(2);
        client.dispatch();
    }
    ASSERT_TRUE(joined);
    EXPECT_TRUE(d.waitFor("#1 '000000000001Rex' connected"));
    EXPECT_TRUE(d.waitFor("room 'Daemon DINO' created"));

    d.signal(SIGTERM);
    EXPECT_EQ(d.exitCode(), 0);
    EXPECT_THAT(d.err, ::testing::HasSubstr("stopping on SIGTERM with 1 connections and 1 rooms"));
    EXPECT_THAT(d.err, ::testing::HasSubstr("stopped"));
}

TEST(Roomd, WarningLevelKeepsTheConnectionLinesOut) {
    Daemon d({"--port=0", "--log-level=warning"});
    ASSERT_TRUE(d.waitFor("listening on 127\\.0\\.0\\.1:[0-9]+"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(d.err, m, std::regex("127\\.0\\.0\\.1:([0-9]+)")));
    NetRoomClient client(NetClientOptions{"127.0.0.1", static_cast<std::uint16_t>(std::stoi(m[1])), 2000});
    bool lobby = false;
    auto c = client.joinedLobby().connect([&] { lobby = true; });
    client.connect("v1.0", "000000000001Rex");
    for (int i = 0; i < 500 && !lobby; ++i) {
        client.service(2);
        client.dispatch();
    }
    ASSERT_TRUE(lobby);
    d.signal(SIGINT);
    EXPECT_EQ(d.exitCode(), 0);
    EXPECT_THAT(d.err, ::testing::HasSubstr("stopping on SIGINT with 1 connections"));
    EXPECT_THAT(d.err, ::testing::Not(::testing::HasSubstr("connected")));
}

}  // namespace
}  // namespace fw::platform
