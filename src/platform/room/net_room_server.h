#pragma once
// NetRoomServer: the room service on the network, over ENet: channel 0 carries operations and calls
// reliably and in order, channel 1 carries state records unreliably and sequenced. Every decision is
// RoomServerCore's; this class only moves bytes. What one peer gets during a service round is packed
// into as few datagrams as fit. Packets that do not decode are logged and dropped, and count against
// the sender's rate limit.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/engine/result.h"
#include "platform/engine/signal.h"
#include "platform/room/net_transport.h"
#include "platform/room/room_server_core.h"

namespace fw::platform {

class NetRoomClient;

inline constexpr std::int64_t kMaxFlushWindowMicros = 10'000;

struct NetServerOptions {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 0;  // 0: any free port (see port())
    // ENet slots: every service round walks all of them, so a host gets what it will use. The
    // default suits a test or the scenario runner on loopback; fernwild-roomd asks for thousands.
    std::size_t maxConnections = 256;
    RoomServerConfig core;
    // How long a player's state records may wait at the server so that what it receives in that
    // time travels together, in one datagram (0: sent at the end of each service round). At most
    // kMaxFlushWindowMicros.
    std::int64_t flushWindowMicros = 0;
    // The time the rate limits count in, in microseconds (default: the steady clock). The scenario
    // runner plays faster than real time and gives its simulated clock here.
    std::function<std::int64_t()> clock;
};

class NetRoomServer final : private RoomServerOutput {
public:
    static Result<std::unique_ptr<NetRoomServer>> start(NetServerOptions options);
    ~NetRoomServer() override;
    NetRoomServer(const NetRoomServer&) = delete;
    NetRoomServer& operator=(const NetRoomServer&) = delete;

    // The port the server listens on.
    std::uint16_t port() const { return port_; }

    // Waits up to `timeoutMillis` for traffic, handles everything that arrived, then sends what the
    // core answered. Returns the number of network events handled. With a timeout, a round starts
    // no sooner than a millisecond after the last one began (less on a host of few slots; see the
    // README's service rounds).
    int service(int timeoutMillis);

    const RoomServerCore& core() const { return *core_; }
    // For a cluster node, which joins the core to the directory (what it causes goes out at the next
    // service()).
    RoomServerCore& core() { return *core_; }
    std::size_t connectionCount() const { return core_->connectionCount(); }
    // Whether any peer still has something in flight (a walk over the live links, not the slots).
    bool busy() const;

    // Messages taken from the network and handed out to it, since the start.
    std::uint64_t messagesReceived() const { return received_; }
    std::uint64_t messagesSent() const { return sent_; }

    ConnectionPoint<LogLevel, const std::string&>& logged() { return logged_; }
private:
    Signal<LogLevel, const std::string&> logged_;
public:

private:
    explicit NetRoomServer(NetServerOptions options);

    void send(ConnectionId to, const wire::ServerMessage& message) override;
    void broadcast(std::span<const ConnectionId> to, const wire::ServerMessage& message) override;
    void close(ConnectionId connection) override;
    bool stillThere(ConnectionId connection) const override;
    void streamRoundDone(std::span<const ConnectionId> members) override;
    void flushOutboxes();
    // Moves the batches whose window is over (all of them when `all`) into their outboxes.
    void flushBatches(std::int64_t now, bool all);
    struct Link;
    void moveBatch(ConnectionId id, Link& link);
    std::int64_t nowMicros() const;
    // Sleeps until the socket has something to read, or for `micros` at most.
    void waitForTraffic(std::int64_t micros);
    void sleepFor(std::int64_t micros);

    // Notes that the service loop runs now; a gap since it last ran of over a second beyond what it
    // may have waited means the whole process stood still, and starts the grace after a stall.
    void noteRunning(int mayHaveWaitedMillis);
    void dropSilentPeers(std::int64_t now);

    struct Link {
        ENetPeer* peer = nullptr;
        std::int64_t lastHeard = 0;  // the last packet from the peer
        net::Outbox outbox{wire::Direction::ToClient};
        wire::StreamBatcher batch{net::kStreamPacketBytes - wire::kPacketHeaderBytes};
        bool closing = false;
    };

    NetServerOptions options_;
    ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
    std::unique_ptr<RoomServerCore> core_;
    Connection coreLog_;
    std::unordered_map<ConnectionId, Link> links_;
    std::vector<ConnectionId> dirty_;
    std::vector<ConnectionId> batching_;   // links with records waiting in their batch
    std::int64_t nextBatchDue_ = 0;        // when the oldest of those must go
    // Peers let go of (refused or closed) whose goodbye may still be on its way.
    mutable std::vector<ENetPeer*> leaving_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::uint64_t received_ = 0;
    std::uint64_t sent_ = 0;
    std::int64_t roundMicros_ = 0;  // the shortest time from the start of one round to the next
    std::int64_t roundStartedAt_ = -1;
    bool readCutShort_ = false;  // the last round's read stopped at a connection opened or closed
    std::int64_t lastRan_ = -1;    // when the service loop was last seen running
    std::int64_t resumedAt_ = -1;  // when service went on after a stall of the whole process
    std::int64_t lastSilenceCheck_ = -1;
};

// Services a server and its clients on loopback until nothing is in flight anywhere (everything sent
// has arrived), or the time runs out. The scenario runner calls it between frames in --net mode.
bool settleLoopback(NetRoomServer& server, std::span<NetRoomClient* const> clients,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

}  // namespace fw::platform
