// The room service end to end in one process: several clients on one LocalRoomServer, stepped frame
// by frame the way the scenario runner steps devices.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/room/local_room_server.h"
#include "platform/room/no_service_room_client.h"
#include "platform/room/room_codec.h"
#include "platform/room/room_server_core.h"
#include "room_test_support.h"

namespace fw::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RoomRecorder;

// Time is counted in microseconds, so a frame is 20 ms: frames(50) is one second, and the lobby's
// quarter-second interval is 12.5 frames, which is why the tests wait 12 or 13 frames for a room
// list to catch up.
constexpr std::int64_t kFrame = 20'000;
// Must equal the version the server is configured with, since a differing one is refused at
// connect and no helper below would get a peer into the lobby.
constexpr const char* kVersion = "v1.0";

// The recorder is built on the client, so client must stay declared first: it is then constructed
// before rec and destroyed after it.
struct Peer {
    explicit Peer(LocalRoomServer& server) : client(server), rec(client) {}
    LocalRoomClient client;
    RoomRecorder rec;
};

// Holds one server, one clock and the peers of a test. Nothing moves until frame() is called, so a
// test can check what a call does at once and then what the next frame brings.
class RoomService : public ::testing::Test {
protected:
    explicit RoomService(RoomServerConfig config = {}, std::uint64_t seed = 1) : server(config, seed) {}

