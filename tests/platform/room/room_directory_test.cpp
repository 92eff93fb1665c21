// The cluster's directory and a node's placement rules, on the in-memory directory and a manual
// clock: entries that live only while renewed, room names held by one node at a time, new rooms on
// the least loaded node, players sent to the node holding their room.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/room/cluster_node.h"
#include "platform/room/room_client_core.h"
#include "platform/room/room_directory.h"
#include "platform/room/room_server_core.h"

namespace fw::platform {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr auto kTtl = 4000ms;
constexpr Lease kLease{kTtl, 1000ms};

struct Clock {
    std::int64_t now = 0;
    std::function<std::int64_t()> fn() {
        return [this] { return now; };
    }
};

TEST(MemoryRoomDirectory, EntriesLiveUntilTheirTimeToLiveUnlessRenewed) {
    Clock clock;
    MemoryRoomDirectory d(clock.fn());
    RoomInfo fun{"Fun DINO", 3, 12, true, true};
    ASSERT_TRUE(d.publish({"a", "10.0.0.1:40700", 3}, {fun}, kLease).ok());
    ASSERT_TRUE(d.publish({"b", "10.0.0.2:40700", 0}, {}, kLease).ok());
    EXPECT_EQ(d.nodes()->size(), 2u);
    EXPECT_THAT(*d.rooms(), ElementsAre(DirectoryRoom{"a", fun}));

    clock.now = 3000;
    ASSERT_TRUE(d.publish({"b", "10.0.0.2:40700", 1}, {}, kLease).ok());  // only b renews
    clock.now = 4000;
    EXPECT_THAT(*d.nodes(), ElementsAre(NodeRecord{"b", "10.0.0.2:40700", 1}));
    EXPECT_THAT(*d.rooms(), IsEmpty()) << "a node's rooms go with it";

    ASSERT_TRUE(d.withdraw("b").ok());
    EXPECT_THAT(*d.nodes(), IsEmpty());
}

TEST(MemoryRoomDirectory, ARoomNameIsHeldByOneNodeAtATime) {
    Clock clock;
    MemoryRoomDirectory d(clock.fn());
    auto renew = [&](std::initializer_list<const char*> ids) {
        for (const char* id : ids) ASSERT_TRUE(d.publish({id, std::string(id) + ":1", 0}, {}, kLease).ok());
    };
    renew({"a", "b"});
    EXPECT_TRUE(*d.claim("Fun DINO", "a", kTtl));
    EXPECT_FALSE(*d.claim("Fun DINO", "b", kTtl));
    EXPECT_EQ(*d.holder("Fun DINO"), std::optional<std::string>("a"));

    clock.now = 3000;
    renew({"a", "b"});
    EXPECT_TRUE(*d.claim("Fun DINO", "a", kTtl)) << "the holder renews";
    clock.now = 6000;
    renew({"a", "b"});
    EXPECT_FALSE(*d.claim("Fun DINO", "b", kTtl)) << "renewed, so still a's";

    ASSERT_TRUE(d.release("Fun DINO", "b").ok());
    EXPECT_EQ(*d.holder("Fun DINO"), std::optional<std::string>("a")) << "only the holder gives a name back";
    ASSERT_TRUE(d.release("Fun DINO", "a").ok());
    EXPECT_TRUE(*d.claim("Fun DINO", "b", kTtl));

    clock.now = 9000;
    renew({"b"});
    EXPECT_EQ(*d.holder("Fun DINO"), std::optional<std::string>("b"));
    clock.now = 6000 + kTtl.count();
    renew({"a"});
    EXPECT_EQ(*d.holder("Fun DINO"), std::nullopt) << "a claim not renewed runs out";

    // A node dies just after making a room: its claim, younger than its entry, holds nothing once
    // the entry has run out.
    clock.now = 20'000;
    renew({"a", "b"});
    clock.now = 20'900;
    EXPECT_TRUE(*d.claim("Sky DINO", "b", kTtl));
    clock.now = 20'000 + kTtl.count();  // b's entry is gone, its claim would live 900 ms more
    renew({"a"});
    EXPECT_EQ(*d.holder("Sky DINO"), std::nullopt);
    EXPECT_TRUE(*d.claim("Sky DINO", "a", kTtl));
}

TEST(LeastLoaded, PicksTheEmptiestNodeAndKeepsTiesOnTheAskingNode) {
    std::vector<NodeRecord> nodes{{"a", "A", 5}, {"b", "B", 2}, {"c", "C", 2}, {"d", "D", 9}};
    struct Case {
        NodeRecord self;
        int slack;
        std::string chosen;
    };
    for (auto& [self, slack, chosen] : std::vector<Case>{
             {{"a", "A", 5}, 0, "b"},  // lowest id among the least loaded others
             {{"c", "C", 2}, 0, "c"},  // a tie stays where it is
             {{"d", "D", 1}, 0, "d"},  // the asking node's fresh load beats its stale entry
             {{"e", "E", 3}, 0, "b"},  // a node not yet in the directory
             {{"a", "A", 5}, 2, "b"},  // lighter by more than the slack: moves
             {{"a", "A", 5}, 3, "a"},  // lighter by the slack only: stays
         }) {
        SCOPED_TRACE(self.id + " slack " + std::to_string(slack));
        EXPECT_EQ(leastLoaded(nodes, self, slack)->id, chosen);
    }
    EXPECT_EQ(leastLoaded({}, {"a", "A", 7})->id, "a");
}

TEST(ParseHostPort, AcceptsHostAndPortOnly) {
    EXPECT_EQ(parseHostPort("10.0.0.7:40701"), (HostPort{"10.0.0.7", 40701}));
    EXPECT_EQ(parseHostPort("node-2.example:1"), (HostPort{"node-2.example", 1}));
    for (const char* bad : {"", "10.0.0.7", ":40700", "host:", "host:0", "host:65536", "host:12x", "a b:1", "h;rm:1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parseHostPort(bad), std::nullopt);
    }
}

// What a node's core sent, per connection.
class Recorder : public RoomServerOutput {
public:
    void send(ConnectionId to, const wire::ServerMessage& m) override { sent[to].push_back(m); }
    void close(ConnectionId) override {}
    template <typename T>
    const T* last(ConnectionId c) const {
        auto it = sent.find(c);
        if (it == sent.end()) return nullptr;
        for (auto m = it->second.rbegin(); m != it->second.rend(); ++m)
            if (auto* t = std::get_if<T>(&*m)) return t;
        return nullptr;
    }
    template <typename T>
    int count(ConnectionId c) const {
        auto it = sent.find(c);
        if (it == sent.end()) return 0;
        return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                              [](const wire::ServerMessage& m) { return std::holds_alternative<T>(m); }));
    }
    // The room list as a lobby member holds it: the whole list, then each change applied in turn.
    std::vector<RoomInfo> listed(ConnectionId c) const {
        std::vector<RoomInfo> rooms;
        auto it = sent.find(c);
        if (it == sent.end()) return rooms;
        for (auto& m : it->second) {
            if (auto* list = std::get_if<wire::RoomList>(&m)) rooms = list->rooms;
            if (auto* changes = std::get_if<wire::RoomListChanges>(&m)) {
                for (auto& name : changes->removed)
                    std::erase_if(rooms, [&](const RoomInfo& r) { return r.name == name; });
                for (auto& info : changes->rooms) {
                    auto at = std::find_if(rooms.begin(), rooms.end(), [&](const RoomInfo& r) { return r.name == info.name; });
                    if (at != rooms.end()) *at = info;
                    else rooms.push_back(info);
                }
            }
        }
        return rooms;
    }
    std::map<ConnectionId, std::vector<wire::ServerMessage>> sent;
};

