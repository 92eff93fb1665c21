#pragma once
// The room service as the runner provides it: every device's client is wrapped so the runner sees
// what the device sends, and one backend stands for the world's server (in process, on loopback with
// --net, or none at all).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/result.h"
#include "platform/engine/signal.h"
#include "platform/room/room_client.h"
#include "platform/room/room_server_core.h"

namespace fw::sim {

// A remote call as the device sent it.
struct SentCall {
    std::string name;
    platform::Values args;
    platform::CallTarget target;
    platform::ViewId view = platform::kNoView;
};

// A device's room client: the real one inside, forwarded call for call and signal for signal, with
// every remote call the device sends recorded. With a delivery delay (latency played over the
// network), what the inner client reports is held until its time comes, in order.
class RecordingRoomClient final : public platform::RoomClient {
public:
    RecordingRoomClient(std::unique_ptr<platform::RoomClient> inner, std::function<void()> dropLink,
                        std::function<std::int64_t()> clock);
    ~RecordingRoomClient() override;

    // The connection drops as if the network failed.
    void dropConnection();
    // Holds what arrives for this long (0: delivered at once).
    void setDeliveryDelay(std::int64_t micros) { delayMicros_ = micros; }
    platform::RoomClient& inner() { return *inner_; }
    // Called as the client goes, so the backend forgets it.
    std::function<void()> whenDestroyed;

    const std::vector<SentCall>& sent() const { return sent_; }
    platform::ConnectionPoint<const SentCall&>& callSent() { return callSent_; }
protected:
    platform::Signal<const SentCall&> callSent_;
public:

    void dispatch() override;
    void sampleStream(std::int64_t gameMicros) override { inner_->sampleStream(gameMicros); }
    void setDeliveryPaused(bool paused) override;
    bool deliveryPaused() const override { return inner_->deliveryPaused(); }
    void setAutoJoinLobby(bool join) override { inner_->setAutoJoinLobby(join); }
    void connect(const std::string& versionText, const std::string& networkName) override {
        inner_->connect(versionText, networkName);
    }
    void disconnect() override;
    void setNetworkName(const std::string& networkName) override { inner_->setNetworkName(networkName); }
    void joinLobby() override { inner_->joinLobby(); }
    platform::ClientState state() const override { return inner_->state(); }
    int ping() const override { return inner_->ping(); }
    const std::vector<platform::RoomInfo>& rooms() const override { return inner_->rooms(); }
    void createRoom(const std::string& name, const platform::RoomOptions& options) override {
        inner_->createRoom(name, options);
    }
    void joinRoom(const std::string& name) override { inner_->joinRoom(name); }
    void joinRandomRoom() override { inner_->joinRandomRoom(); }
    void leaveRoom() override { inner_->leaveRoom(); }
    const std::string& roomName() const override { return inner_->roomName(); }
    const platform::RoomPlayer& localPlayer() const override { return inner_->localPlayer(); }
    const std::vector<platform::RoomPlayer>& players() const override { return inner_->players(); }
    const platform::RoomPlayer* findPlayer(platform::ActorNumber actor) const override {
        return inner_->findPlayer(actor);
    }
    platform::ActorNumber masterClient() const override { return inner_->masterClient(); }
    void setLocalProperty(const std::string& key, const platform::Value& value) override {
        inner_->setLocalProperty(key, value);
    }
    platform::ViewId instantiate(const std::string& templateName, platform::Vec3 position,
                                 platform::Quat rotation) override {
        return inner_->instantiate(templateName, position, rotation);
    }
    void destroy(platform::ViewId view) override { inner_->destroy(view); }
    platform::ActorNumber ownerOf(platform::ViewId view) const override { return inner_->ownerOf(view); }
    void setStreamSource(platform::ViewId view, std::function<std::vector<std::uint8_t>()> source) override {
        inner_->setStreamSource(view, std::move(source));
    }
    void rpc(const std::string& name, const platform::Values& args, platform::CallTarget target,
             platform::ViewId view = platform::kNoView) override;

private:
    template <typename... A>
    void relay(platform::ConnectionPoint<A...>& from, platform::Signal<A...>& to);
    void release(bool all);

    std::unique_ptr<platform::RoomClient> inner_;
    std::function<void()> dropLink_;
    std::function<std::int64_t()> clock_;
    std::int64_t delayMicros_ = 0;
    int sending_ = 0;  // inside rpc(): the sender's own copy of a call to all runs at once
    struct Held {
        std::int64_t dueMicros;
        std::function<void()> emit;
    };
    std::deque<Held> held_;
    std::vector<platform::Connection> relays_;
    std::vector<SentCall> sent_;
};

// The world's room server.
class RoomBackend {
public:
    virtual ~RoomBackend() = default;

    // A client for a new device.
    virtual std::unique_ptr<RecordingRoomClient> makeClient(std::function<std::int64_t()> clock) = 0;
    // Before every frame, with the time the frame ends at.
    virtual void beforeFrame(std::int64_t /*frameEndMicros*/) {}
    // After every frame and every statement: everything sent has arrived where it goes.
    virtual void settle() {}

    virtual platform::Result<void> stop() = 0;
    virtual platform::Result<void> start() = 0;
    virtual void setLatency(std::int64_t micros) = 0;
    virtual std::size_t roomCount() const = 0;
    virtual int playersIn(const std::string& room) const = 0;

    // The server's own log lines (for traces).
    platform::ConnectionPoint<platform::LogLevel, const std::string&>& logged() { return logged_; }
protected:
    platform::Signal<platform::LogLevel, const std::string&> logged_;
public:
};

// The in-process server, deterministic for a seed.
std::unique_ptr<RoomBackend> makeLocalBackend(std::uint64_t seed, const platform::RoomServerConfig& config);
// No service: every connection attempt fails.
std::unique_ptr<RoomBackend> makeNoServiceBackend();
// fernwild-roomd's server on an ephemeral loopback port, reached through the networked client.
platform::Result<std::unique_ptr<RoomBackend>> makeNetBackend(const platform::RoomServerConfig& config);
// Whether this build has the networked room service.
bool netBackendAvailable();

}  // namespace fw::sim
