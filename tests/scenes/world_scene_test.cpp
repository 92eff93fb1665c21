/*
 * Builds the world scene "Main1" on simulated devices and checks its objects, its layout and how
 * avatars enter it. Offline tests write the profile and the offline flag first and load the scene
 * afterwards, because the spawn depends on both. Online tests put two devices on one local room
 * server, move all three clocks together, and go through connecting, creating, joining and loading
 * in that order. Outcomes are read from scene objects, the log and the profile.
 */
#include "scenes/world_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "combat/fight2.h"
#include "gamekit/game_state.h"
#include "platform/engine/network_view.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/ui.h"
#include "platform/room/local_room_server.h"
#include "profile/device_profile.h"
#include "progression/breed_experience.h"
#include "scenes/game.h"
#include "social/chat.h"
#include "support/offline_world.h"
#include "world/game_controller.h"
#include "world/game_manager.h"

namespace fw::scenes {
namespace {

using platform::Device;
using platform::Object;
using platform::Scene;
using platform::Vec3;

using platform::testing::frames;
using testing::gameDevice;

// The breed, the first-pass mark and the offline flag must be in place before the load, since the
// scene acts on them as it starts. Without firstPass the key is not written at all. Two frames
// then let the scene start and the avatar appear.
void enterOffline(Device& d, game::BreedId breed, bool firstPass = false) {
    game::Profile profile = game::profileOf(d);
    profile.setInt("HorseBreed", breed);
    if (firstPass) profile.setInt("FirstPass", 1);
    d.state<game::GameState>().OfflinePlay = true;
    d.loadScene("Main1");
    frames(d, 2);
}

// On a device in a room this includes the copies of other players' avatars as well as its own.
std::vector<Object*> avatars(const Device& d) { return d.activeScene()->findAllWithTag("Player"); }

// Looks through the scene's whole object list without asking whether an object is active, and
// returns the first match in list order. Empty entries in the list are skipped.
Object* taggedAnywhere(const Scene& scene, std::string_view tag) {
    for (Object* o : scene.objects())
        if (o && o->tag() == tag) return o;
    return nullptr;
}

TEST(WorldScene, ProvidesEveryObjectTheGameFindsByTagOrName) {
    auto d = gameDevice();
    d->loadScene("Main1");  // online without a room: the scene is built before it sends the player back
    const Scene& scene = *d->activeScene();
    // Several objects are in both lists because the game looks them up both ways; renaming one or
    // changing its tag breaks a different lookup.
    for (std::string_view tag :
         {"GameController", "ObservedGameController", "QuestController", "HealthSlider", "XPSlider", "PlayerLevel",
          "AttackLabel", "MoveModeLabel", "HuntLabel", "AudioWood", "AudioGameItemPickup", "AudioItemPickup",
          "AudioItemPickup2", "AudioItemPickup3", "AudioCoin1", "AudioCoin2", "WinSmall", "WinBig", "SpeedUpButton",
          "JumpButton", "EatButton", "KickButton", "RearButton", "SleepButton", "SendButton", "ChatInput",
          "OtherPlayerHealth", "Spawnpoint1", "MainCamera", "Terrain"})
        EXPECT_TRUE(taggedAnywhere(scene, tag)) << tag;
    for (std::string_view name : {"QuestCollider", "QuestColliderStacey", "Send", "HealthSlider", "XPSlider",
                                  "PlayerLevel", "AttackLabel", "SpeedUpButton", "JumpButton", "EatButton",
                                  "KickButton", "RearButton", "SleepButton"})
        EXPECT_TRUE(scene.findIncludingInactive(name)) << name;

    // The world screen is the first object tagged "GameController"; the dialog box carries the tag too.
    Object* first = taggedAnywhere(scene, "GameController");
    // The order of creation counts here: were the dialog box to come first, a search by this tag
    // would reach it instead of the world screen.
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->get<game::GameController>());
    Object* dialog = scene.findIncludingInactive("DialogBox");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->tag(), "GameController");
    EXPECT_TRUE(taggedAnywhere(scene, "ObservedGameController")->get<game::GameManager>());
    // The bars' labels are their child 2; the givers' triggers are triggers.
    EXPECT_TRUE(scene.findIncludingInactive("HealthSlider")->child(2)->get<platform::Label>());
    EXPECT_TRUE(scene.findIncludingInactive("QuestCollider")->get<platform::BoxCollider>()->isTrigger);
    EXPECT_TRUE(scene.findComponent<platform::TerrainComponent>()->terrain);
}

