#pragma once
// The messages of the room service: what a client sends to the server and what the server sends
// back. Both transports carry exactly these; the network one through the codec (room_codec.h).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/room/room_client.h"

namespace fw::platform::wire {

// Reasons a client reports when its connection ends without its asking, the same on both transports.
inline constexpr const char* kServerStoppedReason = "The room server stopped";
inline constexpr const char* kConnectionLostReason = "Connection lost";

// Version of the message format; a packet of another version is refused whole.
inline constexpr std::uint8_t kProtocolVersion = 3;

// The two channels of a connection: operations and calls arrive reliably and in order; state records
// may be lost, and an older record arriving after a newer one is dropped.
enum class Channel : std::uint8_t { Reliable = 0, Stream = 1 };
inline constexpr std::uint8_t kChannelCount = 2;

struct StreamRecord {
    ViewId view = kNoView;
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const StreamRecord&, const StreamRecord&) = default;
};

// --- client to server ---------------------------------------------------------------------------

// A client coming back after a lost connection presents the session proof its last Welcome gave it
// (empty on a first connection): the server then ends the old session at once, so the player takes
// its old place instead of finding its name still held by a connection that has gone silent.
struct Hello {
    std::string versionText;
    std::string networkName;
    bool autoJoinLobby = true;
    std::vector<std::uint8_t> sessionProof;
    friend bool operator==(const Hello&, const Hello&) = default;
};
struct JoinLobby {
    friend bool operator==(const JoinLobby&, const JoinLobby&) = default;
};
// The joining player's name and properties travel with every create and join, so that the room's
// first view of the player is complete.
struct CreateRoom {
    std::string room;
    RoomOptions options;
    std::string networkName;
    PlayerProperties properties;
    friend bool operator==(const CreateRoom&, const CreateRoom&) = default;
};
struct JoinRoom {
    std::string room;
    std::string networkName;
    PlayerProperties properties;
    friend bool operator==(const JoinRoom&, const JoinRoom&) = default;
};
struct JoinRandomRoom {
    std::string networkName;
    PlayerProperties properties;
    friend bool operator==(const JoinRandomRoom&, const JoinRandomRoom&) = default;
};
struct LeaveRoom {
    friend bool operator==(const LeaveRoom&, const LeaveRoom&) = default;
};
// `actor` is the player whose properties are written; the server accepts only the sender itself.
struct SetProperties {
    ActorNumber actor = kNoActor;
    PlayerProperties properties;
    friend bool operator==(const SetProperties&, const SetProperties&) = default;
};
// `object.owner` is ignored: the server sets it to the sender.
struct Instantiate {
    Instantiation object;
    friend bool operator==(const Instantiate&, const Instantiate&) = default;
};
struct Destroy {
    ViewId view = kNoView;
    friend bool operator==(const Destroy&, const Destroy&) = default;
};
struct Call {
    CallTarget target;
    ViewId view = kNoView;
    std::string name;
    Values args;
    friend bool operator==(const Call&, const Call&) = default;
};
struct Stream {
    std::vector<StreamRecord> records;
    friend bool operator==(const Stream&, const Stream&) = default;
};
struct Ping {
    std::uint64_t stamp = 0;
    friend bool operator==(const Ping&, const Ping&) = default;
};
// The client is going away (the network transport also closes the connection).
struct Bye {
    friend bool operator==(const Bye&, const Bye&) = default;
};

using ClientMessage = std::variant<Hello, JoinLobby, CreateRoom, JoinRoom, JoinRandomRoom, LeaveRoom,
                                   SetProperties, Instantiate, Destroy, Call, Stream, Ping, Bye>;

// --- server to client ---------------------------------------------------------------------------

