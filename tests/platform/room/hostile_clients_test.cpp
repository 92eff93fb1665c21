// Hostile players against a real fernwild-roomd on loopback. Two honest players share a room and
// stream their avatars to each other; small hostile clients, bare ENet hosts speaking the room
// protocol through the project's codec, try to spoil it. Each case checks that the honest players
// keep getting each other's state records, counted over rounds of the test rather than per second,
// and that the server's memory stays within a bound. Every case is bounded in rounds and connections.
//
// Hostile clients connect from other loopback addresses (127.0.0.2 and up), so that what the server
// bounds per address does not fall on the honest players on 127.0.0.1.

#include <enet/enet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/room/net_room_client.h"
#include "platform/room/room_codec.h"
#include "platform/room/room_server_core.h"
#include "roomd_daemon.h"

namespace fw::platform {
namespace {

using ::testing::HasSubstr;

// The room service's own templates and keys as the game uses them.
constexpr const char* kAvatar = "TrexPrefab";
constexpr const char* kRoom = "Fun DINO";
// What the server may grow by while it is attacked.
constexpr long kMemoryBoundKb = 64 * 1024;
// Rounds of the honest stream checked after an attack, and the share of their records that must arrive.
constexpr int kStreamRounds = 40;
constexpr double kStreamShare = 0.5;
// How long a wait for something that must happen may last before the test gives up.
constexpr auto kPatience = std::chrono::seconds(30);

// An honest player: a networked client that joins the room, creates its avatar and streams it.
struct Honest {
    Honest(std::uint16_t port, std::string networkName)
        : client(NetClientOptions{"127.0.0.1", port, 5000}), name(std::move(networkName)) {
        keep.push_back(client.joinedLobby().connect([this] {
            if (!joined) client.joinRoom(kRoom);
        }));
        keep.push_back(client.joinRoomFailed().connect([this](const std::string&) { client.createRoom(kRoom, {}); }));
        keep.push_back(client.joinedRoom().connect([this] {
            joined = true;
            avatar = client.instantiate(kAvatar, {}, Quat::identity());
            client.setStreamSource(avatar, [this] { return std::vector<std::uint8_t>{static_cast<std::uint8_t>(sent++)}; });
        }));
        keep.push_back(client.streamRecordReceived().connect([this](ViewId, const std::vector<std::uint8_t>&) { ++records; }));
        keep.push_back(client.instantiated().connect([this](const Instantiation& o) { remote[o.view] = o.owner; }));
        keep.push_back(client.viewDestroyed().connect([this](ViewId v) { remote.erase(v); }));
        keep.push_back(client.disconnected().connect([this](const std::string& why) { lost = why; }));
        client.connect("v1.0", this->name);
    }
    NetRoomClient client;
    std::string name;
    bool joined = false;
    ViewId avatar = kNoView;
    int sent = 0;
    int records = 0;
    std::map<ViewId, ActorNumber> remote;  // other players' live objects
    std::string lost;
    std::vector<Connection> keep;
};

// A hostile client: a bare ENet host on its own loopback address.
struct Raw {
    Raw(std::uint16_t port, const std::string& from) {
        ENetAddress local{};
        enet_address_set_host(&local, from.c_str());
        local.port = 0;
        host = enet_host_create(&local, 1, wire::kChannelCount, 0, 0);
        ENetAddress server{};
        enet_address_set_host(&server, "127.0.0.1");
        server.port = port;
        if (host) peer = enet_host_connect(host, &server, wire::kChannelCount, 0);
    }
    ~Raw() {
        if (host) enet_host_destroy(host);
    }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    void pump() {
        if (!host) return;
        ENetEvent e;
        while (enet_host_service(host, &e, 0) > 0) {
            switch (e.type) {
                case ENET_EVENT_TYPE_CONNECT: connected = true; break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    closed = true;
                    peer = nullptr;
                    break;
                case ENET_EVENT_TYPE_RECEIVE: {
                    auto decoded = wire::decodeServerPacket({e.packet->data, e.packet->dataLength});
                    if (decoded)
                        for (auto& m : *decoded) received.push_back(std::move(m));
                    enet_packet_destroy(e.packet);
                    break;
                }
                case ENET_EVENT_TYPE_NONE: break;
            }
        }
    }
    void sendBytes(const std::vector<std::uint8_t>& bytes, wire::Channel channel = wire::Channel::Reliable) {
        if (!peer || !connected) return;
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                           channel == wire::Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(peer, static_cast<enet_uint8>(channel), p) != 0) enet_packet_destroy(p);
    }
    void send(std::vector<wire::ClientMessage> messages) {
        wire::Channel channel = wire::channelOf(messages.front());
        sendBytes(wire::encodePacket(std::span<const wire::ClientMessage>(messages)), channel);
    }
    // Leaves without a word: the server hears nothing more from this connection.
    void vanish() {
        if (peer) enet_peer_reset(peer);
        peer = nullptr;
    }
    void leave() {
        if (peer) enet_peer_disconnect(peer, 0);
    }
    template <typename T>
    std::vector<T> got() const {
        std::vector<T> out;
        for (auto& m : received)
            if (std::holds_alternative<T>(m)) out.push_back(std::get<T>(m));
        return out;
    }
    bool joined() const { return !got<wire::RoomJoined>().empty(); }

    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool closed = false;
    std::vector<wire::ServerMessage> received;
};

class HostileClients : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(enet_initialize(), 0);
        daemon = std::make_unique<Daemon>(extraArgs());
        auto p = daemon->port();
        ASSERT_TRUE(p) << daemon->err;
        port = *p;
        a = std::make_unique<Honest>(port, "000000000001Rex");
        ASSERT_TRUE(pumpUntil([&] { return a->joined; }));
        b = std::make_unique<Honest>(port, "000000000002Ann");
        ASSERT_TRUE(pumpUntil([&] { return b->joined && a->remote.size() == 1 && b->remote.size() == 1; }));
        baselineKb = daemon->residentKb();
    }
    void TearDown() override {
        // What the server said, for whoever reads a failure.
        if (HasFailure() && daemon) {
            daemon->readOutput();
            std::ifstream stat("/proc/" + std::to_string(daemon->pid()) + "/stat");
            std::string state((std::istreambuf_iterator<char>(stat)), {});
            std::cerr << "fernwild-roomd's state: " << (state.empty() ? "gone" : state) << "\n";
            if (const std::string ended = daemon->howItEnded(); !ended.empty()) std::cerr << "fernwild-roomd " << ended << "\n";
            std::cerr << "fernwild-roomd (last 4 kB of its log):\n"
                      << daemon->err.substr(daemon->err.size() > 4096 ? daemon->err.size() - 4096 : 0) << "\n";
        }
    }
    virtual std::vector<std::string> extraArgs() { return {"--port", "0", "--log-level", "warning"}; }

    // One round: the honest players sample their streams (game time moves a tenth of a second),
    // every client services its link, and the caller's hostile step runs.
    void round(const std::function<void()>& hostile = {}) {
        // The server's log goes to a pipe: read it as it comes, or a server with much to say would
        // stand still writing into a full pipe.
        daemon->readOutput();
        gameMicros += 100'000;
        for (Honest* h : honest()) h->client.sampleStream(gameMicros);
        if (hostile) hostile();
        for (int i = 0; i < 4; ++i) {
            for (Honest* h : honest()) {
                h->client.service(1);
                h->client.dispatch();
            }
            for (auto& r : raws) r->pump();
        }
    }
    // Rounds until `done` holds, bounded far above what any machine needs: on a loaded machine the
    // server and the clients may each be descheduled for a while, so a bound in rounds (each a few
    // milliseconds) would fail there what holds everywhere.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < giveUp) {
            if (done()) return true;
            round();
        }
        return done();
    }
    std::vector<Honest*> honest() {
        std::vector<Honest*> out;
        for (Honest* h : {a.get(), b.get()})
            if (h) out.push_back(h);
        for (auto& h : newcomers) out.push_back(h.get());
        return out;
    }
    // Another honest player, coming to the room after the attack began.
    Honest& newcomer(const std::string& name) {
        newcomers.push_back(std::make_unique<Honest>(port, name));
        return *newcomers.back();
    }
    Raw& raw(const std::string& from) {
        raws.push_back(std::make_unique<Raw>(port, from));
        return *raws.back();
    }
    // A hostile client that said Hello and sits in the room (or fails to join it).
    Raw& inRoom(const std::string& name, const std::string& from, PlayerProperties props = {}) {
        Raw& r = raw(from);
        pumpUntil([&] { return r.connected; });
        r.send({wire::Hello{"v1.0", name, false, {}}, wire::JoinRoom{kRoom, name, std::move(props)}});
        pumpUntil([&] { return r.joined() || !r.got<wire::OperationFailed>().empty() || r.closed; });
        return r;
    }

    // The honest players still get each other's records: both keep sampling their streams, round
    // after round, and each receives at least kStreamShare of kStreamRounds rounds' worth, with
    // neither losing its connection. The rounds go on until that holds or a bound far above any
    // machine's need: on a loaded machine the server may be descheduled for a while (and after a
    // stall the transport throttles unreliable traffic until it measures the link again), so the
    // records come late or some are dropped, while a player the attack really spoils gets none.
    void expectHonestStreamsFlow() {
        int before[2] = {a->records, b->records};
        const int wanted = static_cast<int>(kStreamShare * kStreamRounds);
        auto enough = [&] { return a->records - before[0] >= wanted && b->records - before[1] >= wanted; };
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        for (int i = 0; i < kStreamRounds || (!enough() && std::chrono::steady_clock::now() < giveUp); ++i)
            round();
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k == 0 ? "Rex" : "Ann");
            EXPECT_GE((k == 0 ? a : b)->records - before[k], wanted);
        }
        EXPECT_EQ(a->lost, "");
        EXPECT_EQ(b->lost, "");
        EXPECT_TRUE(a->client.inRoom());
        EXPECT_TRUE(b->client.inRoom());
    }
    void expectMemoryBounded() {
        long now = daemon->residentKb();
        EXPECT_GT(now, 0);
        EXPECT_LE(now, baselineKb + kMemoryBoundKb) << "from " << baselineKb << " kB";
    }

    std::unique_ptr<Daemon> daemon;
    std::uint16_t port = 0;
    std::unique_ptr<Honest> a, b;
    std::vector<std::unique_ptr<Honest>> newcomers;
    std::vector<std::unique_ptr<Raw>> raws;
    std::int64_t gameMicros = 0;
    long baselineKb = 0;
};

