// Quick play at the end of onboarding and reconnection after a hunt: which room a scan picks, and
// the whole way from the scene to "Main1" against a real in-process room service, or none.

#include "intro/quick_play.h"

#include <gtest/gtest.h>

#include "gamekit/game_state.h"
#include "platform/engine/object.h"
#include "scenes/intro/intro_test_support.h"
#include "intro/onboarding.h"

namespace fw::scenes {
namespace {

using platform::RoomInfo;
using namespace testing;

struct QuickPlayCase {
    const char* what;
    std::vector<RoomInfo> rooms;
    // The room the scan should pick; empty when none fits.
    std::string joined;
    // Players counted in the rooms the scan looked at, whether or not the room could be joined.
    std::int32_t seen;
};

// A room must end in "DINO" and have two free places: 10 of 12 is joined, 11 of 12 is not. The
// scan stops at the first match. In "order of the list" it counts 11 in A and 3 in B, which makes
// 14, and does not reach C. Rooms that are passed over still count, so the chess club adds its one
// player.
TEST(QuickPlayScan, JoinsTheFirstGameRoomWithTwoFreePlaces) {
    const std::vector<QuickPlayCase> cases{
        {"no rooms", {}, "", 0},
        {"ten of twelve is enough", {{"TheRedRoom DINO", 10, 12}}, "TheRedRoom DINO", 10},
        {"eleven of twelve is not", {{"TheRedRoom DINO", 11, 12}}, "", 11},
        {"full", {{"TheRedRoom DINO", 12, 12}}, "", 12},
        {"not the game's", {{"Chess club", 1, 12}}, "", 1},
        {"order of the list", {{"A DINO", 11, 12}, {"B DINO", 3, 12}, {"C DINO", 1, 12}}, "B DINO", 14},
        {"suffix without blank", {{"BIGDINO", 2, 12}}, "BIGDINO", 2},
    };
    for (const auto& c : cases) {
        const game::RoomChoice choice = game::chooseQuickPlayRoom(c.rooms);
        EXPECT_EQ(choice.room, c.joined) << c.what;
        EXPECT_EQ(choice.playersSeen, c.seen) << c.what;
    }
}

// The last room needs just one free place, so it is taken at 11 of 12, even when a room listed
// before it would do. The others keep the rule of two free places: with the last room full, "Other
// DINO" is joined at 10 but not at 11.
TEST(RejoinScan, PrefersTheLastRoomUnlessItIsFull) {
    struct Case {
        const char* what;
        std::vector<RoomInfo> rooms;
        std::string joined;
    };
    const std::vector<Case> cases{
        {"no rooms", {}, ""},
        {"last room with one place", {{"Other DINO", 2, 12}, {"Mine DINO", 11, 12}}, "Mine DINO"},
        {"last room full", {{"Mine DINO", 12, 12}, {"Other DINO", 10, 12}}, "Other DINO"},
        {"last room full, others crowded", {{"Mine DINO", 12, 12}, {"Other DINO", 11, 12}}, ""},
        {"last room gone", {{"Chess", 1, 12}, {"Other DINO", 4, 12}}, "Other DINO"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::chooseRejoinRoom(c.rooms, "Mine DINO"), c.joined) << c.what;
}

// A scale is given for the full name of a copy. "MenuRaptor" without "(Clone)" has none, nor does
// a copy with an unknown name, and the empty result tells the caller to expect no scale.
TEST(MenuModels, ScaleByCopyName) {
    const std::vector<std::pair<std::string, std::optional<float>>> cases{
        {"MenuRaptor(Clone)", 0.9f},  {"MenuSpino2(Clone)", 0.4f},    {"MenuTricer2(Clone)", 0.175f},
        {"MenuTRex1(Clone)", 0.35f},  {"MenuParasaur(Clone)", 0.35f}, {"MenuPtero1(Clone)", 0.45f},
        {"MenuRaptor", std::nullopt}, {"TrexPrefab(Clone)", std::nullopt},
    };
    for (const auto& [name, scale] : cases) EXPECT_EQ(game::menuModelScale(name), scale) << name;
}

TEST(QuickPlay, StoryIntroPlacesTheScaledMenuModels) {
    auto d = introDevice();
    d->loadScene("StoryIntro");
    runFor(*d, 0.1);
    const platform::Object* raptor = d->activeScene()->find("MenuRaptor(Clone)");
    ASSERT_NE(raptor, nullptr);
    EXPECT_FLOAT_EQ(raptor->localScale().x, 0.9f);
    // The copy stands exactly on its anchor; the scale must not shift it.
    EXPECT_EQ(raptor->position(), d->activeScene()->find("MenuRaptorAnchor")->position());
    EXPECT_NE(d->activeScene()->find("MenuPtero1(Clone)"), nullptr);
}

TEST(QuickPlay, FirstPlayerCreatesARoomAndTheNextJoinsIt) {
    Room room;
    platform::Device& a = room.add("A", "Razor-Fang");
    platform::Device& b = room.add("B", "Bone-Crest");
    // The first device goes the whole way before the second begins, so its room exists when the
    // second one scans. If both started together, each could find no room and create its own.
    for (platform::Device* d : {&a, &b}) {
        d->loadScene("StoryIntro");
        room.run(0.1);
        d->activeScene()->findComponent<game::StoryIntro>()->GetExcited();
        // Covers connecting and the 2 s of "Starting Game..." before the world loads.
        room.run(3.5);
    }
    room.run(1);
    EXPECT_TRUE(a.log().contains("no players online, creating room"));
    EXPECT_TRUE(b.log().contains("got here2"));
    for (platform::Device* d : {&a, &b}) {
        EXPECT_EQ(sceneOf(*d), "Main1") << d->name();
        EXPECT_TRUE(d->room().inRoom()) << d->name();
        EXPECT_FALSE(d->state<game::GameState>().OfflinePlay);
        // Two on both devices: each sees its own player and the other's.
        EXPECT_EQ(d->activeScene()->findAllWithTag("Player").size(), 2u) << d->name();
    }
    const std::string name = a.room().roomName();
    // The middle of the name is drawn, so only its fixed beginning and ending are checked. The
    // ending is also what lets the second player's scan accept the room.
    EXPECT_TRUE(name.starts_with("The") && name.ends_with("Room DINO")) << name;
    EXPECT_EQ(b.room().roomName(), name);
    // Stored on joining as well as on creating; reconnection later reads it to find the way back.
    EXPECT_EQ(game::profileOf(a).getText("LatestRoom"), name);
    EXPECT_EQ(game::profileOf(b).getText("LatestRoom"), name);
}

TEST(QuickPlay, WithoutAServiceThePlayerEntersTheWorldOffline) {
    auto d = introDevice();  // no room service at all
    d->loadScene("StoryIntro");
    runFor(*d, 0.1);
    d->activeScene()->findComponent<game::StoryIntro>()->GetExcited();
    // Long enough to find out that there is no service, but short of the 2 s that the starting
    // message stays up.
    runFor(*d, 1.0);
    EXPECT_TRUE(d->state<game::GameState>().OfflinePlay);
    EXPECT_EQ(sceneOf(*d), "StoryIntro");  // 2 s of "Starting Game..." first
    EXPECT_EQ(d->activeScene()->find("statusLabel")->get<platform::Label>()->text, "Starting Game...");
    // 2.5 s after GetExcited, so the message has had its time and the world is loaded.
    runFor(*d, 1.5);
    EXPECT_EQ(sceneOf(*d), "Main1");
    EXPECT_EQ(d->activeScene()->findAllWithTag("Player").size(), 1u);
}

TEST(QuickPlay, StartClearsOfflineAndFillsTheFirstMissionWhereAbsent) {
    auto d = introDevice();
    // Left over from an earlier offline game; entering the scene must clear it, or the player
    // would stay offline.
    d->state<game::GameState>().OfflinePlay = true;
    game::profileOf(*d).setInt("CurrentQuest", 7);
    d->loadScene("StoryIntro");
    runFor(*d, 0.1);
    EXPECT_FALSE(d->state<game::GameState>().OfflinePlay);
    // A value that is present is kept; the defaults are only for keys that are missing.
    EXPECT_EQ(game::profileOf(*d).getInt("CurrentQuest"), 7);
    // Asks for the key itself, because a number read back does not tell a stored value from a
    // missing one.
    EXPECT_TRUE(d->encryptedPrefs().hasKey("HorseBreed"));
    EXPECT_EQ(d->encryptedPrefs().getInt("HorseBreed"), 1);
    EXPECT_TRUE(d->encryptedPrefs().hasKey("CurrentLevel"));
}

// The watchdog counts from GetExcited and not from entering the scene. The scene has been up for 1
// s when the count starts, nothing has happened 7.9 s later, and at 8.1 s the player is sent
// offline.
TEST(QuickPlay, WatchdogGoesOfflineEightSecondsAfterTheLoadingDialog) {
    Room room;
    platform::Device& a = room.add("A", "Razor-Fang");
    room.server.setLatencyMicros(platform::secondsToMicros(60));  // the service never answers in time
    a.loadScene("StoryIntro");
    room.run(1);
    a.activeScene()->findComponent<game::StoryIntro>()->GetExcited();
    room.run(7.9);
    EXPECT_FALSE(a.log().contains("not getting anywhere"));
    room.run(0.2);
    EXPECT_TRUE(a.log().contains("not getting anywhere"));
    EXPECT_TRUE(a.state<game::GameState>().OfflinePlay);
    // Going offline also passes through the 2 s of "Starting Game...".
    room.run(2.1);
    EXPECT_EQ(sceneOf(a), "Main1");
}

// A player who was in "Mine DINO" and was hunted.
struct Reconnection : ::testing::Test {
    Room room;
    // Initialised from room, which therefore has to be declared first.
    platform::Device& host = room.add("Host", "Host");

    void SetUp() override {
        host.room().connect("v1.0", "000000000009Host");
        // The connection has to be answered before a room can be created, and the room has to
        // exist before a test goes on.
        room.run(0.2);
        // The host stays inside, so the room holds one player before a test adds others.
        host.room().createRoom("Mine DINO", {});
        room.run(0.2);
    }
};

TEST_F(Reconnection, GoesBackToTheLastRoom) {
    platform::Device& a = room.add("A", "Razor-Fang");
    game::profileOf(a).setText("LatestRoom", "Mine DINO");
    a.loadScene("Respawning");
    room.run(3);
    EXPECT_TRUE(a.log().contains("joined lobby"));
    EXPECT_FALSE(a.log().contains("got here1"));
    room.run(1);
    EXPECT_EQ(sceneOf(a), "Main1");
    EXPECT_EQ(a.room().roomName(), "Mine DINO");
}

TEST_F(Reconnection, LeavesTheRoomItIsStillInAndComesBack) {
    platform::Device& a = room.add("A", "Razor-Fang");
    // The same ID and name that add() stored for the second device, after the host as the first.
    a.room().connect("v1.0", "000000000002Razor-Fang");
    room.run(0.2);
    a.room().joinRoom("Mine DINO");
    room.run(0.2);
    // Without this the test could pass without there being a room to leave.
    ASSERT_TRUE(a.room().inRoom());
    game::profileOf(a).setText("LatestRoom", "Mine DINO");
    // Loaded while still in the room, so the scene has to leave it before it can join again.
    a.loadScene("Respawning");
    room.run(4);
    EXPECT_EQ(sceneOf(a), "Main1");
    EXPECT_EQ(a.room().roomName(), "Mine DINO");
}

TEST_F(Reconnection, MakesANewRoomWhenTheLastIsFull) {
    std::vector<platform::Device*> others;
    for (int i = 0; i < 11; ++i) {
        platform::Device& o = room.add("O" + std::to_string(i), "Other" + std::to_string(i));
        // Counting from 10 keeps the number at two digits, so the IDs have equal length and differ
        // for all eleven players.
        o.room().connect("v1.0", "0000000001" + std::to_string(10 + i) + "Other");
        room.run(0.1);
        o.room().joinRoom("Mine DINO");
        room.run(0.1);
    }
    // The host and eleven others fill all 12 places; the test makes sense only if the room really
    // is full.
    ASSERT_EQ(room.server.playersIn("Mine DINO"), 12);
    platform::Device& a = room.add("A", "Razor-Fang");
    game::profileOf(a).setText("LatestRoom", "Mine DINO");
    a.loadScene("Respawning");
    room.run(4);
    EXPECT_TRUE(a.log().contains("finding a new room"));
    EXPECT_EQ(sceneOf(a), "Main1");
    EXPECT_NE(a.room().roomName(), "Mine DINO");
    // The new room replaces the full one as the place to return to next time.
    EXPECT_EQ(game::profileOf(a).getText("LatestRoom"), a.room().roomName());
}

TEST(Reconnect, WithoutAServiceKeepsRetryingAndNeverGoesOffline) {
    auto d = introDevice();
    d->loadScene("Respawning");
    // Attempts at 0, 1 and 3 s: the waits between them grow.
    runFor(*d, 3.5);
    // The next attempt would come at 7 s, so exactly three loads fall into the 3.5 s.
    EXPECT_EQ(d->log().count("Loaded scene Respawning"), 3u);
    // Unlike quick play, reconnection does not switch to offline by itself.
    EXPECT_FALSE(d->state<game::GameState>().OfflinePlay);
    EXPECT_NE(sceneOf(*d), "Main1");
}

// Follows the growing wait through a long outage, then through a success, and checks that the
// success resets it. The service is stopped before the first attempt, so the count starts with a
// failure.
TEST(Reconnect, WaitsLongerAfterEachFailureUpToThirtySecondsAndAgainFromOneAfterARoom) {
    Room room;
    platform::Device& a = room.add("A", "Razor-Fang");
    room.server.stop();
    a.loadScene("Respawning");
    // Attempts at 0, 1, 3, 7, 15, 31, 61 and 91 s: the waits double from 1 s and stop at 30 s.
    room.run(100);
    EXPECT_EQ(a.log().count("Loaded scene Respawning"), 8u);
    // After 16 s the doubled wait would be 32 s and is held at 30. It is announced after the
    // failures at 31, 61 and 91 s.
    EXPECT_EQ(a.log().count("reconnecting in 30 s"), 3u);
    room.server.start();
    // The next attempt is due at 121 s, and the service has been back since 100 s. Running to 131
    // s covers the attempt and leaves 10 s to get into a room.
    room.run(31);
    EXPECT_EQ(sceneOf(a), "Main1");
    EXPECT_TRUE(a.room().inRoom());
    room.server.stop();
    a.loadScene("Respawning");
    room.run(0.1);
    // The first came from the failure at 0 s. The second shows that reaching a room has set the
    // wait back to 1 s; otherwise 30 s would be announced again.
    EXPECT_EQ(a.log().count("reconnecting in 1 s"), 2u);
}

TEST(Reconnect, WatchdogRestartsAStalledAttemptAfterFiveSeconds) {
    Room room;
    platform::Device& a = room.add("A", "Razor-Fang");
    // The service runs but answers far too late, so the attempt hangs instead of failing. Only the
    // watchdog can end it.
    room.server.setLatencyMicros(platform::secondsToMicros(60));
    room.run(3);  // the watchdog counts from the attempt, not from the start of the game
    a.loadScene("Respawn");
    room.run(4.9);
    EXPECT_FALSE(a.log().contains("not getting anywhere"));
    room.run(0.2);
    EXPECT_TRUE(a.log().contains("not getting anywhere"));
    // One load by the test and one by the watchdog, which starts the scene again instead of going
    // offline.
    EXPECT_EQ(a.log().count("Loaded scene Respawn"), 2u);
}

TEST(Reconnect, PlayOfflineIsThereForTheScene) {
    Room room;
    platform::Device& a = room.add("A", "Razor-Fang");
    room.server.setLatencyMicros(platform::secondsToMicros(60));
    a.loadScene("Respawn");
    room.run(0.1);
    // Going offline is a choice that has to be called for here. It is made at 0.1 s, well before
    // the watchdog's 5 s could restart the scene.
    a.activeScene()->findComponent<game::Respawn>()->PlayOffline();
    // The change of scene waits 2 s, as in quick play: still "Respawn" after 1.9 s, "Main1" after
    // 2.1 s.
    room.run(1.9);
    EXPECT_EQ(sceneOf(a), "Respawn");
    room.run(0.2);
    EXPECT_TRUE(a.state<game::GameState>().OfflinePlay);
    EXPECT_EQ(sceneOf(a), "Main1");
}

}  // namespace
}  // namespace fw::scenes