    // Adds a device that is not yet connected. Peers live behind unique_ptr so that the returned
    // references stay valid when the vector grows; tests hold a and b while adding c.
    Peer& add() {
        peers.push_back(std::make_unique<Peer>(server));
        return *peers.back();
    }
    // One frame of every device: the server's step, then each device's start and end of frame.
    void frame() {
        now += kFrame;
        server.advanceTo(now);
        // All peers dispatch before any of them samples its stream. What a peer sends in either
        // loop waits for the server's next advanceTo, so the order of the peers in the vector does
        // not decide who hears what in which frame.
        for (auto& p : peers) p->client.dispatch();
        for (auto& p : peers) p->client.sampleStream(now);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // One frame is enough for the request and its answer. The peer's own connection events are
    // then thrown away, but the other peers have been stepped too and keep whatever they heard.
    Peer& connected(const std::string& name) {
        Peer& p = add();
        p.client.connect(kVersion, name);
        frame();
        p.rec.take();
        return p;
    }
    // Connects and then creates the room if nobody is in it, or joins it otherwise; options count
    // only in the first case. It takes two frames of game time, which matters to tests that
    // measure intervals. The first caller for a room becomes actor 1 and its master.
    Peer& inRoom(const std::string& name, const std::string& room, RoomOptions options = {}) {
        Peer& p = connected(name);
        if (server.playersIn(room))
            p.client.joinRoom(room);
        else
            p.client.createRoom(room, options);
        frame();
        EXPECT_TRUE(p.client.inRoom()) << name;
        // Those already in the room have just heard the newcomer enter. Emptying every recorder
        // lets the test's next take() start with what the test itself causes.
        for (auto& q : peers) q->rec.take();
        return p;
    }
    static std::vector<ActorNumber> actors(const RoomClient& c) {
        std::vector<ActorNumber> out;
        for (auto& p : c.players()) out.push_back(p.actor);
        return out;
    }

    // Declared before peers so that it is destroyed after them: each client was built on a
    // reference to it.
    LocalRoomServer server;
    std::int64_t now = 0;
    std::vector<std::unique_ptr<Peer>> peers;
};

// --- connection and lobby -----------------------------------------------------------------------

TEST_F(RoomService, RefusesAClientWhoseVersionDiffersWithAReason) {
    Peer& a = add();
    a.client.connect("v0.9", "000000000001Rex");
    // connect() only asks. The verdict arrives with the next frame, and until then the client
    // stays in Connecting.
    EXPECT_EQ(a.client.state(), ClientState::Connecting);
    frame();
    EXPECT_THAT(a.rec.take(), ElementsAre("connectFailed:Version 'v0.9' differs from the server's 'v1.0'"));
    EXPECT_EQ(a.client.state(), ClientState::Disconnected);
    // A second frame shows that the failure is told once and that the client does not try again by
    // itself.
    frame();
    EXPECT_THAT(a.rec.take(), IsEmpty());
}

TEST_F(RoomService, ConnectsAndJoinsTheLobbyByItselfUnlessTold) {
    Peer& a = add();
    a.client.connect(kVersion, "000000000001Rex");
    frame();
    EXPECT_THAT(a.rec.take(), ElementsAre("connected", "lobby", "roomList"));
    EXPECT_TRUE(a.client.inLobby());

    Peer& b = add();
    // Set before connecting, so the first frame brings the connection alone. The lobby and its
    // list then take an explicit joinLobby and one more frame.
    b.client.setAutoJoinLobby(false);
    b.client.connect(kVersion, "000000000002Ann");
    frame();
    EXPECT_THAT(b.rec.take(), ElementsAre("connected"));
    EXPECT_EQ(b.client.state(), ClientState::Connected);
    b.client.joinLobby();
    frame();
    EXPECT_THAT(b.rec.take(), ElementsAre("lobby", "roomList"));
}

TEST_F(RoomService, LobbyHearsOfEveryChangeToTheRooms) {
    Peer& watcher = connected("000000000009Watch");
    Peer& a = add();
    a.client.connect(kVersion, "000000000001Rex");
    frame();
    watcher.rec.take();
    a.client.createRoom("One DINO", {});
    frame();
    EXPECT_THAT(watcher.rec.take(), ElementsAre("roomList"));
    // The fields are name, players, places, open and visible. Default options give 12 places in an
    // open, visible room.
    EXPECT_THAT(watcher.client.rooms(), ElementsAre(RoomInfo{"One DINO", 1, 12, true, true}));

    // Changes within a quarter of a second of the last ones wait for it, then come together.
    Peer& b = inRoom("000000000002Ann", "One DINO");
    // Ann's connecting and joining took two frames, 40 ms after the watcher's last list, so her
    // arrival is still held back. Twelve frames later 280 ms have passed and the count of 2 is
    // out.
    EXPECT_EQ(watcher.client.rooms().at(0).players, 1);
    frames(12);
    EXPECT_EQ(watcher.client.rooms().at(0).players, 2);

    // An invisible room is never listed, yet can be joined by its name.
    inRoom("000000000003Hid", "Hidden DINO", RoomOptions{12, true, false});
    frame();
    EXPECT_EQ(watcher.client.rooms().size(), 1u);
    inRoom("000000000004Bo", "Hidden DINO");
    EXPECT_EQ(server.playersIn("Hidden DINO"), 2);

    a.client.leaveRoom();
    b.client.leaveRoom();
    // 13 frames are 260 ms, just over the interval. The hidden room still has its two players
    // then, so the empty list below also shows that an invisible room stays out of it.
    frames(13);
    EXPECT_THAT(watcher.client.rooms(), IsEmpty());
    EXPECT_EQ(server.roomCount(), 1u);  // the hidden one

    // A room closed and opened again under its name within one interval, another one opened, one
    // that fills: the watcher's list ends as the server's.
    Peer& rex = inRoom("000000000007Rex", "One DINO");
    frames(13);
    // The room goes with its only player, and Di opens it afresh with two places after Two DINO
    // has been opened. A watcher that merely updated the old entry would keep the wrong place in
    // the list; it has to end up behind Two DINO.
    rex.client.leaveRoom();
    frame();
    inRoom("000000000005Cy", "Two DINO");
    inRoom("000000000006Di", "One DINO", RoomOptions{2, true, true});
    inRoom("000000000002Ann", "One DINO");
    frames(13);
    EXPECT_THAT(watcher.client.rooms(),
                ElementsAre(RoomInfo{"Two DINO", 1, 12, true, true}, RoomInfo{"One DINO", 2, 2, true, true}));
    // The server's own list includes the invisible room. Without that entry it must match the
    // watcher's, in the same order, which is the order of opening.
    EXPECT_THAT(server.rooms(), ElementsAre(RoomInfo{"Hidden DINO", 2, 12, true, false},
                                            RoomInfo{"Two DINO", 1, 12, true, true}, RoomInfo{"One DINO", 2, 2, true, true}));
}

// --- create, join, leave ------------------------------------------------------------------------

TEST_F(RoomService, CreateFailsWhenTheNameExists) {
    inRoom("000000000001Rex", "Fun DINO");
    Peer& b = connected("000000000002Ann");
    b.client.createRoom("Fun DINO", {});
    // Creating passes through the same Joining state as joining. After the failure the client is
    // back in the lobby without hearing a new lobby event.
    EXPECT_EQ(b.client.state(), ClientState::Joining);
    frame();
    EXPECT_THAT(b.rec.take(), ElementsAre("createFailed:A room with that name already exists"));
    EXPECT_TRUE(b.client.inLobby());
}

TEST_F(RoomService, JoinFailsWhenTheRoomIsFullClosedOrMissing) {
    // The creator takes the only place, so this room is full from the start. The next one is
    // closed from the start, which keeps joiners out but not its creator.
    inRoom("000000000001Rex", "Full DINO", RoomOptions{1, true, true});
    inRoom("000000000002Ann", "Shut DINO", RoomOptions{12, false, true});
    struct Case {
        const char* room;
        const char* reason;
    };
    for (Case c : {Case{"Full DINO", "Room is full"}, Case{"Shut DINO", "Room is closed"},
                   Case{"Gone DINO", "Room does not exist"}}) {
        SCOPED_TRACE(c.room);
        // Each turn adds a new peer under the same network name while the earlier ones stay
        // connected: the server does not need names to be unique.
        Peer& p = connected("000000000003Bo");
        p.client.joinRoom(c.room);
        frame();
        EXPECT_THAT(p.rec.take(), ElementsAre(std::string("joinFailed:") + c.reason));
        EXPECT_TRUE(p.client.inLobby());
    }
}

TEST_F(RoomService, JoinRandomTakesTheOldestOpenRoomWithSpaceOrFails) {
    Peer& p = connected("000000000005Pia");
    p.client.joinRandomRoom();
    frame();
    EXPECT_THAT(p.rec.take(), ElementsAre("randomFailed:No open room to join"));

    // The three rooms that do not qualify are opened first, so picking simply the oldest room
    // would fail the test. Later DINO qualifies but is younger than Open DINO, so picking the
    // newest would fail too.
    inRoom("000000000001Rex", "Full DINO", RoomOptions{1, true, true});
    inRoom("000000000002Ann", "Shut DINO", RoomOptions{12, false, true});
    inRoom("000000000003Hid", "Hidden DINO", RoomOptions{12, true, false});
    inRoom("000000000004Bo", "Open DINO");
    inRoom("000000000006Cy", "Later DINO");
    p.client.joinRandomRoom();
    frame();
    EXPECT_THAT(p.rec.take(), ElementsAre("joined"));
    EXPECT_EQ(p.client.roomName(), "Open DINO");
}

TEST_F(RoomService, OperationsInTheWrongStateFailWithAReason) {
    Peer& p = add();
    // Each refused request gets its own failure event, in the order of the requests, so a caller
    // can wait for an answer whatever state the client was in.
    p.client.createRoom("X DINO", {});
    p.client.joinRoom("X DINO");
    p.client.joinRandomRoom();
    frame();
    EXPECT_THAT(p.rec.take(), ElementsAre("createFailed:Not connected", "joinFailed:Not connected",
                                          "randomFailed:Not connected"));
    Peer& q = inRoom("000000000001Rex", "X DINO");
    // Even joining the room it is already in is refused, and the refusal must leave the membership
    // as it was.
    q.client.joinRoom("X DINO");
    frame();
    EXPECT_THAT(q.rec.take(), ElementsAre("joinFailed:Already in a room"));
    EXPECT_TRUE(q.client.inRoom());
}

TEST_F(RoomService, LeavingARoomGoesBackToTheLobby) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    a.client.leaveRoom();
    // The client counts as leaving until the server's answer arrives in the next frame. It then
    // goes into the lobby by itself, as after connecting.
    EXPECT_EQ(a.client.state(), ClientState::Leaving);
    frame();
    EXPECT_THAT(a.rec.take(), ElementsAre("left", "lobby", "roomList"));
    EXPECT_TRUE(a.client.inLobby());
    EXPECT_EQ(a.client.roomName(), "");
    EXPECT_THAT(a.client.players(), IsEmpty());
    // The local player still exists outside a room but has no actor number. The room itself is
    // gone because its last player left.
    EXPECT_EQ(a.client.localPlayer().actor, kNoActor);
    EXPECT_EQ(server.roomCount(), 0u);
}

