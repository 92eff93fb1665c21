// The game on a cluster: two phones whose games know different room servers, nodes of one cluster
// sharing a directory in a real redis-server, meet in one room through the shipped scenes: the
// first creates a room from the lobby, the second finds it in its own node's lobby and joins it,
// and each then holds the other's animal in the world.
//
// Between frames the servers and clients are serviced until everything sent has landed, so game
// time never runs ahead of the traffic; the nodes renew their entries on the wall clock, as
// fernwild-roomd does, and what waits on a renewal is a bounded wait for the condition.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gamekit/game_state.h"
#include "platform/engine/device.h"
#include "platform/engine/network_view.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "platform/room/cluster_node.h"
#include "platform/room/net_room_client.h"
#include "platform/room/net_room_server.h"
#include "profile/device_profile.h"
#include "scenes/game.h"
#include "support/redis_server.h"
#include "world/room_rules.h"

namespace fw::scenes {
namespace {

using namespace std::chrono_literals;
using platform::testing::RedisProcess;

std::int64_t wallMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class GameOnCluster : public ::testing::Test {
protected:
    struct Node {
        // A node that stops answering and renewing, as one that crashed or hangs: its socket stays
        // bound, so nothing else answers there either.
        bool frozen = false;
        std::unique_ptr<platform::NetRoomServer> server;
        std::unique_ptr<platform::RedisRoomDirectory> directory;
        std::unique_ptr<platform::ClusterNode> cluster;
    };
    struct Phone {
        std::unique_ptr<platform::Device> device;
        platform::NetRoomClient* client = nullptr;
    };

    void SetUp() override { START_REDIS_OR_SKIP(redis); }
    void TearDown() override {
        phones.clear();  // the games leave their rooms before the servers stop
        for (auto& n : nodes)
            if (!n->frozen) n->cluster->leave();
    }

    Node& addNode(const std::string& id) {
        platform::NetServerOptions options;
        game::applyGameRoomRules(options.core);
        // Rate limits count game time: the phones play faster than real time.
        options.clock = [this] { return gameMicros; };
        auto started = platform::NetRoomServer::start(options);
        EXPECT_TRUE(started.ok()) << (started.ok() ? "" : started.error());
        auto node = std::make_unique<Node>();
        node->server = std::move(started.value());
        node->directory = redis.connect();
        node->cluster = std::make_unique<platform::ClusterNode>(
            *node->directory,
            platform::ClusterNodeOptions{id, "127.0.0.1:" + std::to_string(node->server->port()), 4000ms, 1000ms},
            node->server->core());
        nodes.push_back(std::move(node));
        return *nodes.back();
    }

    // A phone whose game is set up to reach `home`. Its player has been through onboarding before
    // (an ID, a name, and old enough to name rooms), which is what a returning player's profile holds.
    // `others` are further nodes the game knows, to fall back on when its own does not answer.
    platform::Device& addPhone(Node& home, const std::string& name, int ordinal, const std::vector<Node*>& others = {}) {
        platform::DeviceParts parts;
        parts.name = name;
        parts.seed = static_cast<std::uint64_t>(ordinal);
        platform::NetClientOptions options{"127.0.0.1", home.server->port(), 2000};
        for (Node* n : others) options.otherServers.push_back({"127.0.0.1", n->server->port()});
        auto client = std::make_unique<platform::NetRoomClient>(options);
        Phone phone;
        phone.client = client.get();
        parts.room = std::move(client);
        phone.device = std::make_unique<platform::Device>(std::move(parts));
        installGame(*phone.device);
        game::Profile profile = game::profileOf(*phone.device);
        profile.setText("ID", std::string(11, '0') + std::to_string(ordinal));
        profile.setText("PlayerName", name);
        profile.setInt("Over13", 1);
        phones.push_back(std::move(phone));
        return *phones.back().device;
    }

    // Every server and client handles what arrived until nothing is in flight anywhere.
    void settle() {
        const auto giveUp = std::chrono::steady_clock::now() + 2s;
        for (int quiet = 0; quiet < 3 && std::chrono::steady_clock::now() < giveUp;) {
            int events = 0;
            bool busy = false;
            for (auto& n : nodes) {
                if (n->frozen) continue;
                events += n->server->service(0);
                busy = busy || n->server->busy();
            }
            for (auto& p : phones) {
                events += p.client->service(0);
                busy = busy || p.client->busy();
            }
            quiet = (events == 0 && !busy) ? quiet + 1 : 0;
            if (events == 0) std::this_thread::sleep_for(50us);
        }
    }
    void tickNodes() {
        for (auto& n : nodes)
            if (!n->frozen) n->cluster->tick(wallMillis());
    }
    void frame() {
        gameMicros += platform::kFixedStepMicros;
        tickNodes();
        settle();
        for (auto& p : phones) p.device->advance(platform::kFixedStepMicros);
        settle();
    }
    void wait(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) frame();
    }
    // Frames until `done` holds, for at most `seconds` of game time.
    bool waitUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // What waits on the nodes' renewals, which run on the wall clock: the phones' games stand still.
    bool nodesUntil(const std::function<bool()>& done) {
        return platform::testing::until(done, [this] {
            tickNodes();
            settle();
            std::this_thread::sleep_for(5ms);
        });
    }