// A node: its core and its place in the shared directory.
struct Node {
    Node(RoomDirectory& d, std::string id) : core({}, out), cluster(d, {id, id + ":40700", kTtl, 1000ms}, core) {}
    ConnectionId player(const std::string& name) {
        ConnectionId c = *core.open();
        core.receive(c, wire::Hello{"v1.0", name, true, {}}, 0);
        return c;
    }
    Recorder out;
    RoomServerCore core;
    ClusterNode cluster;
};

class TwoNodes : public ::testing::Test {
protected:
    void tick(std::int64_t at) {
        clock.now = at;
        a.cluster.tick(at);
        b.cluster.tick(at);
        a.core.flush(at * 1000);
        b.core.flush(at * 1000);
    }
    Clock clock;
    MemoryRoomDirectory directory{clock.fn()};
    Node a{directory, "a"}, b{directory, "b"};
};

TEST_F(TwoNodes, ANewRoomGoesToTheLeastLoadedNode) {
    ConnectionId rex = a.player("Rex"), ann = a.player("Ann");
    tick(0);
    tick(1000);  // each has read the other: a has 2 players, b none
    a.core.receive(rex, wire::CreateRoom{"Fun DINO", {}, "Rex", {}}, 0);
    ASSERT_NE(a.out.last<wire::Redirect>(rex), nullptr);
    EXPECT_EQ(*a.out.last<wire::Redirect>(rex), (wire::Redirect{wire::Operation::Create, "b:40700"}));
    EXPECT_EQ(a.core.roomCount(), 0u);

    // On b, the least loaded, the room is made and its name claimed.
    ConnectionId rexOnB = b.player("Rex");
    b.core.receive(rexOnB, wire::CreateRoom{"Fun DINO", {}, "Rex", {}}, 0);
    EXPECT_NE(b.out.last<wire::RoomJoined>(rexOnB), nullptr);
    EXPECT_EQ(*directory.holder("Fun DINO"), std::optional<std::string>("b"));

    // The same name on a is refused before a has heard of b's room: the name is b's. (The player
    // on its way to b counts there already, so a keeps this create on a tie and asks for the name.)
    a.core.receive(ann, wire::CreateRoom{"Fun DINO", {}, "Ann", {}}, 0);
    ASSERT_NE(a.out.last<wire::OperationFailed>(ann), nullptr);
    EXPECT_EQ(a.out.last<wire::OperationFailed>(ann)->reason, "A room with that name already exists");
    EXPECT_EQ(a.core.roomCount(), 0u);
}

