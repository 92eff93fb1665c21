#pragma once
// A program running in a real terminal (a detached tmux session), played with keys and read from
// the screen, as a player at a terminal would. Every tmux call goes through an argument vector.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/processes.h"

namespace fw::client::testing {

using fw::testing::ProgramRun;

// Runs a program to its end with the given standard input, returning its status and its output
// (standard output and error together, as a terminal shows them).
inline ProgramRun runProgram(std::vector<std::string> args, const char* stdinPath = "/dev/null") {
    fw::testing::RunOptions options;
    options.stdinPath = stdinPath;
    options.mergeOutput = true;
    options.searchPath = true;
    return fw::testing::runProgram(std::move(args), options);
}

inline bool tmuxAvailable() { return runProgram({"tmux", "-V"}).status == 0; }

class TerminalSession {
public:
    // Starts `command` in a terminal of the given size. `socket` is a path for the session's own
    // tmux server, so sessions never meet another tmux.
    TerminalSession(std::filesystem::path socket, std::vector<std::string> command, int columns = 100, int rows = 30)
        : socket_(std::move(socket)), statusFile_(socket_.string() + ".status") {
        std::vector<std::string> args = {"new-session", "-d", "-s", "game", "-x", std::to_string(columns),
                                         "-y", std::to_string(rows)};
        // A shell waits for the program and writes down its exit status: tmux does not always learn
        // it. The program's arguments reach it as "$@", never as shell text.
        for (auto part : {"sh", "-c", "\"$@\"; echo $? > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"; sleep 600"})
            args.push_back(part);
        args.push_back(statusFile_.string());
        args.insert(args.end(), command.begin(), command.end());
        started_ = tmux(args).status == 0;
    }
    ~TerminalSession() { tmux({"kill-server"}); }
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool started() const { return started_; }

    // tmux key names: "C-c", "Escape", "Up", "Enter", or plain characters.
    void press(const std::string& key) { tmux({"send-keys", "-t", "game", key}); }
    void type(const std::string& text) { tmux({"send-keys", "-t", "game", "-l", text}); }
    void resize(int columns, int rows) {
        tmux({"resize-window", "-t", "game", "-x", std::to_string(columns), "-y", std::to_string(rows)});
    }
    std::string screen() { return tmux({"capture-pane", "-p", "-t", "game"}).out; }

    // Waits until the screen shows (or, with `shown` false, no longer shows) the text.
    bool waitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10),
                 bool shown = true) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        do {
            if ((screen().find(text) != std::string::npos) == shown) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }
    bool waitUntilGone(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return waitFor(text, timeout, false);
    }

    // The program's exit status once it has ended, or nothing if it is still running at the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        do {
            std::FILE* f = std::fopen(statusFile_.c_str(), "r");
            if (f) {
                int status = -1;
                const bool read = std::fscanf(f, "%d", &status) == 1;
                std::fclose(f);
                if (read) return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < until);
        return std::nullopt;
    }

private:
    ProgramRun tmux(std::vector<std::string> args) {
        args.insert(args.begin(), {"tmux", "-S", socket_.string(), "-f", "/dev/null"});
        return runProgram(std::move(args));
    }

    std::filesystem::path socket_;
    std::filesystem::path statusFile_;
    bool started_ = false;
};

}  // namespace fw::client::testing
