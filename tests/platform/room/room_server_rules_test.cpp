// The room server's bounds against players who do not keep to the game: what it refuses, what it
// closes, and what it keeps for the honest players. Message by message on the core, without a
// transport; tests/platform/room/hostile_clients_test.cpp plays the same against fernwild-roomd.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/control_text.h"
#include "platform/room/room_codec.h"
#include "platform/room/room_limits.h"
#include "platform/room/room_server_core.h"

namespace fw::platform {
namespace {

using ::testing::HasSubstr;

// Drives a room server core with wire messages and checks, connection by connection, what comes
// back. Output records each message and close the core asks for, and Server joins it to a core,
// gathers the log lines and brings players in through hello and enter. A test acts on the core,
// then reads the recordings. Time is the number of microseconds the test passes in, so deadlines
// and refills need no waiting. Recordings pile up until a test clears them, so a count covers
// everything since the last clear.
class Output : public RoomServerOutput {
public:
    void send(ConnectionId to, const wire::ServerMessage& m) override { sent.push_back({to, m}); }
    void close(ConnectionId c) override { closed.insert(c); }
    // A test puts a connection in gone to make its peer vanish without telling the core, which
    // learns of it only by asking here.
    bool stillThere(ConnectionId c) const override { return !gone.contains(c); }
    template <typename T>
    std::vector<T> to(ConnectionId c) const {
        // Copies in sending order, so index 0 is the oldest message and the result outlives a
        // later clear of sent. Callers use at(0) where a missing message should end the test with
        // an exception.
        std::vector<T> out;
        for (auto& [id, m] : sent)
            if (id == c && std::holds_alternative<T>(m)) out.push_back(std::get<T>(m));
        return out;
    }
    std::vector<std::pair<ConnectionId, wire::ServerMessage>> sent;
    // Closing is only noted: the core is not told through closed() that the link ended, and a
    // second close of the same connection leaves no trace.
    std::set<ConnectionId> closed;
    std::set<ConnectionId> gone;  // peers the transport no longer hears from
};

RoomServerConfig gameLike() {
    RoomServerConfig c;
    c.spawnableTemplates = {"TrexPrefab", "DiloPrefab"};
    // One object each makes a second avatar the simplest way over the limit.
    c.maxObjectsPerPlayer = 1;
    c.maxObjectsPerRoom = 12;
    c.propertyKeys = {"PlayerLevel", "Temp"};
    return c;
}

struct Server {
    explicit Server(RoomServerConfig config = gameLike()) : core(std::move(config), out) {
        // Connected once the core exists, so lines logged during its construction are not kept.
        // The handler holds this, so a Server must stay where it was built.
        log = core.logged().connect([this](LogLevel, const std::string& t) { lines.push_back(t); });
    }
    ConnectionId hello(const std::string& name, const std::string& address = "10.0.0.1",
                       std::vector<std::uint8_t> proof = {}) {
        // Dereferenced unchecked: the address must still have a free place. Tests that expect a
        // refused connection call core.open themselves.
        ConnectionId c = *core.open(address, now);
        core.receive(c, wire::Hello{"v1.0", name, true, std::move(proof)}, now);
        return c;
    }
    ConnectionId enter(const std::string& name, const std::string& room = "Fun DINO", const std::string& address = "10.0.0.1",
                       PlayerProperties props = {}, std::vector<std::uint8_t> proof = {}) {
        ConnectionId c = hello(name, address, std::move(proof));
        // The first player into a room creates it and later ones join. The connection is returned
        // even when the room refuses it, so callers look for OperationFailed in out.
        if (core.playersIn(room)) core.receive(c, wire::JoinRoom{room, name, props}, now);
        else core.receive(c, wire::CreateRoom{room, {}, name, props}, now);
        return c;
    }
    std::size_t linesWith(const std::string& fragment) const {
        std::size_t n = 0;
        // Adds one per matching line, however often the fragment occurs within it.
        for (auto& l : lines) n += l.find(fragment) != std::string::npos;
        return n;
    }
    // Declared before core, which is constructed with it and sends to it: members are built in
    // this order and destroyed in reverse.
    Output out;
    RoomServerCore core;
    Connection log;
    std::vector<std::string> lines;
    // Used by hello and enter only; direct calls to the core pass their own time.
    std::int64_t now = 0;
};

// Eight strings of 1000 characters under a permitted key, so size alone is the ground for refusal.
PlayerProperties bigProperty() { return {{"PlayerLevel", Value(std::vector<std::string>(8, std::string(1000, 'x')))}}; }

TEST(RoomServerRules, RefusesWhatTheGameNeverSends) {
    Server s;
    ConnectionId a = s.enter("000000000001Rex");
    ConnectionId b = s.enter("000000000002Ann");
    s.core.receive(a, wire::Instantiate{{1001, 0, "TrexPrefab", {}, {}}}, 0);
    struct Case {
        const char* what;
        wire::ClientMessage message;
        // Part of the log line that names the rule, so a case fails if its message is refused for
        // some other reason.
        const char* logged;
    };
    // Rex already has his one object when these run. CageTrap must still be reported for its
    // template, so that check has to come before the object count.
    std::vector<Case> cases{
        {"a template the game does not spawn", wire::Instantiate{{1002, 0, "CageTrap", {}, {}}}, "is not spawned over the network"},
        {"a second avatar", wire::Instantiate{{1003, 0, "DiloPrefab", {}, {}}}, "too many objects"},
        {"a key the game does not use", wire::SetProperties{1, {{"Payload", Value(1)}}}, "is not a key of the game"},
        {"properties past the budget", wire::SetProperties{1, bigProperty()}, "over the byte budget"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.out.sent.clear();
        s.lines.clear();
        s.core.receive(a, c.message, 0);
        // Ann is the witness: a refused message must not reach the other players in the room.
        EXPECT_TRUE(s.out.to<wire::Instantiated>(b).empty());
        EXPECT_TRUE(s.out.to<wire::PropertiesChanged>(b).empty());
        EXPECT_EQ(s.linesWith(c.logged), 1u);
    }
    s.core.receive(a, wire::SetProperties{1, {{"PlayerLevel", Value(4)}}}, 0);
    EXPECT_EQ(s.out.to<wire::PropertiesChanged>(b).size(), 1u) << "what the game does send still goes";
}

TEST(RoomServerRules, ANameInTheRoomOrWithControlCharactersIsRefused) {
    Server s;
    ConnectionId a = s.enter("000000000001Rex");
    ConnectionId impostor = s.enter("000000000001Rex");
    ASSERT_EQ(s.out.to<wire::OperationFailed>(impostor).size(), 1u);
    EXPECT_EQ(s.out.to<wire::OperationFailed>(impostor)[0].reason, "A player with that name is already in the room");
    EXPECT_EQ(s.core.playersIn("Fun DINO"), 1);
    s.core.receive(impostor, wire::JoinRandomRoom{"000000000001Rex", {}}, 0);
    EXPECT_EQ(s.core.playersIn("Fun DINO"), 1) << "join random passes over the room holding the name";

    ConnectionId forger = *s.core.open("10.0.0.2", 0);
    // The line break would let the rest of the name pass for a log line of its own. A bad player
    // name costs the connection, while the bad room name below only fails the request.
    s.core.receive(forger, wire::Hello{"v1.0", "000000000003Bo\n2026-01-01 [info] server stopping", true, {}}, 0);
    ASSERT_EQ(s.out.to<wire::Refused>(forger).size(), 1u);
    EXPECT_TRUE(s.out.closed.contains(forger));
    for (auto& line : s.lines) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(s.linesWith("Bo\\x0a2026"), 1u) << "logged escaped";

    ConnectionId c = s.hello("000000000004Cy");
    s.core.receive(c, wire::CreateRoom{"Evil\x1b[2J DINO", {}, "000000000004Cy", {}}, 0);
    EXPECT_EQ(s.out.to<wire::OperationFailed>(c).at(0).reason, "A room name may not hold control characters");
    (void)a;
}

TEST(RoomServerRules, AVanishedPlayerIsDroppedBeforeANewcomerIsLetIn) {
    Server s;
    ConnectionId a = s.enter("000000000001Rex");  // the master
    ConnectionId b = s.enter("000000000002Ann");
    // Rex still holds his name and place at this point. Without the check for vanished peers, the
    // join below would fail as a duplicate name.
    s.out.gone.insert(a);  // its game gave up while the server stood still, and comes back
    ConnectionId back = s.enter("000000000001Rex", "Fun DINO", "10.0.0.9");
    EXPECT_TRUE(s.out.to<wire::OperationFailed>(back).empty());
    EXPECT_EQ(s.core.playersIn("Fun DINO"), 2);
    EXPECT_TRUE(s.out.closed.contains(a));
    auto switched = s.out.to<wire::MasterSwitched>(b);
    ASSERT_EQ(switched.size(), 1u);
    // Mastership passes to Ann, actor 2, when the old Rex is dropped, and the returning Rex is
    // told so: coming back does not restore it.
    EXPECT_EQ(switched[0].actor, 2);
    EXPECT_EQ(s.out.to<wire::RoomJoined>(back).at(0).master, 2);
}

TEST(RoomServerRules, APlayerBackWithItsSessionProofTakesItsPlaceAtOnceAndNoOneElseCan) {
    Server s;
    ConnectionId a = s.enter("000000000001Rex");  // its connection is about to go silent
    ConnectionId b = s.enter("000000000002Ann");
    s.core.receive(a, wire::Instantiate{{1001, 0, "TrexPrefab", {}, {}}}, 0);
    std::vector<std::uint8_t> proof = s.out.to<wire::Welcome>(a).at(0).sessionProof;
    ASSERT_EQ(proof.size(), room_limits::kSessionProofBytes);
    EXPECT_NE(proof, s.out.to<wire::Welcome>(b).at(0).sessionProof);

    auto nearly = proof;
    // Only the last bit differs, so a comparison that stopped short of the final byte would
    // wrongly accept it. The 16-byte case below does the same for one that looks only at the bytes
    // supplied.
    nearly.back() ^= 1;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> proof;
    };
    std::vector<Case> wrong{
        {"no proof", {}},
        {"one bit off", nearly},
        {"the first half", {proof.begin(), proof.begin() + 16}},
    };
    for (auto& c : wrong) {
        SCOPED_TRACE(c.what);
        ConnectionId impostor = s.enter("000000000001Rex", "Fun DINO", "10.0.0.7", {}, c.proof);
        EXPECT_EQ(s.out.to<wire::OperationFailed>(impostor).at(0).reason, "A player with that name is already in the room");
        EXPECT_FALSE(s.out.closed.contains(a));
    }

    ConnectionId back = s.enter("000000000001Rex", "Fun DINO", "10.0.0.9", {}, proof);
    EXPECT_TRUE(s.out.closed.contains(a));
    EXPECT_EQ(s.out.to<wire::Closed>(a).at(0).reason, "The player connected again: this connection was closed");
    EXPECT_EQ(s.out.to<wire::Destroyed>(b).at(0).view, 1001) << "the old avatar goes before the player comes back";
    EXPECT_EQ(s.out.to<wire::PlayerLeft>(b).at(0).actor, 1);
    ASSERT_EQ(s.out.to<wire::RoomJoined>(back).size(), 1u);
    // Ann and the new Rex: the old session was replaced, not joined by a second one.
    EXPECT_EQ(s.core.playersIn("Fun DINO"), 2);
    EXPECT_NE(s.out.to<wire::Welcome>(back).at(0).sessionProof, proof) << "every session gets a proof of its own";

    // The spent proof is shown again under the same name while Rex's new session is running, and
    // that session must survive it.
    ConnectionId replay = s.hello("000000000001Rex", "10.0.0.7", proof);
    EXPECT_FALSE(s.out.closed.contains(back)) << "a proof ends one session, once";
    // Log lines escape control characters, so the proof is searched for both as raw bytes and in
    // its escaped form.
    std::string raw(proof.begin(), proof.end());
    for (auto& line : s.lines) {
        EXPECT_EQ(line.find(raw), std::string::npos);
        EXPECT_EQ(line.find(escapeControlCharacters(raw)), std::string::npos);
    }
    (void)replay;
}

TEST(RoomServerRules, ConnectionsWithoutHelloOrIdleOutsideARoomAreClosed) {
    Server s;
    ConnectionId silent = *s.core.open("10.0.0.1", 0);
    ConnectionId lobby = s.hello("000000000001Rex");
    ConnectionId pinging = s.hello("000000000002Ann");
    ConnectionId playing = s.enter("000000000003Bo");
    // One microsecond before the deadline nobody may be closed yet.
    s.core.tick(kDefaultHelloDeadlineMicros - 1);
    EXPECT_TRUE(s.out.closed.empty());
    s.core.tick(kDefaultHelloDeadlineMicros + 200'000);
    EXPECT_EQ(s.out.closed, std::set<ConnectionId>{silent});
    // Steps of one minute whose last tick falls at or after the idle limit, by less than a minute.
    // With a limit of 600 seconds, t would end at 10, since 660 is not below 660.
    for (std::int64_t t = 1; t * 60'000'000 < kDefaultLobbyIdleMicros + 60'000'000; ++t) {
        s.core.receive(pinging, wire::Ping{1}, t * 60'000'000);
        s.core.tick(t * 60'000'000);
    }
    EXPECT_EQ(s.out.closed, (std::set<ConnectionId>{silent, lobby, pinging})) << "a ping is not a request";
    EXPECT_EQ(s.out.to<wire::Closed>(lobby).at(0).reason, "Idle outside a room for too long: the connection was closed");
    // Bo has sent nothing since entering, yet being in a room exempts him from the idle limit.
    EXPECT_FALSE(s.out.closed.contains(playing));
}

TEST(RoomServerRules, OneAddressGetsItsShareOfConnectionsAndRooms) {
    Server s;
    std::vector<ConnectionId> mine;
    for (std::size_t i = 0; i < kDefaultConnectionsPerAddress; ++i) mine.push_back(*s.core.open("10.0.0.66", 0));
    EXPECT_FALSE(s.core.open("10.0.0.66", 0));
    EXPECT_TRUE(s.core.open("10.0.0.7", 0)) << "other addresses are not affected";
    // Reports the end of the connection as a transport would; this is what gives the place back.
    s.core.closed(mine[0], "gone");
    EXPECT_TRUE(s.core.open("10.0.0.66", 0)) << "a closed connection frees its place";
    EXPECT_LE(s.linesWith("refused a connection from 10.0.0.66"), 1u);

    // A fresh server, as the address has used up its connections on the first. The room share plus
    // one must fit within the connection share, or hello would dereference a refused open.
    Server r;
    for (std::size_t i = 0; i < kDefaultRoomsPerAddress; ++i)
        r.enter("00000000000" + std::to_string(i) + "Bot", "Room " + std::to_string(i), "10.0.0.66");
    ConnectionId over = r.enter("000000000099Bot", "One more", "10.0.0.66");
    EXPECT_EQ(r.out.to<wire::OperationFailed>(over).at(0).reason, "Too many rooms from one address");
    ConnectionId honest = r.enter("000000000100Kid", "Kid DINO", "10.0.0.8");
    EXPECT_TRUE(r.out.to<wire::OperationFailed>(honest).empty());
}

TEST(RoomServerRules, BytesAreRateLimitedAsWellAsMessages) {
    Server s;
    ConnectionId a = s.enter("000000000001Rex");
    const auto burst = static_cast<std::size_t>(kDefaultBurstBytes);
    EXPECT_TRUE(s.core.admitBytes(a, burst - 100, 0));
    // Only 100 bytes of the burst are left, so 1000 do not fit.
    EXPECT_FALSE(s.core.admitBytes(a, 1000, 0));
    EXPECT_TRUE(s.core.admitBytes(a, 1000, 100'000)) << "a tenth of a second refills about 1.6 KB";
    // A connection that keeps sending past its bytes is closed, as one past its messages is.
    for (int i = 0; i < 100; ++i) s.core.admitBytes(a, 60'000, 200'000);
    // The hundred calls share one timestamp, so no time passes for a refill while they ask for
    // 6,000,000 bytes.
    EXPECT_TRUE(s.out.closed.contains(a));
}

TEST(RoomServerRules, ActorNumbersNeverRunOutAndStayUnique) {
    RoomServerConfig config = gameLike();
    config.lastActorNumber = 3;
    Server s(config);
    ConnectionId keeper = s.enter("000000000001Rex");
    std::vector<ActorNumber> given;
    for (int i = 0; i < 5; ++i) {
        ConnectionId c = s.enter("00000000001" + std::to_string(i) + "Kid");
        given.push_back(s.out.to<wire::RoomJoined>(c).at(0).actor);
        // Kids 0, 2 and 4 leave. Kid 0 gets 2 and goes; kid 1 gets 3, not the freed 2, because 3
        // was never given. Then 2 is reused by kid 2, who goes, and by kid 3, who stays. With 1, 2
        // and 3 all held, kid 4 gets 4, beyond lastActorNumber.
        if (i % 2 == 0) s.core.receive(c, wire::LeaveRoom{}, 0);
    }
    // 2 and 3 in order; then, every number given once, the lowest no present player holds.
    EXPECT_EQ(given, (std::vector<ActorNumber>{2, 3, 2, 2, 4}));
    (void)keeper;
}

TEST(RoomServerRules, AJoinSnapshotAlwaysFitsOnePacket) {
    RoomServerConfig config;  // no game rules: as many objects and properties as the service allows
    Server s(config);
    std::vector<ConnectionId> players;
    for (int i = 0; i < 11; ++i) {
        PlayerProperties full;
        for (int k = 0; k < 4; ++k) full["k" + std::to_string(k)] = Value(std::string(1000, 'p'));
        ConnectionId c = s.enter("0000000000" + std::to_string(10 + i) + "P", "Fun DINO", "10.0.0." + std::to_string(i), full);
        for (int v = 1; v <= 64; ++v) {
            // Each actor has its own range of views. This relies on player i being actor i + 1,
            // which holds because they enter in order and none leaves.
            ViewId view = (i + 1) * kViewsPerActor + v;
            s.core.receive(c, wire::Instantiate{{view, 0, std::string(64, 't'), {}, {}}}, 0);
            // With a 64-character template and 256 bytes of state, the 704 objects come to 225,280
            // bytes before any properties.
            s.core.receive(c, wire::Stream{{{view, std::vector<std::uint8_t>(256, 1)}}}, 0);
        }
        s.now += 10'000'000;  // past the message rate
    }
    ConnectionId late = s.enter("000000000099New", "Fun DINO", "10.0.1.1");
    auto joined = s.out.to<wire::RoomJoined>(late);
    ASSERT_EQ(joined.size(), 1u);
    std::vector<wire::ServerMessage> one{joined[0]};
    EXPECT_LE(wire::encodePacket(std::span<const wire::ServerMessage>(one)).size(), room_limits::kMaxPacketBytes);
    EXPECT_LE(wire::encodeMessage(wire::ServerMessage{joined[0]}).size(), room_limits::kMaxJoinSnapshotBytes + 1024);
    // Objects may arrive inside the snapshot or as separate Instantiated messages after it, so
    // both are added up.
    std::size_t objects = joined[0].views.size() + s.out.to<wire::Instantiated>(late).size();
    EXPECT_EQ(objects, 11u * 64u) << "every object still reaches the newcomer";
}

TEST(RoomServerRules, LinesAboutOneConnectionAreHeldBackWithACount) {
    Server s;
    ConnectionId a = s.enter("000000000001Rex");
    // Drops the lines about entering, so the limit is measured on the repeated Destroy messages
    // alone.
    s.lines.clear();
    for (int i = 0; i < 200; ++i) s.core.receive(a, wire::Destroy{4242}, 0);
    EXPECT_LE(s.lines.size(), static_cast<std::size_t>(kLogLinesPerConnection));
    // The held-back lines are summed up when the window ends, and a tick exactly at its length
    // must already do it.
    s.core.tick(kLogWindowMicros);
    EXPECT_EQ(s.linesWith("more lines about #1"), 1u);
}

}  // namespace
}  // namespace fw::platform
