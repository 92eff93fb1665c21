// Rooms across several servers on a real Redis: nodes on loopback sharing a directory in a
// redis-server this test starts on a free port in a temporary folder. Where redis-server cannot
// start, the tests are skipped and say so. Waits are bounded waits for a condition to hold.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/room/cluster_node.h"
#include "platform/room/net_room_client.h"
#include "platform/room/net_room_server.h"
#include "platform/room/redis_room_directory.h"
#include "room_test_support.h"
#include "support/redis_server.h"

namespace fw::platform {
namespace {

using namespace std::chrono_literals;

using testing::freePort;
using testing::RedisProcess;
using testing::until;

void stop(pid_t& pid, int signal) { testing::stopProcess(pid, signal); }

// A node in this process: a server on a free port with its place in the directory.
struct Node {
    Node(const RedisProcess& redis, const std::string& id) {
        auto started = NetRoomServer::start(NetServerOptions{});
        EXPECT_TRUE(started.ok());
        server = std::move(started.value());
        directory = redis.connect();
        cluster = std::make_unique<ClusterNode>(
            *directory, ClusterNodeOptions{id, "127.0.0.1:" + std::to_string(server->port()), 4000ms, 1000ms},
            server->core());
    }
    std::unique_ptr<NetRoomServer> server;
    std::unique_ptr<RedisRoomDirectory> directory;
    std::unique_ptr<ClusterNode> cluster;
};

struct Player {
    explicit Player(std::uint16_t homePort) : client(NetClientOptions{"127.0.0.1", homePort, 2000}), rec(client) {}
    NetRoomClient client;
    testing::RoomRecorder rec;
    std::vector<Connection> listeners;
    bool listed(const std::string& room) const {
        for (auto& r : client.rooms())
            if (r.name == room) return true;
        return false;
    }
};

class Cluster : public ::testing::Test {
protected:
    void SetUp() override { START_REDIS_OR_SKIP(redis); }
    Node& addNode(const std::string& id) {
        nodes.push_back(std::make_unique<Node>(redis, id));
        return *nodes.back();
    }
    Player& addPlayer(Node& home) {
        players.push_back(std::make_unique<Player>(home.server->port()));
        return *players.back();
    }
    // One round: the nodes renew when due (every fourth round), serve, and the players play a frame.
    void pump() {
        clockMillis += 250;
        for (auto& n : nodes) {
            n->cluster->tick(clockMillis);
            n->server->service(1);
        }
        for (auto& p : players) {
            p->client.service(nodes.empty() ? 1 : 0);
            p->client.dispatch();
            p->client.sampleStream(clockMillis * 1000);
        }
    }
    bool pumpUntil(const std::function<bool()>& done) {
        return until(done, [this] { pump(); });
    }