TEST(WorldScene, TheWorldManagerIsTheSameSceneViewOnEveryDevice) {
    auto a = gameDevice();
    enterOffline(*a, 1);
    auto* view = taggedAnywhere(*a->activeScene(), "ObservedGameController")->get<platform::NetworkView>();
    ASSERT_TRUE(view);
    // One device is enough, because the id is compared with the shared constant. Calls between
    // players are addressed by this id, so one drawn at load time would not do.
    EXPECT_EQ(view->viewId(), game::kWorldManagerView);
    EXPECT_EQ(a->findView(game::kWorldManagerView), view);
}

TEST(WorldScene, OfflineTheChatNeverStartsAndTheSceneShowsOnlyThePublicWindow) {
    auto d = gameDevice();
    enterOffline(*d, 1);
    auto* chat = d->activeScene()->findComponent<game::Chat>();
    ASSERT_TRUE(chat);
    // Only joining a room brings the chat to life; offline its send button stays unconnected.
    EXPECT_FALSE(chat->enabled());
    ASSERT_TRUE(chat->sendButton.get() == nullptr);
    // The first window is already reserved for everyone, which is why it alone is shown.
    ASSERT_EQ(chat->windows.size(), 3u);
    EXPECT_EQ(chat->windows[0]->get<game::ChatReservedFor>()->partnerKey, "EVERYONE");
    EXPECT_TRUE(chat->windows[0]->activeSelf());
    EXPECT_FALSE(chat->windows[1]->activeSelf());
    EXPECT_FALSE(chat->chatPanel->object().activeSelf());
    EXPECT_FALSE(chat->under13Notice->activeSelf());
}

TEST(WorldScene, OfflineSpawnIsAtTheSpawnPointOnTheFirstPassAndTwoUnitsAwayLater) {
    struct Case {
        bool firstPass;
        float distance;
    };
    for (Case c : {Case{true, 0.0f}, Case{false, 2.0f}}) {
        // A new device for each case, so the first-pass mark of one cannot reach the next.
        auto d = gameDevice();
        enterOffline(*d, 14, c.firstPass);
        auto spawned = avatars(*d);
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_EQ(spawned[0]->name(), "TrexPrefab(Clone)");
        const Object* spawn = d->activeScene()->findWithTag("Spawnpoint1");
        // Measured on the ground: the avatar's body may have settled onto the terrain.
        EXPECT_NEAR(platform::horizontalDistance(spawned[0]->position(), spawn->position()), c.distance, 0.05f)
            << "first pass " << c.firstPass;
        // The manager must point at the very object found by tag, not at a second avatar.
        EXPECT_EQ(d->activeScene()->findComponent<game::GameManager>()->localAvatar.get(), spawned[0]);
    }
}

TEST(WorldScene, BreedsOutsideTheTableSpawnNoAvatar) {
    // For each of these numbers the scene has to start and run its frames as usual, leaving no
    // object tagged as a player and no local avatar in the manager.
    for (game::BreedId breed : {0, 26, 33, -1}) {
        auto d = gameDevice();
        enterOffline(*d, breed);
        EXPECT_TRUE(avatars(*d).empty()) << breed;
        EXPECT_FALSE(d->activeScene()->findComponent<game::GameManager>()->localAvatar) << breed;
    }
}

TEST(WorldScene, OfflineHidesTheOnlineControlsAndBreedFiveHidesTheStatue) {
    for (game::BreedId breed : {5, 6}) {
        auto d = gameDevice();
        enterOffline(*d, breed);
        const Scene& scene = *d->activeScene();
        EXPECT_FALSE(scene.findWithTag("SendButton"));
        EXPECT_FALSE(scene.findWithTag("JumpButton"));
        // This button stays, so the two missing above were hidden one by one and not along with
        // the whole display.
        EXPECT_TRUE(scene.findWithTag("EatButton"));
        // Compares two truths: for breed 5 the statue must be missing, for breed 6 it must be
        // found.
        EXPECT_EQ(scene.find("stegosaurusStatue") == nullptr, breed == 5) << breed;
    }
}