TEST_F(TwoNodes, TheLobbyListsEveryNodesRoomsAndJoiningOneElsewhereRedirects) {
    ConnectionId rex = a.player("Rex");
    tick(0);
    a.core.receive(rex, wire::CreateRoom{"Fun DINO", {}, "Rex", {}}, 0);  // no emptier node: stays on a
    ASSERT_NE(a.out.last<wire::RoomJoined>(rex), nullptr);
    ConnectionId ann = b.player("Ann");
    tick(1000);  // a renews; b reads a's room
    EXPECT_THAT(b.out.listed(ann), ElementsAre(RoomInfo{"Fun DINO", 1, 12, true, true}));

    b.core.receive(ann, wire::JoinRoom{"Fun DINO", "Ann", {}}, 1000);
    ASSERT_NE(b.out.last<wire::Redirect>(ann), nullptr);
    EXPECT_EQ(*b.out.last<wire::Redirect>(ann), (wire::Redirect{wire::Operation::Join, "a:40700"}));
    b.core.receive(ann, wire::JoinRandomRoom{"Ann", {}}, 1000);
    EXPECT_EQ(*b.out.last<wire::Redirect>(ann), (wire::Redirect{wire::Operation::JoinRandom, "a:40700"}));
    b.core.receive(ann, wire::JoinRoom{"No DINO", "Ann", {}}, 1000);
    EXPECT_EQ(b.out.last<wire::OperationFailed>(ann)->reason, "Room does not exist");

    // The room closes: its name is free and b's lobby stops listing it.
    a.core.receive(rex, wire::LeaveRoom{}, 1000);
    EXPECT_EQ(*directory.holder("Fun DINO"), std::nullopt);
    tick(2000);
    EXPECT_THAT(b.out.listed(ann), IsEmpty());
}

TEST_F(TwoNodes, ANodeThatStopsRenewingDropsOutWithItsRooms) {
    ConnectionId rex = a.player("Rex");
    tick(0);
    a.core.receive(rex, wire::CreateRoom{"Fun DINO", {}, "Rex", {}}, 0);
    ConnectionId ann = b.player("Ann");
    tick(1000);
    EXPECT_EQ(b.cluster.others().size(), 1u);
    // a stops (no more ticks); b keeps renewing.
    for (std::int64_t t = 2000; t <= 1000 + kTtl.count(); t += 1000) {
        clock.now = t;
        b.cluster.tick(t);
        b.core.flush(t * 1000);
        if (t == 3000) {
            // Two renewals late, well before its time-to-live: a is no longer listed, but the names
            // of its rooms are still its own.
            EXPECT_THAT(b.cluster.others(), IsEmpty());
            EXPECT_THAT(b.out.listed(ann), IsEmpty());
            EXPECT_EQ(*directory.holder("Fun DINO"), std::optional<std::string>("a"));
            b.core.receive(ann, wire::CreateRoom{"Fun DINO", {}, "Ann", {}}, 0);
            EXPECT_EQ(b.out.last<wire::OperationFailed>(ann)->reason, "A room with that name already exists");
        }
    }
    EXPECT_THAT(b.cluster.others(), IsEmpty());
    EXPECT_THAT(b.out.listed(ann), IsEmpty());
    b.core.receive(ann, wire::JoinRoom{"Fun DINO", "Ann", {}}, 0);
    EXPECT_EQ(b.out.last<wire::OperationFailed>(ann)->reason, "Room does not exist");
    b.core.receive(ann, wire::CreateRoom{"Fun DINO", {}, "Ann", {}}, 0);
    EXPECT_NE(b.out.last<wire::RoomJoined>(ann), nullptr) << "the dead node's name is free again";
}

