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
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/signal.h"
#include "platform/room/room_limits.h"
#include "platform/room/room_placement.h"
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
    // Whether the other end of a connection is still heard from. A transport that can tell a
    // vanished peer (the server was stopped and its clients gave up) says so here; the core then
    // drops that player before it lets anyone new into a room.
    virtual bool stillThere(ConnectionId) const { return true; }
};

// The defaults an operator would start from (fernwild-roomd lets them be changed).
inline constexpr std::int64_t kDefaultHelloDeadlineMicros = 5'000'000;
inline constexpr std::int64_t kDefaultLobbyIdleMicros = 15 * 60 * std::int64_t{1'000'000};
inline constexpr std::size_t kDefaultConnectionsPerAddress = 32;
inline constexpr std::size_t kDefaultRoomsPerAddress = 8;
inline constexpr double kDefaultBytesPerSecond = 16 * 1024;
inline constexpr double kDefaultBurstBytes = 64 * 1024;
// Log lines about one connection: at most this many in each window; the rest are counted and the
// count written when the window ends.
inline constexpr int kLogLinesPerConnection = 20;
inline constexpr std::int64_t kLogWindowMicros = 10'000'000;

// The largest actor number whose block of view ids still fits a ViewId.
inline constexpr ActorNumber kLastActorNumber = std::numeric_limits<ViewId>::max() / kViewsPerActor - 1;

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
    // The same in bytes (what the transport received): a packet that finds too few bytes in the
    // bucket is dropped and counts as a drop.
    double bytesPerSecond = kDefaultBytesPerSecond;
    double burstBytes = kDefaultBurstBytes;

    // Networked objects: the templates players may create on each other's games (empty: any), and
    // the live objects one player and one room may hold.
    std::vector<std::string> spawnableTemplates;
    std::size_t maxObjectsPerPlayer = room_limits::kMaxViewsPerActor;
    std::size_t maxObjectsPerRoom = kMaxPlayersPerRoom * room_limits::kMaxViewsPerActor;
    // Player properties: the keys players may write (empty: any), and their encoded bytes.
    std::vector<std::string> propertyKeys;
    std::size_t maxPropertyBytesPerPlayer = room_limits::kMaxPropertyBytesPerPlayer;
    std::size_t maxPropertyBytesPerRoom = room_limits::kMaxPropertyBytesPerRoom;

    // A connection that has not said Hello this long after opening is closed; so is one that stays
    // outside a room this long without asking for anything.
    std::int64_t helloDeadlineMicros = kDefaultHelloDeadlineMicros;
    std::int64_t lobbyIdleMicros = kDefaultLobbyIdleMicros;
    // Per address (transports that know one): connections open at once, and rooms created from it
    // that are still open.
    std::size_t maxConnectionsPerAddress = kDefaultConnectionsPerAddress;
    std::size_t maxRoomsPerAddress = kDefaultRoomsPerAddress;
    // Actor numbers go up by one with every join; a room that has given out every number up to
    // this one (after about two million joins) goes on with the lowest number no present player
    // holds. It keeps every player's view ids (actor * 1000 + 1 .. + 999) within range.
    ActorNumber lastActorNumber = kLastActorNumber;
};

class RoomServerCore {
public:
    RoomServerCore(RoomServerConfig config, RoomServerOutput& output);
    RoomServerCore(const RoomServerCore&) = delete;
    RoomServerCore& operator=(const RoomServerCore&) = delete;

    // A transport accepted a connection from `address` (empty: a transport without addresses, which
    // is not counted per address). Nothing when that address already holds its share of connections.
    std::optional<ConnectionId> open(const std::string& address = {}, std::int64_t nowMicros = 0);
    // Bytes a transport received from a connection, charged to its byte rate before it decodes
    // them. False: drop them (the connection may have been closed for it).
    bool admitBytes(ConnectionId from, std::size_t bytes, std::int64_t nowMicros);
    // The passing of time: closes connections past their Hello deadline or idle limit, and writes
    // the counts of log lines held back. Transports call it once per service round.
    void tick(std::int64_t nowMicros);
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