    static std::string sceneOf(platform::Device& d) { return d.activeScene() ? d.activeScene()->name() : ""; }
    static platform::Object* active(platform::Device& d, std::string_view name) {
        return d.activeScene() ? d.activeScene()->find(name) : nullptr;
    }
    static bool click(platform::Device& d, std::string_view name) {
        platform::Object* o = active(d, name);
        auto* button = o ? o->get<platform::Button>() : nullptr;
        return button && button->click();
    }
    static bool logged(platform::Device& d, const std::string& text) { return d.log().contains(text); }
    static std::string logOf(platform::Device& d) {
        std::string text = "\n" + d.name() + "'s log:";
        for (auto& line : d.log().lines()) text += "\n  " + line.text;
        return text;
    }
    // The lobby's entry for a room: a child of the room list (on screen or not) whose text names it.
    static platform::Object* roomEntry(platform::Device& d, const std::string& room) {
        platform::Object* grid = d.activeScene() ? d.activeScene()->findIncludingInactive("roomListGrid") : nullptr;
        if (!grid) return nullptr;
        for (std::size_t i = 0; i < grid->childCount(); ++i) {
            platform::Object* entry = grid->child(i);
            if (!entry->activeSelf() || entry->childCount() < 2) continue;
            auto* text = entry->child(1)->get<platform::Label>();
            if (text && text->text.starts_with(room + "\n")) return entry;
        }
        return nullptr;
    }
    // The avatars in the world, by the actor owning each.
    static std::vector<platform::ActorNumber> avatarOwners(platform::Device& d) {
        std::vector<platform::ActorNumber> owners;
        if (!d.activeScene()) return owners;
        for (platform::Object* o : d.activeScene()->findAllWithTag("Player"))
            if (auto* view = o->get<platform::NetworkView>()) owners.push_back(view->ownerActor());
        return owners;
    }

    // From a cold start to the lobby: the main menu, Play, the rules accepted.
    void reachLobby(platform::Device& d) {
        d.loadScene(0);
        ASSERT_TRUE(waitUntil([&] { return sceneOf(d) == "Connect"; }, 6)) << sceneOf(d);
        wait(0.5f);
        ASSERT_TRUE(click(d, "playButton"));
        wait(0.5f);
        ASSERT_TRUE(click(d, "Button0")) << "the rules' Accept";
        ASSERT_TRUE(waitUntil([&] { return logged(d, "joined lobby"); }, 3));
    }

    // Rex, whose game knows node a, names a room from the lobby's advanced page, and it is made on
    // his node; Ann, on node b, picks it from her own lobby's list and follows it to node a. They
    // meet on the island.
    void meetInDinoDen(Node& a, Node& b, platform::Device& rex, platform::Device& ann) {
        reachLobby(rex);
        reachLobby(ann);

        ASSERT_TRUE(click(rex, "advancedButton"));
        wait(0.5f);
        active(rex, "roomNameInput")->getInChildren<platform::TextInput>(true)->setText("Dino Den");
        ASSERT_TRUE(waitUntil([&] { return sceneOf(rex) == "Main1"; }, 4)) << sceneOf(rex);
        EXPECT_EQ(rex.room().roomName(), "Dino Den DINO");
        EXPECT_EQ(a.server->core().playersIn("Dino Den DINO"), 1);

        // Ann's node lists it once it has read Rex's node; she picks it from her lobby's list.
        ASSERT_TRUE(nodesUntil([&] {
            for (auto& r : b.cluster->remoteRooms())
                if (r.name == "Dino Den DINO") return true;
            return false;
        }));
        ASSERT_TRUE(waitUntil([&] { return roomEntry(ann, "Dino Den DINO") != nullptr; }, 3));
        ASSERT_TRUE(click(ann, "advancedButton"));
        wait(0.5f);
        platform::Object* entry = roomEntry(ann, "Dino Den DINO");
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->activeInHierarchy()) << "the list is on screen";
        ASSERT_TRUE(entry->get<platform::Button>()->click());
        ASSERT_TRUE(waitUntil([&] { return sceneOf(ann) == "Main1"; }, 4)) << sceneOf(ann);