std::string address(int i) { return "127.0.0." + std::to_string(2 + i); }

TEST_F(HostileClients, CopiesOfAnAvatarAreBoundedAndGoWithTheirPlayer) {
    // 11 players each try to put 64 copies of Rex's avatar where Rex stands, and stream them.
    std::vector<Raw*> attackers;
    for (int i = 0; i < 10; ++i) attackers.push_back(&inRoom("00000000010" + std::to_string(i) + "Copy", address(i)));
    for (Raw* r : attackers) ASSERT_TRUE(r->joined());
    for (int n = 0; n < 4; ++n) {
        round([&] {
            for (std::size_t i = 0; i < attackers.size(); ++i) {
                ActorNumber actor = attackers[i]->got<wire::RoomJoined>()[0].actor;
                std::vector<wire::ClientMessage> batch;
                for (int k = 1; k <= 16; ++k)
                    batch.push_back(wire::Instantiate{{actor * kViewsPerActor + n * 16 + k, 0, kAvatar, {}, {}}});
                batch.push_back(wire::Instantiate{{actor * kViewsPerActor + 900 + n, 0, "CageTrap", {}, {}}});
                attackers[i]->send(batch);
                std::vector<wire::StreamRecord> records;
                for (int k = 1; k <= 16; ++k) records.push_back({actor * kViewsPerActor + n * 16 + k, {1, 2, 3}});
                attackers[i]->send({wire::Stream{records}});
            }
        });
    }
    pumpUntil([&] { return a->remote.size() >= 11; });
    // One avatar each: Ann's and one per attacker, never 64 copies, never a template not spawned.
    EXPECT_EQ(a->remote.size(), 11u);
    EXPECT_EQ(b->remote.size(), 11u);
    expectHonestStreamsFlow();

    // Half leave, half lose their connection: their objects go either way.
    for (std::size_t i = 0; i < attackers.size(); ++i) (i % 2 ? attackers[i]->vanish() : attackers[i]->leave());
    EXPECT_TRUE(pumpUntil([&] { return a->remote.size() == 1 && b->remote.size() == 1; }))
        << a->remote.size() << " objects left on Rex's game";
    expectMemoryBounded();
}