TEST_F(TwoNodes, APlayerIsNeverSentToANodeThatDroppedOutSinceTheLastRenewal) {
    ConnectionId rex = a.player("Rex"), ann = a.player("Ann");
    a.player("Kim");  // a is the busier node
    ConnectionId tim = b.player("Tim");
    tick(0);
    b.core.receive(tim, wire::CreateRoom{"Fun DINO", {}, "Tim", {}}, 0);
    tick(1000);  // a has read b: the emptier node, with an open room
    ASSERT_EQ(a.cluster.others().size(), 1u);
    b.cluster.leave();  // b is gone from the directory; a has not renewed since

    a.core.receive(rex, wire::CreateRoom{"Big DINO", {}, "Rex", {}}, 1000);
    EXPECT_EQ(a.out.last<wire::Redirect>(rex), nullptr);
    EXPECT_NE(a.out.last<wire::RoomJoined>(rex), nullptr) << "made here, on the live node";
    a.core.receive(ann, wire::JoinRandomRoom{"Ann", {}}, 1000);
    EXPECT_EQ(a.out.last<wire::Redirect>(ann), nullptr);
    EXPECT_NE(a.out.last<wire::RoomJoined>(ann), nullptr) << "into the open room here, not b's";
}

// Two busy nodes and an empty one: both send their new rooms there on the same view of it, and each
// room's players follow its creator. The empty node is filled about level with the others, not
// buried under every room either busy node would send before its next renewal.
TEST(ThreeNodes, ABurstOfNewRoomsFillsTheEmptiestNodeUpToTheOthersNotFarPastThem) {
    Clock clock;
    MemoryRoomDirectory directory{clock.fn()};
    Node a{directory, "a"}, b{directory, "b"}, c{directory, "c"};
    constexpr int kBusy = 60;
    std::vector<ConnectionId> onA, onB;
    for (int i = 0; i < kBusy; ++i) {
        onA.push_back(a.player("A" + std::to_string(i)));
        onB.push_back(b.player("B" + std::to_string(i)));
    }
    for (std::int64_t t : {0, 1000}) {
        clock.now = t;
        for (Node* n : {&a, &b, &c}) n->cluster.tick(t);
    }
    int sentToC = 0;
    for (int i = 0; i < 20; ++i) {
        for (auto [node, players] : {std::pair{&a, &onA}, std::pair{&b, &onB}}) {
            ConnectionId p = (*players)[static_cast<std::size_t>(i)];
            std::string name = node->cluster.options().id + std::to_string(i);
            node->core.receive(p, wire::CreateRoom{"Room " + name, {}, name, {}}, 1000);
            if (auto* r = node->out.last<wire::Redirect>(p)) {
                EXPECT_EQ(r->address, "c:40700");
                ++sentToC;
            } else {
                EXPECT_NE(node->out.last<wire::RoomJoined>(p), nullptr) << name;
            }
        }
    }
    EXPECT_GE(sentToC, 2) << "the empty node took no room";
    EXPECT_LE(sentToC * kMaxPlayersPerRoom, kBusy + 2 * kMaxPlayersPerRoom) << "the empty node was filled far past the others";
}

