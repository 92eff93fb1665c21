#pragma once
// Other processes in tests, each started through an argument vector (never a shell):
// - runProgram: a program run to its end, its exit status and output read back;
// - ChildProcess: a program kept running (a server), its output read as it comes, signalled, and
//   killed when the test ends;
// - ForkedWorker: a copy of the test process doing some work and reporting through a pipe, killed in
//   the middle of it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/services/child_process.h"

extern char** environ;

namespace fw::testing {

struct ProgramRun {
    int status = -1;  // the exit code; -1 when it could not start or did not exit
    std::string out, err;
};

struct RunOptions {
    // The whole environment of the program; the test's own when not given.
    std::optional<std::vector<std::string>> environment;
    const char* stdinPath = "/dev/null";
    // Standard error goes with standard output into `out`.
    bool mergeOutput = false;
    // The program is looked up on PATH (a tool such as tmux) rather than given by its path.
    bool searchPath = false;
};

namespace detail {
inline std::string readAll(FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}
inline std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}
}  // namespace detail

// Runs `args` (the program first) to its end. The output goes to files rather than pipes: a program
// that starts a server of its own (tmux) leaves it holding the descriptors, and a pipe would never
// end.
inline ProgramRun runProgram(std::vector<std::string> args, RunOptions options = {}) {
    ProgramRun run;
    FILE* out = std::tmpfile();
    FILE* err = options.mergeOutput ? out : std::tmpfile();
    if (!out || !err) {
        if (out) std::fclose(out);
        if (err && err != out) std::fclose(err);
        return run;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, options.stdinPath, O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, fileno(out), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, fileno(err), STDERR_FILENO);
    std::vector<char*> argv = detail::pointers(args);
    std::vector<std::string> environment = options.environment.value_or(std::vector<std::string>{});
    std::vector<char*> envp = detail::pointers(environment);
    char** env = options.environment ? envp.data() : environ;
    pid_t pid = 0;
    const int started = options.searchPath ? posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), env)
                                           : posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&files);
    if (started == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = detail::readAll(out);
        if (err != out) run.err = detail::readAll(err);
    }
    std::fclose(out);
    if (err != out) std::fclose(err);
    return run;
}

// A program kept running while the test talks to it, its standard output and error read back as
// they come; killed when the test ends.
class ChildProcess : public platform::ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> args) : platform::ChildProcess(args) {
        EXPECT_TRUE(started()) << "could not start " << (args.empty() ? std::string("nothing") : args[0]);
    }
};

// A copy of the test process that runs `work`, which writes its reports to the descriptor it is
// given; it ends with the work, or when the test kills it.
class ForkedWorker {
public:
    explicit ForkedWorker(const std::function<void(int report)>& work) {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        pid_ = fork();
        EXPECT_GE(pid_, 0);
        if (pid_ == 0) {
            close(ends[0]);
            work(ends[1]);
            _exit(0);
        }
        close(ends[1]);
        reports_ = ends[0];
    }
    ~ForkedWorker() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (reports_ >= 0) close(reports_);
    }
    ForkedWorker(const ForkedWorker&) = delete;
    ForkedWorker& operator=(const ForkedWorker&) = delete;

    // Where the worker's reports arrive; a read waits for the next one and ends once it is gone.
    int reports() const { return reports_; }
    // Kills the worker with SIGKILL and returns its wait status (-1 when it could not be waited for).
    int kill9() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGKILL);
        int status = 0;
        const pid_t waited = waitpid(pid_, &status, 0);
        pid_ = -1;
        return waited > 0 ? status : -1;
    }

private:
    pid_t pid_ = -1;
    int reports_ = -1;
};

}  // namespace fw::testing