TEST(WorldScene, TheFriendsMissionPicturesNeverCoverItsText) {
    auto d = gameDevice();
    enterOffline(*d, 1);
    const Scene& scene = *d->activeScene();
    const Object* text = scene.findIncludingInactive("socialHudLabel");
    ASSERT_TRUE(text && text->get<platform::Label>());
    const platform::Rect t = text->get<platform::Label>()->rect;
    for (int k = 1; k <= 19; ++k) {
        // Looked up with inactive objects included, since a picture counts here whether or not it
        // is being shown.
        const Object* picture = scene.findIncludingInactive("SocialFindImage" + std::to_string(k));
        ASSERT_TRUE(picture && picture->get<platform::Image>()) << k;
        const platform::Rect p = picture->get<platform::Image>()->rect;
        // Two rectangles overlap when, on both axes, each begins before the other ends. The
        // comparisons are strict, so touching edges are allowed: a text from 0 to 100 and a
        // picture that begins at 100 give 100 < 100, which is false.
        const bool overlap = p.x < t.x + t.width && t.x < p.x + p.width && p.y < t.y + t.height && t.y < p.y + p.height;
        EXPECT_FALSE(overlap) << "picture " << k;
    }
}

// A child's thumb on the joystick must never press a button: none of the HUD's buttons (those shown
// online too, the players and the friends' missions) lies on the stick.
TEST(WorldScene, NoButtonOfTheHudLiesOnTheJoystick) {
    auto d = gameDevice();
    enterOffline(*d, 1);
    const Scene& scene = *d->activeScene();
    const Object* stick = scene.findWithTag("Joystick");
    const Object* hud = scene.findIncludingInactive("HudPanel");
    ASSERT_TRUE(stick && stick->get<platform::Image>() && hud);
    const platform::Rect j = stick->get<platform::Image>()->rect;
    int checked = 0;
    for (Object* o : scene.objects()) {
        // Hidden buttons are not skipped, so those shown only online are checked from this offline
        // scene too.
        if (!o || !o->isDescendantOf(*hud) || !o->get<platform::Button>()) continue;
        const platform::Rect b = o->get<platform::Button>()->rect;
        const bool overlap = b.x < j.x + j.width && j.x < b.x + b.width && b.y < j.y + j.height && j.y < b.y + b.height;
        EXPECT_FALSE(overlap) << o->name();
        ++checked;
    }
    // Guards against a pass that proves nothing, should the display be renamed or its buttons
    // moved elsewhere.
    EXPECT_GT(checked, 10);
}

TEST(WorldScene, TheSeaIsCopiedIntoPlaceWhenTheWorldStarts) {
    auto d = gameDevice();
    enterOffline(*d, 1);
    // The suffix marks an object made by copying, so finding this name shows that the copy was
    // made and not just that the original exists.
    Object* sea = d->activeScene()->find("seaSurface(Clone)");
    ASSERT_TRUE(sea);
    EXPECT_EQ(sea->position(), game::kStartupCopyPosition);
}

TEST(WorldScene, WithoutItsDataTheWorldIsAPlainThatStillRuns) {
    platform::DeviceParts parts;
    // The folder is part of the device's settings and so has to be set before the device is built.
    parts.settings["dataDir"] = "/nonexistent";
    auto d = gameDevice(std::move(parts));
    enterOffline(*d, 1);
    EXPECT_TRUE(d->log().contains("The island could not be loaded: could not open /nonexistent/island.json"));
    EXPECT_EQ(avatars(*d).size(), 1u);
    EXPECT_TRUE(d->activeScene()->findWithTag("GameController"));
}

TEST(WorldScene, OnlineWithoutARoomGoesBackToTheFirstScene) {
    auto d = gameDevice();
    game::profileOf(*d).setInt("HorseBreed", 1);
    d->loadScene("Main1");
    // Loading has already written to the log; clearing it leaves only what the next frame writes.
    d->log().clear();
    frames(*d, 1);
    EXPECT_TRUE(d->log().contains("without a room"));
    // Build index 0, the preloader, which goes on to start-up by itself.
    EXPECT_TRUE(d->log().contains("Loaded scene Preloader"));
}

