#pragma once
// RoomClientCore: the client half of the room service without a transport. It keeps what the game
// reads (state, room list, players, views), queues what arrives until dispatch(), allocates view ids,
// samples the stream and measures the ping. LocalRoomClient and NetRoomClient add only the link.
//
// Everything the game sees changes at delivery: after joinedRoom, inRoom() is true; after
// playerLeftRoom, the player is gone from players(). Messages about a room arriving while the client
// is not in it (a leave on its way) are dropped.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/room/room_client.h"
#include "platform/room/room_protocol.h"

namespace fw::platform {

class RoomClientCore : public RoomClient {
public:
    RoomClientCore() = default;
    RoomClientCore(const RoomClientCore&) = delete;
    RoomClientCore& operator=(const RoomClientCore&) = delete;

    void dispatch() override;
    void sampleStream(std::int64_t gameMicros) override;
    void setDeliveryPaused(bool paused) override { paused_ = paused; }
    bool deliveryPaused() const override { return paused_; }

    void setAutoJoinLobby(bool join) override { autoJoinLobby_ = join; }
    void connect(const std::string& versionText, const std::string& networkName) override;
    void disconnect() override;
    void setNetworkName(const std::string& networkName) override;
    void joinLobby() override;
    ClientState state() const override { return state_; }
    int ping() const override { return isConnected() ? pingMillis_ : 0; }

    const std::vector<RoomInfo>& rooms() const override { return rooms_; }
    void createRoom(const std::string& name, const RoomOptions& options) override;
    void joinRoom(const std::string& name) override;
    void joinRandomRoom() override;
    void leaveRoom() override;

    const std::string& roomName() const override { return roomName_; }
    const RoomPlayer& localPlayer() const override { return local_; }
    const std::vector<RoomPlayer>& players() const override { return players_; }
    const RoomPlayer* findPlayer(ActorNumber actor) const override;
    ActorNumber masterClient() const override { return master_; }
    void setLocalProperty(const std::string& key, const Value& value) override;

    ViewId instantiate(const std::string& templateName, Vec3 position, Quat rotation) override;
    void destroy(ViewId view) override;
    ActorNumber ownerOf(ViewId view) const override;
    void setStreamSource(ViewId view, std::function<std::vector<std::uint8_t>()> source) override;

    void rpc(const std::string& name, const Values& args, CallTarget target, ViewId view = kNoView) override;

    // Messages waiting for delivery.
    std::size_t pendingCount() const { return inbox_.size(); }

protected:
    // --- what a transport provides ----------------------------------------------------------------
    // Starts a connection. False when there is no service to reach (connectFailed follows). When it
    // returns true, the transport calls linkOpened() once the connection stands (at once, or later),
    // or linkLost() when it cannot be made.
    virtual bool openLink(std::string& failure) = 0;
    virtual void sendToServer(const wire::ClientMessage& message) = 0;
    // The client closes the connection; no linkLost() follows.
    virtual void closeLink() = 0;
    // A steady clock for the ping, in microseconds.
    virtual std::int64_t linkMicros() const = 0;
    // Closes the connection (no linkLost() follows) and starts one to another server of the same
    // service, at `address` (HOST:PORT), reporting as openLink() does. False when the transport
    // cannot reach other servers.
    virtual bool relink(const std::string& address, std::string& failure);

    // --- what a transport reports -----------------------------------------------------------------
    void linkOpened();
    void received(wire::ServerMessage message);
    void linkLost(const std::string& reason);

private:
    void deliver(wire::ServerMessage& message);
    void on(wire::Welcome& m);
    void on(wire::Refused&);
    void on(wire::LobbyJoined&);
    void on(wire::RoomList&);
    void on(wire::RoomListChanges&);
    void on(wire::StreamBatch&);
    void on(wire::RoomJoined&);
    void on(wire::OperationFailed&);
    void on(wire::RoomLeft&);
    void on(wire::PlayerEntered&);
    void on(wire::PlayerLeft&);
    void on(wire::MasterSwitched&);
    void on(wire::PropertiesChanged&);
    void on(wire::Instantiated&);
    void on(wire::Destroyed&);
    void on(wire::CallDelivered&);
    void on(wire::StreamDelivered&);
    void on(wire::Pong&);
    void on(wire::Closed&);
    void on(wire::Redirect&);

    bool send(const wire::ClientMessage& message);
    void failLocally(wire::Operation op, const std::string& reason);
    bool mayJoin(wire::Operation op);
    void clearRoom();
    void resetSession();
    void note(LogLevel level, const std::string& text) { diagnostic_.emit(level, text); }

    ClientState state_ = ClientState::Disconnected;
    bool autoJoinLobby_ = true;
    bool paused_ = false;
    bool dispatching_ = false;
    std::string versionText_;
    // The proof of the last session the server welcomed: kept over a lost connection, and shown
    // at the next Hello so that the server lets this client take its old place at once.
    std::vector<std::uint8_t> sessionProof_;
    std::deque<wire::ServerMessage> inbox_;

    // The create or join on its way, asked again on the server a redirect leads to. A redirect is
    // followed while the new connection is being made; the game sees only the room joined.
    std::optional<wire::ClientMessage> joining_;
    int redirects_ = 0;
    bool redirecting_ = false;

    std::vector<RoomInfo> rooms_;
    bool inLobbyBeforeJoin_ = false;
    std::string roomName_;
    RoomPlayer local_;
    std::vector<RoomPlayer> players_;
    ActorNumber master_ = kNoActor;

    struct ViewEntry {
        ActorNumber owner = kNoActor;
        std::string templateName;
    };
    std::map<ViewId, ViewEntry> views_;
    std::map<ViewId, std::function<std::vector<std::uint8_t>()>> sources_;
    int nextViewIndex_ = 1;

    std::int64_t nextSampleMicros_ = -1;
    std::int64_t nextPingMicros_ = -1;
    int pingMillis_ = 0;
};

}  // namespace fw::platform
