#include "sim_room.h"

#include <chrono>
#include <limits>
#include <random>
#include <thread>

#include "platform/room/local_room_server.h"
#include "platform/room/no_service_room_client.h"
#include "platform/room/room_protocol.h"

#ifdef FW_SIM_HAVE_NET
#include "platform/room/net_room_client.h"
#include "platform/room/net_room_server.h"
#endif

namespace fw::sim {

using namespace platform;

// --- RecordingRoomClient ----------------------------------------------------------------------------

template <typename... A>
void RecordingRoomClient::relay(ConnectionPoint<A...>& from, Signal<A...>& to) {
    relays_.push_back(from.connect([this, &to](A... args) {
        if (sending_ > 0 || (delayMicros_ == 0 && held_.empty())) {
            to.emit(args...);
            return;
        }
        // Held copies of the arguments, emitted when due.
        held_.push_back({clock_() + delayMicros_, [&to, ... copies = std::decay_t<A>(args)]() mutable {
                             to.emit(copies...);
                         }});
    }));
}

RecordingRoomClient::RecordingRoomClient(std::unique_ptr<RoomClient> inner, std::function<void()> dropLink,
                                         std::function<std::int64_t()> clock)
    : inner_(std::move(inner)), dropLink_(std::move(dropLink)), clock_(std::move(clock)) {
    RoomClient& in = *inner_;
    relay(in.connectedToMaster(), connectedToMaster_);
    relay(in.connectFailed(), connectFailed_);
    relay(in.joinedLobby(), joinedLobby_);
    relay(in.roomListUpdated(), roomListUpdated_);
    relay(in.joinedRoom(), joinedRoom_);
    relay(in.createRoomFailed(), createRoomFailed_);
    relay(in.joinRoomFailed(), joinRoomFailed_);
    relay(in.joinRandomFailed(), joinRandomFailed_);
    relay(in.leftRoom(), leftRoom_);
    relay(in.disconnected(), disconnected_);
    relay(in.playerEnteredRoom(), playerEnteredRoom_);
    relay(in.playerLeftRoom(), playerLeftRoom_);
    relay(in.masterClientSwitched(), masterClientSwitched_);
    relay(in.playerPropertiesChanged(), playerPropertiesChanged_);
    relay(in.instantiated(), instantiated_);
    relay(in.viewDestroyed(), viewDestroyed_);
    relay(in.remoteCallReceived(), remoteCallReceived_);
    relay(in.streamRecordReceived(), streamRecordReceived_);
    relays_.push_back(in.diagnostic().connect(
        [this](LogLevel level, const std::string& text) { diagnostic_.emit(level, text); }));
}

RecordingRoomClient::~RecordingRoomClient() {
    if (whenDestroyed) whenDestroyed();
    relays_.clear();
    held_.clear();
}

void RecordingRoomClient::dispatch() {
    inner_->dispatch();
    release(false);
}

void RecordingRoomClient::release(bool all) {
    const std::int64_t now = clock_();
    while (!held_.empty() && !inner_->deliveryPaused() && (all || held_.front().dueMicros <= now)) {
        Held h = std::move(held_.front());
        held_.pop_front();
        h.emit();
    }
}

void RecordingRoomClient::setDeliveryPaused(bool paused) { inner_->setDeliveryPaused(paused); }

void RecordingRoomClient::disconnect() {
    inner_->disconnect();
    held_.clear();
}

void RecordingRoomClient::dropConnection() {
    if (dropLink_) dropLink_();
}

void RecordingRoomClient::rpc(const std::string& name, const Values& args, CallTarget target, ViewId view) {
    // Only what the client really sends counts as sent: outside a room, or beyond the service's
    // bounds, the client refuses the call and nothing leaves the device.
    if (inner_->inRoom() && !wire::checkBounds(wire::Call{target, view, name, args})) {
        SentCall call{name, args, target, view};
        sent_.push_back(call);
        callSent_.emit(call);
    }
    ++sending_;
    inner_->rpc(name, args, target, view);
    --sending_;
}

namespace {

// Every device of a run is on this machine, so the bounds per address (one per household on a real
// server) do not apply.
RoomServerConfig onOneMachine(RoomServerConfig config) {
    config.maxConnectionsPerAddress = std::numeric_limits<std::size_t>::max();
    config.maxRoomsPerAddress = std::numeric_limits<std::size_t>::max();
    return config;
}

// --- in process ---------------------------------------------------------------------------------------

class LocalBackend final : public RoomBackend {
public:
    LocalBackend(std::uint64_t seed, const RoomServerConfig& config) : server_(onOneMachine(config), seed) {
        log_ = server_.logged().connect([this](LogLevel level, const std::string& text) { logged_.emit(level, text); });
    }

