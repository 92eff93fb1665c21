/*
 * Drives the avatar's movement modes through buttons, keys and passing time, then reads back the
 * mode number, labels, messages, dialogs and profile values. Apart from the label table, each test
 * builds its own AvatarWorld, so nothing carries over between tests. In the modes seen here 1 is
 * the slow gait, 3 the fast one, 5 eating, 6 a kick, 7 rearing, 10 landing, 14 dead and 16 a roar.
 * Timed modes end only as the simulated time moves on, so tests step frames or seconds between an
 * action and its result.
 */
#include "world/movement_modes.h"

#include <gtest/gtest.h>

#include "world/avatar_test_support.h"

namespace fw::game {
namespace {

using platform::Object;
using platform::Vec3;
using testing::AvatarWorld;

TEST(MovementModes, ModeLabelTexts) {
    struct Case {
        std::int32_t mode;
        bool flies;
        const char* label;
    };
    // The label names the gait the button would switch to, not the present one: slow mode 1 reads
    // "Run", or "Fly" for a flyer, and fast mode 3 reads "Walk" for both. Modes for actions give
    // an empty text.
    for (const Case& c : {Case{1, false, "Run"}, Case{1, true, "Fly"}, Case{2, false, "Trot"}, Case{3, false, "Walk"},
                          Case{3, true, "Walk"}, Case{5, false, ""}, Case{10, true, ""}, Case{14, false, ""}})
        EXPECT_EQ(moveModeLabelText(c.mode, c.flies), c.label) << "mode " << c.mode;
}

TEST(MovementModes, StartsSlowAndStillWithHuntingOff) {
    AvatarWorld w;
    // Set before the second avatar exists, so its start has a leftover value to clear.
    w.profile().setInt("Hunt", 1);
    Object* second = w.device->instantiate("TrexPrefab", {5, 0, 5}, platform::Quat::identity());
    // The start values are checked after one frame, once the new avatar has had its turn to run.
    w.frames(1);
    auto& m = *second->get<MovementModes>();
    EXPECT_EQ(m.mode, 1);
    EXPECT_TRUE(m.isStill);
    EXPECT_EQ(m.huntMode, 0);
    EXPECT_EQ(w.profile().getInt("Hunt"), 0);
    EXPECT_EQ(w.label("MoveModeLabel").text, "Run");
}

TEST(MovementModes, SpeedUpSwitchesBetweenSlowAndFast) {
    AvatarWorld w;
    w.click("SpeedUpButton");
    EXPECT_EQ(w.modes().mode, 3);
    EXPECT_EQ(w.modes().selectedMode, 3);
    EXPECT_EQ(w.label("MoveModeLabel").text, "Walk");
    w.click("SpeedUpButton");
    EXPECT_EQ(w.modes().mode, 1);
    EXPECT_EQ(w.label("MoveModeLabel").text, "Run");
}

TEST(MovementModes, KeysSpeedUpKickAndRear) {
    AvatarWorld w;
    w.device->input().pressKey("x");
    // A pressed key takes effect when a frame runs, not at the press itself.
    w.frames(1);
    EXPECT_EQ(w.modes().mode, 3);
    w.device->input().releaseKey("x");
    w.device->input().pressKey("k");
    w.frames(1);
    EXPECT_EQ(w.modes().mode, 6);
    EXPECT_EQ(w.avatar->child(10)->get<testing::FakeFight>()->hits, 1);
    w.device->input().releaseKey("k");
    // Gives the kick time to end, so that rearing is asked for from a gait and not in the middle
    // of another action.
    w.seconds(1);
    w.device->input().pressKey("r");
    w.frames(1);
    EXPECT_EQ(w.modes().mode, 7);
}

TEST(MovementModes, SpeedUpLockedShowsLevelUpDialog) {
    AvatarWorld w;
    w.profile().setInt("CanGallop", 0);
    w.click("SpeedUpButton");
    // The refusal leaves the gait alone; the dialog, the sound and the closed images are its only
    // effects checked here.
    EXPECT_EQ(w.modes().mode, 1);
    auto& d = w.dialog();
    EXPECT_EQ(d.shownKind(), 2);
    EXPECT_EQ(d.shownIcon(), 2);
    EXPECT_EQ(d.shownTitle(), "Locked");
    EXPECT_EQ(d.shownSubtitle(), "Level Up Needed");
    EXPECT_EQ(d.shownBody(), "You must level up before being able to Run!");
    EXPECT_EQ(w.world<testing::FakeMissionController>().findImagesClosed, 1);
    EXPECT_TRUE(w.errorSoundPlayed());
}

TEST(MovementModes, HuntingStaysOnFor45Seconds) {
    AvatarWorld w("TrexPrefab", false, "Model", false, true);  // online: the hunting label is there
    auto& manager = w.manager();
    w.click("JumpButton");
    EXPECT_EQ(w.profile().getInt("Hunt"), 1);
    EXPECT_EQ(w.modes().huntMode, 1);
    EXPECT_EQ(w.label("HuntLabel").text, "Hunting\nON");
    EXPECT_EQ(w.screen().description(), "Go Hunting.");
    EXPECT_TRUE(manager.huntingMusic->isPlaying());
    EXPECT_FALSE(manager.musicLoop->isPlaying());
    EXPECT_EQ(w.health().refreshes, 1);

    w.frames(1);
    // The label shows whole seconds left, rounded down: one frame after the start a little under
    // 45 s remain, which reads "44".
    EXPECT_EQ(w.label("HuntLabel").text, "44");
    w.seconds(44);
    // A click before the 45 s are over does not switch hunting off, but it does refresh the health
    // display again, hence the count of 2.
    w.click("JumpButton");
    EXPECT_EQ(w.profile().getInt("Hunt"), 1) << "44 s after switching on, hunting stays on";
    EXPECT_EQ(w.health().refreshes, 2);
    EXPECT_EQ(w.label("HuntLabel").text, "0");

    w.seconds(1);
    // When the countdown runs out the label goes back to ON, because time alone does not end
    // hunting. It takes the click below, which is now accepted.
    EXPECT_EQ(w.label("HuntLabel").text, "Hunting\nON");
    w.click("JumpButton");
    EXPECT_EQ(w.profile().getInt("Hunt"), 0);
    EXPECT_EQ(w.modes().huntMode, 0);
    EXPECT_EQ(w.label("HuntLabel").text, "Hunting\nOFF");
    EXPECT_EQ(w.screen().description(), "Hunting Off.");
    EXPECT_TRUE(manager.musicLoop->isPlaying());
    EXPECT_FALSE(manager.huntingMusic->isPlaying());
}

TEST(MovementModes, HuntingOffExactlyAt45Seconds) {
    AvatarWorld w;
    w.click("JumpButton");
    // The time is in microseconds. One single step lands exactly on 45 s, which shows that the
    // limit itself already counts as over.
    w.device->advance(45'000'000);
    w.click("JumpButton");
    EXPECT_EQ(w.profile().getInt("Hunt"), 0);
}

TEST(MovementModes, EatingNeedsStillnessAndFood) {
    AvatarWorld w;
    // There is no food in either case, so getting "Slow Down!" here shows that stillness is tested
    // before food.
    w.modes().isStill = false;
    w.click("EatButton");
    EXPECT_EQ(w.screen().description(), "Slow Down!");
    EXPECT_TRUE(w.errorSoundPlayed());
    w.modes().isStill = true;
    w.click("EatButton");
    EXPECT_EQ(w.screen().description(), "No food here.");
    EXPECT_EQ(w.modes().mode, 1);
}

TEST(MovementModes, EatingWhileHuntingHealsUpToTheMaximum) {
    struct Case {
        std::int32_t health;
        std::int32_t healed;
    };
    // Eating adds 3 health up to a limit of 12: 5 becomes 8, 11 stops at 12 instead of 14, and 12
    // stays as it is.
    for (const Case& c : {Case{12, 12}, Case{5, 8}, Case{11, 12}}) {
        AvatarWorld w;
        // Switches hunting on, without which eating does not heal.
        w.click("JumpButton");
        w.modes().foodHere = true;
        w.health().health = c.health;
        w.click("EatButton");
        EXPECT_EQ(w.modes().mode, 5);
        EXPECT_FALSE(w.button("EatButton").activeSelf());
        // Health rises at the click, while the message and the return to mode 1 wait until eating
        // ends.
        EXPECT_EQ(w.health().health, c.healed) << "from " << c.health;
        // The health display is shown only if there was something to heal.
        EXPECT_EQ(w.health().shows, c.health < 12 ? 1 : 0);
        w.seconds(5);
        EXPECT_EQ(w.modes().mode, 1);
        EXPECT_TRUE(w.button("EatButton").activeSelf());
        EXPECT_EQ(w.screen().description(), "Health Added.");
        EXPECT_EQ(w.screen().eatSound->playCount(), 1);
    }
}

TEST(MovementModes, EatingWithoutHuntingSaysHuntToHeal) {
    AvatarWorld w;
    w.modes().foodHere = true;
    w.health().health = 5;
    w.click("EatButton");
    EXPECT_EQ(w.health().health, 5);
    // Together with the step below this brackets the 5 s of eating: still going at 4.9 s, over at
    // 5.1 s.
    w.seconds(4.9);
    EXPECT_EQ(w.modes().mode, 5);
    w.seconds(0.2);
    EXPECT_EQ(w.screen().description(), "Must be in HUNT MODE to Heal");
}

TEST(MovementModes, KickAndRearWhileMovingDependOnTheBreed) {
    struct Case {
        const char* templateName;
        bool kick;
        std::int32_t mode;
        const char* refusal;
    };
    // The comparison is exact and the two refusals differ in one capital letter: "Slow Down!" for
    // the kick, "Slow down!" for rearing. The Trex performs both while moving, so its message
    // stays empty.
    for (const Case& c : {Case{"StegosaurusPrefab", true, 1, "Slow Down!"}, Case{"StegosaurusPrefab", false, 1, "Slow down!"},
                          Case{"TrexPrefab", true, 6, ""}, Case{"TrexPrefab", false, 7, ""}}) {
        AvatarWorld w(c.templateName);
        w.modes().isStill = false;
        w.click(c.kick ? "KickButton" : "RearButton");
        EXPECT_EQ(w.modes().mode, c.mode) << c.templateName;
        EXPECT_EQ(w.screen().description(), c.refusal) << c.templateName;
    }
}

TEST(MovementModes, KickHitsHidesTheButtonsAndEndsRunning) {
    AvatarWorld w("StegosaurusPrefab");
    w.click("KickButton");
    EXPECT_EQ(w.modes().mode, 6);
    EXPECT_EQ(w.modes().previousMode, 1);
    EXPECT_EQ(w.avatar->child(10)->get<testing::FakeFight>()->hits, 1);
    EXPECT_FALSE(w.button("KickButton").activeSelf());
    EXPECT_FALSE(w.button("RearButton").activeSelf());
    // The kick clip is 0.9 s long: the kick ends 0.1 s before it.
    w.seconds(0.78);
    EXPECT_EQ(w.modes().mode, 6);
    w.seconds(0.04);
    // The kick ends in the fast gait even though previousMode is 1, so it does not simply return
    // to the mode before it.
    EXPECT_EQ(w.modes().mode, 3);
    EXPECT_TRUE(w.button("KickButton").activeSelf());
    EXPECT_TRUE(w.button("RearButton").activeSelf());
}

TEST(MovementModes, KickDuringEatingIsIgnored) {
    AvatarWorld w;
    w.modes().foodHere = true;
    w.click("EatButton");
    w.click("KickButton");
    EXPECT_EQ(w.modes().mode, 5);
    // No hit is counted either, so the kick is dropped before it can do damage, not merely hidden.
    EXPECT_EQ(w.avatar->child(10)->get<testing::FakeFight>()->hits, 0);
}

TEST(MovementModes, LockedKickAndRearOfferCrystalUnlocks) {
    for (bool kick : {true, false}) {
        AvatarWorld w;
        w.profile().setInt(kick ? "CanKick" : "CanRear", 0);
        w.click(kick ? "KickButton" : "RearButton");
        EXPECT_EQ(w.modes().mode, 1);
        EXPECT_EQ(w.dialog().shownKind(), 15);
        EXPECT_EQ(w.dialog().shownTitle(), "Locked");
        // The price and the unlock name must match the action: 18 for the kick and 25 for rearing.
        EXPECT_EQ(testing::offeredPrice(w.dialog()), kick ? "18" : "25");
        EXPECT_EQ(testing::offeredUnlock(w.dialog()), kick ? "kick" : "rear");
        EXPECT_EQ(w.world<testing::FakeMissionController>().findImagesClosed, 1);
        EXPECT_TRUE(w.errorSoundPlayed());
    }
}

TEST(MovementModes, RoarOnlyWhileStanding) {
    AvatarWorld w;
    w.modes().isStill = false;
    w.click("SleepButton");
    EXPECT_EQ(w.screen().description(), "Can not attack while Running.");
    EXPECT_EQ(w.modes().mode, 1);

    w.modes().isStill = true;
    // Puts the avatar in mode 3 while it still stands, to show that the roar depends on stillness
    // and not on the chosen gait.
    w.click("SpeedUpButton");
    w.click("SleepButton");
    EXPECT_EQ(w.modes().mode, 16);
    EXPECT_EQ(w.modes().previousMode, 3);
    EXPECT_FALSE(w.button("SleepButton").activeSelf());
    EXPECT_TRUE(w.clips().isPlaying("roar"));
    w.seconds(1.0);  // the roar clip is 1 s long
    // Unlike a kick, the roar ends in the slow mode 1, although it began from mode 3.
    EXPECT_EQ(w.modes().mode, 1);
    EXPECT_TRUE(w.button("SleepButton").activeSelf());
}

TEST(MovementModes, FlyerLandsWhenItStopsFlying) {
    AvatarWorld w("PteroPrefab", true, "Ptero");
    EXPECT_EQ(w.label("MoveModeLabel").text, "Fly");
    w.click("SpeedUpButton");
    // The flyer is standing, so choosing the fast gait turns into a landing on the next frame.
    w.frames(1);
    EXPECT_EQ(w.modes().mode, 10);
    // Landing lasts between 1.3 s and about 1.36 s, and afterwards the label offers "Fly" again.
    w.seconds(1.3);
    EXPECT_EQ(w.modes().mode, 10);
    w.seconds(0.06);
    EXPECT_EQ(w.modes().mode, 1);
    EXPECT_EQ(w.label("MoveModeLabel").text, "Fly");
}

TEST(MovementModes, GroundBreedStandingInFastModeDoesNotLand) {
    AvatarWorld w;
    w.click("SpeedUpButton");
    // The same steps that make a flyer land, with more frames to spare, leave a ground breed in
    // mode 3.
    w.frames(10);
    EXPECT_EQ(w.modes().mode, 3);
}

TEST(MovementModes, DieHidesTheControls) {
    AvatarWorld w;
    // Starts out moving, so the stillness checked below must come from Die().
    w.modes().isStill = false;
    w.modes().Die();
    EXPECT_EQ(w.modes().mode, 14);
    EXPECT_TRUE(w.modes().isStill);
    EXPECT_EQ(w.screen().description(), "You were Hunted!");
    // The joystick is switched off by then, so the search has to include inactive objects.
    EXPECT_FALSE(w.scene().findIncludingInactive("Joystick Left")->activeSelf());
    EXPECT_FALSE(w.button("KickButton").activeSelf());
    EXPECT_FALSE(w.button("RearButton").activeSelf());
}

TEST(MovementModes, ActionButtonsShowAndHideTogether) {
    AvatarWorld w;
    w.modes().DisableActionButtons();
    for (const char* b : {"SpeedUpButton", "RearButton", "EatButton", "KickButton", "JumpButton"})
        EXPECT_FALSE(w.button(b).activeSelf()) << b;
    // The button that starts the roar is not part of the group and stays visible.
    EXPECT_TRUE(w.button("SleepButton").activeSelf());
    w.modes().EnableActionButtons();
    for (const char* b : {"SpeedUpButton", "RearButton", "EatButton", "KickButton", "JumpButton"})
        EXPECT_TRUE(w.button(b).activeSelf()) << b;
}

TEST(MovementModes, FirstMoveAfterTwoSecondsIsRemembered) {
    AvatarWorld w;
    w.hold(0, 1);
    w.frames(20);
    EXPECT_FALSE(w.modes().isStill);
    // Checks that the key is absent, which a plain read of 0 would not tell apart from a stored 0.
    EXPECT_FALSE(w.profile().has("Moved")) << "the first 2 s do not count";
    w.seconds(2);
    EXPECT_EQ(w.profile().getInt("Moved"), 1);
    EXPECT_FALSE(w.screen().firstMoveHint->activeSelf());
    w.seconds(1);
    EXPECT_FALSE(w.screen().firstMoveHint->activeSelf());
}

TEST(MovementModes, PublishesTheLevelForOtherPlayers) {
    AvatarWorld w;
    w.profile().setInt("CurrentLevel", 7);
    w.modes().UpdateLevelProperty();
    const auto& props = w.device->room().localPlayer().properties;
    // Asserted first, because at() throws when the property is missing.
    ASSERT_TRUE(props.count("PlayerLevel"));
    EXPECT_EQ(props.at("PlayerLevel"), platform::Value(std::int32_t{7}));
}

TEST(MovementModes, AnotherPlayersCopyIgnoresEveryAction) {
    AvatarWorld w("TrexPrefab", false, "Model", false, false);
    Object* copy = w.device->instantiate("TrexPrefab", {0, 0, 0}, platform::Quat::identity());
    // Gives the copy to player 2 before its first frame runs.
    copy->get<platform::NetworkView>()->assign(2001, 2, false);
    // From here on the helpers such as modes() read the copy, so the checks below are about it and
    // not about the local avatar.
    w.avatar = copy;
    w.frames(1);
    // With food present, a lack of food can't be the reason why eating does nothing.
    w.modes().foodHere = true;
    for (const char* b : testing::kButtonNames) w.click(b);
    w.modes().Die();
    EXPECT_EQ(w.modes().mode, 1);
    EXPECT_EQ(w.profile().getInt("Hunt"), 0);
    // Even the refusal messages stay away, so a copy never writes on this player's screen.
    EXPECT_TRUE(w.screen().description().empty());
}

}  // namespace
}  // namespace fw::game