// `sessionProof`: random bytes that stand for this session; only this client has them. They are a
// secret: never logged, compared in constant time.
struct Welcome {
    std::vector<std::uint8_t> sessionProof;
    friend bool operator==(const Welcome&, const Welcome&) = default;
};
// The connection is refused (the server closes it after this message).
struct Refused {
    std::string reason;
    friend bool operator==(const Refused&, const Refused&) = default;
};
struct LobbyJoined {
    friend bool operator==(const LobbyJoined&, const LobbyJoined&) = default;
};
// The whole list: what a client gets on joining the lobby.
struct RoomList {
    std::vector<RoomInfo> rooms;
    friend bool operator==(const RoomList&, const RoomList&) = default;
};
// What changed in the list since the last list or changes: rooms gone (by name), then rooms new or
// changed (replacing the entry of that name, or added at the end).
struct RoomListChanges {
    std::vector<std::string> removed;
    std::vector<RoomInfo> rooms;
    friend bool operator==(const RoomListChanges&, const RoomListChanges&) = default;
};
// A networked object as a newcomer learns of it: with its latest state record (empty when the owner
// has not streamed it yet).
struct ViewSnapshot {
    Instantiation object;
    std::vector<std::uint8_t> record;
    friend bool operator==(const ViewSnapshot&, const ViewSnapshot&) = default;
};
struct RoomJoined {
    std::string room;
    ActorNumber actor = kNoActor;
    ActorNumber master = kNoActor;
    std::vector<RoomPlayer> players;  // join order, the newcomer last
    std::vector<ViewSnapshot> views;  // creation order
    friend bool operator==(const RoomJoined&, const RoomJoined&) = default;
};
enum class Operation : std::uint8_t { Create = 0, Join = 1, JoinRandom = 2 };
struct OperationFailed {
    Operation operation = Operation::Join;
    std::string reason;
    friend bool operator==(const OperationFailed&, const OperationFailed&) = default;
};
struct RoomLeft {
    friend bool operator==(const RoomLeft&, const RoomLeft&) = default;
};
struct PlayerEntered {
    RoomPlayer player;
    friend bool operator==(const PlayerEntered&, const PlayerEntered&) = default;
};
struct PlayerLeft {
    ActorNumber actor = kNoActor;
    friend bool operator==(const PlayerLeft&, const PlayerLeft&) = default;
};
struct MasterSwitched {
    ActorNumber actor = kNoActor;
    friend bool operator==(const MasterSwitched&, const MasterSwitched&) = default;
};
struct PropertiesChanged {
    ActorNumber actor = kNoActor;
    PlayerProperties properties;
    friend bool operator==(const PropertiesChanged&, const PropertiesChanged&) = default;
};
struct Instantiated {
    Instantiation object;
    friend bool operator==(const Instantiated&, const Instantiated&) = default;
};
struct Destroyed {
    ViewId view = kNoView;
    friend bool operator==(const Destroyed&, const Destroyed&) = default;
};
// A relayed call, stamped by the server with its sender's actor number.
struct CallDelivered {
    RemoteCall call;
    friend bool operator==(const CallDelivered&, const CallDelivered&) = default;
};
// Relayed state records; the sender of each is the owner of its view.
struct StreamDelivered {
    std::vector<StreamRecord> records;
    friend bool operator==(const StreamDelivered&, const StreamDelivered&) = default;
};
// Relayed state records of one size, packed: one header, then each record as its view and its
// bytes. What one player receives within the server's flush window travels as one of these.
struct StreamBatch {
    std::vector<StreamRecord> records;  // every one `recordBytes` long
    friend bool operator==(const StreamBatch&, const StreamBatch&) = default;
};
struct Pong {
    std::uint64_t stamp = 0;
    friend bool operator==(const Pong&, const Pong&) = default;
};
// The server closes the connection (the rate limit, the server shutting down).
struct Closed {
    std::string reason;
    friend bool operator==(const Closed&, const Closed&) = default;
};

// The room lives on another node of the cluster (or a new one belongs there): the client connects
// to `address` (HOST:PORT) and asks again there. Answers a create, a join or a join random.
struct Redirect {
    Operation operation = Operation::Join;
    std::string address;
    friend bool operator==(const Redirect&, const Redirect&) = default;
};

using ServerMessage =
    std::variant<Welcome, Refused, LobbyJoined, RoomList, RoomJoined, OperationFailed, RoomLeft,
                 PlayerEntered, PlayerLeft, MasterSwitched, PropertiesChanged, Instantiated, Destroyed,
                 CallDelivered, StreamDelivered, Pong, Closed, RoomListChanges, StreamBatch, Redirect>;

// The channel a message travels on: state records on the stream channel, everything else reliably.
inline Channel channelOf(const ClientMessage& m) {
    return std::holds_alternative<Stream>(m) ? Channel::Stream : Channel::Reliable;
}
inline Channel channelOf(const ServerMessage& m) {
    return std::holds_alternative<StreamDelivered>(m) || std::holds_alternative<StreamBatch>(m) ? Channel::Stream
                                                                                                 : Channel::Reliable;
}

// The bounds of room_limits.h, checked on a message that did not come through the codec (the
// in-process server, and clients before they send). Returns the first fault, or nothing.
std::optional<std::string> checkBounds(const ClientMessage& message);

// A short name of the message kind, for logs.
const char* messageName(const ClientMessage& m);
const char* messageName(const ServerMessage& m);

}  // namespace fw::platform::wire
