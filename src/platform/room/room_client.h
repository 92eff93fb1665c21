#pragma once
// RoomClient: the device's connection to the room service, as the game sees it. One per device.
//
// Everything the service reports reaches the game through the typed signals below, and only from
// dispatch(), which the device calls at the start of every frame: nothing is delivered from inside an
// operation, with one exception, a remote call to All, whose sender's own copy runs at once through
// remoteCallReceived. While delivery is paused (a scene is loading) dispatch() delivers nothing and
// keeps every message, in order, for the first dispatch() after delivery resumes.
//
// Implementations: LocalRoomClient (an in-process LocalRoomServer), NetRoomClient (fernwild-roomd
// over the network) and NoServiceRoomClient (no service at all: every connection attempt fails).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/signal.h"
#include "platform/engine/value.h"

namespace fw::platform {

// The number the service gives each player in a room: 1, 2, 3, ... in join order, never reused
// within a room. 0 means "no actor" (not in a room).
using ActorNumber = std::int32_t;
inline constexpr ActorNumber kNoActor = 0;

// A networked object's identity on every peer. The ids of actor A's objects are A * 1000 + 1 ..
// A * 1000 + 999, allocated by A's client without a round trip; the server refuses any other.
// Views created by the room itself (scene views) use 1 .. 999. 0 means "no view".
using ViewId = std::int32_t;
inline constexpr ViewId kNoView = 0;
inline constexpr ViewId kViewsPerActor = 1000;

inline constexpr int kMaxPlayersPerRoom = 12;

// How often owned views are sampled for the state stream, per second of game time.
inline constexpr int kStreamSendRate = 10;
inline constexpr std::int64_t kStreamPeriodMicros = 1'000'000 / kStreamSendRate;

using PlayerProperties = std::map<std::string, Value>;

struct RoomOptions {
    int maxPlayers = kMaxPlayersPerRoom;  // 1 .. 12
    bool open = true;                     // a closed room accepts no one
    bool visible = true;                  // an invisible room is not listed, but can be joined by name

    friend bool operator==(const RoomOptions&, const RoomOptions&) = default;
};

// One entry of the lobby's room list.
struct RoomInfo {
    std::string name;
    int players = 0;
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;

    friend bool operator==(const RoomInfo&, const RoomInfo&) = default;
};

struct RoomPlayer {
    ActorNumber actor = kNoActor;
    std::string networkName;
    PlayerProperties properties;

    friend bool operator==(const RoomPlayer&, const RoomPlayer&) = default;
};

// A networked object created through the service, as every peer learns of it.
struct Instantiation {
    ViewId view = kNoView;
    ActorNumber owner = kNoActor;
    std::string templateName;
    Vec3 position;
    Quat rotation;

    friend bool operator==(const Instantiation&, const Instantiation&) = default;
};

// Where a remote call goes.
struct CallTarget {
    enum class Kind : std::uint8_t { All, Actor, ViewOwner };
    Kind kind = Kind::All;
    std::int32_t id = 0;  // the actor number (Actor) or the view id (ViewOwner)

    static CallTarget all() { return {Kind::All, 0}; }
    static CallTarget actor(ActorNumber a) { return {Kind::Actor, a}; }
    static CallTarget ownerOf(ViewId v) { return {Kind::ViewOwner, v}; }

    friend bool operator==(const CallTarget&, const CallTarget&) = default;
};

// A remote call as a receiver gets it. `sender` is stamped by the service, never taken from the
// sender's own claims; `view` is the view the call is addressed to (kNoView for none).
struct RemoteCall {
    std::string name;
    Values args;
    ActorNumber sender = kNoActor;
    ViewId view = kNoView;

    friend bool operator==(const RemoteCall&, const RemoteCall&) = default;
};

enum class ClientState : std::uint8_t {
    Disconnected,  // not connected; connect() may be called
    Connecting,    // waiting for the service to accept
    Connected,     // connected to the service, not in the lobby
    InLobby,       // in the lobby: rooms() is kept up to date
    Joining,       // a create or join is on its way
    InRoom,        // in a room
    Leaving,       // a leave is on its way; the lobby follows
};

class RoomClient {
public:
    virtual ~RoomClient() = default;