    // Makes this server one node of a cluster: creates, joins and the lobby's list then take the
    // other nodes into account (see RoomPlacement). Null: the server is the whole service, and the
    // other nodes' rooms leave the lobby's list.
    void setPlacement(RoomPlacement* placement);
    // The other nodes' rooms changed (new or different ones, and the names of those gone): lobby
    // members hear of it with the changes of this node's own rooms, at the next flush() the interval
    // allows.
    void remoteRoomsChanged(const std::vector<RoomInfo>& changed, const std::vector<std::string>& removed);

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
        std::string creatorAddress;
    };
    struct Connection {
        ConnectionId id = 0;
        std::string address;
        std::int64_t openedAt = 0;
        std::int64_t lastRequest = 0;  // the last message that was not a ping
        bool greeted = false;
        bool autoJoinLobby = true;
        bool inLobby = false;
        bool needsRoomList = false;
        std::uint64_t listedUpTo = 0;  // the changes this member's list includes
        std::string networkName;
        std::vector<std::uint8_t> sessionProof;  // what this client presents when it comes back
        Room* room = nullptr;
        ActorNumber actor = kNoActor;
        // rate limit
        double tokens = 0;
        std::int64_t lastRefill = 0;
        bool refilled = false;
        std::int64_t dropWindowStart = 0;
        int dropsInWindow = 0;
        double byteTokens = 0;
        std::int64_t lastByteRefill = 0;
        bool byteRefilled = false;
        // log lines about this connection
        std::int64_t logWindowStart = 0;
        int logLinesInWindow = 0;
        int logLinesHeld = 0;
    };

    bool admit(Connection& c, std::int64_t now);
    bool countDrop(Connection& c, std::int64_t now, const char* what);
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

    void endReplacedSession(Connection& c, const std::vector<std::uint8_t>& proof);
    void joinLobby(Connection& c);
    void enterRoom(Connection& c, Room& room, const std::string& networkName, const PlayerProperties& props);
    void leaveRoom(Connection& c);
    void drop(ConnectionId id, const std::string& reason);
    void closeWith(Connection& c, const std::string& reason, const std::string& why);
    void dropGhosts();
    std::optional<std::string> refuseEntry(const Room& room, const std::string& networkName,
                                           const PlayerProperties& props) const;
    ActorNumber nextActorNumber(Room& room);
    void sendSnapshot(Connection& c, Room& room);
    std::size_t propertyBytes(const Room& room) const;
    void failOperation(Connection& c, wire::Operation op, const std::string& reason);
    void redirect(Connection& c, wire::Operation op, const std::string& address);
    Room* findRoom(const std::string& name);
    Player* findPlayer(Room& room, ActorNumber actor);
    View* findView(Room& room, ViewId view);
    std::vector<ConnectionId> othersIn(const Room& room, ConnectionId except) const;
    wire::RoomList roomList() const;
    void roomChanged(Room& room);
    // A visible room of this node closed: lobby members hear it is gone.
    void localRoomClosed(const std::string& name);
    // The names of this node's visible rooms, when other nodes' rooms could share one.
    std::unordered_set<std::string> listedHere() const;
    void sendRoomListChanges(std::int64_t now);
    std::string who(const Connection& c) const;
    // Every line is escaped: names and room names come from players. Lines about a connection are
    // held to kLogLinesPerConnection a window.
    void log(LogLevel level, const std::string& text);
    void log(Connection& c, LogLevel level, const std::string& text);
    void flushHeldLines(Connection& c);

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
    RoomPlacement* placement_ = nullptr;
    bool randomReady_ = false;  // session proofs need the random source
    // The other nodes' rooms as the lobby lists them (after this node's own), each with the change
    // count when it last changed, as rooms_ keep theirs.
    struct RemoteRoom {
        RoomInfo info;
        std::uint64_t changedAt = 0;
    };
    std::vector<RemoteRoom> remoteRooms_;
    std::int64_t now_ = 0;      // the latest time a transport gave
    std::int64_t lastSweep_ = 0;
    std::unordered_map<std::string, std::size_t> connectionsFrom_;  // per address
    std::unordered_map<std::string, std::uint64_t> refusedFrom_;    // connections refused, per address
};

}  // namespace fw::platform
