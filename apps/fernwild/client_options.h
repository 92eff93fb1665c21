#pragma once
// The command line of the terminal game.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/result.h"
#include "platform/services/application.h"

namespace fw::client {

struct ServerAddress {
    std::string host;
    std::uint16_t port = 0;
    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};

struct ClientOptions {
    std::string profile = "default";
    bool offline = false;
    std::optional<ServerAddress> server;  // none: the local room server, started when none answers
    // Further room servers of the same cluster (--server given again), tried in turn when the one
    // the game connects to does not answer.
    std::vector<ServerAddress> otherServers;
    std::optional<std::string> scene;     // none: the game's first scene
    platform::PlatformKind platform = platform::PlatformKind::Android;
    bool help = false;
};

extern const std::string_view kUsage;

// The options, or what is wrong with them (the caller prints it with the usage and exits 2).
platform::Result<ClientOptions> parseOptions(std::span<const std::string_view> args);
// "HOST:PORT" with a port of 1 to 65535.
platform::Result<ServerAddress> parseServerAddress(std::string_view text);

}  // namespace fw::client
