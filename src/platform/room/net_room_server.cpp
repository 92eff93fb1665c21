#include "platform/room/net_room_server.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <poll.h>

#include <cstring>
#include <ctime>
#include <optional>
#include <thread>

#include "platform/room/net_room_client.h"
#include "platform/room/room_limits.h"

namespace fw::platform {

namespace {

constexpr int kEventsPerFlush = 64;
// The shortest time between the starts of two rounds when the caller lets the server wait: what
// arrives in it waits at most this long more, so it stays well below the flush window's bound. A
// small host, whose walks cost little, waits less: its rounds may be this close per slot.
constexpr std::int64_t kRoundMicros = 1000;
constexpr double kRoundMicrosPerSlot = 0.4;

// A peer not heard from for this long (ENet pings a quiet one every net::kKeepaliveMillis) has
// gone, whatever ENet's own timeout still believes: after the server was stopped for a while, its
// clients gave up and came back on new connections, and their old selves must not stay in the rooms
// as ghosts.
constexpr enet_uint32 kGhostSilenceMillis = 3000;
constexpr std::int64_t kGhostSilenceMicros = std::int64_t{kGhostSilenceMillis} * 1000;
// A gap this long between two service rounds means the whole server stood still (stopped, swapped
// out): everyone was silent, so silence is not held against anyone until they have had time to be
// heard again.
constexpr std::int64_t kStallMicros = 1'000'000;
constexpr std::int64_t kSilenceCheckMicros = 100'000;
// What the socket may hold for the server between two reads.
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
// Data one peer may have waiting in ENet for reassembly and delivery.
constexpr std::size_t kMaxWaitingBytesPerPeer = 4 * room_limits::kMaxPacketBytes;

ConnectionId idOf(const ENetPeer* peer) { return static_cast<ConnectionId>(reinterpret_cast<std::uintptr_t>(peer->data)); }

}  // namespace

Result<std::unique_ptr<NetRoomServer>> NetRoomServer::start(NetServerOptions options) {
    FW_TRY(net::initialiseEnet());
    auto host = net::resolveHost(options.bind);
    if (!host) return fail("cannot bind to '" + options.bind + "': " + host.error());
    if (options.flushWindowMicros < 0 || options.flushWindowMicros > kMaxFlushWindowMicros)
        return fail("the flush window must be between 0 and " + std::to_string(kMaxFlushWindowMicros / 1000) + " ms");
    std::unique_ptr<NetRoomServer> server(new NetRoomServer(options));
    ENetAddress address{};
    address.host = *host;
    address.port = options.port;
    std::size_t peers = std::clamp<std::size_t>(options.maxConnections, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    server->host_ = enet_host_create(&address, peers, wire::kChannelCount, 0, 0);
    if (!server->host_)
        return fail("cannot listen on " + options.bind + ":" + std::to_string(options.port) + " (in use?)");
    // ENet's own limits agree with the service's: no packet longer than the codec accepts, bounded
    // buffers per peer, and no more peers from one address than the core lets in.
    server->host_->maximumPacketSize = room_limits::kMaxPacketBytes;
    server->host_->maximumWaitingData = kMaxWaitingBytesPerPeer;
    server->host_->duplicatePeers = std::clamp<std::size_t>(options.core.maxConnectionsPerAddress, 1, peers);
    // Every room's records for a moment arrive together, and a round that looks over every
    // connection keeps the socket waiting meanwhile: what does not fit the socket's buffer is lost
    // before the server sees it. The system caps the size (net.core.rmem_max).
    enet_socket_set_option(server->host_->socket, ENET_SOCKOPT_RCVBUF, kReceiveBufferBytes);
    server->roundMicros_ = std::min(kRoundMicros, static_cast<std::int64_t>(kRoundMicrosPerSlot * static_cast<double>(peers)));
    ENetAddress bound{};
    if (enet_socket_get_address(server->host_->socket, &bound) != 0) return fail("cannot read the bound port");
    server->port_ = bound.port;
    return server;
}

NetRoomServer::NetRoomServer(NetServerOptions options) : options_(std::move(options)) {
    RoomServerOutput& output = *this;
    core_ = std::make_unique<RoomServerCore>(options_.core, output);
    coreLog_ = core_->logged().connect([this](LogLevel level, const std::string& text) { logged_.emit(level, text); });
}

NetRoomServer::~NetRoomServer() {
    if (!host_) return;
    // The reason travels in the disconnect itself: a message sent just before it could be dropped
    // by the client's ENet along with the connection.
    for (auto& [id, link] : links_) enet_peer_disconnect_now(link.peer, net::kServerStoppedCode);
    enet_host_flush(host_);
    enet_host_destroy(host_);
}

std::int64_t NetRoomServer::nowMicros() const {
    if (options_.clock) return options_.clock();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_).count();
}

int NetRoomServer::service(int timeoutMillis) {
    int events = 0;
    noteRunning(timeoutMillis);
    ENetEvent event;
    std::int64_t wait = std::int64_t{std::max(0, timeoutMillis)} * 1000;
    // Wake up in time for the oldest waiting batch.
    if (!batching_.empty()) wait = std::min(wait, std::max<std::int64_t>(0, nextBatchDue_ - nowMicros()));
    const std::int64_t mayWait = wait;
    // Under load a round starts at most every roundMicros_, so that the walks over every slot of the
    // host that each read and flush make are paid per round rather than per datagram. ENet stops
    // reading at a connection opened or closed, though: what is still in the socket then is read at
    // once, or a crowd of players connecting would wait out a round each.
    if (wait > 0 && roundStartedAt_ >= 0 && !readCutShort_) {
        std::int64_t rest = std::min(wait, roundStartedAt_ + roundMicros_ - nowMicros());
        if (rest > 0) {
            sleepFor(rest);
            wait -= rest;
        }
    }
    // The server waits for the socket itself: ENet's own wait walks every slot before and after
    // it sleeps.
    if (wait > 0) waitForTraffic(wait);
    // The process is stopped most often right here, in its wait for the socket.
    noteRunning(static_cast<int>((mayWait + 999) / 1000));
    // The socket is read once a round: each read walks every slot of the host, so what it brought is
    // handed out from ENet's queue (which walks nothing), and what arrives meanwhile waits for the
    // next round.
    roundStartedAt_ = nowMicros();
    readCutShort_ = false;
    int got = enet_host_service(host_, &event, 0);
    for (; got > 0; got = enet_host_check_events(host_, &event)) {
        // Under steady traffic the socket never runs dry: answers go out every so many events
        // rather than only once it does.
        if (++events % kEventsPerFlush == 0) {
            core_->flush(nowMicros());
            flushOutboxes();
        }
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                readCutShort_ = true;
                char ip[64] = "?";
                enet_address_get_host_ip(&event.peer->address, ip, sizeof ip);
                std::optional<ConnectionId> opened = core_->open(ip, nowMicros());
                if (!opened) {
                    event.peer->data = nullptr;
                    enet_peer_disconnect_now(event.peer, 0);
                    break;
                }
                ConnectionId id = *opened;
                net::tunePeer(event.peer);
                event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                links_[id].peer = event.peer;
                links_[id].lastHeard = nowMicros();
                logged_.emit(LogLevel::Info, "connection #" + std::to_string(id) + " from " + ip + ":" +
                                                std::to_string(event.peer->address.port));
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                ConnectionId id = idOf(event.peer);
                auto it = links_.find(id);
                if (it != links_.end()) it->second.lastHeard = nowMicros();
                if (it != links_.end() && !it->second.closing &&
                    core_->admitBytes(id, event.packet->dataLength, nowMicros())) {
                    std::int64_t now = nowMicros();
                    auto decoded = wire::decodeClientPacket({event.packet->data, event.packet->dataLength});
                    if (!decoded) {
                        core_->receiveMalformed(id, decoded.error(), now);
                    } else {
                        received_ += decoded->size();
                        for (auto& m : *decoded) core_->receive(id, m, now);
                    }
                }
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                readCutShort_ = true;
                ConnectionId id = idOf(event.peer);
                event.peer->data = nullptr;
                if (id != 0 && links_.erase(id)) core_->closed(id, "connection lost");
                break;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
    noteRunning(0);
    std::int64_t now = nowMicros();
    dropSilentPeers(now);
    core_->tick(now);
    lastRan_ = nowMicros();
    core_->flush(now);
    flushOutboxes();
    return events;
}

void NetRoomServer::send(ConnectionId to, const wire::ServerMessage& message) {
    auto it = links_.find(to);
    if (it == links_.end() || it->second.closing) return;
    if (it->second.outbox.empty()) dirty_.push_back(to);
    it->second.outbox.add(wire::channelOf(message), wire::encodeMessage(message));
}

void NetRoomServer::broadcast(std::span<const ConnectionId> to, const wire::ServerMessage& message) {
    if (to.empty()) return;
    if (auto* stream = std::get_if<wire::StreamDelivered>(&message)) {
        // State records wait in each recipient's batch, to go out with what else it gets meanwhile.
        const std::int64_t now = nowMicros();
        for (ConnectionId c : to) {
            auto it = links_.find(c);
            if (it == links_.end() || it->second.closing) continue;
            Link& link = it->second;
            for (const auto& r : stream->records) {
                if (!wire::StreamBatcher::fits(r.bytes)) {
                    // Too long for a batch: it goes on its own, after what came before it.
                    moveBatch(c, link);
                    if (link.outbox.empty()) dirty_.push_back(c);
                    link.outbox.add(wire::Channel::Stream, wire::encodeMessage(wire::StreamDelivered{{r}}));
                    continue;
                }
                if (link.batch.empty()) {
                    if (batching_.empty() || now + options_.flushWindowMicros < nextBatchDue_)
                        nextBatchDue_ = now + options_.flushWindowMicros;
                    batching_.push_back(c);
                }
                link.batch.add(r.view, r.bytes, now);
            }
        }
        return;
    }
    // One encoding for every recipient.
    std::vector<std::uint8_t> bytes = wire::encodeMessage(message);
    wire::Channel channel = wire::channelOf(message);
    for (ConnectionId c : to) {
        auto it = links_.find(c);
        if (it == links_.end() || it->second.closing) continue;
        if (it->second.outbox.empty()) dirty_.push_back(c);
        it->second.outbox.add(channel, bytes);
    }
}

void NetRoomServer::moveBatch(ConnectionId id, Link& link) {
    if (link.batch.empty()) return;
    if (link.outbox.empty()) dirty_.push_back(id);
    for (auto& m : link.batch.take()) link.outbox.add(wire::Channel::Stream, m);
}

void NetRoomServer::streamRoundDone(std::span<const ConnectionId> members) {
    // The room's records for this moment are all in: they go with this round's answers.
    for (ConnectionId id : members) {
        auto it = links_.find(id);
        if (it != links_.end() && !it->second.closing) moveBatch(id, it->second);
    }
}

void NetRoomServer::flushBatches(std::int64_t now, bool all) {
    // A batch goes in the round that first sees its window over, or in the one before when that is
    // less than a millisecond away: under load, rounds start a millisecond apart.
    constexpr std::int64_t kEarly = 1000;
    std::int64_t next = 0;
    bool waiting = false;
    std::erase_if(batching_, [&](ConnectionId id) {
        auto it = links_.find(id);
        if (it == links_.end() || it->second.batch.empty()) return true;
        Link& link = it->second;
        const std::int64_t due = link.batch.since() + options_.flushWindowMicros;
        if (all || due - kEarly <= now) {
            moveBatch(id, link);
            return true;
        }
        if (!waiting || due < next) next = due;
        waiting = true;
        return false;
    });
    nextBatchDue_ = next;
}

void NetRoomServer::waitForTraffic(std::int64_t micros) {
    pollfd socket{static_cast<int>(host_->socket), POLLIN, 0};
    timespec timeout{static_cast<time_t>(micros / 1'000'000), static_cast<long>(micros % 1'000'000) * 1000};
    // A signal ends the wait early, as traffic would: the caller's loop goes on.
    (void)ppoll(&socket, 1, &timeout, nullptr);
}

void NetRoomServer::sleepFor(std::int64_t micros) {
    timespec rest{static_cast<time_t>(micros / 1'000'000), static_cast<long>(micros % 1'000'000) * 1000};
    (void)nanosleep(&rest, nullptr);
}

bool NetRoomServer::stillThere(ConnectionId connection) const {
    auto it = links_.find(connection);
    if (it == links_.end()) return false;
    const ENetPeer* peer = it->second.peer;
    if (peer->state != ENET_PEER_STATE_CONNECTED) return true;  // still being set up or closed by ENet
    if (nowMicros() - it->second.lastHeard < kGhostSilenceMicros) return true;
    // ENet's own traffic (its pings and acknowledgements) counts as being heard too.
    enet_uint32 now = host_->serviceTime, last = peer->lastReceiveTime;
    enet_uint32 silent = ENET_TIME_LESS(last, now) ? now - last : 0;
    return silent < kGhostSilenceMillis;
}

void NetRoomServer::noteRunning(int mayHaveWaitedMillis) {
    std::int64_t now = nowMicros();
    if (lastRan_ >= 0 && now - lastRan_ > kStallMicros + std::int64_t{mayHaveWaitedMillis} * 1000) resumedAt_ = now;
    lastRan_ = now;
}

void NetRoomServer::dropSilentPeers(std::int64_t now) {
    if (resumedAt_ >= 0 && now - resumedAt_ < kGhostSilenceMicros) return;
    // Silence is counted in seconds: a look every tenth of one is enough, and spares a walk over
    // every link in every round of a busy server.
    if (lastSilenceCheck_ >= 0 && now - lastSilenceCheck_ < kSilenceCheckMicros) return;
    lastSilenceCheck_ = now;
    std::vector<ConnectionId> silent;
    for (auto& [id, link] : links_)
        if (!link.closing && !stillThere(id)) silent.push_back(id);
    std::sort(silent.begin(), silent.end());
    for (ConnectionId id : silent) {
        auto it = links_.find(id);
        it->second.peer->data = nullptr;
        enet_peer_reset(it->second.peer);
        links_.erase(it);
        core_->closed(id, "not heard from");
    }
}

void NetRoomServer::close(ConnectionId connection) {
    auto it = links_.find(connection);
    if (it == links_.end()) return;
    moveBatch(connection, it->second);
    // The reason (Refused, Closed) is still in the outbox: it goes out before the disconnect.
    if (it->second.outbox.empty()) dirty_.push_back(connection);
    it->second.closing = true;
}

void NetRoomServer::flushOutboxes() {
    if (!batching_.empty()) flushBatches(nowMicros(), options_.flushWindowMicros == 0);
    for (ConnectionId id : dirty_) {
        auto it = links_.find(id);
        if (it == links_.end()) continue;
        sent_ += it->second.outbox.sendTo(it->second.peer);
        if (it->second.closing) {
            enet_peer_disconnect_later(it->second.peer, 0);
            it->second.peer->data = nullptr;
            leaving_.push_back(it->second.peer);
            links_.erase(it);
        }
    }
    dirty_.clear();
    enet_host_flush(host_);
}

bool NetRoomServer::busy() const {
    // A closing handshake may go unanswered when both ends close at once; it is not traffic.
    auto inFlight = [](const ENetPeer* p) {
        if (p->state == ENET_PEER_STATE_DISCONNECTED || p->state == ENET_PEER_STATE_DISCONNECTING ||
            p->state == ENET_PEER_STATE_ZOMBIE)
            return false;
        return net::peerBusy(p);
    };
    for (const auto& [id, link] : links_)
        if (inFlight(link.peer)) return true;
    // A slot let go of may have been taken by a new connection since: then it is a live link above.
    std::erase_if(leaving_, [](const ENetPeer* p) {
        return p->state == ENET_PEER_STATE_DISCONNECTED || p->state == ENET_PEER_STATE_ZOMBIE || p->data != nullptr;
    });
    for (const ENetPeer* p : leaving_)
        if (inFlight(p)) return true;
    return false;
}

bool settleLoopback(NetRoomServer& server, std::span<NetRoomClient* const> clients, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    int quiet = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        int events = server.service(0);
        for (NetRoomClient* c : clients) events += c->service(0);
        bool busy = server.busy();
        for (NetRoomClient* c : clients) busy = busy || c->busy();
        // Quiet for a few rounds in a row: a datagram on loopback lands before its sender returns, so
        // nothing can still be on its way.
        quiet = (events == 0 && !busy) ? quiet + 1 : 0;
        if (quiet >= 3) return true;
        if (events == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return false;
}

}  // namespace fw::platform