TEST_F(HostileClients, BloatedPropertiesNeverKeepANewcomerWaiting) {
    PlayerProperties bloated;
    for (int k = 0; k < 3; ++k)
        bloated["PlayerLevel" + std::to_string(k)] = Value(std::vector<std::string>(250, std::string(1000, 'x')));
    std::vector<Raw*> attackers;
    for (int i = 0; i < 8; ++i) {
        Raw& r = inRoom("00000000020" + std::to_string(i) + "Fat", address(i));
        attackers.push_back(&r);
        ActorNumber actor = r.joined() ? r.got<wire::RoomJoined>()[0].actor : 0;
        r.send({wire::SetProperties{actor, bloated}});                                       // past the byte rate
        r.send({wire::SetProperties{actor, {{"Payload", Value(std::string(1000, 'p'))}}}});  // not a key of the game
        r.send({wire::SetProperties{actor, {{"PlayerLevel", Value(std::vector<std::string>(8, std::string(1000, 'y')))}}}});
    }
    for (int i = 0; i < 10; ++i) round();
    // A newcomer still gets in, at once, with a snapshot it accepts.
    Honest& c = newcomer("000000000003Bo");
    EXPECT_TRUE(pumpUntil([&] { return c.joined; })) << c.lost << " state " << static_cast<int>(c.client.state());
    for (auto& p : c.client.players()) EXPECT_TRUE(p.properties.empty()) << p.networkName;
    expectHonestStreamsFlow();
    expectMemoryBounded();
}