    std::unique_ptr<RecordingRoomClient> makeClient(std::function<std::int64_t()> clock) override {
        auto client = std::make_unique<LocalRoomClient>(server_);
        LocalRoomClient* raw = client.get();
        return std::make_unique<RecordingRoomClient>(std::move(client), [raw] { raw->dropConnection(); },
                                                     std::move(clock));
    }
    void beforeFrame(std::int64_t frameEndMicros) override { server_.advanceTo(frameEndMicros); }
    Result<void> stop() override {
        if (!server_.running()) return fail("the server is already stopped");
        server_.stop();
        return {};
    }
    Result<void> start() override {
        if (server_.running()) return fail("the server is already running");
        server_.start();
        return {};
    }
    void setLatency(std::int64_t micros) override { server_.setLatencyMicros(micros); }
    std::size_t roomCount() const override { return server_.roomCount(); }
    int playersIn(const std::string& room) const override { return server_.playersIn(room).value_or(0); }

private:
    LocalRoomServer server_;
    Connection log_;
};

// --- no service ---------------------------------------------------------------------------------------

class NoServiceBackend final : public RoomBackend {
public:
    std::unique_ptr<RecordingRoomClient> makeClient(std::function<std::int64_t()> clock) override {
        // Without a service there is no connection to drop.
        return std::make_unique<RecordingRoomClient>(std::make_unique<NoServiceRoomClient>(), [] {},
                                                     std::move(clock));
    }
    Result<void> stop() override { return fail("there is no server to stop (server none)"); }
    Result<void> start() override { return fail("there is no server to start (server none)"); }
    void setLatency(std::int64_t) override {}
    std::size_t roomCount() const override { return 0; }
    int playersIn(const std::string&) const override { return 0; }
};

#ifdef FW_SIM_HAVE_NET

// --- over the network, on loopback -------------------------------------------------------------------


class NetBackend final : public RoomBackend {
public:
    explicit NetBackend(const RoomServerConfig& config) : config_(onOneMachine(config)) {}

    Result<void> open() {
        NetServerOptions options;
        options.core = config_;
        options.bind = "127.0.0.1";
        // Rate limits count simulated time: the runner plays many times faster than real time.
        options.clock = [now = simNow_] { return *now; };
        // The same port every time the scenario starts the server again, since its players reconnect
        // there. The first port is chosen below the range the system hands out for "any port": while
        // the server is stopped, a process that asks for any port (a client, another test's server)
        // could otherwise take it, and the server could not start again.
        Result<std::unique_ptr<NetRoomServer>> server = fail("no port tried");
        if (port_ != 0) {
            options.port = port_;
            server = NetRoomServer::start(options);
        } else {
            std::random_device random;
            for (int attempt = 0; attempt < kPortAttempts && !server; ++attempt) {
                options.port = static_cast<std::uint16_t>(kFirstPort + random() % (kLastPort - kFirstPort + 1));
                server = NetRoomServer::start(options);
            }
        }
        if (!server) return fail("cannot start the room server on loopback: " + server.error());
        server_ = std::move(*server);
        port_ = server_->port();
        log_ = server_->logged().connect([this](LogLevel level, const std::string& text) { logged_.emit(level, text); });
        return {};
    }

