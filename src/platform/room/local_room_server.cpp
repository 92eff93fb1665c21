#include "platform/room/local_room_server.h"

#include "platform/room/room_codec.h"

#include <algorithm>

namespace fw::platform {

namespace {
constexpr const char* kServerStopped = wire::kServerStoppedReason;
constexpr const char* kNoServer = "No room server is running";
constexpr const char* kConnectionLost = wire::kConnectionLostReason;
}  // namespace

LocalRoomServer::LocalRoomServer(RoomServerConfig config, std::uint64_t seed)
    : config_(std::move(config)), random_(seed) {
    // In process there are no datagrams for records to share: every member keeps the schedule it
    // started on, as the game's frames give it.
    config_.alignStreamPhase = false;
    makeCore();
}

LocalRoomServer::~LocalRoomServer() {
    for (LocalRoomClient* c : clients_) {
        if (c->connection_) c->serverGone(kServerStopped);
        c->server_ = nullptr;
    }
}

void LocalRoomServer::makeCore() {
    RoomServerOutput& output = *this;
    core_ = std::make_unique<RoomServerCore>(config_, output);
    coreLog_ = core_->logged().connect([this](LogLevel level, const std::string& text) { logged_.emit(level, text); });
}

void LocalRoomServer::advanceTo(std::int64_t gameMicros) {
    now_ = std::max(now_, gameMicros);
    if (core_) {
        while (!upstream_.empty()) {
            Upstream u = std::move(upstream_.front());
            upstream_.pop_front();
            if (u.message) {
                // The same byte rate as on the network, on the bytes the message would take there.
                if (core_->admitBytes(u.connection, wire::encodeMessage(*u.message).size(), now_))
                    core_->receive(u.connection, *u.message, now_);
            }
            else
                core_->closed(u.connection, "connection closed");
        }
        core_->tick(now_);
        core_->flush(now_);
    }
    while (!downstream_.empty() && downstream_.front().readyAt <= now_) {
        Downstream d = std::move(downstream_.front());
        downstream_.pop_front();
        auto it = links_.find(d.connection);
        if (it != links_.end()) it->second->deliverFromServer(std::move(d.message));
    }
}

void LocalRoomServer::stop() {
    if (!core_) return;
    auto links = std::exchange(links_, {});
    for (auto& [id, client] : links) client->serverGone(kServerStopped);
    upstream_.clear();
    downstream_.clear();
    coreLog_.reset();
    core_.reset();
    logged_.emit(LogLevel::Info, "room server stopped");
}

void LocalRoomServer::start() {
    if (core_) return;
    makeCore();
    logged_.emit(LogLevel::Info, "room server started");
}

void LocalRoomServer::attach(LocalRoomClient* client) { clients_.push_back(client); }

void LocalRoomServer::detach(LocalRoomClient* client) {
    if (client->connection_) closeFromClient(*client->connection_);
    std::erase(clients_, client);
}

std::optional<ConnectionId> LocalRoomServer::open(LocalRoomClient* client) {
    if (!core_) return std::nullopt;
    std::optional<ConnectionId> id = core_->open({}, now_);
    if (id) links_[*id] = client;
    return id;
}

void LocalRoomServer::fromClient(ConnectionId connection, const wire::ClientMessage& message) {
    if (!core_ || !links_.contains(connection)) return;
    upstream_.push_back({connection, message});
}

void LocalRoomServer::closeFromClient(ConnectionId connection) {
    if (!links_.erase(connection)) return;
    // What the client sent before closing is still handled, in order, before it leaves.
    upstream_.push_back({connection, std::nullopt});
}

void LocalRoomServer::send(ConnectionId to, const wire::ServerMessage& message) {
    if (loss_ > 0 && std::holds_alternative<wire::StreamDelivered>(message) && random_.value() < loss_) return;
    // Never earlier than what is already on its way: a shorter latency set mid-run keeps the order.
    std::int64_t readyAt = std::max(now_ + latency_, lastReadyAt_);
    lastReadyAt_ = readyAt;
    downstream_.push_back({readyAt, to, message});
}

void LocalRoomServer::close(ConnectionId) {
    // The client reads the reason (Refused, Closed) and closes its end; nothing else reaches it,
    // because the core has forgotten the connection.
}

// --- client -------------------------------------------------------------------------------------

LocalRoomClient::LocalRoomClient(LocalRoomServer& server) : server_(&server) { server_->attach(this); }

LocalRoomClient::~LocalRoomClient() {
    if (server_) server_->detach(this);
}

bool LocalRoomClient::openLink(std::string& failure) {
    std::optional<ConnectionId> id = server_ ? server_->open(this) : std::nullopt;
    if (!id) {
        failure = kNoServer;
        return false;
    }
    connection_ = id;
    linkOpened();
    return true;
}

void LocalRoomClient::sendToServer(const wire::ClientMessage& message) {
    if (server_ && connection_) server_->fromClient(*connection_, message);
}

void LocalRoomClient::closeLink() {
    if (server_ && connection_) server_->closeFromClient(*connection_);
    connection_.reset();
}

std::int64_t LocalRoomClient::linkMicros() const { return server_ ? server_->now() : 0; }

void LocalRoomClient::dropConnection() {
    if (!connection_) return;
    if (server_) server_->closeFromClient(*connection_);
    connection_.reset();
    linkLost(kConnectionLost);
}

void LocalRoomClient::serverGone(const std::string& reason) {
    connection_.reset();
    linkLost(reason);
}

}  // namespace fw::platform