// --- players ------------------------------------------------------------------------------------

TEST_F(RoomService, NumbersActorsInJoinOrderAndHandsTheMasterOn) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    Peer& b = inRoom("000000000002Ann", "Fun DINO");
    Peer& c = inRoom("000000000003Bo", "Fun DINO");
    // The three learned of each other differently: c was told of a and b on joining, while a heard
    // the other two enter. All must hold the same list in the same order and agree on the master.
    for (Peer* p : {&a, &b, &c}) {
        EXPECT_THAT(actors(p->client), ElementsAre(1, 2, 3));
        EXPECT_EQ(p->client.masterClient(), 1);
    }
    EXPECT_EQ(c.client.localPlayer().actor, 3);
    EXPECT_EQ(c.client.findPlayer(2)->networkName, "000000000002Ann");
    EXPECT_TRUE(a.client.isMasterClient());

    a.client.leaveRoom();
    frame();
    // The departure is heard before the new master is named. Actor 2, the earliest arrival still
    // present, takes over rather than 3.
    EXPECT_THAT(b.rec.take(), ElementsAre("playerLeft:1", "master:2"));
    EXPECT_TRUE(b.client.isMasterClient());
    EXPECT_THAT(actors(c.client), ElementsAre(2, 3));

    // Numbers are never handed out twice in a room.
    Peer& d = inRoom("000000000004Di", "Fun DINO");
    // Number 1 is free again but stays unused. View ids come from the actor's number, 1001 for
    // actor 1, so a second actor 1 could give out ids that peers already knew as someone else's
    // objects.
    EXPECT_EQ(d.client.localPlayer().actor, 4);
    EXPECT_THAT(actors(c.client), ElementsAre(2, 3, 4));
}

TEST_F(RoomService, PlayerEnteredReachesThoseAlreadyInTheRoom) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    // Joined by hand, as inRoom would throw away the very events this test is about. The newcomer
    // hears only that it joined, with no entered event for itself or for those already there.
    Peer& b = connected("000000000002Ann");
    b.client.joinRoom("Fun DINO");
    frame();
    EXPECT_THAT(a.rec.take(), ElementsAre("entered:2"));
    EXPECT_THAT(b.rec.take(), ElementsAre("joined"));
}

TEST_F(RoomService, PropertiesTravelWithTheJoinAndReachEveryPlayer) {
    Peer& a = add();
    // Set before there is a connection: the client keeps the value and brings it along when it
    // creates the room, so Ann, joining later, finds it without a separate event.
    a.client.setLocalProperty("PlayerLevel", std::int32_t{3});
    a.client.connect(kVersion, "000000000001Rex");
    frame();
    a.client.createRoom("Fun DINO", {});
    frame();
    Peer& b = inRoom("000000000002Ann", "Fun DINO");
    EXPECT_EQ(b.client.findPlayer(1)->properties.at("PlayerLevel"), Value(std::int32_t{3}));

    a.client.setLocalProperty("PlayerLevel", std::int32_t{4});
    // The client's own copy changes at once, while the event comes a frame later from the server,
    // to the writer as well as to the others.
    EXPECT_EQ(a.client.localPlayer().properties.at("PlayerLevel"), Value(std::int32_t{4}));
    frame();
    EXPECT_THAT(a.rec.take(), ElementsAre("props:1:PlayerLevel=4"));
    EXPECT_THAT(b.rec.take(), ElementsAre("props:1:PlayerLevel=4"));
    EXPECT_EQ(b.client.findPlayer(1)->properties.at("PlayerLevel"), Value(std::int32_t{4}));
}

// --- networked objects --------------------------------------------------------------------------

TEST_F(RoomService, ObjectsAppearOnEveryPeerAndForLaterJoinersWithTheirLatestState) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    Peer& b = inRoom("000000000002Ann", "Fun DINO");
    ViewId av = a.client.instantiate("TrexPrefab", Vec3{1, 2, 3}, Quat::identity());
    EXPECT_EQ(av, 1001);  // at once, from actor 1's block
    EXPECT_EQ(a.client.ownerOf(av), 1);
    std::uint8_t state = 10;
    // The source returns the current byte and then increments it, so the newest byte it has given
    // is state - 1. The check at the end relies on that.
    a.client.setStreamSource(av, [&] { return std::vector<std::uint8_t>{state++}; });
    ViewId bv = b.client.instantiate("RaptorPrefab", Vec3{}, Quat::identity());
    // Ids run from the actor's number times 1000 plus 1: actor 2 gets 2001, then 2002. Each client
    // can hand them out without asking the server, as blocks do not overlap.
    EXPECT_EQ(bv, 2001);
    EXPECT_EQ(b.client.instantiate("Egg", Vec3{}, Quat::identity()), 2002);
    frame();
    // Only the other player's object is announced; Ann's own two exist on her client from the call
    // on.
    EXPECT_THAT(b.rec.take(), ElementsAre("inst:1001:1:TrexPrefab"));
    EXPECT_EQ(b.client.ownerOf(1001), 1);
    frames(10);

    Peer& c = connected("000000000003Bo");
    c.client.joinRoom("Fun DINO");
    frame();
    // The newcomer gets every object with its latest record, and then the stream goes on.
    auto seen = c.rec.take();
    ASSERT_GE(seen.size(), 5u);
    // Only the first five events are compared, since more stream records may follow them. All
    // objects come before the first record, and those without a stream source have no record at
    // all.
    EXPECT_THAT(std::vector<std::string>(seen.begin(), seen.begin() + 5),
                ElementsAre("joined", "inst:1001:1:TrexPrefab", "inst:2001:2:RaptorPrefab", "inst:2002:2:Egg",
                            "record:1001:" + std::to_string(state - 1)));
}