    // --- frame hooks (called by the device) -------------------------------------------------------

    // Start of the frame: delivers what has arrived, in arrival order, through the signals below.
    virtual void dispatch() = 0;
    // End of the frame: when a send is due at kStreamSendRate (in game time), asks every owned view's
    // stream source for its record and sends it.
    virtual void sampleStream(std::int64_t gameMicros) = 0;

    virtual void setDeliveryPaused(bool paused) = 0;
    virtual bool deliveryPaused() const = 0;

    // --- connection -------------------------------------------------------------------------------

    // Whether the client joins the lobby by itself once connected (on by default).
    virtual void setAutoJoinLobby(bool join) = 0;
    // Answers with connectedToMaster (then joinedLobby), or connectFailed with a reason, for example
    // when the version text differs from the service's.
    virtual void connect(const std::string& versionText, const std::string& networkName) = 0;
    // Leaves any room and closes the connection at once: state() is Disconnected on return, whatever
    // had not been delivered yet is dropped, and no callback follows (disconnected reports losses).
    virtual void disconnect() = 0;
    // Changes the network name; takes effect for rooms joined afterwards.
    virtual void setNetworkName(const std::string& networkName) = 0;
    virtual void joinLobby() = 0;

    virtual ClientState state() const = 0;
    bool isConnected() const { return state() != ClientState::Disconnected && state() != ClientState::Connecting; }
    bool inLobby() const { return state() == ClientState::InLobby; }
    bool inRoom() const { return state() == ClientState::InRoom; }

    // Round-trip time to the service in milliseconds, 0 when not connected.
    virtual int ping() const = 0;

    // --- lobby and rooms --------------------------------------------------------------------------

    // The visible rooms, in the service's order (creation order), as last reported to the lobby.
    virtual const std::vector<RoomInfo>& rooms() const = 0;

    // Answer with joinedRoom, or createRoomFailed / joinRoomFailed / joinRandomFailed with a reason.
    virtual void createRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual void joinRoom(const std::string& name) = 0;
    // Any open room with a free place.
    virtual void joinRandomRoom() = 0;
    // Answers with leftRoom; the client goes back to the lobby when auto-join is on.
    virtual void leaveRoom() = 0;

    // --- the room ---------------------------------------------------------------------------------

    // The current room's name, or "" outside a room.
    virtual const std::string& roomName() const = 0;
    // The local player. Outside a room: actor kNoActor, the network name and local properties.
    virtual const RoomPlayer& localPlayer() const = 0;
    // The room's players in join order, the local player included; empty outside a room.
    virtual const std::vector<RoomPlayer>& players() const = 0;
    virtual const RoomPlayer* findPlayer(ActorNumber actor) const = 0;
    // The master client's actor number (kNoActor outside a room).
    virtual ActorNumber masterClient() const = 0;
    bool isMasterClient() const { return inRoom() && masterClient() == localPlayer().actor; }

    // Sets one of the local player's properties; every player in the room (this one included, at its
    // next dispatch) gets playerPropertiesChanged. Kept and re-sent when the next room is joined.
    virtual void setLocalProperty(const std::string& key, const Value& value) = 0;

    // --- networked objects ------------------------------------------------------------------------

    // Creates a networked object owned by the local player and returns its view id at once (kNoView
    // outside a room or when the actor's block is used up). The caller creates the local copy itself;
    // the other players, and those who join later, get instantiated with the object's latest state.
    virtual ViewId instantiate(const std::string& templateName, Vec3 position, Quat rotation) = 0;
    // Destroys an owned object on every peer; the others get viewDestroyed.
    virtual void destroy(ViewId view) = 0;
    // The owner of a view, kNoActor when unknown. Scene views (below 1000) belong to the room.
    virtual ActorNumber ownerOf(ViewId view) const = 0;
    // The record an owned view streams; sampled by sampleStream(). An empty function removes it.
    virtual void setStreamSource(ViewId view, std::function<std::vector<std::uint8_t>()> source) = 0;