        // On the island each holds the other's animal.
        const platform::ActorNumber rexActor = rex.room().localPlayer().actor;
        const platform::ActorNumber annActor = ann.room().localPlayer().actor;
        ASSERT_TRUE(waitUntil([&] {
            auto inRex = avatarOwners(rex), inAnn = avatarOwners(ann);
            auto holds = [](const std::vector<platform::ActorNumber>& v, platform::ActorNumber x) {
                return std::find(v.begin(), v.end(), x) != v.end();
            };
            return holds(inRex, annActor) && holds(inAnn, rexActor) && holds(inRex, rexActor) && holds(inAnn, annActor);
        }, 3));
    }

    RedisProcess redis;
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<Phone> phones;
    std::int64_t gameMicros = 0;
};

TEST_F(GameOnCluster, FriendsOnDifferentNodesMeetInOneRoomThroughTheLobby) {
    Node& a = addNode("a");
    Node& b = addNode("b");
    ASSERT_TRUE(nodesUntil([&] { return a.cluster->others().size() == 1 && b.cluster->others().size() == 1; }));
    platform::Device& rex = addPhone(a, "Rex", 1);
    platform::Device& ann = addPhone(b, "Ann", 2);
    meetInDinoDen(a, b, rex, ann);
    if (HasFatalFailure()) return;

    // One room, held by Rex's node, with both in it; Ann plays online, not alone offline.
    EXPECT_EQ(ann.room().roomName(), "Dino Den DINO");
    EXPECT_EQ(game::profileOf(ann).getText("LatestRoom"), "Dino Den DINO");
    EXPECT_EQ(a.server->core().playersIn("Dino Den DINO"), 2);
    EXPECT_EQ(b.server->core().playersIn("Dino Den DINO"), std::nullopt);
    EXPECT_FALSE(ann.state<game::GameState>().OfflinePlay);
    EXPECT_FALSE(logged(ann, "Room service failed"));
    EXPECT_EQ(rex.room().players().size(), 2u);
    EXPECT_EQ(ann.room().players().size(), 2u);
}

// Node a stops while both friends play in its room. Their games lose the connection and reconnect
// as the game does after any loss: Ann through her own node, Rex, whose own node it was, through
// the other node his game knows. Each is back on the island in a room of the live node.
TEST_F(GameOnCluster, PlayersOfANodeThatStopsComeBackOnTheLiveNodeThroughTheGamesReconnection) {
    Node& a = addNode("a");
    Node& b = addNode("b");
    ASSERT_TRUE(nodesUntil([&] { return a.cluster->others().size() == 1 && b.cluster->others().size() == 1; }));
    platform::Device& rex = addPhone(a, "Rex", 1, {&b});
    platform::Device& ann = addPhone(b, "Ann", 2);
    meetInDinoDen(a, b, rex, ann);
    if (HasFatalFailure()) return;

    a.frozen = true;
    // The phones stand still while the directory lets node a go (its entry lives 4 s unrenewed).
    ASSERT_TRUE(nodesUntil([&] { return b.cluster->others().empty() && b.cluster->remoteRooms().empty(); }));

    auto backOnB = [&](platform::Device& d) {
        const std::string& room = d.room().roomName();
        return sceneOf(d) == "Main1" && !room.empty() && b.server->core().playersIn(room).has_value();
    };
    ASSERT_TRUE(waitUntil([&] { return backOnB(rex) && backOnB(ann); }, 60))
        << "Rex: " << sceneOf(rex) << " '" << rex.room().roomName() << "', Ann: " << sceneOf(ann) << " '"
        << ann.room().roomName() << "'" << logOf(rex) << logOf(ann);
    for (platform::Device* d : {&rex, &ann}) {
        EXPECT_TRUE(logged(*d, "connection lost in the world")) << d->name();
        EXPECT_FALSE(d->state<game::GameState>().OfflinePlay) << d->name();
        EXPECT_FALSE(logged(*d, "Room service failed")) << d->name();
    }
}

}  // namespace
}  // namespace fw::scenes