TEST(WorldScene, OnlineSpawnGoesThroughTheRoomAndPeersGetACopy) {
    platform::LocalRoomServer server;
    // Both clients are built on the same server, which is declared before the devices and
    // therefore outlives them.
    auto makeDevice = [&](std::string name) {
        platform::DeviceParts parts;
        parts.name = name;
        parts.room = std::make_unique<platform::LocalRoomClient>(server);
        return gameDevice(std::move(parts));
    };
    auto a = makeDevice("A");
    auto b = makeDevice("B");
    std::int64_t now = 0;
    // Time reaches the server first and then each device in turn, by equal amounts.
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            now += platform::kFixedStepMicros;
            server.advanceTo(now);
            a->advance(platform::kFixedStepMicros);
            b->advance(platform::kFixedStepMicros);
        }
    };
    for (Device* d : {a.get(), b.get()}) {
        // The players take different breeds, 1 and 14.
        game::profileOf(*d).setInt("HorseBreed", d == a.get() ? 1 : 14);
        d->room().connect("v1.0", d == a.get() ? "000000000001Ann" : "000000000002Rex");
    }
    step(5);
    a->room().createRoom("Test DINO", {});
    step(5);
    b->room().joinRoom("Test DINO");
    step(5);
    ASSERT_TRUE(a->room().inRoom());
    ASSERT_TRUE(b->room().inRoom());
    for (Device* d : {a.get(), b.get()}) {
        // Paused before the load, so that no call is delivered between leaving the old scene and
        // building the new one.
        d->room().setDeliveryPaused(true);
        d->loadScene("Main1");
    }
    step(10);
    EXPECT_TRUE(a->log().contains("finding player"));
    EXPECT_FALSE(b->log().contains("finding player"));
    for (Device* d : {a.get(), b.get()}) {
        auto seen = avatars(*d);
        // Each device must hold its own avatar and the copy of the other's: one would mean that
        // the spawn never crossed the room, three that it was made twice.
        ASSERT_EQ(seen.size(), 2u) << d->name();
        auto* manager = d->activeScene()->findComponent<game::GameManager>();
        EXPECT_NE(manager->localViewId, 0);
        // The view on the avatar and the number kept by the manager must agree, since calls meant
        // for this player are addressed by that number.
        EXPECT_EQ(manager->localAvatar->get<platform::NetworkView>()->viewId(), manager->localViewId);
    }
}

// Experience arrives only from a player this avatar hunted: a share sent by anyone else, aimed at
// the avatar's view, is dropped before the avatar sees it; after a hit on that player it counts, once.
TEST(WorldScene, ExperienceIsTakenOnlyFromAHuntedPlayerOncePerDeath) {
    platform::LocalRoomServer server;
    auto makeDevice = [&](std::string name) {
        platform::DeviceParts parts;
        parts.name = name;
        parts.room = std::make_unique<platform::LocalRoomClient>(server);
        return gameDevice(std::move(parts));
    };
    auto a = makeDevice("A");
    auto b = makeDevice("B");
    std::int64_t now = 0;
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            now += platform::kFixedStepMicros;
            server.advanceTo(now);
            a->advance(platform::kFixedStepMicros);
            b->advance(platform::kFixedStepMicros);
        }
    };
    for (Device* d : {a.get(), b.get()}) {
        game::profileOf(*d).setInt("HorseBreed", 1);
        d->room().connect("v1.0", d == a.get() ? "000000000001Ann" : "000000000002Rex");
    }
    step(5);
    a->room().createRoom("Test DINO", {});
    step(5);
    b->room().joinRoom("Test DINO");
    step(5);
    for (Device* d : {a.get(), b.get()}) {
        d->room().setDeliveryPaused(true);
        d->loadScene("Main1");
    }
    step(10);
    auto* manager = a->activeScene()->findComponent<game::GameManager>();
    ASSERT_NE(manager->localViewId, 0);
    auto* fight = manager->localAvatar->get<game::Fight2>();
    ASSERT_NE(fight, nullptr);
    // Reads the profile afresh at each call, so the checks see what was stored and not an earlier
    // reading.
    auto xp = [&] { return game::BreedExperience(game::profileOf(*a)).GetPlayerXP(); };
    // Sent from Rex's device straight through the room, to whoever owns the view of Ann's avatar.
    // The steps let it arrive before the caller looks at the total.
    auto share = [&](std::int32_t amount) {
        b->room().rpc("AddXP", {platform::Value(amount)}, platform::CallTarget::ownerOf(manager->localViewId),
                      manager->localViewId);
        step(3);
    };

    share(20);
    // The total alone could also mean that the share was lost on its way; the log line shows that
    // it came and was turned down.
    EXPECT_EQ(xp(), 0);
    EXPECT_TRUE(a->log().contains("not a player this avatar hunted"));
    fight->noteHitOn(b->room().localPlayer().actor);  // Ann hits Rex
    share(20);
    EXPECT_EQ(xp(), 20);
    // The first share has used up the hit, so the total stays at 20 and does not become 40.
    share(20);
    EXPECT_EQ(xp(), 20) << "one share for one death";
}

}  // namespace
}  // namespace fw::scenes
