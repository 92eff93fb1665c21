#pragma once
// What the network server and client share: the ENet channels, packet sizes, and a per-peer outbox
// that packs everything one peer gets in a service round into few datagrams.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/engine/result.h"
#include "platform/room/room_codec.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace fw::platform::net {

// State records go as unreliable packets that fit one datagram (a larger one would be fragmented,
// and ENet sends fragments reliably); operations and calls may be larger.
inline constexpr std::size_t kStreamPacketBytes = 1100;
inline constexpr std::size_t kReliablePacketBytes = 16 * 1024;

// The data of a disconnect the server sends when it shuts down.
inline constexpr std::uint32_t kServerStoppedCode = 1;

// Makes sure ENet is ready; safe to call any number of times.
Result<void> initialiseEnet();

// Resolves a host name or dotted address.
Result<std::uint32_t> resolveHost(const std::string& host);

// ENet pings a peer it has heard nothing from for this long. Clients send a Ping every second on
// the reliable channel, and the acknowledgements of it and of its Pong keep both ends' keepalive
// quiet; a peer that is otherwise silent is still pinged well within the server's 3 s silence rule.
inline constexpr std::uint32_t kKeepaliveMillis = 1500;

// The server's settings for a new connection: the keepalive above, and no throttling of state
// records.
void tunePeer(ENetPeer* peer);

// Whether a peer still has something to send, acknowledge or hand over.
bool peerBusy(const ENetPeer* peer);

class Outbox {
public:
    explicit Outbox(wire::Direction direction)
        : reliable_(direction, kReliablePacketBytes), stream_(direction, kStreamPacketBytes) {}

    void add(wire::Channel channel, std::span<const std::uint8_t> encodedMessage) {
        (channel == wire::Channel::Stream ? stream_ : reliable_).add(encodedMessage);
    }
    bool empty() const { return reliable_.empty() && stream_.empty(); }
    // Hands the packed packets to ENet for the peer; returns the number of messages sent.
    std::size_t sendTo(ENetPeer* peer);
    void clear() {
        (void)reliable_.take();
        (void)stream_.take();
    }

private:
    wire::PacketPacker reliable_;
    wire::PacketPacker stream_;
};

}  // namespace fw::platform::net
