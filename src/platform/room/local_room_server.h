#pragma once
// LocalRoomServer: the room service inside the process, for tests, the scenario runner and the
// embedded default. Any number of LocalRoomClients (one per device) connect to it.
//
// Time is the caller's: the runner calls advanceTo(gameMicros) at the start of every frame, before
// the devices step. What clients sent since the last call is handled then, in the order it was sent,
// and what the server answers reaches the clients `latency` later, at the first advanceTo() at or
// after that time. With no latency, traffic sent during a frame is delivered at the start of the
// next one, whatever the order in which the devices step. The server never reads the wall clock,
// and for a given seed every run is the same, lost state records included.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/random.h"
#include "platform/room/room_client_core.h"
#include "platform/room/room_server_core.h"

namespace fw::platform {

class LocalRoomClient;

class LocalRoomServer final : private RoomServerOutput {
public:
    explicit LocalRoomServer(RoomServerConfig config = {}, std::uint64_t seed = 1);
    ~LocalRoomServer() override;
    LocalRoomServer(const LocalRoomServer&) = delete;
    LocalRoomServer& operator=(const LocalRoomServer&) = delete;

    // Handles what clients sent, then hands each client what is due by `gameMicros`.
    void advanceTo(std::int64_t gameMicros);
    std::int64_t now() const { return now_; }

    // One-way delay of every message from the server to a client.
    void setLatencyMicros(std::int64_t micros) { latency_ = std::max<std::int64_t>(0, micros); }
    std::int64_t latencyMicros() const { return latency_; }
    // Probability that one relayed message of state records is lost (operations and calls are not).
    void setStreamLoss(double probability) { loss_ = probability; }

    // stop(): the server goes away; every client loses its connection. start(): it comes back empty.
    void stop();
    void start();
    bool running() const { return core_ != nullptr; }

    // The running server's rooms (empty while stopped).
    std::size_t roomCount() const { return core_ ? core_->roomCount() : 0; }
    std::vector<RoomInfo> rooms() const { return core_ ? core_->rooms() : std::vector<RoomInfo>{}; }
    std::optional<int> playersIn(const std::string& room) const {
        return core_ ? core_->playersIn(room) : std::nullopt;
    }

    // The server's own log lines.
    ConnectionPoint<LogLevel, const std::string&>& logged() { return logged_; }
private:
    Signal<LogLevel, const std::string&> logged_;
public:

private:
    friend class LocalRoomClient;

    // For LocalRoomClient.
    void attach(LocalRoomClient* client);
    void detach(LocalRoomClient* client);
    std::optional<ConnectionId> open(LocalRoomClient* client);
    void fromClient(ConnectionId connection, const wire::ClientMessage& message);
    // The client closed the connection, or (lost == true) the connection dropped.
    void closeFromClient(ConnectionId connection);

    // RoomServerOutput
    void send(ConnectionId to, const wire::ServerMessage& message) override;
    void close(ConnectionId connection) override;

    void makeCore();

    struct Upstream {
        ConnectionId connection;
        std::optional<wire::ClientMessage> message;  // empty: the connection closes here
    };
    struct Downstream {
        std::int64_t readyAt;
        ConnectionId connection;
        wire::ServerMessage message;
    };

    RoomServerConfig config_;
    Random random_;
    std::unique_ptr<RoomServerCore> core_;
    Connection coreLog_;
    std::int64_t now_ = 0;
    std::int64_t latency_ = 0;
    double loss_ = 0;
    std::int64_t lastReadyAt_ = 0;
    std::vector<LocalRoomClient*> clients_;
    std::map<ConnectionId, LocalRoomClient*> links_;
    std::deque<Upstream> upstream_;
    std::deque<Downstream> downstream_;
};

// A device's client of a LocalRoomServer.
class LocalRoomClient final : public RoomClientCore {
public:
    explicit LocalRoomClient(LocalRoomServer& server);
    ~LocalRoomClient() override;

    // The connection drops as if the network failed: the server sees the player go, and the client
    // reports disconnected at its next dispatch.
    void dropConnection();

protected:
    bool openLink(std::string& failure) override;
    void sendToServer(const wire::ClientMessage& message) override;
    void closeLink() override;
    std::int64_t linkMicros() const override;

private:
    friend class LocalRoomServer;
    void serverGone(const std::string& reason);
    void deliverFromServer(wire::ServerMessage message) { received(std::move(message)); }

    LocalRoomServer* server_;
    std::optional<ConnectionId> connection_;
};

}  // namespace fw::platform