// A directory that can be cut off from one node, as Redis unreachable from it: every call fails
// while `out`.
class CutOffDirectory final : public RoomDirectory {
public:
    explicit CutOffDirectory(RoomDirectory& d) : d_(d) {}
    bool out = false;
    Result<void> publish(const NodeRecord& n, const std::vector<RoomInfo>& r, Lease l) override {
        if (out) return fail("connection refused");
        return d_.publish(n, r, l);
    }
    Result<void> withdraw(const std::string& n) override {
        if (out) return fail("connection refused");
        return d_.withdraw(n);
    }
    Result<std::vector<NodeRecord>> nodes() override {
        if (out) return fail("connection refused");
        return d_.nodes();
    }
    Result<std::vector<DirectoryRoom>> rooms() override {
        if (out) return fail("connection refused");
        return d_.rooms();
    }
    Result<bool> claim(const std::string& r, const std::string& n, std::chrono::milliseconds t) override {
        if (out) return fail("connection refused");
        return d_.claim(r, n, t);
    }
    Result<void> release(const std::string& r, const std::string& n) override {
        if (out) return fail("connection refused");
        return d_.release(r, n);
    }
    Result<std::optional<std::string>> holder(const std::string& r) override {
        if (out) return fail("connection refused");
        return d_.holder(r);
    }

private:
    RoomDirectory& d_;
};

// A node cut off from the directory keeps listing the others' rooms as last read; joining one of
// them still takes the player there, while new rooms wait for the directory.
TEST(NodeWithoutTheDirectory, StillSendsAPlayerToAListedRoomOfAnotherNode) {
    Clock clock;
    MemoryRoomDirectory shared(clock.fn());
    CutOffDirectory fromB(shared);
    Node a{shared, "a"}, b{fromB, "b"};
    ConnectionId rex = a.player("Rex");
    ConnectionId ann = b.player("Ann"), bo = b.player("Bo");
    a.cluster.tick(0);
    a.core.receive(rex, wire::CreateRoom{"Fun DINO", {}, "Rex", {}}, 0);
    for (std::int64_t t : {1000, 2000}) {
        clock.now = t;
        a.cluster.tick(t);
        b.cluster.tick(t);
    }
    fromB.out = true;
    clock.now = 3000;
    b.cluster.tick(3000);
    ASSERT_FALSE(b.cluster.directoryHealthy());
    b.core.flush(3'000'000);
    EXPECT_THAT(b.out.listed(ann), ElementsAre(RoomInfo{"Fun DINO", 1, 12, true, true}));

    b.core.receive(ann, wire::JoinRoom{"Fun DINO", "Ann", {}}, 3'000'000);
    ASSERT_NE(b.out.last<wire::Redirect>(ann), nullptr);
    EXPECT_EQ(*b.out.last<wire::Redirect>(ann), (wire::Redirect{wire::Operation::Join, "a:40700"}));
    b.core.receive(bo, wire::CreateRoom{"Sky DINO", {}, "Bo", {}}, 3'000'000);
    ASSERT_NE(b.out.last<wire::OperationFailed>(bo), nullptr);
    EXPECT_EQ(b.out.last<wire::OperationFailed>(bo)->reason, "The room service cannot place rooms right now");
}

