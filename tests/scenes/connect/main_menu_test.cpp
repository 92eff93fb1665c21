/*
 * Exercises the main menu: what it writes and shows on start, the breed chooser, the camera views
 * and the buttons. Each test builds a fresh device whose profile may be prepared before the menu
 * scene loads, then calls menu operations directly or by name and reads the results back from the
 * profile, the labels and the recorded services. Where the menu talks to its cage display, a
 * recording component is attached to the display's object to receive the calls. Timed effects such
 * as fades and hidden arrows need frames to be stepped before they can be seen.
 */
#include "menu/main_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "scenes/connect/connect_fixture.h"
#include "combat/dino_power.h"
#include "platform/engine/media.h"
#include "platform/services/analytics.h"
#include "platform/services/browser.h"

namespace fw::scenes {
namespace {

using testing::MenuDevice;
using testing::menuDevice;

// Stands in for the menu's cage display: records what the menu asks of it.
class RecordingCageMenu : public platform::Behaviour<RecordingCageMenu> {
public:
    FW_COMPONENT(RecordingCageMenu)
    static void describe(platform::Operations<RecordingCageMenu>& ops) {
        // The menu cannot know this test type, so its requests arrive by operation name; these
        // names must stay exactly those the menu calls.
        ops.bind("ChangeCage", &RecordingCageMenu::ChangeCage);
        ops.bind("DestroyMenuAnimals", &RecordingCageMenu::DestroyMenuAnimals);
        ops.bind("PrepareUnlockedAnimals", &RecordingCageMenu::PrepareUnlockedAnimals);
    }
    // Breeds and the other requests go into separate lists, so the order between a cage change and
    // the two calls below is not recorded.
    void ChangeCage(std::int32_t breed) { cages.push_back(breed); }
    void DestroyMenuAnimals() { calls.push_back("DestroyMenuAnimals"); }
    void PrepareUnlockedAnimals() { calls.push_back("PrepareUnlockedAnimals"); }
    std::vector<std::int32_t> cages;
    std::vector<std::string> calls;
};

// Returns the live list, so later events show up in it. The cast throws std::bad_cast if a device
// is built with another kind of analytics.
std::vector<std::string>& events(MenuDevice& m) {
    return dynamic_cast<platform::RecordingAnalytics&>(m.d().analytics()).events;
}

// Event names are compared in full, including case and spaces.
bool recorded(MenuDevice& m, std::string_view event) {
    for (const auto& e : events(m))
        if (e == event) return true;
    return false;
}

// The fixture stores just an ID and a player name, so the values read here come from the defaults
// made on start.
TEST(MainMenuStart, FirstVisitWritesTheMenuDefaults) {
    auto m = menuDevice();
    auto p = m.profile();
    EXPECT_EQ(p.getInt("HorseBreed"), 1);
    EXPECT_EQ(p.getInt("CurrentQuest"), 1);
    EXPECT_EQ(p.getInt("OnlineMode"), 1);
    EXPECT_EQ(p.getInt("CurrentLevel"), 1);
    EXPECT_EQ(m.label("multiplayerLabel"), "Multiplayer\nOn");
    EXPECT_EQ(m.label("musicLabel"), "Music\nOff");
    EXPECT_EQ(m.label("huntLevelLabel"), "Hunt Level 1");
    EXPECT_EQ(m.label("playerNameLabel"), "Rex");
    EXPECT_TRUE(m.d().log().contains("Over13 MenuController: 0"));
    EXPECT_FALSE(m.active("over13Object"));
    EXPECT_FALSE(m.active("startHiddenPanel"));
}

TEST(MainMenuStart, ShowsStoredChoicesAndBalances) {
    auto m = menuDevice([](game::Profile& p) {
        p.setInt("Over13", 1);
        p.setInt("OnlineMode", 0);
        p.setInt("MusicOn", 1);
        p.setInt("hShoes", 250);
        p.setInt("Gems", 7);
    });
    // The stored 0 has to survive the start: the default of 1 belongs to a profile without the
    // setting, not to one that has it switched off.
    EXPECT_EQ(m.profile().getInt("OnlineMode"), 0);
    EXPECT_EQ(m.label("multiplayerLabel"), "Multiplayer\nOff");
    EXPECT_EQ(m.label("musicLabel"), "Music\nOn");
    EXPECT_EQ(m.label("mainCoinLabel"), "250");
    EXPECT_EQ(m.label("mainCrystalLabel"), "7");
    EXPECT_TRUE(m.active("over13Object"));
    EXPECT_TRUE(m.widget<platform::AudioSource>("musicSource").isPlaying());
}

// Breed 14 stays when Breed14Unlock is 1 and becomes 1 when it is 0. Breed 1 needs no unlock, so
// it stays even with its key at 0.
TEST(MainMenuStart, LockedStoredBreedFallsBackToBreedOne) {
    struct Case {
        game::BreedId stored;
        int unlockKey;
        game::BreedId shown;
    };
    for (auto c : {Case{14, 0, 1}, Case{14, 1, 14}, Case{1, 0, 1}, Case{24, 0, 1}}) {
        auto m = menuDevice([&](game::Profile& p) {
            p.setInt("HorseBreed", c.stored);
            p.setInt("Breed" + std::to_string(c.stored) + "Unlock", c.unlockKey);
        });
        EXPECT_EQ(m.profile().getInt("HorseBreed"), c.shown) << c.stored << " " << c.unlockKey;
        // A fallback also hides the breed name label; where the stored breed is kept, the label is
        // not checked.
        if (c.shown != c.stored) {
            EXPECT_FALSE(m.object("breedNameLabel").activeSelf());
        }
    }
}

// The adult tab is a ring of 14 starting at breed 1: 13 presses of next reach breed 5, the 14th
// returns to 1, and one press of previous goes straight to 5. The rare tab opens on 19, with 14
// after it and 15 before it.
TEST(MainMenuChooser, ArrowsStepRoundTheOpenTab) {
    struct Case {
        bool rare;
        int presses;  // positive: next, negative: previous
        game::BreedId shown;
    };
    for (auto c : {Case{false, -1, 5}, Case{false, 1, 8}, Case{false, 13, 5}, Case{false, 14, 1}, Case{true, 0, 19},
                   Case{true, 1, 14}, Case{true, -1, 15}}) {
        auto m = menuDevice();
        if (c.rare) m.menu().FoalsSelected();
        else m.menu().AdultHorsesSelected();
        for (int i = 0; i < std::abs(c.presses); ++i) {
            // Called by name on the menu, not clicked, because the arrows are hidden for half a
            // second after a press and the presses here come one frame apart.
            m.menu().call(c.presses > 0 ? "NextAnimal" : "PrevAnimal");
            m.step(1);
        }
        // The chooser stores a breed as soon as it is shown, even a locked one such as 14 here.
        // That is why a locked breed can be found in the profile later and needs a fallback.
        EXPECT_EQ(m.profile().getInt("HorseBreed"), c.shown) << c.rare << " " << c.presses;
        EXPECT_EQ(m.menu().currentSelect, game::chooserId(c.shown));
    }
}

TEST(MainMenuChooser, PressingAnArrowHidesBothForHalfASecond) {
    auto m = menuDevice();
    m.menu().AdultHorsesSelected();
    m.menu().NextAnimal();
    EXPECT_FALSE(m.object("nextButton").activeSelf());
    EXPECT_FALSE(m.object("prevButton").activeSelf());
    // The arrows are still hidden after 23 frames of 0.02 s and back after 26, that is between
    // 0.46 s and 0.52 s.
    m.wait(0.46f);
    EXPECT_FALSE(m.object("nextButton").activeSelf());
    m.wait(0.06f);
    EXPECT_TRUE(m.object("nextButton").activeSelf());
    EXPECT_TRUE(m.object("prevButton").activeSelf());
}

// Breed 3 is priced in coins and breed 14 in crystals. Breed 14 loses its lock panel once its key
// is set, and the price groups are compared only while the panel is shown.
TEST(MainMenuChooser, LockPanelShowsThePriceInTheBreedsCurrency) {
    struct Case {
        game::BreedId breed;
        bool unlocked;
        bool lockShown, coinShown, crystalShown;
    };
    for (auto c : {Case{3, false, true, true, false}, Case{14, false, true, false, true}, Case{14, true, false, false, true},
                   Case{1, true, false, true, false}}) {
        auto m = menuDevice([&](game::Profile& p) { p.setInt("Breed" + std::to_string(c.breed) + "Unlock", c.unlocked); });
        if (!c.unlocked && c.breed == 14) m.menu().call("Breed3Select");  // the crystal group was hidden before
        // An Ok status shows that the name made by chooserId is an operation the menu really has.
        ASSERT_EQ(m.menu().call(game::chooserId(c.breed)), platform::CallStatus::Ok);
        const auto& lock = m.object("lockPanel");
        EXPECT_EQ(lock.activeSelf(), c.lockShown) << c.breed;
        if (c.lockShown) {
            EXPECT_EQ(lock.child(game::kCoinPriceChild)->activeSelf(), c.coinShown) << c.breed;
            EXPECT_EQ(lock.child(game::kCrystalPriceChild)->activeSelf(), c.crystalShown) << c.breed;
        }
        EXPECT_EQ(m.label("breedNameLabel"), std::string(game::findBreed(c.breed)->caption));
    }
}

TEST(MainMenuChooser, OnlyANewChoiceChangesTheCage) {
    auto m = menuDevice();
    // Attached after the menu has started, so the lists hold nothing from the loading of the
    // scene.
    auto& cages = m.object("cageDisplay").add<RecordingCageMenu>();
    m.menu().call("Breed8Select");
    m.menu().call("Breed8Select");
    // The second press of the same breed must not reach the cage again; the first counts as new
    // because the menu starts on breed 1.
    EXPECT_EQ(cages.cages, std::vector<std::int32_t>{8});
    m.menu().call("Breed6Select");
    EXPECT_EQ(cages.cages, (std::vector<std::int32_t>{8, 6}));
}

// Breed 1 is chosen as well, to show that it leaves no view event. Opening the rare tab records
// two events of its own.
TEST(MainMenuChooser, ChoosingRecordsTheViewOfEveryBreedButTheFirst) {
    auto m = menuDevice();
    m.menu().call("Breed1Select");
    m.menu().call("Breed2Select");
    m.menu().call("Breed25Select");
    EXPECT_FALSE(recorded(m, "breed1view"));
    EXPECT_TRUE(recorded(m, "breed2view"));
    EXPECT_TRUE(recorded(m, "breed25view"));
    m.menu().FoalsSelected();
    EXPECT_TRUE(recorded(m, "rare_selected"));
    EXPECT_TRUE(recorded(m, "Rare Animals Tab Selected"));
}

TEST(MainMenuChooser, ChoosingUpdatesTheLevelAndBalances) {
    auto m = menuDevice([](game::Profile& p) {
        std::vector<std::int32_t> xp(33, 0);
        // 33 entries give the indices 0 to 32, so breed 14 sits at index 14 with nothing
        // subtracted. Its 460 points make level 4, while the breeds left at 0 could not.
        xp[14] = 460;  // indexed by breed number
        p.setIntArray("PlayerXPS", xp);
        p.setInt("Gems", 12);
    });
    m.menu().call("Breed14Select");
    EXPECT_EQ(m.profile().getInt("CurrentLevel"), 4);
    EXPECT_EQ(m.label("huntLevelLabel"), "Hunt Level 4");
    EXPECT_EQ(m.menu().rememberedName, "T-Rex");
    EXPECT_EQ(m.label("chooserCrystalLabel"), "12");
}

TEST(MainMenuChooser, PowerBarsEaseTowardsTheChosenBreedsPower) {
    auto m = menuDevice();
    game::DinoPower power;
    m.menu().call("Breed14Select");
    auto& health = m.widget<platform::Slider>("healthBar");
    auto& attack = m.widget<platform::Slider>("attackBar");
    // The expected bar is the power divided by 2.5 and capped at full: a power of 1.5 would give
    // 0.6, and anything from 2.5 up gives 1.
    const float healthTarget = std::min(1.0f, power.DinoHealthPower("Breed14Select") / 2.5f);
    const float attackTarget = std::min(1.0f, power.DinoAttackPower("Breed14Select") / 2.5f);
    // Puts both bars at a known start, so the first frame must bring them to a fifth of the
    // target; a target of 0.6 would show 0.12.
    health.setValue(0);
    attack.setValue(0);
    m.step(1);
    EXPECT_NEAR(health.value(), healthTarget * 0.2f, 1e-4f);
    m.wait(2.0f);
    EXPECT_NEAR(health.value(), healthTarget, 1e-3f);
    EXPECT_NEAR(attack.value(), attackTarget, 1e-3f);
}

// The main camera has to stay on right after the call and be off 0.4 s later, so that the switch
// happens behind the fade.
TEST(MainMenuViews, ChangingViewsSwitchesCamerasOnceTheFadeHasPlayed) {
    auto m = menuDevice();
    auto& cages = m.object("cageDisplay").add<RecordingCageMenu>();
    m.wait(0.5f);
    m.menu().CameraOnA();
    EXPECT_TRUE(m.widget<platform::Camera>("mainCamera").enabled());
    m.wait(0.4f);
    EXPECT_FALSE(m.widget<platform::Camera>("mainCamera").enabled());
    EXPECT_TRUE(m.widget<platform::Camera>("chooserCamera").enabled());
    EXPECT_EQ(m.profile().getInt("VisitedChangePet"), 1);
    EXPECT_EQ(m.menu().currentSelect, "Breed1Select");
    EXPECT_TRUE(m.object("adultTab").activeSelf());
    EXPECT_FALSE(m.object("rareTab").activeSelf());
    EXPECT_FALSE(m.object("fadeIn").activeSelf());
    EXPECT_TRUE(m.object("fadeOut").activeSelf());

    // Drops what the way to the chooser recorded, leaving the calls of the way back. Their order
    // matters: the old animals are removed before the unlocked ones are prepared.
    cages.calls.clear();
    m.menu().CameraOnB();
    m.wait(0.4f);
    EXPECT_TRUE(m.widget<platform::Camera>("mainCamera").enabled());
    EXPECT_FALSE(m.widget<platform::Camera>("chooserCamera").enabled());
    EXPECT_EQ(cages.calls, (std::vector<std::string>{"DestroyMenuAnimals", "PrepareUnlockedAnimals"}));
}

// Music starts off and multiplayer starts on, so the first press turns one on and the other off.
// Stored value, label and sound must change together.
TEST(MainMenuButtons, TogglesFlipTheStoredSettings) {
    auto m = menuDevice();
    auto& music = m.widget<platform::AudioSource>("musicSource");
    m.menu().ToggleMusicButton();
    EXPECT_EQ(m.profile().getInt("MusicOn"), 1);
    EXPECT_EQ(m.label("musicLabel"), "Music\nOn");
    EXPECT_TRUE(music.isPlaying());
    m.menu().ToggleMusicButton();
    EXPECT_EQ(m.profile().getInt("MusicOn"), 0);
    EXPECT_EQ(m.label("musicLabel"), "Music\nOff");
    EXPECT_FALSE(music.isPlaying());

    m.menu().ToggleOnlineButton();
    EXPECT_EQ(m.profile().getInt("OnlineMode"), 0);
    EXPECT_EQ(m.label("multiplayerLabel"), "Multiplayer\nOff");
    EXPECT_TRUE(recorded(m, "Multiplayer Turned Off"));
    m.menu().ToggleOnlineButton();
    EXPECT_EQ(m.profile().getInt("OnlineMode"), 1);
    EXPECT_EQ(m.label("multiplayerLabel"), "Multiplayer\nOn");
}

TEST(MainMenuButtons, FollowingAnySocialPageUnlocksTheGreyDilo) {
    struct Case {
        const char* operation;
        const char* event;
        const char* setting;
    };
    for (auto c : {Case{"InstagramClick", "Instagram Click", "instagramUrl"}, Case{"FacebookClick", "FBClick", "facebookUrl"},
                   Case{"TwitterClick", "TwitterClick", "twitterUrl"}}) {
        platform::DeviceParts parts;
        // The page address is taken from the device settings, so a case supplies just the one
        // setting that its button reads.
        parts.settings[c.setting] = "https://example.org/fernwild";
        auto m = menuDevice({}, nullptr, std::move(parts));
        m.menu().SocialMediaUnlock();
        EXPECT_EQ(m.dialog().shownKind(), 11);
        EXPECT_EQ(m.dialog().shownTitle(), "Follow Us");
        EXPECT_EQ(m.dialog().shownSubtitle(), "Unlock Grey Dilo");
        m.menu().call(c.operation);
        EXPECT_TRUE(recorded(m, c.event));
        // Comparing the whole list also shows that the page was opened exactly once.
        EXPECT_EQ(dynamic_cast<platform::RecordingBrowser&>(m.d().browser()).opened,
                  std::vector<std::string>{"https://example.org/fernwild"});
        // Read straight from the encrypted store and not through the profile, which pins down
        // where the unlock is kept and under which key.
        EXPECT_EQ(m.d().encryptedPrefs().getInt("Breed24Unlock"), 1) << c.operation;
    }
}

// The first dialog stays open, so asking for the social prompt must leave its title unchanged.
TEST(MainMenuButtons, SocialPromptWaitsForAnOpenDialog) {
    auto m = menuDevice();
    m.menu().LockedDialog();
    EXPECT_EQ(m.dialog().shownTitle(), "Locked");
    EXPECT_EQ(m.dialog().shownSubtitle(), "Level Up Needed");
    EXPECT_EQ(m.dialog().shownBody(), "You must level up before unlocking this!");
    m.menu().SocialMediaUnlock();
    EXPECT_EQ(m.dialog().shownTitle(), "Locked");
}

// On Windows both keys must be gone, the player name included; on Android the same call has to
// leave them in place.
TEST(MainMenuButtons, ResetErasesTheProfileOnlyOnTheDesktop) {
    for (auto platform : {platform::PlatformKind::Android, platform::PlatformKind::Windows}) {
        platform::DeviceParts parts;
        parts.platform = platform;
        auto m = menuDevice([](game::Profile& p) { p.setInt("hShoes", 40); }, nullptr, std::move(parts));
        m.menu().ResetGame();
        EXPECT_EQ(m.profile().has("hShoes"), platform != platform::PlatformKind::Windows);
        EXPECT_EQ(m.profile().has("PlayerName"), platform != platform::PlatformKind::Windows);
    }
}

TEST(MainMenuButtons, BackKeyQuits) {
    auto m = menuDevice();
    m.d().input().pressKey("escape");
    // The key press takes effect when the next frame reads the input. Quitting is a request noted
    // by the application, so the test itself goes on.
    m.step(1);
    EXPECT_TRUE(m.d().application().quitRequested());
}

}  // namespace
}  // namespace fw::scenes
