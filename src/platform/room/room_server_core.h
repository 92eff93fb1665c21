#pragma once
// RoomServerCore: the whole room service without a transport. The lobby and its room list, rooms of
// at most 12 players with actor numbers and a master client, networked objects with view ids, the
// relay of calls and state records, per-player properties and the clean-up when a player leaves.
//
// It is the only place that decides anything: the in-process server (LocalRoomServer) and the
// network one (NetRoomServer, in fernwild-roomd) only move its messages. It trusts nothing a client
// says about itself: every relayed call is stamped with the sender's actor number, only a view's
// owner may stream or destroy it, a player writes only its own properties, lengths are bounded, and
// each connection is rate-limited (messages over the limit are dropped; a connection that keeps
// flooding is closed with a reason).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/signal.h"
#include "platform/room/room_protocol.h"

namespace fw::platform {

using ConnectionId = std::uint64_t;

// What the core asks of its transport.
class RoomServerOutput {
public:
    virtual ~RoomServerOutput() = default;
    virtual void send(ConnectionId to, const wire::ServerMessage& message) = 0;
    // The same message to several connections; transports may encode it once.
    virtual void broadcast(std::span<const ConnectionId> to, const wire::ServerMessage& message) {
        for (ConnectionId c : to) send(c, message);
    }
    // Closes a connection once what was sent to it so far has gone out. The core has already
    // forgotten the connection when this is called.
    virtual void close(ConnectionId connection) = 0;
};

struct RoomServerConfig {
    // The version text clients must connect with; any other is refused.
    std::string versionText = "v1.0";
    std::size_t maxRooms = 1000;
    // Rate limit per connection: a bucket of `burstMessages` refilled at `messagesPerSecond`. A
    // message finding the bucket empty is dropped; more than `maxDroppedPerSecond` drops within one
    // second close the connection.
    double messagesPerSecond = 120;
    double burstMessages = 240;
    int maxDroppedPerSecond = 60;
    // A lobby member hears of room changes at most this often: changes within the interval go out
    // together, as one message of what changed (the whole list only when joining the lobby).
    std::int64_t roomListIntervalMicros = 250'000;
};

class RoomServerCore {
public:
    RoomServerCore(RoomServerConfig config, RoomServerOutput& output);
    RoomServerCore(const RoomServerCore&) = delete;
    RoomServerCore& operator=(const RoomServerCore&) = delete;

    // A transport accepted a connection.
    ConnectionId open();
    // One message from a connection, at the caller's time (microseconds on any steady clock).
    void receive(ConnectionId from, const wire::ClientMessage& message, std::int64_t nowMicros);
    // A packet that could not be decoded: logged, dropped, and counted against the rate limit.
    void receiveMalformed(ConnectionId from, const std::string& error, std::int64_t nowMicros);
    // The transport lost the connection (or the client closed it): the player leaves its room.
    void closed(ConnectionId connection, const std::string& reason);
    // Sends the whole room list to those who have just joined the lobby, and what changed in it to
    // the other lobby members when the interval since the last changes allows. Transports call it
    // after each batch of messages and at least every few milliseconds.
    void flush(std::int64_t nowMicros);

    // --- inspection (the scenario runner, tests, the daemon's log) -------------------------------
    std::size_t connectionCount() const { return connections_.size(); }
    std::size_t roomCount() const { return rooms_.size(); }
    // Every room, the invisible ones included, in creation order.
    std::vector<RoomInfo> rooms() const;
    // Players in the named room, or nothing when there is no such room.
    std::optional<int> playersIn(const std::string& room) const;

    ConnectionPoint<LogLevel, const std::string&>& logged() { return logged_; }
private:
    Signal<LogLevel, const std::string&> logged_;
public:

private:
    struct View {
        Instantiation object;
        std::vector<std::uint8_t> record;
    };
    struct Player {
        ConnectionId connection = 0;
        RoomPlayer info;
    };
    struct Room {
        std::string name;
        RoomOptions options;
        std::vector<Player> players;  // join order
        std::vector<View> views;      // creation order
        ActorNumber nextActor = 1;
        ActorNumber master = kNoActor;
        std::uint64_t changedAt = 0;  // the change count when the lobby's view of it last changed
        RoomInfo info() const {
            return {name, static_cast<int>(players.size()), options.maxPlayers, options.open, options.visible};
        }
    };
    struct Connection {
        ConnectionId id = 0;
        bool greeted = false;
        bool autoJoinLobby = true;
        bool inLobby = false;
        bool needsRoomList = false;
        std::uint64_t listedUpTo = 0;  // the changes this member's list includes
        std::string networkName;
        Room* room = nullptr;
        ActorNumber actor = kNoActor;
        // rate limit
        double tokens = 0;
        std::int64_t lastRefill = 0;
        bool refilled = false;
        std::int64_t dropWindowStart = 0;
        int dropsInWindow = 0;
    };

    bool admit(Connection& c, std::int64_t now);
    void handle(Connection& c, const wire::Hello& m);
    void handle(Connection& c, const wire::JoinLobby& m);
    void handle(Connection& c, const wire::CreateRoom& m);
    void handle(Connection& c, const wire::JoinRoom& m);
    void handle(Connection& c, const wire::JoinRandomRoom& m);
    void handle(Connection& c, const wire::LeaveRoom& m);
    void handle(Connection& c, const wire::SetProperties& m);
    void handle(Connection& c, const wire::Instantiate& m);
    void handle(Connection& c, const wire::Destroy& m);
    void handle(Connection& c, const wire::Call& m);
    void handle(Connection& c, const wire::Stream& m);
    void handle(Connection& c, const wire::Ping& m);
    void handle(Connection& c, const wire::Bye& m);

    void joinLobby(Connection& c);
    void enterRoom(Connection& c, Room& room, const std::string& networkName, const PlayerProperties& props);
    void leaveRoom(Connection& c);
    void drop(ConnectionId id, const std::string& reason);
    void failOperation(Connection& c, wire::Operation op, const std::string& reason);
    Room* findRoom(const std::string& name);
    Player* findPlayer(Room& room, ActorNumber actor);
    View* findView(Room& room, ViewId view);
    std::vector<ConnectionId> othersIn(const Room& room, ConnectionId except) const;
    wire::RoomList roomList() const;
    void roomChanged(Room& room);
    void sendRoomListChanges(std::int64_t now);
    std::string who(const Connection& c) const;
    void log(LogLevel level, const std::string& text) { logged_.emit(level, text); }

    RoomServerConfig config_;
    RoomServerOutput& output_;
    ConnectionId nextConnection_ = 1;
    std::unordered_map<ConnectionId, Connection> connections_;
    std::vector<std::unique_ptr<Room>> rooms_;  // creation order
    // Room-list changes: a running count, and the rooms closed since the last changes went out.
    std::uint64_t changes_ = 0;
    std::uint64_t changesSent_ = 0;
    std::vector<std::pair<std::uint64_t, std::string>> closedRooms_;
    std::int64_t nextChangesAt_ = 0;
    bool listsWanted_ = false;  // someone joined the lobby since the last flush
};

}  // namespace fw::platform
