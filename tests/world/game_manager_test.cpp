/*
 * Tests the manager that guides the player, shows trails, switches music and places spawns, in
 * worlds reduced to bare objects. guidance() lays out landmarks, widgets, a mission controller and
 * a cage; its tests move the avatar or change mission and profile state, run frames and see which
 * widget shows and what it follows. trails() builds avatars with child objects for the trail
 * tests, and the remaining tests make a manager directly. Guidance is worked out while frames run,
 * so a change shows up after frames().
 */
#include "world/game_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gamekit/game_state.h"
#include "support/device_frames.h"
#include "platform/engine/network_view.h"
#include "platform/engine/ui.h"
#include "missions/quest_controller.h"
#include "profile/device_profile.h"
#include "progression/cage_controller.h"

namespace fw::game {
namespace {

using platform::Device;
using platform::Object;
using platform::Ref;
using platform::Scene;
using platform::Vec3;
using platform::testing::frames;

// A small world: landmarks far apart on a line, the guidance widgets, and an avatar to move about.
struct Guidance {
    std::unique_ptr<Device> device;
    GameManager* manager = nullptr;
    QuestController* missions = nullptr;
    Object* avatar = nullptr;
    Object* cage = nullptr;

    Scene& scene() const { return *device->activeScene(); }
    Object& named(std::string_view name) const { return *scene().findIncludingInactive(name); }
    bool shown(std::string_view name) const { return named(name).activeSelf(); }
    // Looks in the children too, because the area sign keeps its label on its child AreaName and
    // not on itself.
    std::string text(std::string_view name) const { return named(name).getInChildren<platform::Label>(true)->text; }
    void moveTo(std::string_view name, Vec3 offset = {}) {
        avatar->setPosition(named(name).position() + offset);
        frames(*device);
    }
};

// Builds the world with the avatar far from everything. With introSeen false the IntroCagesShown
// key is left unset; the current quest is 5 either way.
Guidance guidance(bool introSeen = true) {
    Guidance g;
    g.device = platform::testing::deviceWithScene([&g](Scene& scene) {
        scene.device().state<GameState>().OfflinePlay = true;
        // Most landmarks stand 100 apart while labels reach about 20, so one spot meets one
        // landmark. The vet at 15 is the exception, close enough to the mission giver for both to
        // be in reach.
        auto place = [&](const char* name, float x) -> Ref<Object> {
            Object& o = scene.create(name);
            o.setPosition({x, 0, 0});
            return o.ref();
        };
        Object& m = scene.create("GameManager");
        auto& manager = m.add<GameManager>();
        g.manager = &manager;
        manager.missionGiver = place("missionGiver", 0);
        manager.vet = place("vet", 15);
        manager.jungle = place("jungle", 100);
        manager.firstShelter = place("firstShelter", 200);
        manager.oldBeach = place("oldBeach", 300);
        manager.arcticBarrier = place("arcticBarrier", 400);
        manager.rockyBarrier = place("rockyBarrier", 500);
        manager.rockyBarrier2 = place("rockyBarrier2", 600);
        manager.volcanoBarrier = place("volcanoBarrier", 700);
        manager.volcanoBarrier2 = place("volcanoBarrier2", 800);
        // Two barriers within reach of one spot: the Arctic's comes first.
        place("betweenGates", 450);
        Object& cage = scene.create("Cage1");
        cage.setPosition({1000, 0, 0});
        g.cage = &cage;

        auto widget = [&](const char* name, bool labelled = true) -> Ref<Object> {
            Object& o = scene.create(name);
            o.add<platform::FollowTarget>();
            if (labelled) o.add<platform::Label>();
            return o.ref();
        };
        manager.placeLabel = widget("placeLabel");
        manager.vetLabel = widget("vetLabel");
        manager.areaLabel = widget("areaLabel", false);
        scene.create("AreaName", manager.areaLabel.get()).add<platform::Label>();
        manager.rescueButton = widget("rescueButton");
        for (const char* child : {"Icon", "Caption", "Frame", "Hint"}) scene.create(child, manager.rescueButton.get());
        manager.feedButton = widget("feedButton");

        Object& quest = scene.create("QuestController");
        g.missions = &quest.add<QuestController>();
        manager.questController = quest.ref();
        Object& cages = scene.create("CageController");
        cages.add<CageController>().selectedCage = cage.ref();
        manager.cageController = cages.ref();

        Object& avatar = scene.create("Avatar");
        avatar.setTag("Player");
        avatar.setPosition({5000, 0, 0});
        g.avatar = &avatar;
        manager.localAvatar = avatar.ref();
    });
    // Set before these frames run, so that the guidance the tests look at already works from them.
    Profile profile = profileOf(*g.device);
    if (introSeen) profile.setInt("IntroCagesShown", 1);
    profile.setInt("CurrentQuest", 5);
    frames(*g.device);
    return g;
}

TEST(GameManagerGuidance, ShowsNothingUntilTheCageIntroductionHasBeenSeen) {
    Guidance g = guidance(false);
    // Shown by hand first, so that finding them hidden proves that the manager hides them rather
    // than that it never showed them.
    for (const char* widget : {"placeLabel", "vetLabel", "areaLabel", "rescueButton", "feedButton"})
        g.named(widget).setActive(true);
    g.moveTo("missionGiver");
    for (const char* widget : {"placeLabel", "vetLabel", "areaLabel", "rescueButton", "feedButton"})
        EXPECT_FALSE(g.shown(widget)) << widget;
}

TEST(GameManagerGuidance, ThePlaceLabelNamesTheFirstLandmarkInReach) {
    struct Case {
        const char* near;
        float offset;
        const char* placeText;  // nullptr: the place label is hidden
        bool vetShown;
    };
    // Offsets run along the line of landmarks. The second case puts the avatar at 20, 5 past the
    // vet and 20 from the giver, where the place label is already hidden; 19 from the jungle still
    // counts and 20.5 from the beach does not.
    const Case cases[] = {
        {"missionGiver", 7.5f, "Missions", false},  // the vet is within reach too: the giver wins
        {"vet", 5, nullptr, true},
        {"jungle", 19, "The Jungle", false},
        {"firstShelter", -3, "First Shelter", false},
        {"oldBeach", 0, "Old Beach", false},
        {"oldBeach", 20.5f, nullptr, false},  // just out of reach
    };
    for (const Case& c : cases) {
        Guidance g = guidance();
        g.moveTo(c.near, {c.offset, 0, 0});
        SCOPED_TRACE(std::string(c.near) + " + " + std::to_string(c.offset));
        EXPECT_EQ(g.shown("placeLabel"), c.placeText != nullptr);
        if (c.placeText) {
            EXPECT_EQ(g.text("placeLabel"), c.placeText);
            // The target is compared by address: the label has to follow the very landmark it
            // names, not just stand in the same position.
            EXPECT_EQ(g.named("placeLabel").get<platform::FollowTarget>()->target.get(), &g.named(c.near));
        }
        EXPECT_EQ(g.shown("vetLabel"), c.vetShown);
    }
}

TEST(GameManagerGuidance, TheAreaSignNamesTheLockedAreaAhead) {
    struct Case {
        const char* near;
        const char* sign;  // nullptr: hidden
    };
    // Both rocky barriers give one sign, and so do both volcano barriers, each time following the
    // barrier at hand. betweenGates is at 450, 50 from the barriers at 400 and 500, which is out
    // of reach of both, so no sign shows.
    for (Case c : {Case{"arcticBarrier", "Arctic Land"}, Case{"rockyBarrier", "Rocky Land"},
                   Case{"rockyBarrier2", "Rocky Land"}, Case{"volcanoBarrier", "Erupting\nVolcano"},
                   Case{"volcanoBarrier2", "Erupting\nVolcano"}, Case{"betweenGates", nullptr}}) {
        Guidance g = guidance();
        g.moveTo(c.near);
        EXPECT_EQ(g.shown("areaLabel"), c.sign != nullptr) << c.near;
        if (c.sign) {
            EXPECT_EQ(g.text("areaLabel"), c.sign) << c.near;
            EXPECT_EQ(g.named("areaLabel").get<platform::FollowTarget>()->target.get(), &g.named(c.near));
        }
    }
    // Two gates in reach: the Arctic's first. A removed barrier has no sign.
    Guidance g = guidance();
    // The avatar at 405 stands 5 from each gate, now at 400 and 410, so the order of checking
    // decides and not the distance. Switching a barrier off takes it out of the choice.
    g.named("rockyBarrier").setPosition(g.named("arcticBarrier").position() + Vec3{10, 0, 0});
    g.moveTo("arcticBarrier", {5, 0, 0});
    EXPECT_EQ(g.text("areaLabel"), "Arctic Land");
    g.named("arcticBarrier").setActive(false);
    frames(*g.device);
    EXPECT_EQ(g.text("areaLabel"), "Rocky Land");
    g.named("rockyBarrier").setActive(false);
    frames(*g.device);
    EXPECT_FALSE(g.shown("areaLabel"));
}

TEST(GameManagerGuidance, TheRescueButtonComesToTheSelectedCageAndStaysWhileTheMissionRuns) {
    Guidance g = guidance();
    g.missions->missionActive = true;
    g.missions->missionKind = 5;
    // 25 away is out of reach and 15 is within. Once shown, the button stays even at 60, so reach
    // governs its coming and not its going.
    g.moveTo("Cage1", {25, 0, 0});
    EXPECT_FALSE(g.shown("rescueButton"));
    g.moveTo("Cage1", {15, 0, 0});
    ASSERT_TRUE(g.shown("rescueButton"));
    EXPECT_EQ(g.named("rescueButton").get<platform::FollowTarget>()->target.get(), g.cage);
    EXPECT_TRUE(g.named("Hint").activeSelf());  // mission 5: the first rescue shows its hint
    EXPECT_FALSE(g.shown("feedButton"));
    g.moveTo("Cage1", {60, 0, 0});
    EXPECT_TRUE(g.shown("rescueButton"));

    // missionKind is still 5; it is the profile's CurrentQuest that takes the hint away.
    profileOf(*g.device).setInt("CurrentQuest", 6);
    g.moveTo("Cage1");
    EXPECT_FALSE(g.named("Hint").activeSelf());

    // Starting the rescue hides the button although the avatar is at the cage and the mission is
    // still active.
    g.manager->rescueStarted = true;
    frames(*g.device);
    EXPECT_FALSE(g.shown("rescueButton"));
}

TEST(GameManagerGuidance, TheFeedButtonServesFeedingMissionsOnly) {
    Guidance g = guidance();
    g.missions->missionActive = true;
    g.missions->missionKind = 7;
    g.moveTo("Cage1", {10, 0, 0});
    EXPECT_TRUE(g.shown("feedButton"));
    EXPECT_FALSE(g.shown("rescueButton"));
    g.missions->missionActive = false;
    frames(*g.device);
    EXPECT_FALSE(g.shown("feedButton"));
}

TEST(GameManagerGuidance, RestsWhileTheCameraSitsOnTheModel) {
    Guidance g = guidance();
    // CameraMode is read while the game runs: setting 1 keeps the label away at the jungle, and
    // going back to 0 brings it out without the avatar moving.
    profileOf(*g.device).setInt("CameraMode", 1);
    g.moveTo("jungle");
    EXPECT_FALSE(g.shown("placeLabel"));
    profileOf(*g.device).setInt("CameraMode", 0);
    frames(*g.device);
    EXPECT_TRUE(g.shown("placeLabel"));
}

// Avatars with the trail children 5 to 9, each with its network view.
struct Trails {
    std::unique_ptr<Device> device;
    GameManager* manager = nullptr;
    std::vector<Object*> avatars;
};

// Makes two avatars with views 1001 and 2001, owned by 1 and 2, the first being the local one.
// Children 0 to 4 start active and 5 to 9 inactive, so no trail shows at first.
Trails trails() {
    Trails t;
    t.device = platform::testing::deviceWithScene([&t](Scene& scene) {
        scene.device().state<GameState>().OfflinePlay = true;
        t.manager = &scene.create("GameManager").add<GameManager>();
        for (std::int32_t view : {1001, 2001}) {
            Object& avatar = scene.create("Avatar" + std::to_string(view));
            avatar.setTag("Player");
            avatar.add<platform::NetworkView>().assign(view, view / 1000, view == 1001);
            for (int i = 0; i < 10; ++i) scene.create("Child" + std::to_string(i), &avatar).setActive(i < 5);
            t.avatars.push_back(&avatar);
        }
    });
    frames(*t.device);
    return t;
}

TEST(GameManager, SetTrailShowsTheTrailOfTheAvatarWithThatView) {
    struct Case {
        std::int32_t trail;
        std::int32_t shown;  // the trail shown afterwards, having shown trail 2 before
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{5, 5}, Case{6, 2}, Case{-1, 2}}) {
        Trails t = trails();
        // trails() starts offline, where the view is ignored; going online makes SetTrail pick the
        // avatar with view 2001.
        t.device->state<GameState>().OfflinePlay = false;
        // Trail 2 goes on first, which tells a refused number from a cleared trail: 0 clears it,
        // 1, 3 and 5 replace it, 6 and -1 leave 2 in place.
        t.manager->SetTrail(2001, 2);
        t.manager->SetTrail(2001, c.trail);
        EXPECT_EQ(shownTrail(*t.avatars[1]), c.shown) << c.trail;
        EXPECT_EQ(shownTrail(*t.avatars[0]), 0) << c.trail;
        // The avatar's other children are left alone.
        for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(t.avatars[1]->child(i)->activeSelf());
    }
}

TEST(GameManager, OfflineSetTrailShowsOnEveryAvatar) {
    Trails t = trails();
    // 12345 is the view of neither avatar, yet both show trail 4.
    t.manager->SetTrail(12345, 4);
    for (Object* avatar : t.avatars) EXPECT_EQ(shownTrail(*avatar), 4);
}

TEST(GameManager, TheMusicSwitchesBetweenTheLoopAndTheHuntingMusic) {
    GameManager* manager = nullptr;
    auto d = platform::testing::deviceWithScene([&](Scene& scene) {
        scene.device().state<GameState>().OfflinePlay = true;
        manager = &scene.create("GameManager").add<GameManager>();
        manager->musicLoop = &scene.create("Loop").add<platform::AudioSource>();
        manager->musicLoop->clip = platform::makeClip("island theme", 90);
        manager->huntingMusic = &scene.create("Hunting").add<platform::AudioSource>();
        manager->huntingMusic->clip = platform::makeClip("hunting theme", 60);
    });
    frames(*d);
    // Each call both starts its own music and stops the other, at once and without a frame.
    manager->PlayBlitz();
    EXPECT_TRUE(manager->huntingMusic->isPlaying());
    EXPECT_FALSE(manager->musicLoop->isPlaying());
    manager->PlayMusicLoop();
    EXPECT_FALSE(manager->huntingMusic->isPlaying());
    EXPECT_TRUE(manager->musicLoop->isPlaying());
}

TEST(GameManager, TheSpawnOffsetIsTwoUnitsAtTheDrawnAngleExceptOnTheFirstPass) {
    for (int firstPass : {0, 1}) {
        GameManager* manager = nullptr;
        auto d = platform::testing::deviceWithScene([&](Scene& scene) {
            scene.device().state<GameState>().OfflinePlay = true;
            // Set before the manager is created, because the offset is read below without running
            // a frame.
            profileOf(scene.device()).setInt("FirstPass", firstPass);
            manager = &scene.create("GameManager").add<GameManager>();
        });
        // 3.1415 has to match the manager's own value: near 360 degrees the full pi would differ
        // by about 0.00019 radians, which at radius 2 shifts z by about 0.0004, well beyond the
        // tolerance of 0.00001.
        const float a = manager->spawnAngle * 3.1415f / 180.0f;
        // On the first pass the radius is 0, so the offset is zero whatever the angle.
        const float r = firstPass ? 0.0f : 2.0f;
        EXPECT_FLOAT_EQ(manager->spawnRadius, r);
        EXPECT_GE(manager->spawnAngle, 0.0f);
        EXPECT_LE(manager->spawnAngle, 360.0f);
        EXPECT_NEAR(manager->spawnOffset.x, r * std::cos(a), 1e-5f);
        EXPECT_NEAR(manager->spawnOffset.z, r * std::sin(a), 1e-5f);
        EXPECT_EQ(manager->spawnOffset.y, 0.0f);
    }
}

TEST(GameManager, TheKeyQTogglesTheDebugOverlayAndEscapeQuits) {
    GameManager* manager = nullptr;
    Object* overlay = nullptr;
    auto d = platform::testing::deviceWithScene([&](Scene& scene) {
        scene.device().state<GameState>().OfflinePlay = true;
        manager = &scene.create("GameManager").add<GameManager>();
        overlay = &scene.create("debugLabel");
        overlay->add<platform::Label>();
        manager->debugLabel = overlay->ref();
    });
    frames(*d);
    // The label was created active, so the manager has hidden it by now.
    EXPECT_FALSE(overlay->activeSelf());
    d->input().pressKey("q");
    frames(*d);
    // Let go so that the next pressKey is a new press, which toggles the overlay back off.
    d->input().releaseKey("q");
    EXPECT_TRUE(manager->debugShown);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(overlay->get<platform::Label>()->text, "isMasterClient: false\nPlayers: 0\nPing: 0");
    d->input().pressKey("q");
    frames(*d);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FALSE(d->application().quitRequested());
    d->input().pressKey("escape");
    frames(*d);
    EXPECT_TRUE(d->application().quitRequested());
}

}  // namespace
}  // namespace fw::game