TEST_F(RoomService, AnOwnersObjectsGoOnEveryPeerBeforeItsDepartureIsHeard) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    Peer& b = inRoom("000000000002Ann", "Fun DINO");
    Peer& c = inRoom("000000000003Bo", "Fun DINO");
    a.client.instantiate("TrexPrefab", Vec3{}, Quat::identity());
    a.client.instantiate("Egg", Vec3{}, Quat::identity());
    ViewId bv = b.client.instantiate("RaptorPrefab", Vec3{}, Quat::identity());
    frame();
    b.rec.take();
    c.rec.take();

    a.client.leaveRoom();
    frame();
    // The objects go first, so a handler of playerLeft finds none of the leaver's views still
    // standing, and a change of master comes last.
    for (Peer* p : {&b, &c}) EXPECT_THAT(p->rec.take(), ElementsAre("destroyed:1001", "destroyed:1002", "playerLeft:1", "master:2"));
    EXPECT_EQ(c.client.ownerOf(1001), kNoActor);

    b.client.destroy(bv);
    frame();
    EXPECT_THAT(c.rec.take(), ElementsAre("destroyed:2001"));
    EXPECT_THAT(b.rec.take(), IsEmpty());  // the owner removes its own copy itself
}

TEST_F(RoomService, InstantiateOutsideARoomGivesNoView) {
    Peer& a = connected("000000000001Rex");
    // No frame is stepped here: the client refuses by itself, with kNoView as the result and a
    // diagnostic rather than an event.
    EXPECT_EQ(a.client.instantiate("TrexPrefab", Vec3{}, Quat::identity()), kNoView);
    EXPECT_FALSE(a.rec.diagnostics.empty());
}

// --- calls --------------------------------------------------------------------------------------

TEST_F(RoomService, CallsToAllRunTheSendersCopyAtOnceAndReachTheOthersStamped) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    Peer& b = inRoom("000000000002Ann", "Fun DINO");
    Peer& c = inRoom("000000000003Bo", "Fun DINO");
    // The last argument is the view the call concerns. The recorder notes name, sender and view,
    // here 1 and 5, and keeps the arguments apart in calls, where they are compared below.
    a.client.rpc("SendChatMessageGlobal", {Value("hi"), Value("000000000001Rex"), Value("EVERYONE")}, CallTarget::all(), 5);
    EXPECT_THAT(a.rec.take(), ElementsAre("call:SendChatMessageGlobal:1:5"));  // synchronously
    EXPECT_THAT(b.rec.take(), IsEmpty());
    frame();
    for (Peer* p : {&b, &c}) {
        EXPECT_THAT(p->rec.take(), ElementsAre("call:SendChatMessageGlobal:1:5"));
        EXPECT_EQ(p->rec.calls.back().args, (Values{Value("hi"), Value("000000000001Rex"), Value("EVERYONE")}));
    }
    EXPECT_THAT(a.rec.take(), IsEmpty());  // no second copy
}

TEST_F(RoomService, CallsToOneActorOrToAViewsOwnerReachOnlyThatPlayer) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    Peer& b = inRoom("000000000002Ann", "Fun DINO");
    Peer& c = inRoom("000000000003Bo", "Fun DINO");
    // Actor 3's first view, 3001. A call to the owner of a view is thus expected at c, whoever
    // sends it.
    ViewId cv = c.client.instantiate("TrexPrefab", Vec3{}, Quat::identity());
    frame();
    for (Peer* p : {&a, &b}) p->rec.take();

    a.client.rpc("SendChatMessagePrivate", {Value("psst"), Value("a"), Value("b")}, CallTarget::actor(2));
    a.client.rpc("TakeDamageRPC", {}, CallTarget::ownerOf(cv), cv);
    // View 25 lies in no actor's block and nobody instantiated it, so the call goes to the master,
    // actor 1.
    b.client.rpc("HuntingWarning", {}, CallTarget::ownerOf(25), 25);  // a scene view: its master answers
    // Unlike a call to all, a call addressed to oneself goes by way of the server. It therefore
    // arrives a frame later and after TakeDamageRPC, which was sent before it.
    c.client.rpc("AddXP", {Value(std::int32_t{5})}, CallTarget::ownerOf(cv), cv);  // its own view: next frame
    EXPECT_THAT(c.rec.take(), IsEmpty());
    frame();
    EXPECT_THAT(a.rec.take(), ElementsAre("call:HuntingWarning:2:25"));
    EXPECT_THAT(b.rec.take(), ElementsAre("call:SendChatMessagePrivate:1:0"));
    EXPECT_THAT(c.rec.take(), ElementsAre("call:TakeDamageRPC:1:3001", "call:AddXP:3:3001"));
}

TEST_F(RoomService, CallsAreNotSentOutsideARoom) {
    Peer& a = connected("000000000001Rex");
    // Outside a room not even the sender's own copy runs, though a call to all would otherwise run
    // it at once.
    a.client.rpc("AddXP", {}, CallTarget::all());
    EXPECT_THAT(a.rec.take(), IsEmpty());
    EXPECT_FALSE(a.rec.diagnostics.empty());
}

// --- the state stream ---------------------------------------------------------------------------