// What a lobby member of one node receives as rooms appear, change and go on another: the whole
// list once, then one RoomListChanges for each renewal that saw changes, holding only those.
TEST_F(TwoNodes, ALobbyHearsOfAnotherNodesRoomsAsChangesNotWholeLists) {
    ConnectionId rex = a.player("Rex"), pip = a.player("Pip"), kim = a.player("Kim");
    ConnectionId ann = b.player("Ann");
    for (const char* name : {"Bo", "Cy", "Dee", "Eve"}) b.player(name);  // b is the busier node
    tick(0);
    tick(1000);
    ASSERT_EQ(b.out.count<wire::RoomList>(ann), 1);
    EXPECT_EQ(b.out.count<wire::RoomListChanges>(ann), 0);

    a.core.receive(rex, wire::CreateRoom{"Fun DINO", {}, "Rex", {}}, 1'000'000);
    ASSERT_NE(a.out.last<wire::RoomJoined>(rex), nullptr);
    tick(2000);
    ASSERT_EQ(b.out.count<wire::RoomListChanges>(ann), 1) << "a room appeared";
    EXPECT_EQ(*b.out.last<wire::RoomListChanges>(ann), (wire::RoomListChanges{{}, {{"Fun DINO", 1, 12, true, true}}}));

    // Two changes within one renewal travel together.
    a.core.receive(pip, wire::JoinRoom{"Fun DINO", "Pip", {}}, 2'000'000);
    a.core.receive(kim, wire::CreateRoom{"Sky DINO", {}, "Kim", {}}, 2'000'000);
    ASSERT_NE(a.out.last<wire::RoomJoined>(kim), nullptr);
    tick(3000);
    ASSERT_EQ(b.out.count<wire::RoomListChanges>(ann), 2);
    EXPECT_EQ(*b.out.last<wire::RoomListChanges>(ann),
              (wire::RoomListChanges{{}, {{"Fun DINO", 2, 12, true, true}, {"Sky DINO", 1, 12, true, true}}}));

    tick(4000);
    EXPECT_EQ(b.out.count<wire::RoomListChanges>(ann), 2) << "nothing changed, nothing sent";

    a.core.receive(rex, wire::LeaveRoom{}, 4'000'000);
    a.core.receive(pip, wire::LeaveRoom{}, 4'000'000);
    tick(5000);
    ASSERT_EQ(b.out.count<wire::RoomListChanges>(ann), 3) << "a room went";
    EXPECT_EQ(*b.out.last<wire::RoomListChanges>(ann), (wire::RoomListChanges{{"Fun DINO"}, {}}));

    EXPECT_THAT(b.out.listed(ann), ElementsAre(RoomInfo{"Sky DINO", 1, 12, true, true}));
    EXPECT_EQ(b.out.count<wire::RoomList>(ann), 1) << "the whole list went only on joining the lobby";
}

// Should the directory lose a claim (Redis restarted empty), two nodes may hold rooms of one name
// for a moment: the lobby lists the one a join on its own node reaches, and the other again once
// that one closes.
TEST_F(TwoNodes, ARoomOfTheSameNameHereHidesTheOtherNodesOneInTheLobby) {
    ConnectionId rex = a.player("Rex"), pip = a.player("Pip");
    ConnectionId ann = b.player("Ann"), bo = b.player("Bo");
    tick(0);
    tick(1000);
    a.core.receive(rex, wire::CreateRoom{"Fun DINO", {}, "Rex", {}}, 1'000'000);
    a.core.receive(pip, wire::JoinRoom{"Fun DINO", "Pip", {}}, 1'000'000);
    tick(2000);
    ASSERT_THAT(b.out.listed(bo), ElementsAre(RoomInfo{"Fun DINO", 2, 12, true, true}));

    ASSERT_TRUE(directory.release("Fun DINO", "a").ok());  // the claim is lost
    b.core.receive(ann, wire::CreateRoom{"Fun DINO", {}, "Ann", {}}, 2'000'000);
    ASSERT_NE(b.out.last<wire::RoomJoined>(ann), nullptr);
    tick(3000);
    EXPECT_THAT(b.out.listed(bo), ElementsAre(RoomInfo{"Fun DINO", 1, 12, true, true}));

    b.core.receive(ann, wire::LeaveRoom{}, 3'000'000);
    tick(4000);
    EXPECT_THAT(b.out.listed(bo), ElementsAre(RoomInfo{"Fun DINO", 2, 12, true, true}));
}

}  // namespace
}  // namespace fw::platform