TEST_F(HostileClients, OneAddressCannotTakeEveryConnectionOrRoom) {
    // Connections that never say Hello, from one address: most are not even let in, the rest are
    // closed after the Hello deadline.
    std::vector<Raw*> hogs;
    for (int i = 0; i < 120; ++i) hogs.push_back(&raw(address(0)));
    for (int i = 0; i < 20; ++i) round();
    int accepted = 0;
    for (Raw* h : hogs) accepted += h->connected;
    EXPECT_LE(accepted, 32);
    Honest& c = newcomer("000000000003Bo");
    EXPECT_TRUE(pumpUntil([&] { return c.joined; })) << "an honest player still connects";

    // One address creating one-player rooms: a few are made, then creating fails; an honest player
    // can still create a room and others find it.
    std::vector<Raw*> makers;
    for (int i = 0; i < 12; ++i) {
        Raw& r = raw(address(1));
        pumpUntil([&] { return r.connected; });
        std::string name = "00000000030" + std::to_string(i % 10) + "Mk" + std::to_string(i);
        r.send({wire::Hello{"v1.0", name, false, {}}, wire::CreateRoom{"Solo " + std::to_string(i), {1, true, true}, name, {}}});
        makers.push_back(&r);
    }
    pumpUntil([&] {
        for (Raw* r : makers)
            if (!r->joined() && r->got<wire::OperationFailed>().empty()) return false;
        return true;
    });
    int rooms = 0;
    for (Raw* r : makers) rooms += r->joined();
    EXPECT_EQ(rooms, 8);
    EXPECT_THAT(makers.back()->got<wire::OperationFailed>().at(0).reason, HasSubstr("Too many rooms from one address"));
    expectHonestStreamsFlow();
    expectMemoryBounded();
}

class HostileClientsQuickDeadline : public HostileClients {
    std::vector<std::string> extraArgs() override {
        return {"--port", "0", "--log-level", "warning", "--hello-seconds", "1", "--idle-seconds", "2"};
    }
};

TEST_F(HostileClientsQuickDeadline, SilentConnectionsAreClosedAtTheirDeadline) {
    Raw& silent = raw(address(0));
    Raw& idle = raw(address(1));
    pumpUntil([&] { return silent.connected && idle.connected; });
    idle.send({wire::Hello{"v1.0", "000000000005Idle", false, {}}});
    // Rounds until the server has closed both: it has them for a bounded time only.
    EXPECT_TRUE(pumpUntil([&] { return silent.closed && idle.closed; }));
    EXPECT_THAT(idle.got<wire::Closed>().at(0).reason, HasSubstr("Idle outside a room"));
    expectHonestStreamsFlow();
}

TEST_F(HostileClients, AnImpostorWithAnotherPlayersNameIsRefused) {
    Raw& impostor = inRoom("000000000001Rex", address(0));
    EXPECT_FALSE(impostor.joined());
    ASSERT_FALSE(impostor.got<wire::OperationFailed>().empty());
    EXPECT_EQ(impostor.got<wire::OperationFailed>()[0].reason, "A player with that name is already in the room");
    EXPECT_EQ(a->client.players().size(), 2u);
    expectHonestStreamsFlow();
}

