#pragma once
// ChildProcess: another program kept running beside this one (a server, a bot process), started
// through an argument vector (never a shell), its standard output and error read back as they
// come, signalled, measured, and killed when the object goes. The tests and the benchmarks that
// start servers share it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fw::platform {

class ChildProcess {
public:
    // Starts `args` (the program's path first). started() tells whether it did.
    explicit ChildProcess(std::vector<std::string> args) {
        int outPipe[2], errPipe[2];
        if (pipe(outPipe) != 0) return;
        if (pipe(errPipe) != 0) {
            ::close(outPipe[0]);
            ::close(outPipe[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
        posix_spawn_file_actions_addclose(&actions, outPipe[0]);
        posix_spawn_file_actions_addclose(&actions, errPipe[0]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (args.empty() || posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        out_ = outPipe[0];
        err_ = errPipe[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
        fcntl(err_, F_SETFL, O_NONBLOCK);
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Reads what the process writes, waiting up to `ms` for `pattern` to show in its error output.
    // The pattern's groups, when asked for, come back in `groups` (the whole match first).
    bool waitFor(const std::string& pattern, int ms = 5000, std::vector<std::string>* groups = nullptr) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::regex re(pattern);
        while (std::chrono::steady_clock::now() < deadline) {
            drain();
            std::smatch m;
            if (std::regex_search(err, m, re)) {
                if (groups) groups->assign(m.begin(), m.end());
                return true;
            }
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            poll(fds, 2, 10);
        }
        return false;
    }
    // The exit code, waiting up to `ms` while reading what it writes (-1 if it did not end, or a
    // signal ended it).
    int exitCode(int ms = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped(status);
                return exit_;
            }
            drain();
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            poll(fds, 2, 5);
        }
        return pid_ > 0 ? -1 : exit_;
    }
    void signal(int s) {
        if (pid_ > 0) kill(pid_, s);
    }
    // How the process ended, without waiting: "exited with 0", "ended by signal 1 (Hangup)", or
    // empty while it runs.
    std::string howItEnded() {
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) reaped(status);
        return ended_;
    }

    // The resident memory of the process in kB (VmRSS), 0 when it cannot be read.
    long residentKb() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
        return 0;
    }
    // The user and system CPU seconds it has used so far, 0 when they cannot be read.
    double cpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string s;
        std::getline(stat, s);
        auto close = s.rfind(')');
        if (close == std::string::npos || close + 2 > s.size()) return 0;
        std::istringstream rest(s.substr(close + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stod(field);
            if (i == 15) stime = std::stod(field);
        }
        return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    // What the process wrote so far, read without waiting.
    void readOutput() { drain(); }

    std::string out, err;

private:
    void reaped(int status) {
        pid_ = -1;
        drain();
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (WIFEXITED(status)) ended_ = "exited with " + std::to_string(WEXITSTATUS(status));
        else if (WIFSIGNALED(status)) ended_ = "ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
        else ended_ = "ended";
    }
    void drain() {
        char buf[65536];
        ssize_t n;
        while (out_ >= 0 && (n = read(out_, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        while (err_ >= 0 && (n = read(err_, buf, sizeof buf)) > 0) err.append(buf, static_cast<std::size_t>(n));
    }
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    int exit_ = -1;
    std::string ended_;
};

}  // namespace fw::platform