    void beforeFrame(std::int64_t frameEndMicros) override { *simNow_ = frameEndMicros; }

    std::unique_ptr<RecordingRoomClient> makeClient(std::function<std::int64_t()> clock) override {
        NetClientOptions options;
        options.host = "127.0.0.1";
        options.port = port_;
        auto client = std::make_unique<NetRoomClient>(options);
        NetRoomClient* raw = client.get();
        clients_.push_back(raw);
        auto wrapped = std::make_unique<RecordingRoomClient>(std::move(client), [raw] { raw->dropConnection(); }, std::move(clock));
        wrapped->setDeliveryDelay(latency_);
        RecordingRoomClient* w = wrapped.get();
        wrappers_.push_back(w);
        wrapped->whenDestroyed = [this, w, raw] {
            std::erase(wrappers_, w);
            std::erase(clients_, raw);
        };
        return wrapped;
    }

    // Services the server and every client until nothing is in flight. On loopback a datagram has
    // landed before its sender returns, so two quiet rounds with nothing pending mean everything sent
    // has arrived; the loop only sleeps while an acknowledgement is still on its way.
    void settle() override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (int quiet = 0; quiet < 2 && std::chrono::steady_clock::now() < deadline;) {
            int events = server_ ? server_->service(0) : 0;
            bool busy = server_ && server_->busy();
            for (NetRoomClient* c : clients_) {
                events += c->service(0);
                busy = busy || c->busy();
            }
            quiet = (events == 0 && !busy) ? quiet + 1 : 0;
            if (events == 0 && busy) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }

    Result<void> stop() override {
        if (!server_) return fail("the server is already stopped");
        log_.reset();
        server_.reset();
        settle();
        return {};
    }
    Result<void> start() override {
        if (server_) return fail("the server is already running");
        return open();
    }
    // The networked server has no delay of its own: each client holds what it receives instead.
    void setLatency(std::int64_t micros) override {
        latency_ = micros;
        for (RecordingRoomClient* w : wrappers_) w->setDeliveryDelay(micros);
    }
    std::size_t roomCount() const override { return server_ ? server_->core().roomCount() : 0; }
    int playersIn(const std::string& room) const override {
        return server_ ? server_->core().playersIn(room).value_or(0) : 0;
    }

private:
    std::unique_ptr<NetRoomServer> server_;
    std::shared_ptr<std::int64_t> simNow_ = std::make_shared<std::int64_t>(0);
    RoomServerConfig config_;
    static constexpr int kFirstPort = 20000, kLastPort = 32767, kPortAttempts = 64;
    std::uint16_t port_ = 0;
    std::int64_t latency_ = 0;
    std::vector<NetRoomClient*> clients_;
    std::vector<RecordingRoomClient*> wrappers_;
    Connection log_;
};

#endif

}  // namespace

std::unique_ptr<RoomBackend> makeLocalBackend(std::uint64_t seed, const RoomServerConfig& config) {
    return std::make_unique<LocalBackend>(seed, config);
}

std::unique_ptr<RoomBackend> makeNoServiceBackend() { return std::make_unique<NoServiceBackend>(); }

bool netBackendAvailable() {
#ifdef FW_SIM_HAVE_NET
    return true;
#else
    return false;
#endif
}

Result<std::unique_ptr<RoomBackend>> makeNetBackend(const RoomServerConfig& config) {
#ifdef FW_SIM_HAVE_NET
    auto backend = std::make_unique<NetBackend>(config);
    if (auto ok = backend->open(); !ok) return fail(ok.error());
    return std::unique_ptr<RoomBackend>(std::move(backend));
#else
    (void)config;
    return fail("this build has no networked room service (--net)");
#endif
}

}  // namespace fw::sim
