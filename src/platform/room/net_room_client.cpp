/*
 * Carries a room client's messages over ENet, on one host with a single peer per link. A null
 * host_ means no link, and host_ with linked_ false means still connecting. Outgoing messages
 * gather in outbox_ until flush() sends them on an established link; service() reads network
 * events and passes decoded messages to the base class. A server that cannot be reached gives way
 * to the next configured one, while closed links linger in closing_ until their goodbye is
 * through. Nothing moves unless service() or dispatch() keeps being called.
 */
#include "platform/room/net_room_client.h"

#include <enet/enet.h>

#include "platform/room/room_directory.h"

namespace fw::platform {

namespace {
constexpr const char* kUnreachable = "Could not reach the room server";
constexpr const char* kConnectionLost = wire::kConnectionLostReason;
constexpr std::chrono::seconds kGoodbyeTime{1};
}  // namespace

NetRoomClient::NetRoomClient(NetClientOptions options)
    : options_(std::move(options)), targetHost_(options_.host), targetPort_(options_.port) {}

// Aiming again at server_ restores a configured address after a redirect has changed the target.
// Each of the other servers then gets one try: with two others, at most three servers are tried.
void NetRoomClient::connect(const std::string& versionText, const std::string& networkName) {
    if (state() == ClientState::Disconnected) {
        aimAt(server_);
        untried_ = options_.otherServers.size();
    }
    RoomClientCore::connect(versionText, networkName);
}

void NetRoomClient::aimAt(std::size_t server) {
    server_ = server;
    if (server == 0) {
        targetHost_ = options_.host;
        targetPort_ = options_.port;
    } else {
        targetHost_ = options_.otherServers[server - 1].host;
        targetPort_ = options_.otherServers[server - 1].port;
    }
}

bool NetRoomClient::aimAtNextServer() {
    if (untried_ == 0) return false;
    --untried_;
    const std::string failed = targetHost_ + ":" + std::to_string(targetPort_);
    // Index 0 is the main server and n is otherServers[n - 1], so the search wraps: with two
    // others, server 2 is followed by (2 + 1) % 3 = 0.
    aimAt((server_ + 1) % (options_.otherServers.size() + 1));
    diagnostic_.emit(LogLevel::Warning, "could not reach the room server at " + failed + ": trying " + targetHost_ +
                                            ":" + std::to_string(targetPort_));
    return true;
}

// The old link is closed even when the address proves bad, so after a false return there is no
// link at all.
bool NetRoomClient::relink(const std::string& address, std::string& failure) {
    auto where = parseHostPort(address);
    closeLink();
    // A node a redirect leads to is not one of the configured servers: when it cannot be reached,
    // the connection is lost and the game's next connect starts over.
    untried_ = 0;
    if (!where) {
        failure = "bad server address '" + address + "'";
        return false;
    }
    targetHost_ = where->host;
    targetPort_ = where->port;
    return openLink(failure);
}

NetRoomClient::~NetRoomClient() {
    if (host_) {
        if (peer_) enet_peer_disconnect_now(peer_, 0);
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }
    for (auto& c : closing_) enet_host_destroy(c.host);
}

// Moves past servers that fail at once, such as a name that does not resolve; `failure` keeps the
// last one's reason. True means only that an attempt has begun: the connect event in service()
// confirms it, and a server that stays silent is handled there too.
bool NetRoomClient::openLink(std::string& failure) {
    while (!openTarget(failure))
        if (!aimAtNextServer()) return false;
    return true;
}

// Needs host_ to be null on entry, as it is overwritten here. Every failure leaves it null again.
bool NetRoomClient::openTarget(std::string& failure) {
    if (auto ok = net::initialiseEnet(); !ok) {
        failure = ok.error();
        return false;
    }
    auto host = net::resolveHost(targetHost_);
    if (!host) {
        failure = host.error();
        return false;
    }
    host_ = enet_host_create(nullptr, 1, wire::kChannelCount, 0, 0);
    if (!host_) {
        failure = "cannot open a socket";
        return false;
    }
    ENetAddress address{};
    address.host = *host;
    address.port = targetPort_;
    peer_ = enet_host_connect(host_, &address, wire::kChannelCount, 0);
    if (!peer_) {
        enet_host_destroy(host_);
        host_ = nullptr;
        failure = kUnreachable;
        return false;
    }
    // With equal minimum and maximum, the peer is given up once a reliable packet has gone
    // unacknowledged for timeoutMillis. The pings give an idle link something to time.
    enet_peer_timeout(peer_, 0, options_.timeoutMillis, options_.timeoutMillis);
    enet_peer_ping_interval(peer_, net::kKeepaliveMillis);
    enet_host_flush(host_);
    return true;
}

// Cuts the link without the lingering goodbye of closeLink(): queued messages are discarded and no
// other server is tried. The state is cleared first, so linkLost() finds the link already gone.
void NetRoomClient::dropConnection() {
    if (!host_) return;
    if (peer_) enet_peer_disconnect_now(peer_, 0);
    enet_host_flush(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
    peer_ = nullptr;
    bool wasLinked = linked_;
    linked_ = false;
    outbox_.clear();
    linkLost(wasLinked ? kConnectionLost : kUnreachable);
}

void NetRoomClient::dispatch() {
    service(0);
    RoomClientCore::dispatch();
}

void NetRoomClient::sampleStream(std::int64_t gameMicros) {
    RoomClientCore::sampleStream(gameMicros);
    // Sends what the sampling queued now, rather than at the next service().
    flush();
}

// Waits up to timeoutMillis for the first event only, then drains the rest without waiting; a
// negative timeout counts as 0. Returns the number of events handled.
int NetRoomClient::service(int timeoutMillis) {
    serviceClosing();
    if (!host_) return 0;
    flush();
    int events = 0;
    ENetEvent event;
    int wait = std::max(0, timeoutMillis);
    // host_ is checked each time round because handling an event can close the link or replace the
    // host with one aimed at another server.
    while (host_ && enet_host_service(host_, &event, static_cast<enet_uint32>(wait)) > 0) {
        wait = 0;
        ++events;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                linked_ = true;
                untried_ = 0;  // this server answered: later connects start from it
                linkOpened();
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                auto decoded = wire::decodeServerPacket({event.packet->data, event.packet->dataLength});
                enet_packet_destroy(event.packet);
                // A packet that does not decode is dropped whole, but the link stays up.
                if (!decoded) {
                    diagnostic_.emit(LogLevel::Warning, "dropped a malformed packet from the room server: " + decoded.error());
                    break;
                }
                received_ += decoded->size();
                for (auto& m : *decoded) received(std::move(m));
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                // Remembered before the reset below, since it decides between a lost connection
                // and a server never reached. Only the latter moves on to the next server; one
                // that says it has stopped ends the attempt at once.
                bool wasLinked = linked_;
                enet_host_destroy(host_);
                host_ = nullptr;
                peer_ = nullptr;
                linked_ = false;
                outbox_.clear();
                if (event.data == net::kServerStoppedCode) {
                    linkLost(wire::kServerStoppedReason);
                } else if (!wasLinked && aimAtNextServer()) {
                    std::string failure;
                    if (!openLink(failure)) linkLost(kUnreachable);
                } else {
                    linkLost(wasLinked ? kConnectionLost : kUnreachable);
                }
                break;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
    flush();
    return events;
}

// Before the link is up, messages simply wait in outbox_; the flush at the end of service() sends
// them once the connect event has set linked_.
void NetRoomClient::flush() {
    if (!host_ || !linked_ || outbox_.empty()) return;
    sent_ += outbox_.sendTo(peer_);
    enet_host_flush(host_);
}

void NetRoomClient::sendToServer(const wire::ClientMessage& message) {
    if (!host_) return;
    outbox_.add(wire::channelOf(message), wire::encodeMessage(message));
}

void NetRoomClient::closeLink() {
    if (!host_) return;
    if (linked_) {
        flush();  // the goodbye goes out first
        // Disconnects only after the queued packets have gone out. The host therefore has to live
        // on, and closing_ now owns it, which leaves host_ free for a new link straight away.
        enet_peer_disconnect_later(peer_, 0);
        enet_host_flush(host_);
        closing_.push_back({host_, peer_, std::chrono::steady_clock::now() + kGoodbyeTime});
    } else {
        // No connection was established, so there is no goodbye to wait for.
        enet_host_destroy(host_);
    }
    host_ = nullptr;
    peer_ = nullptr;
    linked_ = false;
    outbox_.clear();
}

// Keeps each closed link running until the server confirms the disconnect or kGoodbyeTime runs
// out, then destroys its host. Packets still arriving are freed unread.
void NetRoomClient::serviceClosing() {
    auto now = std::chrono::steady_clock::now();
    std::erase_if(closing_, [&](Closing& c) {
        ENetEvent event;
        bool done = now >= c.until;
        while (!done && enet_host_service(c.host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) done = true;
        }
        if (done) enet_host_destroy(c.host);
        return done;
    });
}

bool NetRoomClient::busy() const {
    // A closed connection matters until what was sent on it (the goodbye) is through; the closing
    // handshake itself may go unanswered when the server closed first.
    for (auto& c : closing_)
        if (c.peer->state == ENET_PEER_STATE_CONNECTED || c.peer->state == ENET_PEER_STATE_DISCONNECT_LATER) return true;
    if (!host_) return false;
    // An unfinished connection attempt counts as busy, since it needs service() to progress.
    return !linked_ || !outbox_.empty() || net::peerBusy(peer_);
}

// Changes whenever a new link is opened, so ask again rather than keep it. Links in closing_ are
// not covered.
int NetRoomClient::socket() const { return host_ ? static_cast<int>(host_->socket) : -1; }

std::int64_t NetRoomClient::linkMicros() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_).count();
}

}  // namespace fw::platform