TEST_F(RoomService, StreamsOwnedViewsAtTheSendRateOfGameTime) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    Peer& b = inRoom("000000000002Ann", "Fun DINO");
    ViewId av = a.client.instantiate("TrexPrefab", Vec3{}, Quat::identity());
    int sampled = 0;
    a.client.setStreamSource(av, [&] {
        ++sampled;
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(sampled)};
    });
    frame();
    b.rec.take();
    // take() empties the event strings; the payloads are kept in records and have to be cleared as
    // well, or the check of the newest one could look at an older run.
    b.rec.records.clear();
    frames(50);  // one second
    EXPECT_EQ(b.rec.count("record:1001:"), static_cast<std::size_t>(kStreamSendRate));
    // Records arrive in order, the last one the newest.
    EXPECT_EQ(b.rec.records.back().at(0), sampled - 1);
    EXPECT_EQ(a.rec.count("record:"), 0u);  // the owner does not hear its own stream

    a.client.setStreamSource(av, nullptr);
    frame();  // the last record sampled is still on its way
    b.rec.take();
    frames(20);
    EXPECT_EQ(b.rec.count("record:"), 0u);
}

TEST_F(RoomService, StreamSourcesOnlyForTheLocalPlayersViews) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    Peer& b = inRoom("000000000002Ann", "Fun DINO");
    a.client.instantiate("TrexPrefab", Vec3{}, Quat::identity());
    frame();
    // View 1001 belongs to Rex. Ann's client turns the source down on the spot, and Rex, the peer
    // that would hear her records, gets none in ten frames.
    b.client.setStreamSource(1001, [] { return std::vector<std::uint8_t>{1}; });
    EXPECT_FALSE(b.rec.diagnostics.empty());
    frames(10);
    EXPECT_EQ(a.rec.count("record:"), 0u);
}

// --- delivery -----------------------------------------------------------------------------------

TEST_F(RoomService, PausedDeliveryKeepsEverythingAndResumesInOrder) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    Peer& b = inRoom("000000000002Ann", "Fun DINO");
    b.client.setDeliveryPaused(true);
    for (int i = 0; i < 3; ++i) a.client.rpc("Call" + std::to_string(i), {}, CallTarget::all());
    a.client.instantiate("TrexPrefab", Vec3{}, Quat::identity());
    frames(5);
    EXPECT_THAT(b.rec.take(), IsEmpty());
    b.client.setDeliveryPaused(false);
    // A single dispatch with no server step brings everything: the traffic was already due and had
    // only been held back. The calls and the object keep the order in which they were sent.
    b.client.dispatch();
    EXPECT_THAT(b.rec.take(), ElementsAre("call:Call0:1:0", "call:Call1:1:0", "call:Call2:1:0", "inst:1001:1:TrexPrefab"));
}

TEST_F(RoomService, PausingFromJoinedRoomHoldsTheRoomsObjectsUntilResumed) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    a.client.instantiate("TrexPrefab", Vec3{}, Quat::identity());
    frame();
    Peer& b = connected("000000000002Ann");
    // The handler pauses delivery in the middle of a dispatch, and the pause takes effect at once:
    // the room's objects, which otherwise follow joined in the same frame, are held back.
    auto pause = b.client.joinedRoom().connect([&] { b.client.setDeliveryPaused(true); });
    b.client.joinRoom("Fun DINO");
    frames(3);
    EXPECT_THAT(b.rec.take(), ElementsAre("joined"));
    EXPECT_TRUE(b.client.inRoom());
    // The scene loads; the local avatar can be made before the others arrive.
    EXPECT_EQ(b.client.instantiate("RaptorPrefab", Vec3{}, Quat::identity()), 2001);
    b.client.setDeliveryPaused(false);
    frame();
    auto seen = b.rec.take();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "inst:1001:1:TrexPrefab");
}

TEST_F(RoomService, TrafficArrivesAtTheStartOfTheNextFrameWhateverTheStepOrder) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    Peer& b = inRoom("000000000002Ann", "Fun DINO");
    // One frame by hand: A steps first and sends; B steps after it in the same frame.
    now += kFrame;
    server.advanceTo(now);
    a.client.dispatch();
    // The server has already stepped for this frame, so the call waits for its next advanceTo
    // although Ann dispatches after it was sent. Otherwise delivery would depend on which device
    // happens to step first.
    a.client.rpc("Ping", {}, CallTarget::all());
    b.client.dispatch();
    EXPECT_THAT(b.rec.take(), IsEmpty());
    frame();
    EXPECT_THAT(b.rec.take(), ElementsAre("call:Ping:1:0"));
}

TEST_F(RoomService, LatencyDelaysDeliveryInGameTimeAndShowsInThePing) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    Peer& b = inRoom("000000000002Ann", "Fun DINO");
    // Set only once both are in the room, as the helpers above allow a single frame for each
    // answer.
    server.setLatencyMicros(200'000);
    a.client.rpc("Slow", {}, CallTarget::all());
    // With the call sent at time T, the server handles it at T + 20 ms and it is due at T + 220
    // ms. The tenth frame is at T + 200 ms, so the eleventh delivers it.
    frames(10);  // 0.2 s: sent before the first of them, handled at its start, due at its start + 0.2 s
    EXPECT_THAT(b.rec.take(), IsEmpty());
    frame();
    EXPECT_THAT(b.rec.take(), ElementsAre("call:Slow:1:0"));
    // Two seconds give the ping time to reflect the delay. The delay counts once in a round trip,
    // on the way out of the server, so the bounds are 200 ms and three frames more, not 400.
    frames(100);
    EXPECT_GE(b.client.ping(), 200);
    EXPECT_LE(b.client.ping(), 260);
}

// --- losing the connection ----------------------------------------------------------------------

TEST_F(RoomService, ADroppedConnectionCleansUpForEveryone) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    Peer& b = inRoom("000000000002Ann", "Fun DINO");
    b.client.instantiate("RaptorPrefab", Vec3{}, Quat::identity());
    frame();
    a.rec.take();
    // Unlike disconnect(), this is a loss the client has to be told of, so Ann gets an event with
    // a reason. The others see the same as when a player leaves: objects first, then the
    // departure; Rex was master already, so no master event follows.
    b.client.dropConnection();
    frame();
    EXPECT_THAT(b.rec.take(), ElementsAre("disconnected:Connection lost"));
    EXPECT_EQ(b.client.state(), ClientState::Disconnected);
    EXPECT_THAT(b.client.players(), IsEmpty());
    EXPECT_THAT(a.rec.take(), ElementsAre("destroyed:2001", "playerLeft:2"));
}

