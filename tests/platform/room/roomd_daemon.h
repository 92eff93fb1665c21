#pragma once
// fernwild-roomd as a child process for tests: started with arguments, its output read back, its
// port and memory read, signalled, and killed when the test ends.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace fw::platform {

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
    pid_t pid() const { return pid_; }

    // The port from the "listening on" line, once it is written.
    std::optional<std::uint16_t> port(int ms = 5000) {
        if (!waitFor("listening on [0-9.]+:[0-9]+", ms)) return std::nullopt;
        std::smatch m;
        std::regex_search(err, m, std::regex("listening on [0-9.]+:([0-9]+)"));
        return static_cast<std::uint16_t>(std::stoi(m[1]));
    }
    // The resident memory of the process in kB (VmRSS), 0 when it cannot be read.
    long residentKb() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
        return 0;
    }
    // What the process wrote so far, read without waiting.
    void readOutput() { drain(); }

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

}  // namespace fw::platform
