#pragma once
// The web host: serves the page, and plays one device per player for the pages that connect over a
// WebSocket. A player is named by a token the host makes (random, 32 bytes) and the page keeps; the
// host keeps only the token's hash, as the name of the player's profile, so a profile is reachable
// with its token alone and no token is written anywhere. Everything runs on one thread: the frames
// of every device on one timer (each device keeps its own schedule), the pages' messages between
// them.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>

#include "fernwild-web/frame_schedule.h"
#include "fernwild-web/host_options.h"
#include "fernwild/local_device.h"
#include "platform/engine/result.h"

namespace fw::web {

// The profile name a token's player plays in: a hash of the token.
std::string profileNameFor(std::string_view token);
// A new token: 32 random bytes as hex.
std::string newToken();

class WebHost {
public:
    WebHost(boost::asio::io_context& io, HostOptions options, std::optional<client::RoomServer> room);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Loads the page and listens; the port it listens on (the one asked, or a free one for 0).
    platform::Result<std::uint16_t> start();
    // Saves every player and stops listening.
    void stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace fw::web