TEST_F(RoomService, TheClientsOwnDisconnectIsQuietAndLeavesTheRoom) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    Peer& b = inRoom("000000000002Ann", "Fun DINO");
    a.client.rpc("Last", {}, CallTarget::all());
    // Drops the sender's own copy of the call, which ran at once, so that the silence checked
    // below is about the disconnect.
    a.rec.take();
    a.client.disconnect();
    // The state changes within the call, with no frame in between, and no event follows it.
    EXPECT_EQ(a.client.state(), ClientState::Disconnected);
    frames(2);
    EXPECT_THAT(a.rec.take(), IsEmpty());
    // What was sent before the disconnect still arrives, then the departure.
    EXPECT_THAT(b.rec.take(), ElementsAre("call:Last:1:0", "playerLeft:1", "master:2"));
    a.client.connect(kVersion, "000000000001Rex");
    frame();
    EXPECT_THAT(a.rec.take(), ElementsAre("connected", "lobby", "roomList"));
}

TEST_F(RoomService, AStoppedServerDisconnectsEveryoneAndComesBackEmpty) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    Peer& b = connected("000000000002Ann");
    server.stop();
    frame();
    EXPECT_THAT(a.rec.take(), ElementsAre("disconnected:The room server stopped"));
    EXPECT_THAT(b.rec.take(), ElementsAre("disconnected:The room server stopped"));
    // While the server is stopped, an attempt is still answered, at the next frame and with a
    // failure.
    a.client.connect(kVersion, "000000000001Rex");
    frame();
    EXPECT_THAT(a.rec.take(), ElementsAre("connectFailed:No room server is running"));

    server.start();
    // Rooms do not survive a stop. Clients are not reconnected either: Rex has to connect again
    // himself and then finds an empty lobby.
    EXPECT_EQ(server.roomCount(), 0u);
    a.client.connect(kVersion, "000000000001Rex");
    frame();
    EXPECT_THAT(a.rec.take(), ElementsAre("connected", "lobby", "roomList"));
    EXPECT_THAT(a.client.rooms(), IsEmpty());
}

TEST(NoServiceRoomClient, EveryConnectionAttemptFailsAtTheNextDispatch) {
    NoServiceRoomClient client;
    RoomRecorder rec(client);
    client.connect(kVersion, "000000000001Rex");
    client.joinRoom("Fun DINO");
    // The refusals wait for dispatch(), as with a real server, so callers need not expect events
    // from inside their own call.
    EXPECT_THAT(rec.take(), IsEmpty());
    client.dispatch();
    EXPECT_THAT(rec.take(), ElementsAre("connectFailed:No room service", "joinFailed:No room service"));
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(client.instantiate("TrexPrefab", Vec3{}, Quat::identity()), kNoView);
}

// --- loss and flooding --------------------------------------------------------------------------

std::vector<int> receivedPattern(std::uint64_t seed) {
    LocalRoomServer server({}, seed);
    // In force from the beginning, so the setup below counts on the loss touching state records
    // only: connecting, joining and the instantiation are each tried once.
    server.setStreamLoss(0.5);
    LocalRoomClient a(server), b(server);
    RoomRecorder rec(b);
    std::int64_t now = 0;
    auto frame = [&] {
        now += kFrame;
        server.advanceTo(now);
        a.dispatch();
        b.dispatch();
        a.sampleStream(now);
        b.sampleStream(now);
    };
    a.connect(kVersion, "a");
    b.connect(kVersion, "b");
    frame();
    a.createRoom("Fun DINO", {});
    frame();
    b.joinRoom("Fun DINO");
    frame();
    ViewId v = a.instantiate("TrexPrefab", Vec3{}, Quat::identity());
    std::uint8_t n = 0;
    // The number goes up with each sample, lost or not, so the gaps in what arrives tell which
    // ones were lost. 200 frames are 4 s and make 40 samples, too few for the byte to wrap around,
    // so the values stay ascending.
    a.setStreamSource(v, [&] { return std::vector<std::uint8_t>{n++}; });
    for (int i = 0; i < 200; ++i) frame();
    std::vector<int> got;
    for (auto& r : rec.records) got.push_back(r.at(0));
    return got;
}

TEST(LocalRoomServer, LosesStateRecordsTheSameWayForTheSameSeed) {
    auto first = receivedPattern(7);
    EXPECT_EQ(receivedPattern(7), first);
    EXPECT_NE(receivedPattern(8), first);
    EXPECT_GT(first.size(), 10u);  // of 40 sent, about half arrive
    EXPECT_LT(first.size(), 30u);
    // Losing records must not reorder the ones that get through.
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
}

class FloodedRoom : public RoomService {
protected:
    // GoogleTest constructs fixtures without arguments, so another server configuration needs a
    // fixture of its own that passes it to the base.
    FloodedRoom() : RoomService(testing::floodConfig()) {}
};

TEST_F(FloodedRoom, AFloodIsDroppedFirstThenTheFlooderIsDisconnectedWhileOthersCarryOn) {
    Peer& a = inRoom("000000000001Rex", "Fun DINO");
    Peer& b = inRoom("000000000002Ann", "Fun DINO");
    // Connecting and joining used up part of the allowance. Two seconds without calls restore it,
    // so the counts below start from a full burst.
    frames(100);  // the buckets fill up again

    // Over the burst, but not by much: the surplus is dropped and the sender stays.
    for (int i = 0; i < 110; ++i) a.client.rpc("Spam", {}, CallTarget::actor(2));
    frame();
    EXPECT_GE(b.rec.count("call:Spam"), 98u);  // the burst, less the client's own pings
    EXPECT_LE(b.rec.count("call:Spam"), 100u);
    EXPECT_TRUE(a.client.inRoom());
    frames(100);
    b.rec.take();
    a.rec.take();

    // A flood that goes on is cut off with a reason.
    for (int i = 0; i < 500; ++i) a.client.rpc("Spam", {}, CallTarget::actor(2));
    frames(2);
    EXPECT_THAT(a.rec.take(), ElementsAre("disconnected:Too many messages: the connection was closed"));
    EXPECT_LE(b.rec.count("call:Spam"), 100u);
    EXPECT_TRUE(b.rec.saw("playerLeft:1"));

    // Everyone else carries on.
    Peer& c = inRoom("000000000003Bo", "Fun DINO");
    c.client.rpc("Hello", {}, CallTarget::all());
    frame();
    EXPECT_TRUE(b.rec.saw("call:Hello:3:0"));
}