namespace fw::platform {
namespace {

// The client's side of a redirect, over a scripted link: what it sends, where it reconnects, and
// what the game hears.
class ScriptedLink final : public RoomClientCore {
public:
    using RoomClientCore::linkOpened;
    using RoomClientCore::received;
    std::vector<std::string> sent;  // message names
    std::vector<std::string> relinks;
    bool relinkWorks = true;

protected:
    bool openLink(std::string&) override { return true; }
    void sendToServer(const wire::ClientMessage& m) override { sent.push_back(wire::messageName(m)); }
    void closeLink() override {}
    std::int64_t linkMicros() const override { return 0; }
    bool relink(const std::string& address, std::string& failure) override {
        relinks.push_back(address);
        failure = "unreachable";
        return relinkWorks;
    }
};

class ClientRedirect : public ::testing::Test {
protected:
    ClientRedirect() {
        keep.push_back(c.joinedRoom().connect([this] { heard.push_back("joined"); }));
        keep.push_back(c.connectedToMaster().connect([this] { heard.push_back("connected"); }));
        keep.push_back(c.createRoomFailed().connect([this](const std::string& r) { heard.push_back("createFailed:" + r); }));
        keep.push_back(c.disconnected().connect([this](const std::string& r) { heard.push_back("disconnected:" + r); }));
        c.connect("v1.0", "000000000001Rex");
        c.linkOpened();
        c.received(wire::Welcome{});
        c.received(wire::LobbyJoined{});
        c.dispatch();
        heard.clear();
        c.sent.clear();
        c.createRoom("Fun DINO", {});
    }
    void redirectTo(const std::string& address) {
        c.received(wire::Redirect{wire::Operation::Create, address});
        c.dispatch();
    }
    ScriptedLink c;
    std::vector<std::string> heard;
    std::vector<Connection> keep;
};

TEST_F(ClientRedirect, TheClientAsksAgainOnTheOtherNodeAndTheGameSeesOnlyTheRoom) {
    redirectTo("10.0.0.2:40701");
    EXPECT_THAT(c.relinks, ElementsAre("10.0.0.2:40701"));
    c.sampleStream(2'000'000);  // no ping before the new server has been greeted
    c.linkOpened();
    c.received(wire::Welcome{});
    c.received(wire::LobbyJoined{});  // the new node's lobby, left at once for the room
    c.received(wire::RoomJoined{"Fun DINO", 1, 1, {{1, "000000000001Rex", {}}}, {}});
    c.dispatch();
    EXPECT_THAT(c.sent, ElementsAre("CreateRoom", "Bye", "Hello", "CreateRoom"));
    EXPECT_THAT(heard, ElementsAre("joined"));
    EXPECT_EQ(c.state(), ClientState::InRoom);
}

TEST_F(ClientRedirect, RedirectsEndInAFailureOrALostConnection) {
    for (int hop = 0; hop < 3; ++hop) {
        redirectTo("10.0.0.2:40701");
        c.linkOpened();
        c.received(wire::Welcome{});
        c.dispatch();
    }
    redirectTo("10.0.0.3:40701");  // nodes that keep sending the player on: the create fails
    EXPECT_THAT(heard, ElementsAre("createFailed:The room service could not find a place for the room"));
    EXPECT_EQ(c.state(), ClientState::InLobby) << "back where it asked from";

    heard.clear();
    c.relinkWorks = false;
    c.createRoom("Fun DINO", {});
    redirectTo("10.0.0.9:1");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_THAT(heard[0], ::testing::StartsWith("disconnected:")) << "the game's reconnection takes over";
    EXPECT_EQ(c.state(), ClientState::Disconnected);
}

}  // namespace
}  // namespace fw::platform

namespace fw::platform {
namespace {

// The client's side of a reconnection: the proof of its last session goes with its next Hello.
class RecordingLink final : public RoomClientCore {
public:
    using RoomClientCore::linkLost;
    using RoomClientCore::linkOpened;
    using RoomClientCore::received;
    std::vector<wire::ClientMessage> sent;

protected:
    bool openLink(std::string&) override { return true; }
    void sendToServer(const wire::ClientMessage& m) override { sent.push_back(m); }
    void closeLink() override {}
    std::int64_t linkMicros() const override { return 0; }
};

TEST(ClientSessionProof, AClientBackAfterALostConnectionShowsTheProofOfItsLastSession) {
    RecordingLink c;
    auto helloProof = [&] {
        for (auto it = c.sent.rbegin(); it != c.sent.rend(); ++it)
            if (auto* h = std::get_if<wire::Hello>(&*it)) return h->sessionProof;
        ADD_FAILURE() << "no Hello sent";
        return std::vector<std::uint8_t>{};
    };
    c.connect("v1.0", "000000000001Rex");
    c.linkOpened();
    EXPECT_THAT(helloProof(), IsEmpty()) << "a first connection has nothing to show";
    std::vector<std::uint8_t> first(32, 0x11), second(32, 0x22);
    c.received(wire::Welcome{first});
    c.dispatch();

    c.linkLost("Connection lost");
    c.dispatch();
    ASSERT_EQ(c.state(), ClientState::Disconnected);
    c.connect("v1.0", "000000000001Rex");
    c.linkOpened();
    EXPECT_EQ(helloProof(), first);

    c.received(wire::Welcome{second});  // the new session's own proof replaces the old one
    c.dispatch();
    c.disconnect();
    c.connect("v1.0", "000000000001Rex");
    c.linkOpened();
    EXPECT_EQ(helloProof(), second);
}

}  // namespace
}  // namespace fw::platform
