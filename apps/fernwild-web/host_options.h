#pragma once
// The command line of the web host.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fernwild/client_options.h"
#include "platform/engine/result.h"

namespace fw::web {

struct HostOptions {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 8080;
    std::optional<client::ServerAddress> server;  // none: the local room server, started when none answers
    // Further room servers of the same cluster (--server given again), tried in turn when the one a
    // game connects to does not answer.
    std::vector<client::ServerAddress> otherServers;
    bool offline = false;
    int maxDevices = 16;
    double idleSeconds = 300;
    std::filesystem::path page;  // empty: the page this program was built with
    // Names this host is reached by besides its addresses and "localhost" (--name, given again for
    // each): a host on a network that children open by its machine's name.
    std::vector<std::string> names;
    bool help = false;
};

extern const std::string_view kUsage;

// Whether a request's Host header names this host: an IP address (a page opened by address), the
// name "localhost", or one of `names`, with or without a port. A page of another site whose name was
// made to lead to this machine names its own site, and is turned away with all it asks.
bool isOwnHostName(std::string_view host, std::span<const std::string> names);

// The options, or what is wrong with them (the caller prints it with the usage and exits 2).
platform::Result<HostOptions> parseHostOptions(std::span<const std::string_view> args);

}  // namespace fw::web