// --- what the server refuses, message by message ------------------------------------------------

class RecordingOutput : public RoomServerOutput {
public:
    void send(ConnectionId to, const wire::ServerMessage& m) override { sent.push_back({to, m}); }
    void close(ConnectionId c) override { closed.push_back(c); }
    // Picks the messages of one type sent to one connection, oldest first, as copies; the result
    // is empty if there are none. It covers everything since sent was last cleared, including the
    // fixture's setup.
    template <typename T>
    std::vector<T> to(ConnectionId c) const {
        std::vector<T> out;
        for (auto& [id, m] : sent)
            if (id == c && std::holds_alternative<T>(m)) out.push_back(std::get<T>(m));
        return out;
    }
    std::vector<std::pair<ConnectionId, wire::ServerMessage>> sent;
    std::vector<ConnectionId> closed;
};

// Feeds messages straight to the server core with no client in between. The client refuses many
// wrong requests itself, such as a stream for another's view, so the server's own checks can only
// be reached this way. Rex is actor 1 and Ann actor 2, and time stays at 0.
class RoomServerCoreTest : public ::testing::Test {
protected:
    RoomServerCoreTest() : core({}, out) {
        log = core.logged().connect([this](LogLevel, const std::string& t) { lines.push_back(t); });
        a = enter("000000000001Rex");
        b = enter("000000000002Ann");
        core.receive(a, wire::Instantiate{{1001, 0, "TrexPrefab", {}, {}}}, 0);
        // Leaves a known record, the byte 7, as the latest state of view 1001, for tests that
        // check whether someone else could overwrite it.
        core.receive(a, wire::Stream{{{1001, {7}}}}, 0);
    }
    // Opens a connection, says Hello and enters Fun DINO, creating it for the first caller. The
    // core handles each message within receive(), so playersIn is already right for the next one.
    ConnectionId enter(const std::string& name) {
        ConnectionId c = *core.open();
        core.receive(c, wire::Hello{"v1.0", name, true, {}}, 0);
        if (core.playersIn("Fun DINO"))
            core.receive(c, wire::JoinRoom{"Fun DINO", name, {}}, 0);
        else
            core.receive(c, wire::CreateRoom{"Fun DINO", {}, name, {}}, 0);
        return c;
    }
    bool logged(const std::string& fragment) const {
        for (auto& l : lines)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }

    // Declared before core, which is constructed with a reference to it.
    RecordingOutput out;
    RoomServerCore core;
    Connection log;
    std::vector<std::string> lines;
    ConnectionId a = 0, b = 0;
};

