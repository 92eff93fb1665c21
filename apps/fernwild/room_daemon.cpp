/*
 * Finds, launches, probes and stops a room server run as a child process. The program path found
 * here can be handed to start, which spawns it and then alternates between checking that the child
 * still lives and probing its address over ENet. The resulting object owns the child's pid, so
 * destroying it, even on start's own timeout path, ends the process and reaps it.
 */
#include "fernwild/room_daemon.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <enet/enet.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/room/net_transport.h"
#include "platform/room/room_protocol.h"

extern char** environ;

namespace fw::client {

// Makes a real ENet connection from a throwaway client host with one peer slot. Failed setup or
// name lookup counts as no answer, and so does running out of time.
bool roomServerAnswers(const ServerAddress& address, std::chrono::milliseconds timeout) {
    if (!platform::net::initialiseEnet()) return false;
    auto host = platform::net::resolveHost(address.host);
    if (!host) return false;
    ENetHost* probe = enet_host_create(nullptr, 1, platform::wire::kChannelCount, 0, 0);
    if (!probe) return false;
    ENetAddress to{};
    to.host = *host;
    to.port = address.port;
    ENetPeer* peer = enet_host_connect(probe, &to, platform::wire::kChannelCount, 0);
    bool answered = false;
    if (peer) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        ENetEvent event;
        while (!answered && std::chrono::steady_clock::now() < deadline) {
            // Waits at most 20 ms per turn, so the deadline is overrun only slightly. Events other
            // than a connect are ignored.
            if (enet_host_service(probe, &event, 20) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) answered = true;
        }
        // Tells the server at once that the probe is leaving, so it need not hold the peer until a
        // timeout.
        enet_peer_disconnect_now(peer, 0);
        enet_host_flush(probe);
    }
    enet_host_destroy(probe);
    return answered;
}

std::optional<std::filesystem::path> findRoomServerProgram() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // build/<preset>/apps/fernwild/fernwild -> build/<preset>/apps/fernwild-roomd/fernwild-roomd
        for (auto candidate : {self.parent_path().parent_path() / "fernwild-roomd" / "fernwild-roomd",
                               self.parent_path() / "fernwild-roomd"})
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    // Splits PATH at its colons. Empty and relative entries are skipped, so the current folder
    // never decides what runs: "/usr/bin::bin" tries only /usr/bin.
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest = path;
        while (!rest.empty()) {
            auto colon = rest.find(':');
            std::filesystem::path dir(std::string(rest.substr(0, colon)));
            auto candidate = dir / "fernwild-roomd";
            if (dir.is_absolute() && access(candidate.c_str(), X_OK) == 0) return candidate;
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return std::nullopt;
}

platform::Result<std::unique_ptr<RoomDaemon>> RoomDaemon::start(const std::filesystem::path& program,
                                                                const ServerAddress& address,
                                                                const std::filesystem::path& logFile) {
    // Arguments go to the program as they are: no shell ever sees them.
    std::vector<std::string> args = {program.string(), "--bind", address.host, "--port", std::to_string(address.port)};
    // These pointers refer into the strings of args, which must stay unchanged until the spawn.
    // The null ends the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The log's folder may not be there yet: a new player's profile folder, where the client puts
    // it, is made when the profile opens, after the server has started.
    std::error_code madeFolder;
    // A bare file name has no parent, and creating an empty path would fail. A folder that already
    // exists is no error.
    if (logFile.has_parent_path()) std::filesystem::create_directories(logFile.parent_path(), madeFolder);
    if (madeFolder) return platform::fail("cannot make the folder of " + logFile.string() + ": " + madeFolder.message());

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the open of standard output, so that both streams share the log.
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    // The server must not stop when the player presses Ctrl-C in the game's terminal.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 means a new group led by the child, outside the terminal's foreground group.
    posix_spawnattr_setpgroup(&attributes, 0);
    // The client blocks its stop signals to read them itself; the server starts with none blocked.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags the group and mask set above would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    int err = posix_spawn(&pid, program.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number rather than setting errno.
    if (err != 0) return platform::fail("cannot start " + program.string() + ": " + std::strerror(err));

    // From here each early return destroys the daemon and so stops the child.
    std::unique_ptr<RoomDaemon> daemon(new RoomDaemon(pid));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Checked before each probe, so a server that exits early is reported without waiting out
        // the three seconds.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // The child is already reaped and its pid may be reused, so the destructor must not
            // signal it.
            daemon->pid_ = 0;
            return platform::fail(program.string() + " stopped at once (see " + logFile.string() + ")");
        }
        if (roomServerAnswers(address, std::chrono::milliseconds(200))) return daemon;
    }
    return platform::fail(program.string() + " did not answer on " + address.host + ":" +
                          std::to_string(address.port) + " (see " + logFile.string() + ")");
}

RoomDaemon::~RoomDaemon() {
    // Also keeps kill from getting 0, which would signal the client's own process group.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // 100 polls of 20 ms make the two seconds; a successful waitpid also reaps the child.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    // SIGKILL cannot be caught, so this blocking wait just collects the exit and leaves no zombie.
    waitpid(pid_, nullptr, 0);
}

}  // namespace fw::client