    // --- remote calls -----------------------------------------------------------------------------

    // Sends a named call addressed to `view` (kNoView for none). To All, the local copy runs at once,
    // synchronously, through remoteCallReceived; a call to the local actor or to the owner of a local
    // view is delivered at the next dispatch like every other.
    virtual void rpc(const std::string& name, const Values& args, CallTarget target, ViewId view = kNoView) = 0;

    // --- what the service reports -----------------------------------------------------------------

    ConnectionPoint<>& connectedToMaster() { return connectedToMaster_; }
    ConnectionPoint<std::string>& connectFailed() { return connectFailed_; }  // reason
    ConnectionPoint<>& joinedLobby() { return joinedLobby_; }
    ConnectionPoint<>& roomListUpdated() { return roomListUpdated_; }
    ConnectionPoint<>& joinedRoom() { return joinedRoom_; }
    ConnectionPoint<std::string>& createRoomFailed() { return createRoomFailed_; }  // reason
    ConnectionPoint<std::string>& joinRoomFailed() { return joinRoomFailed_; }    // reason
    ConnectionPoint<std::string>& joinRandomFailed() { return joinRandomFailed_; }  // reason
    ConnectionPoint<>& leftRoom() { return leftRoom_; }
    // The connection was lost or closed by the service (server gone, timed out, rate limit, ...); not
    // emitted after the client's own disconnect().
    ConnectionPoint<std::string>& disconnected() { return disconnected_; }  // reason
    ConnectionPoint<const RoomPlayer&>& playerEnteredRoom() { return playerEnteredRoom_; }
    ConnectionPoint<const RoomPlayer&>& playerLeftRoom() { return playerLeftRoom_; }
    ConnectionPoint<ActorNumber>& masterClientSwitched() { return masterClientSwitched_; }  // the new master
    ConnectionPoint<ActorNumber, const PlayerProperties&>& playerPropertiesChanged() { return playerPropertiesChanged_; }  // actor, the changed keys
    ConnectionPoint<const Instantiation&>& instantiated() { return instantiated_; }
    ConnectionPoint<ViewId>& viewDestroyed() { return viewDestroyed_; }
    ConnectionPoint<const RemoteCall&>& remoteCallReceived() { return remoteCallReceived_; }
    ConnectionPoint<ViewId, const std::vector<std::uint8_t>&>& streamRecordReceived() { return streamRecordReceived_; }
protected:
    Signal<> connectedToMaster_;
    Signal<std::string> connectFailed_;
    Signal<> joinedLobby_;
    Signal<> roomListUpdated_;
    Signal<> joinedRoom_;
    Signal<std::string> createRoomFailed_;
    Signal<std::string> joinRoomFailed_;
    Signal<std::string> joinRandomFailed_;
    Signal<> leftRoom_;
    Signal<std::string> disconnected_;
    Signal<const RoomPlayer&> playerEnteredRoom_;
    Signal<const RoomPlayer&> playerLeftRoom_;
    Signal<ActorNumber> masterClientSwitched_;
    Signal<ActorNumber, const PlayerProperties&> playerPropertiesChanged_;
    Signal<const Instantiation&> instantiated_;
    Signal<ViewId> viewDestroyed_;
    Signal<const RemoteCall&> remoteCallReceived_;
    Signal<ViewId, const std::vector<std::uint8_t>&> streamRecordReceived_;
public:

    // Diagnostic lines for the device's log (refused input, dropped messages, connection changes).
    ConnectionPoint<LogLevel, const std::string&>& diagnostic() { return diagnostic_; }
protected:
    Signal<LogLevel, const std::string&> diagnostic_;
public:
};

}  // namespace fw::platform
