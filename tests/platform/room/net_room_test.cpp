// The networked room service on loopback: a NetRoomServer on an ephemeral port and NetRoomClients,
// pumped between frames until everything sent has arrived, as the scenario runner does with --net.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "platform/room/net_room_client.h"
#include "platform/room/net_room_server.h"
#include "room_test_support.h"

namespace fw::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RoomRecorder;

// Game time one frame() adds, in microseconds: 20 ms, so 50 frames make a second. Streams are
// sampled about ten times a second, which is one record for every five frames.
constexpr std::int64_t kFrame = 20'000;

// client must stay declared before rec: members are built in declaration order, and rec is
// constructed from the finished client.
struct NetPeer {
    explicit NetPeer(std::uint16_t port) : NetPeer(NetClientOptions{"127.0.0.1", port, 2000}) {}
    explicit NetPeer(NetClientOptions options) : client(std::move(options)), rec(client) {}
    NetRoomClient client;
    RoomRecorder rec;
};

// Server and clients run in the test's own thread and move only when a test pumps them. A test
// makes requests, calls frame() to carry them over and deliver the events, then compares what each
// recorder took. Game time is the counter now, not the wall clock, so the number of samples
// depends on the frames run. On teardown peers goes before server, as members are destroyed in
// reverse order.
class NetRoom : public ::testing::Test {
protected:
    explicit NetRoom(RoomServerConfig config = {}) : NetRoom(optionsWith(config)) {}
    static NetServerOptions optionsWith(RoomServerConfig config) {
        NetServerOptions options;
        options.core = config;
        return options;
    }
    explicit NetRoom(NetServerOptions options) {
        auto started = NetRoomServer::start(options);
        // The error is read only when the start failed; on success the message is an empty string.
        EXPECT_TRUE(started.ok()) << (started.ok() ? "" : started.error());
        server = std::move(started.value());
        serverLog = server->logged().connect([this](LogLevel, const std::string& t) { serverLines.push_back(t); });
    }
    // The reference stays valid while more peers are added: the vector may move its unique_ptrs,
    // but the NetPeer each one owns stays where it is.
    NetPeer& add() {
        peers.push_back(std::make_unique<NetPeer>(server->port()));
        return *peers.back();
    }
    NetPeer& add(NetClientOptions options) {
        peers.push_back(std::make_unique<NetPeer>(std::move(options)));
        return *peers.back();
    }
    // The list of clients is built anew on each call, because tests add peers between frames.
    // Dereferences server, so neither this nor frame() may be called once a test has reset it.
    void settle() {
        std::vector<NetRoomClient*> clients;
        for (auto& p : peers) clients.push_back(&p->client);
        EXPECT_TRUE(settleLoopback(*server, clients));
    }
    // The order matters: traffic is carried first, then game time moves, then every client hands
    // out its events, and only then are streams sampled. A record sampled in one frame therefore
    // travels in the next frame's settle() and is seen there at the earliest. The same holds for
    // requests a test makes between frames.
    void frame() {
        settle();
        now += kFrame;
        for (auto& p : peers) p->client.dispatch();
        for (auto& p : peers) p->client.sampleStream(now);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Searches every line logged since the fixture was built, so a match may come from an earlier
    // step of the same test.
    bool serverLogged(const std::string& fragment) const {
        for (auto& l : serverLines)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<NetRoomServer> server;
    Connection serverLog;
    std::vector<std::string> serverLines;
    std::vector<std::unique_ptr<NetPeer>> peers;
    std::int64_t now = 0;
};

TEST_F(NetRoom, TwoClientsMeetCallStreamAndCleanUpOverLoopback) {
    NetPeer& a = add();
    NetPeer& b = add();
    a.client.connect("v1.0", "000000000001Rex");
    b.client.connect("v1.0", "000000000002Ann");
    frame();
    EXPECT_THAT(a.rec.take(), ElementsAre("connected", "lobby", "roomList"));
    EXPECT_THAT(b.rec.take(), ElementsAre("connected", "lobby", "roomList"));

    a.client.createRoom("Net DINO", {});
    frame();
    EXPECT_THAT(a.rec.take(), ElementsAre("joined"));
    EXPECT_THAT(b.rec.take(), ElementsAre("roomList"));
    EXPECT_THAT(b.client.rooms(), ElementsAre(RoomInfo{"Net DINO", 1, 12, true, true}));
    b.client.joinRoom("Net DINO");
    frame();
    EXPECT_THAT(b.rec.take(), ElementsAre("joined"));
    EXPECT_THAT(a.rec.take(), ElementsAre("entered:2"));
    EXPECT_EQ(b.client.masterClient(), 1);

    // The id is known at once, before the server has heard of the object. Ids are numbered per
    // player: the first object of actor 1 is 1001, that of actor 2 is 2001.
    ViewId av = a.client.instantiate("TrexPrefab", Vec3{1, 2, 3}, Quat::identity());
    std::uint8_t n = 0;
    a.client.setStreamSource(av, [&] { return std::vector<std::uint8_t>{n++}; });
    // Three ways to address a call. The one to all also comes back to its sender, the one to the
    // owner of av reaches Rex with view 1001, and the one to actor 1 names no view and so arrives
    // with view 0.
    a.client.rpc("SetTrail", {Value(av), Value(std::int32_t{2})}, CallTarget::all(), 5);
    b.client.rpc("TakeDamageRPC", {Value("x")}, CallTarget::ownerOf(av), av);
    b.client.rpc("SendChatMessagePrivate", {Value("psst")}, CallTarget::actor(1));
    frames(50);
    auto atB = b.rec.take();
    // Stops the test here if too little arrived, since the next lines index into the list.
    ASSERT_GE(atB.size(), 3u);
    EXPECT_EQ(atB[0], "inst:1001:1:TrexPrefab");
    EXPECT_EQ(atB[1], "call:SetTrail:1:5");
    std::size_t records = 0;
    // rfind with position 0 can match only at the start of the string, so this counts the events
    // that begin with the prefix.
    for (auto& e : atB) records += e.rfind("record:1001:", 0) == 0 ? 1 : 0;
    EXPECT_GE(records, 8u);  // about ten a second, none lost on loopback
    EXPECT_LE(records, 10u);
    auto atA = a.rec.take();
    EXPECT_THAT(std::vector<std::string>(atA.begin(), atA.begin() + 3),
                ElementsAre("call:SetTrail:1:5", "call:TakeDamageRPC:2:1001", "call:SendChatMessagePrivate:2:0"));

    a.client.leaveRoom();
    frame();
    // The order is part of the check: the leaver's objects go first, then the player, and last the
    // master role passes to actor 2.
    EXPECT_THAT(b.rec.take(), ElementsAre("destroyed:1001", "playerLeft:1", "master:2"));
    EXPECT_THAT(a.rec.take(), ElementsAre("left", "lobby", "roomList"));
    b.client.leaveRoom();
    frame();
    // The room goes with its last player.
    EXPECT_EQ(server->core().roomCount(), 0u);
}

TEST_F(NetRoom, ALateJoinerGetsTheObjectsWithTheirLatestState) {
    NetPeer& a = add();
    a.client.connect("v1.0", "a");
    frame();
    a.client.createRoom("Net DINO", {});
    frame();
    ViewId av = a.client.instantiate("TrexPrefab", Vec3{}, Quat::identity());
    a.client.setStreamSource(av, [] { return std::vector<std::uint8_t>{42}; });
    // Ten frames are 200 ms of game time, enough for a sample to be taken and to reach the server
    // before b connects.
    frames(10);
    NetPeer& b = add();
    b.client.connect("v1.0", "b");
    frame();
    b.client.joinRoom("Net DINO");
    frame();
    auto seen = b.rec.take();
    ASSERT_GE(seen.size(), 6u);
    // The first three events are connected, lobby and roomList, still there because nothing was
    // taken after connecting. Later entries are left unchecked, as a goes on streaming.
    EXPECT_THAT(std::vector<std::string>(seen.begin() + 3, seen.begin() + 6),
                ElementsAre("joined", "inst:1001:1:TrexPrefab", "record:1001:42"));
}

TEST_F(NetRoom, ADifferentVersionIsRefusedAndAClientThatDisconnectsLeavesTheRoom) {
    NetPeer& a = add();
    a.client.connect("v2.0", "a");
    frame();
    frame();
    EXPECT_THAT(a.rec.take(), ElementsAre("connectFailed:Version 'v2.0' differs from the server's 'v1.0'"));
    EXPECT_EQ(server->connectionCount(), 0u);

    NetPeer& b = add();
    NetPeer& c = add();
    b.client.connect("v1.0", "b");
    c.client.connect("v1.0", "c");
    frame();
    b.client.createRoom("Net DINO", {});
    frame();
    c.client.joinRoom("Net DINO");
    frame();
    c.client.instantiate("RaptorPrefab", Vec3{}, Quat::identity());
    frame();
    b.rec.take();
    c.client.disconnect();
    frames(2);
    // No master event is expected: b created the room and holds that role already.
    EXPECT_THAT(b.rec.take(), ElementsAre("destroyed:2001", "playerLeft:2"));
    EXPECT_EQ(server->core().playersIn("Net DINO"), 1);
}

TEST_F(NetRoom, MalformedPacketsAreLoggedAndDroppedAndTheServerCarriesOn) {
    NetPeer& a = add();
    a.client.connect("v1.0", "a");
    frame();
    a.client.createRoom("Net DINO", {});
    frame();

    // A raw ENet peer sending garbage.
    ENetHost* raw = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(raw, nullptr);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = server->port();
    ENetPeer* peer = enet_host_connect(raw, &address, 2, 0);
    ENetEvent event;
    bool connected = false;
    // Both ends share this thread, so each pass services the server and then the raw host; waiting
    // on one alone would leave the handshake unanswered. The cap of 200 passes keeps a failed
    // connection from hanging the test.
    for (int i = 0; i < 200 && !connected; ++i) {
        server->service(1);
        if (enet_host_service(raw, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
    }
    ASSERT_TRUE(connected);
    // The first packet opens with the 'F', 'W' header and then a 9, which the server reports as
    // the protocol version; the second has no valid header at all.
    const std::uint8_t garbage[][8] = {{'F', 'W', 9, 0, 1, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    // g is a reference to an array, so sizeof g is the full 8 bytes and not the size of a pointer.
    // The sends only queue the packets; the flush below puts them on the wire.
    for (auto& g : garbage) enet_peer_send(peer, 0, enet_packet_create(g, sizeof g, ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(raw);
    for (int i = 0; i < 50; ++i) {
        server->service(1);
        enet_host_service(raw, &event, 0);
    }
    EXPECT_TRUE(serverLogged("malformed packet"));
    EXPECT_TRUE(serverLogged("protocol version 9"));
    enet_peer_disconnect_now(peer, 0);
    enet_host_flush(raw);
    enet_host_destroy(raw);

    // a is actor 1, so it calls itself: the call comes back only if the server still relays for
    // the room.
    a.client.rpc("StillHere", {}, CallTarget::actor(1));
    frame();
    frame();
    EXPECT_TRUE(a.rec.saw("call:StillHere:1:0"));
}

TEST_F(NetRoom, ADroppedConnectionAndAStoppedServerReadAsOnTheLocalServer) {
    NetPeer& a = add();
    NetPeer& b = add();
    a.client.connect("v1.0", "a");
    b.client.connect("v1.0", "b");
    frame();
    a.client.createRoom("Net DINO", {});
    frame();
    b.client.joinRoom("Net DINO");
    frame();
    a.rec.take();
    b.rec.take();
    b.client.dropConnection();
    frames(2);
    EXPECT_THAT(b.rec.take(), ElementsAre("disconnected:Connection lost"));
    // b had created no objects and a is the master already, so its leaving shows as a single
    // event.
    EXPECT_THAT(a.rec.take(), ElementsAre("playerLeft:2"));

    // From here frame() cannot be used, as it needs the server; the loop below pumps a's client
    // directly and ends at its first event.
    server.reset();
    for (int i = 0; i < 100 && a.rec.events.empty(); ++i) {
        a.client.service(2);
        a.client.dispatch();
    }
    EXPECT_THAT(a.rec.take(), ElementsAre("disconnected:The room server stopped"));
    EXPECT_EQ(a.client.state(), ClientState::Disconnected);
}

TEST(NetRoomClient, AnUnreachableServerFailsTheConnection) {
    // A free port with nothing behind it: start a server, note its port, stop it.
    std::uint16_t port = 0;
    {
        auto s = NetRoomServer::start({});
        ASSERT_TRUE(s.ok());
        port = s.value()->port();
    }
    NetRoomClient client(NetClientOptions{"127.0.0.1", port, 300});
    RoomRecorder rec(client);
    client.connect("v1.0", "a");
    // Ends at the first event of either kind, so a wrong one shows up in the comparison below; the
    // pass limit bounds the wait.
    for (int i = 0; i < 200 && rec.events.empty(); ++i) {
        client.service(10);
        client.dispatch();
    }
    EXPECT_THAT(rec.take(), ElementsAre("connectFailed:Could not reach the room server"));
}

class FloodedNetRoom : public NetRoom {
protected:
    FloodedNetRoom() : NetRoom(testing::floodConfig()) {}
};

TEST_F(FloodedNetRoom, AFlooderIsCutOffWhileOthersCarryOn) {
    NetPeer& a = add();
    NetPeer& b = add();
    a.client.connect("v1.0", "a");
    b.client.connect("v1.0", "b");
    frame();
    a.client.createRoom("Net DINO", {});
    frame();
    b.client.joinRoom("Net DINO");
    frame();
    a.rec.take();
    b.rec.take();
    // No frame runs between these calls, so all 500 leave in one burst at the next settle().
    for (int i = 0; i < 500; ++i) a.client.rpc("Spam", {}, CallTarget::actor(2));
    frames(3);
    EXPECT_THAT(a.rec.take(), ElementsAre("disconnected:Too many messages: the connection was closed"));
    // Some calls may get through before the cut, but at most 100 of the 500.
    EXPECT_LE(b.rec.count("call:Spam"), 100u);
    EXPECT_TRUE(b.rec.saw("playerLeft:1"));
    EXPECT_TRUE(serverLogged("rate limit: closing"));
    b.client.rpc("Fine", {}, CallTarget::all());
    frame();
    EXPECT_EQ(server->core().playersIn("Net DINO"), 1);
}

// A server whose clock the test holds, with a flush window of 10 ms: the records a player gets wait
// at the server, never longer than the window, and then travel together, in the order they came,
// as one message.
class BatchedNetRoom : public NetRoom {
protected:
    // The clock is made before the base class, whose constructor already starts the server with
    // it. Delegating lets one pointer go both to the server's options and to serverNow.
    BatchedNetRoom() : BatchedNetRoom(std::make_shared<std::int64_t>(0)) {}
    explicit BatchedNetRoom(std::shared_ptr<std::int64_t> clock) : NetRoom(options(clock)), serverNow(clock) {}
    // Static because it runs before the base exists. The lambda keeps its own share of the clock:
    // serverNow is destroyed before the base's server, which may still read the time.
    static NetServerOptions options(std::shared_ptr<std::int64_t> clock) {
        NetServerOptions o;
        o.flushWindowMicros = 10'000;
        o.clock = [clock] { return *clock; };
        return o;
    }
    std::shared_ptr<std::int64_t> serverNow;
};

TEST_F(BatchedNetRoom, ARecipientsRecordsWaitForTheWindowThenGoTogetherInOrder) {
    NetPeer& a = add();
    NetPeer& b = add();
    NetPeer& c = add();
    a.client.connect("v1.0", "000000000001Rex");
    b.client.connect("v1.0", "000000000002Ann");
    c.client.connect("v1.0", "000000000003Cy");
    frame();
    a.client.createRoom("Net DINO", {});
    frame();
    b.client.joinRoom("Net DINO");
    c.client.joinRoom("Net DINO");
    frame();
    ViewId av = a.client.instantiate("TrexPrefab", Vec3{}, Quat::identity());
    ViewId cv = c.client.instantiate("TrexPrefab", Vec3{}, Quat::identity());
    std::uint8_t n = 0;
    // Both sources count with the same n, so the number in a record tells its place among all
    // samples, whoever sent it: a gives 1, c gives 2, a gives 3.
    a.client.setStreamSource(av, [&] { return std::vector<std::uint8_t>(16, ++n); });
    c.client.setStreamSource(cv, [&] { return std::vector<std::uint8_t>(16, ++n); });
    // settle() and not frame(), which would sample the new sources and use up the first numbers.
    settle();
    for (auto& p : peers) {
        p->client.dispatch();
        p->rec.take();
    }

    // a, c, a: three records from two players, the server's clock still.
    std::int64_t t = 10'000'000;
    // t lies far past the few frames run so far, so a sample is due. Settling after each one fixes
    // the order in which the records reach the server.
    a.client.sampleStream(t);
    settle();
    c.client.sampleStream(t);
    settle();
    a.client.sampleStream(t + 100'000);  // the next sample, ten a second
    settle();
    std::uint64_t sentBefore = server->messagesSent();
    struct Step {
        std::int64_t serverMicros;
        std::vector<std::string> atB;
    };
    // Times are absolute readings of the server's clock. The records arrived at 0, so with a
    // window of 10'000 they are still held at 8'000 and due at 10'000.
    const std::vector<Step> steps{
        {0, {}},
        {8'000, {}},  // within the window: still waiting
        {10'000, {"record:1001:1", "record:3001:2", "record:1001:3"}},
    };
    for (auto& step : steps) {
        SCOPED_TRACE(step.serverMicros);
        *serverNow = step.serverMicros;
        settle();
        b.client.dispatch();
        EXPECT_EQ(b.rec.take(), step.atB);
    }
    // One message to each recipient: b three records, c two of a's, a one of c's.
    EXPECT_EQ(server->messagesSent() - sentBefore, 3u);
    a.client.dispatch();
    c.client.dispatch();
    // A player's own records are not sent back to it, so a sees only c's and c only a's.
    EXPECT_THAT(a.rec.take(), ElementsAre("record:3001:2"));
    EXPECT_THAT(c.rec.take(), ElementsAre("record:1001:1", "record:1001:3"));
}

TEST(NetRoomServer, RefusesAFlushWindowOutsideItsBounds) {
    // One step outside each end of the range. The -1 is written as an int64_t because the elements
    // of a braced list in a range for must share one type.
    for (std::int64_t window : {std::int64_t{-1}, kMaxFlushWindowMicros + 1}) {
        NetServerOptions o;
        o.flushWindowMicros = window;
        auto started = NetRoomServer::start(o);
        ASSERT_FALSE(started.ok());
        EXPECT_NE(started.error().find("flush window"), std::string::npos) << started.error();
    }
}

// A port on loopback where a server of the service used to be: bound, and never answering, as a
// node that died or hangs.
class SilentPort {
public:
    // The port is left at 0, so the system picks a free one, and getsockname reads back which.
    // Nothing ever reads the socket: datagrams sent there get no reply, and while it is open the
    // port counts as taken.
    SilentPort() {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentPort() { close(fd_); }
    std::uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

TEST_F(NetRoom, AClientWhoseServerDoesNotAnswerConnectsThroughAnotherServerOfTheService) {
    SilentPort dead;
    // The dead port comes first and the real server is only in the list of further servers, so
    // connecting needs a move from one to the next.
    NetPeer& rex = add(NetClientOptions{"127.0.0.1", dead.port(), 300, {{"127.0.0.1", server->port()}}});
    // Recounts the whole diagnostic history at each call. The prefix stops before the port number,
    // so a failed try at either server counts.
    auto tries = [&] {
        return std::count_if(rex.rec.diagnostics.begin(), rex.rec.diagnostics.end(), [](const std::string& line) {
            return line.starts_with("could not reach the room server at 127.0.0.1:");
        });
    };
    rex.client.connect("v1.0", "000000000001Rex");
    for (int i = 0; i < 100 && !rex.client.inLobby(); ++i) frame();
    ASSERT_TRUE(rex.client.inLobby());
    EXPECT_FALSE(rex.rec.saw("connectFailed")) << "the game hears only of the connection that stands";
    EXPECT_EQ(server->connectionCount(), 1u);
    EXPECT_EQ(tries(), 1);

    // The next connect starts from the server that answered.
    rex.client.disconnect();
    rex.client.connect("v1.0", "000000000001Rex");
    for (int i = 0; i < 100 && !rex.client.inLobby(); ++i) frame();
    ASSERT_TRUE(rex.client.inLobby());
    // Still 1: had the second connect begun at the dead port again, it would be 2.
    EXPECT_EQ(tries(), 1);

    // With no server answering, the failure is reported once every one has been tried.
    SilentPort alsoDead;
    NetPeer& ann = add(NetClientOptions{"127.0.0.1", dead.port(), 300, {{"127.0.0.1", alsoDead.port()}}});
    ann.client.connect("v1.0", "000000000002Ann");
    for (int i = 0; i < 100 && !ann.rec.saw("connectFailed"); ++i) frame();
    // Compares the complete event list, so a failure reported once per server would not pass.
    EXPECT_THAT(ann.rec.events, ElementsAre("connectFailed:Could not reach the room server"));
}

}  // namespace
}  // namespace fw::platform