// Filling R rooms while a few players watch the lobby: players arrive twelve a frame and go straight
// into a room, as quick play does. Every one hears the whole list once, on joining the lobby; the
// watchers hear what changed a few times a second, each time in a message of one datagram. So the
// room-list datagrams grow with R, not with R times the list.
TEST(RoomLobby, FillingRoomsCostsRoomListDatagramsInProportionToTheRooms) {
    constexpr int kWatchers = 5;
    constexpr std::size_t kDatagram = 1100;
    struct Cost {
        std::size_t toWatchers = 0;        // messages
        std::size_t watcherDatagrams = 0;  // what they take on the wire
        std::size_t wholeLists = 0;
        std::size_t mostPerWatcher = 0;
        std::int64_t fillMicros = 0;
    };
    auto fill = [](int rooms) {
        RecordingOutput out;
        RoomServerConfig config;
        // Well above the largest case of 160 rooms, so the limit plays no part in the costs.
        config.maxRooms = 10'000;
        RoomServerCore core(config, out);
        std::int64_t now = 0;
        std::vector<ConnectionId> watchers;
        for (int i = 0; i < kWatchers; ++i) {
            watchers.push_back(*core.open());
            core.receive(watchers.back(), wire::Hello{"v1.0", "watcher" + std::to_string(i), true, {}}, now);
        }
        // Sends the watchers their first whole lists and forgets them, so that the counts below
        // cover the filling alone.
        core.flush(now);
        out.sent.clear();
        for (int p = 0; p < rooms * 12; ++p) {
            // A new frame begins with every twelfth player, who also opens the next room, so one
            // room fills per frame: 160 rooms take 160 frames, or 3.2 s.
            if (p % 12 == 0) {
                core.flush(now);
                now += kFrame;
            }
            ConnectionId c = *core.open();
            std::string name = "player" + std::to_string(p);
            core.receive(c, wire::Hello{"v1.0", name, true, {}}, now);
            core.flush(now);  // the newcomer is in the lobby and hears the list
            std::string room = "Room " + std::to_string(p / 12);
            if (p % 12 == 0)
                core.receive(c, wire::CreateRoom{room, {}, name, {}}, now);
            else
                core.receive(c, wire::JoinRoom{room, name, {}}, now);
        }
        Cost cost;
        // Taken before the closing frames, whose 400 ms merely let the last held-back changes out.
        cost.fillMicros = now;
        for (int i = 0; i < 20; ++i) core.flush(now += kFrame);  // the last changes go out
        EXPECT_EQ(core.roomCount(), static_cast<std::size_t>(rooms));
        std::map<ConnectionId, std::size_t> perWatcher;
        for (auto& [to, m] : out.sent) {
            bool list = std::holds_alternative<wire::RoomList>(m) || std::holds_alternative<wire::RoomListChanges>(m);
            if (!list) continue;
            // Counted before the watchers are singled out, so a whole list sent to a watcher would
            // count too. The exact total expected below thus also shows that watchers hear changes
            // only.
            if (std::holds_alternative<wire::RoomList>(m)) ++cost.wholeLists;
            if (std::find(watchers.begin(), watchers.end(), to) == watchers.end()) continue;
            ++cost.toWatchers;
            ++perWatcher[to];
            // Rounds up: 1100 bytes take one datagram, 1101 take two.
            cost.watcherDatagrams += (wire::encodeMessage(m).size() + kDatagram - 1) / kDatagram;
        }
        for (auto& [id, n] : perWatcher) cost.mostPerWatcher = std::max(cost.mostPerWatcher, n);
        return cost;
    };
    for (int rooms : {10, 40, 160}) {
        SCOPED_TRACE(std::to_string(rooms) + " rooms");
        Cost cost = fill(rooms);
        EXPECT_EQ(cost.wholeLists, static_cast<std::size_t>(rooms * 12));  // one for each newcomer
        // At most one message a quarter second (and one for the very first change).
        EXPECT_LE(cost.mostPerWatcher, static_cast<std::size_t>(cost.fillMicros / 250'000 + 2));
        // Each message takes at least one datagram, so equal totals mean that none needed a
        // second.
        EXPECT_EQ(cost.watcherDatagrams, cost.toWatchers);
        // Whole lists after every frame's changes would take rooms / 2 messages of up to rooms / 70
        // datagrams each, per watcher.
        EXPECT_LE(cost.watcherDatagrams, static_cast<std::size_t>(kWatchers * (rooms / 10 + 2)));
    }
}

TEST_F(RoomServerCoreTest, StampsEveryRelayedCallWithTheSendersActor) {
    // Ann sends the call but puts Rex's name in the arguments. The server does not judge the
    // arguments; it adds the actor of the connection the call came in on.
    core.receive(b, wire::Call{CallTarget::all(), 0, "SendChatMessageGlobal", {Value("hi"), Value("000000000001Rex")}}, 0);
    auto calls = out.to<wire::CallDelivered>(a);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call.sender, 2);  // whatever name the arguments claim
}

TEST_F(RoomServerCoreTest, RefusesAStateRecordForAnotherPlayersView) {
    out.sent.clear();
    core.receive(b, wire::Stream{{{1001, {99}}}}, 0);
    EXPECT_TRUE(out.to<wire::StreamDelivered>(a).empty());
    EXPECT_TRUE(logged("refused a state record for view 1001"));
    // The view's latest state is still its owner's.
    ConnectionId c = enter("000000000003Bo");
    auto joined = out.to<wire::RoomJoined>(c);
    ASSERT_EQ(joined.size(), 1u);
    ASSERT_EQ(joined[0].views.size(), 1u);
    EXPECT_EQ(joined[0].views[0].record, (std::vector<std::uint8_t>{7}));
}

TEST_F(RoomServerCoreTest, RefusesAPropertyWriteForAnotherPlayer) {
    out.sent.clear();
    core.receive(b, wire::SetProperties{1, {{"PlayerLevel", Value(std::int32_t{99})}}}, 0);
    EXPECT_TRUE(out.to<wire::PropertiesChanged>(a).empty());
    EXPECT_TRUE(logged("may not write the properties of actor 1"));
    // The same kind of write for her own actor does go out, so it was the actor number that got
    // the first one refused.
    core.receive(b, wire::SetProperties{2, {{"PlayerLevel", Value(std::int32_t{5})}}}, 0);
    EXPECT_EQ(out.to<wire::PropertiesChanged>(a).size(), 1u);
}

TEST_F(RoomServerCoreTest, RefusesViewIdsOutsideTheSendersBlockAndOthersDestroys) {
    out.sent.clear();
    // Ann's block begins at 2001. The ids tried are one of Rex's, the number just below her block,
    // a scene view, zero, a negative one, and the first of actor 3's block.
    for (ViewId v : {1002, 2000, 25, 0, -2001, 3001}) core.receive(b, wire::Instantiate{{v, 0, "Egg", {}, {}}}, 0);
    core.receive(a, wire::Instantiate{{1001, 0, "Again", {}, {}}}, 0);  // already in use
    core.receive(b, wire::Destroy{1001}, 0);
    // A refusal is only logged: neither the other player nor the sender is sent anything.
    EXPECT_TRUE(out.sent.empty());
    EXPECT_TRUE(logged("outside its block"));
    EXPECT_TRUE(logged("the view exists"));
    EXPECT_TRUE(logged("refused Destroy of view 1001"));
    core.receive(b, wire::Instantiate{{2001, 0, "Egg", {}, {}}}, 0);
    auto inst = out.to<wire::Instantiated>(a);
    ASSERT_EQ(inst.size(), 1u);
    // The owner told to the others is the actor of the connection that sent the request.
    EXPECT_EQ(inst[0].object.owner, 2);
}

TEST_F(RoomServerCoreTest, DropsWhatBreaksTheBoundsAndMalformedPacketsAndStaysUp) {
    out.sent.clear();
    core.receive(b, wire::Call{CallTarget::all(), 0, std::string(200, 'x'), {}}, 0);
    // A packet that could not be decoded reaches the core only as a description of what was wrong
    // with it, charged to the connection it came from.
    core.receiveMalformed(b, "truncated at byte 3", 0);
    EXPECT_TRUE(out.sent.empty());
    EXPECT_TRUE(logged("call name longer than"));
    EXPECT_TRUE(logged("malformed packet"));
    EXPECT_EQ(core.playersIn("Fun DINO"), 2);
    // Neither fault costs the sender its connection or its place in the room; both messages are
    // simply dropped.
    EXPECT_TRUE(out.closed.empty());
}

TEST_F(RoomServerCoreTest, NothingButHelloBeforeHello) {
    // An open connection that has not introduced itself has no version checked and no name yet, so
    // its join is dropped and the room keeps its two players.
    ConnectionId c = *core.open();
    core.receive(c, wire::JoinRoom{"Fun DINO", "x", {}}, 0);
    EXPECT_EQ(core.playersIn("Fun DINO"), 2);
    EXPECT_TRUE(logged("sent before Hello"));
}

}  // namespace
}  // namespace fw::platform