    RedisProcess redis;
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<std::unique_ptr<Player>> players;
    std::int64_t clockMillis = 0;
};

TEST_F(Cluster, ARoomOnOneNodeIsListedAndJoinedFromAnotherAndNewRoomsGoToTheEmptierNode) {
    Node& a = addNode("a");
    Node& b = addNode("b");
    Player& rex = addPlayer(a);
    Player& ann = addPlayer(b);
    rex.client.connect("v1.0", "000000000001Rex");
    ann.client.connect("v1.0", "000000000002Ann");
    ASSERT_TRUE(pumpUntil([&] { return rex.client.state() == ClientState::InLobby && ann.client.state() == ClientState::InLobby; }));
    ASSERT_TRUE(pumpUntil([&] { return a.cluster->others().size() == 1 && b.cluster->others().size() == 1; }));

    rex.client.createRoom("Fun DINO", {});  // one player on each node: the room stays on a
    ASSERT_TRUE(pumpUntil([&] { return rex.client.state() == ClientState::InRoom; }));
    EXPECT_EQ(a.server->core().playersIn("Fun DINO"), 1);

    // Ann, on b, sees the room in b's lobby and joins it: the client follows b's redirect to a.
    ASSERT_TRUE(pumpUntil([&] { return ann.listed("Fun DINO"); }));
    ann.client.joinRoom("Fun DINO");
    ASSERT_TRUE(pumpUntil([&] { return ann.client.state() == ClientState::InRoom; }));
    EXPECT_EQ(ann.client.roomName(), "Fun DINO");
    EXPECT_EQ(a.server->core().playersIn("Fun DINO"), 2);
    EXPECT_EQ(ann.client.players().size(), 2u);
    EXPECT_FALSE(ann.rec.saw("disconnected")) << "the move between nodes is not a lost connection";

    // They meet: a call from Ann reaches Rex.
    ann.client.rpc("Wave", {}, CallTarget::all());
    ASSERT_TRUE(pumpUntil([&] { return rex.rec.saw("call:Wave:2"); }));

    // Now a holds both players and b none: a third player's new room goes to b.
    Player& pip = addPlayer(a);
    pip.client.connect("v1.0", "000000000003Pip");
    ASSERT_TRUE(pumpUntil([&] { return pip.client.state() == ClientState::InLobby; }));
    ASSERT_TRUE(pumpUntil([&] {
        for (auto& n : a.cluster->others())
            if (n.id == "b" && n.load == 0) return true;
        return false;
    }));
    pip.client.createRoom("Sky DINO", {});
    ASSERT_TRUE(pumpUntil([&] { return pip.client.state() == ClientState::InRoom; }));
    EXPECT_EQ(b.server->core().playersIn("Sky DINO"), 1);
    EXPECT_EQ(a.server->core().playersIn("Sky DINO"), std::nullopt);
}

// Quick play as the game does it: join any open room, and make one when there is none. Rooms of two
// over three nodes, six players, two on each node's address, all at once.
TEST_F(Cluster, QuickPlayFillsRoomsAcrossThreeNodesWithoutSplittingOne) {
    Node* n[] = {&addNode("a"), &addNode("b"), &addNode("c")};
    std::vector<Player*> all;
    for (int i = 0; i < 6; ++i) {
        Player& p = addPlayer(*n[i % 3]);
        std::string name = "00000000000" + std::to_string(i + 1) + "Dino";
        p.client.connect("v1.0", name);
        p.listeners.push_back(p.client.joinRandomFailed().connect([&p, name](const std::string&) {
            p.client.createRoom("Room " + name, RoomOptions{2, true, true});
        }));
        all.push_back(&p);
    }
    auto allIn = [&](ClientState s) {
        return std::all_of(all.begin(), all.end(), [&](Player* p) { return p->client.state() == s; });
    };
    ASSERT_TRUE(pumpUntil([&] { return allIn(ClientState::InLobby); }));
    ASSERT_TRUE(pumpUntil([&] { return n[0]->cluster->others().size() == 2 && n[2]->cluster->others().size() == 2; }));
    for (Player* p : all) p->client.joinRandomRoom();
    ASSERT_TRUE(pumpUntil([&] { return allIn(ClientState::InRoom); }));

    std::map<std::string, int> holders;  // room name: nodes holding a room of that name
    std::set<std::string> nodesUsed;
    int seated = 0;
    for (auto* node : n)
        for (auto& r : node->server->core().rooms()) {
            ++holders[r.name];
            EXPECT_LE(r.players, 2) << r.name;
            seated += r.players;
            nodesUsed.insert(node->cluster->options().id);
        }
    EXPECT_EQ(seated, 6);
    for (auto& [room, count] : holders) EXPECT_EQ(count, 1) << room << " exists on several nodes";
    EXPECT_GE(holders.size(), 3u);
    EXPECT_GE(nodesUsed.size(), 2u) << "every room was made on one node";
    for (Player* p : all) EXPECT_FALSE(p->rec.saw("disconnected"));
}

TEST_F(Cluster, NodesPublishAgainAfterRedisRestarts) {
    Node& a = addNode("a");
    Node& b = addNode("b");
    Player& rex = addPlayer(a);
    rex.client.connect("v1.0", "000000000001Rex");
    ASSERT_TRUE(pumpUntil([&] { return rex.client.state() == ClientState::InLobby; }));
    rex.client.createRoom("Fun DINO", {});
    ASSERT_TRUE(pumpUntil([&] { return rex.client.state() == ClientState::InRoom; }));

    redis.kill();
    ASSERT_TRUE(pumpUntil([&] { return !a.cluster->directoryHealthy(); }));
    EXPECT_EQ(rex.client.state(), ClientState::InRoom) << "the room plays on without the directory";
    ASSERT_EQ(redis.start(), std::nullopt);  // empty: nothing was saved

    auto directory = redis.connect();
    ASSERT_TRUE(pumpUntil([&] {
        auto held = directory->holder("Fun DINO");
        auto listed = directory->nodes();
        return held.ok() && *held == std::optional<std::string>("a") && listed.ok() && listed->size() == 2;
    }));
    EXPECT_TRUE(b.cluster->directoryHealthy());
}

// A node that died just after making a room leaves a claim younger than its entry: once the entry
// has run out, the name is free.
TEST_F(Cluster, ARoomNameHeldByANodeThatDroppedOutIsFree) {
    auto directory = redis.connect();
    ASSERT_TRUE(directory->publish({"a", "127.0.0.1:1", 0}, {}, {60s, 60s}).ok());
    ASSERT_TRUE(directory->publish({"b", "127.0.0.1:2", 0}, {}, {300ms, 300ms}).ok());
    ASSERT_TRUE(*directory->claim("Fun DINO", "b", 60s));
    EXPECT_FALSE(*directory->claim("Fun DINO", "a", 60s)) << "b lives: the name is b's";
    ASSERT_TRUE(until(
        [&] {
            auto n = directory->nodes();
            return n.ok() && n->size() == 1;
        },
        [] { std::this_thread::sleep_for(10ms); }));
    EXPECT_EQ(*directory->holder("Fun DINO"), std::nullopt);
    EXPECT_TRUE(*directory->claim("Fun DINO", "a", 60s));
    EXPECT_EQ(*directory->holder("Fun DINO"), std::optional<std::string>("a"));
    EXPECT_EQ(*directory->claimAll({"Fun DINO"}, "b", 60s), std::vector<bool>{false}) << "a lives: the name is a's";
}

// A node that stops renewing leaves the list two renewals after its last one, long before its entry
// runs out; until then its room names stay its own.
TEST_F(Cluster, ANodeTwoRenewalsLateIsNoLongerListedButKeepsItsNames) {
    auto directory = redis.connect();
    ASSERT_TRUE(directory->publish({"a", "127.0.0.1:1", 0}, {}, {60s, 60s}).ok());
    ASSERT_TRUE(directory->publish({"b", "127.0.0.1:2", 0}, {{"Fun DINO", 1, 12, true, true}}, {60s, 500ms}).ok());
    ASSERT_TRUE(*directory->claim("Fun DINO", "b", 60s));
    ASSERT_TRUE(until(
        [&] {
            auto n = directory->nodes();
            return n.ok() && n->size() == 1 && n->front().id == "a";
        },
        [] { std::this_thread::sleep_for(10ms); }));
    EXPECT_THAT(*directory->rooms(), ::testing::IsEmpty());
    EXPECT_EQ(*directory->holder("Fun DINO"), std::optional<std::string>("b"));
    EXPECT_FALSE(*directory->claim("Fun DINO", "a", 60s)) << "b's entry lives: the name is b's";

    ASSERT_TRUE(directory->publish({"b", "127.0.0.1:2", 0}, {{"Fun DINO", 1, 12, true, true}}, {60s, 60s}).ok());
    EXPECT_EQ(directory->nodes()->size(), 2u) << "renewed, b is listed again";
    EXPECT_EQ(directory->rooms()->size(), 1u);
}

// fernwild-roomd processes with --directory.
class ClusterProcesses : public Cluster {
protected:
    pid_t startNode(const std::string& id, std::uint16_t port) {
        pid_t pid = testing::spawnLogged(FW_ROOMD_PATH, {"--port", std::to_string(port), "--directory", redis.url(), "--node-id", id},
                          redis.dir() + "/" + id + ".log");
        EXPECT_GT(pid, 0);
        return pid;
    }
    void TearDown() override {
        for (auto& p : pids) stop(p, SIGKILL);
    }
    std::vector<pid_t> pids;
};

TEST_F(ClusterProcesses, AKilledNodeDropsOutAndItsPlayersComeBackOnALiveNode) {
    std::uint16_t portA = freePort(SOCK_DGRAM), portB = freePort(SOCK_DGRAM);
    pids.push_back(startNode("a", portA));
    pids.push_back(startNode("b", portB));
    auto directory = redis.connect();
    auto liveNodes = [&] {
        auto n = directory->nodes();
        return n.ok() ? n->size() : 0;
    };
    auto idle = [] { std::this_thread::sleep_for(5ms); };
    ASSERT_TRUE(until([&] { return liveNodes() == 2; }, idle));

    // Rex's game knows only node a. A second player there makes a the busier node, so Rex's new
    // room is made on b.
    Player& ann = *players.emplace_back(std::make_unique<Player>(portA));
    Player& rex = *players.emplace_back(std::make_unique<Player>(portA));
    ann.client.connect("v1.0", "000000000002Ann");
    rex.client.connect("v1.0", "000000000001Rex");
    ASSERT_TRUE(pumpUntil([&] { return rex.client.state() == ClientState::InLobby && ann.client.state() == ClientState::InLobby; }));
    ASSERT_TRUE(until([&] {
        auto n = directory->nodes();
        return n.ok() && n->size() == 2 && (*n)[0].id == "a" && (*n)[0].load == 2;
    }, [&] { pump(); }));
    // Node a published its load in a renewal after b's entry appeared, and read b's entry in it.
    rex.client.createRoom("Fun DINO", {});
    ASSERT_TRUE(pumpUntil([&] { return rex.client.state() == ClientState::InRoom; }));
    ASSERT_EQ(*directory->holder("Fun DINO"), std::optional<std::string>("b"));

    stop(pids[1], SIGKILL);
    ASSERT_TRUE(until([&] { return liveNodes() == 1; }, idle)) << "b stays listed past its time-to-live";
    auto rooms = directory->rooms();
    ASSERT_TRUE(rooms.ok());
    EXPECT_THAT(*rooms, ::testing::IsEmpty());
    // b leaves the list two renewals after its last; the name of its room is free once its entry
    // has run out.
    ASSERT_TRUE(until(
        [&] {
            auto held = directory->holder("Fun DINO");
            return held.ok() && !*held;
        },
        idle))
        << "b's claim outlives its time-to-live";

    // Rex's game loses the connection and reconnects, as the game's reconnection does: to its
    // server, and into the room again, which is now made on the live node.
    ASSERT_TRUE(pumpUntil([&] { return rex.rec.saw("disconnected"); }));
    rex.client.connect("v1.0", "000000000001Rex");
    ASSERT_TRUE(pumpUntil([&] { return rex.client.state() == ClientState::InLobby; }));
    rex.client.createRoom("Fun DINO", {});
    ASSERT_TRUE(pumpUntil([&] { return rex.client.state() == ClientState::InRoom || rex.rec.saw("createFailed"); }));
    ASSERT_EQ(rex.client.state(), ClientState::InRoom) << ::testing::PrintToString(rex.rec.events);
    EXPECT_EQ(*directory->holder("Fun DINO"), std::optional<std::string>("a"));
}

}  // namespace
}  // namespace fw::platform
