/*
 * Requests only append a kind and a reason to a queue, and dispatch() later turns each entry into
 * the matching failure signal in request order, so no signal fires from inside an operation.
 * Pausing leaves the queue as it is until a dispatch() after delivery resumes. The connection
 * state comes from one flag, set by connect() and cleared by the failure's delivery or by
 * disconnect(), so state() is either Connecting or Disconnected. The room and player lists stay
 * empty; the local player's name and properties are all that is kept.
 */
#pragma once
// NoServiceRoomClient: the room client of a device with no service at all (offline builds, tests
// that need none, the runner's `server none`). Every connection attempt fails at the next dispatch,
// and so does every create or join; nothing else ever arrives. Header-only, so that the engine can
// fall back on it without linking the room service.

#include <deque>
#include <string>
#include <utility>

#include "platform/room/room_client.h"

namespace fw::platform {

class NoServiceRoomClient final : public RoomClient {
public:
    static constexpr const char* kReason = "No room service";

    void dispatch() override {
        // Both conditions are tested again before each entry, because a handler may pause delivery
        // or call disconnect() while the queue is being drained.
        while (!paused_ && !pending_.empty()) {
            // The entry is moved out and popped before its signal fires, so a handler can clear or
            // extend the queue without touching the entry in use.
            auto [kind, reason] = std::move(pending_.front());
            pending_.pop_front();
            switch (kind) {
                // Clearing the flag before emitting lets a handler see Disconnected and call
                // connect() again; with the flag still set, that call would return early and queue
                // nothing.
                case Kind::Connect: connecting_ = false; connectFailed_.emit(reason); break;
                case Kind::Create: createRoomFailed_.emit(reason); break;
                case Kind::Join: joinRoomFailed_.emit(reason); break;
                case Kind::JoinRandom: joinRandomFailed_.emit(reason); break;
            }
        }
    }
    void sampleStream(std::int64_t) override {}
    void setDeliveryPaused(bool paused) override { paused_ = paused; }
    bool deliveryPaused() const override { return paused_; }

    void setAutoJoinLobby(bool) override {}
    void connect(const std::string&, const std::string& networkName) override {
        local_.networkName = networkName;
        // A second attempt while one is pending updates the name but queues nothing, so the two
        // calls together give one connectFailed.
        if (connecting_) return;
        connecting_ = true;
        pending_.push_back({Kind::Connect, kReason});
    }
    void disconnect() override {
        connecting_ = false;
        // This drops pending create and join failures as well as the connection's, so that no
        // callback follows a disconnect.
        pending_.clear();
    }
    void setNetworkName(const std::string& networkName) override { local_.networkName = networkName; }
    void joinLobby() override {}
    ClientState state() const override { return connecting_ ? ClientState::Connecting : ClientState::Disconnected; }
    int ping() const override { return 0; }

    const std::vector<RoomInfo>& rooms() const override { return rooms_; }
    void createRoom(const std::string&, const RoomOptions&) override { pending_.push_back({Kind::Create, kReason}); }
    void joinRoom(const std::string&) override { pending_.push_back({Kind::Join, kReason}); }
    void joinRandomRoom() override { pending_.push_back({Kind::JoinRandom, kReason}); }
    void leaveRoom() override {}

    const std::string& roomName() const override { return roomName_; }
    const RoomPlayer& localPlayer() const override { return local_; }
    const std::vector<RoomPlayer>& players() const override { return players_; }
    const RoomPlayer* findPlayer(ActorNumber) const override { return nullptr; }
    ActorNumber masterClient() const override { return kNoActor; }
    void setLocalProperty(const std::string& key, const Value& value) override { local_.properties[key] = value; }

    ViewId instantiate(const std::string&, Vec3, Quat) override { return kNoView; }
    void destroy(ViewId) override {}
    ActorNumber ownerOf(ViewId) const override { return kNoActor; }
    void setStreamSource(ViewId, std::function<std::vector<std::uint8_t>()>) override {}
    void rpc(const std::string&, const Values&, CallTarget, ViewId) override {}

private:
    enum class Kind { Connect, Create, Join, JoinRandom };
    std::deque<std::pair<Kind, std::string>> pending_;
    bool paused_ = false;
    bool connecting_ = false;
    std::vector<RoomInfo> rooms_;
    std::vector<RoomPlayer> players_;
    std::string roomName_;
    RoomPlayer local_;
};

}  // namespace fw::platform