TEST_F(HostileClients, AFloodOfLargeCallsCostsTheOthersLittle) {
    Raw& flooder = inRoom("000000000006Big", address(0));
    ASSERT_TRUE(flooder.joined());
    int calls = 0;
    auto counter = a->client.remoteCallReceived().connect([&](const RemoteCall&) { ++calls; });
    Values big{Value(std::vector<std::string>(60, std::string(1000, 'z')))};
    constexpr int kCallBytes = 60 * 1000;
    const auto floodStart = std::chrono::steady_clock::now();
    int sentCalls = 0;
    for (int n = 0; n < 30 && !flooder.closed; ++n)
        round([&] {
            for (int k = 0; k < 4; ++k, ++sentCalls) flooder.send({wire::Call{CallTarget::all(), 0, "Spam", big}});
        });
    // Let whatever the server let through arrive; on a quick machine the flooder is closed for the
    // drops it caused, on a slow one its calls arrive spread out and are dropped without a close.
    pumpUntil([&] { return flooder.closed; });
    // The byte budget is counted in the server's real time: its burst lets one call through, and its
    // rate one more for every few seconds the flood lasted, however slow this machine is.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - floodStart).count();
    const int allowed = 2 + static_cast<int>(seconds * kDefaultBytesPerSecond / kCallBytes) + 2;
    EXPECT_LE(calls, allowed) << "of " << sentCalls << " sent in " << seconds << " s";
    expectHonestStreamsFlow();
    expectMemoryBounded();
}

TEST_F(HostileClients, LogsCannotBeForgedOrFlooded) {
    Raw& forger = raw(address(0));
    pumpUntil([&] { return forger.connected; });
    forger.send({wire::Hello{"v1.0", "000000000007Evil\n2026-01-01 00:00:00 [error] forged", false, {}}});
    EXPECT_TRUE(pumpUntil([&] { return !forger.got<wire::Refused>().empty(); }));

    // Garbage from a few connections for many rounds.
    std::mt19937 random(7);
    std::vector<Raw*> noisy;
    for (int i = 0; i < 4; ++i) noisy.push_back(&inRoom("00000000080" + std::to_string(i) + "Noise", address(1 + i)));
    for (int n = 0; n < 60; ++n)
        round([&] {
            for (Raw* r : noisy)
                for (int k = 0; k < 20; ++k) {
                    std::vector<std::uint8_t> junk(1 + random() % 200);
                    for (auto& byte : junk) byte = static_cast<std::uint8_t>(random());
                    if (k % 2 && junk.size() > 1) {  // a packet header, then nonsense
                        junk[0] = 'F';
                        junk[1] = 'W';
                    }
                    r->sendBytes(junk);
                }
        });
    expectHonestStreamsFlow();
    daemon->readOutput();
    EXPECT_EQ(daemon->err.find("\n2026-01-01 00:00:00 [error] forged"), std::string::npos);
    EXPECT_THAT(daemon->err, HasSubstr("Evil\\x0a2026"));
    // 4 800 bad packets, but each connection writes a bounded number of lines.
    std::size_t lines = static_cast<std::size_t>(std::count(daemon->err.begin(), daemon->err.end(), '\n'));
    EXPECT_LE(lines, 4u * 25u + 20u) << daemon->err.size() << " bytes of log";
}

TEST_F(HostileClients, GhostsOfAStoppedServerAreDroppedBeforeNewJoins) {
    // A third player, the oldest after Rex; it gives up while the server stands still, and comes
    // back on a new connection under the same name.
    Raw& cy = inRoom("000000000009Cy", address(0));
    ASSERT_TRUE(cy.joined());
    ActorNumber ghostActor = cy.got<wire::RoomJoined>()[0].actor;
    daemon->signal(SIGSTOP);
    cy.vanish();
    // The honest players keep playing, at their real pace, into the stopped server for four seconds.
    auto stoppedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < stoppedUntil) {
        round();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    daemon->signal(SIGCONT);
    Raw& back = inRoom("000000000009Cy", address(1));
    EXPECT_TRUE(back.joined()) << "the ghost holding the name is gone first (connected " << back.connected
                               << ", closed " << back.closed << ", " << back.received.size() << " messages"
                               << (back.received.empty() ? std::string() : std::string(", first ") + wire::messageName(back.received.front()))
                               << ")";
    if (back.joined()) {
        auto players = back.got<wire::RoomJoined>()[0].players;
        for (auto& p : players) EXPECT_NE(p.actor, ghostActor);
        EXPECT_EQ(players.size(), 3u);
    }
    EXPECT_TRUE(pumpUntil([&] { return a->client.findPlayer(ghostActor) == nullptr; }));
    // ENet slows unreliable traffic after the long silence and speeds it up again over a few
    // hundred round trips; the streams are checked once it has.
    for (int i = 0; i < 150; ++i) round();
    expectHonestStreamsFlow();
}

}  // namespace
}  // namespace fw::platform
