#pragma once
// The room server a session plays on when none is given: a fernwild-roomd on this machine, started
// by the client when none answers and stopped when the client ends.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "fernwild/client_options.h"
#include "platform/engine/result.h"

namespace fw::client {

// The port fernwild-roomd listens on by default.
inline constexpr std::uint16_t kDefaultRoomPort = 40700;

// Whether a room server accepts a connection at the address within the time.
bool roomServerAnswers(const ServerAddress& address, std::chrono::milliseconds timeout);

// fernwild-roomd next to this program (as the build lays it out), else on the PATH.
std::optional<std::filesystem::path> findRoomServerProgram();

class RoomDaemon {
public:
    // Starts the program on the address (its log goes to `logFile`) and waits until it answers.
    static platform::Result<std::unique_ptr<RoomDaemon>> start(const std::filesystem::path& program,
                                                               const ServerAddress& address,
                                                               const std::filesystem::path& logFile);
    // Stops the server: asks it to stop, and ends it when it does not within two seconds.
    ~RoomDaemon();
    RoomDaemon(const RoomDaemon&) = delete;
    RoomDaemon& operator=(const RoomDaemon&) = delete;

    pid_t pid() const { return pid_; }

private:
    explicit RoomDaemon(pid_t pid) : pid_(pid) {}
    pid_t pid_;
};

}  // namespace fw::client
