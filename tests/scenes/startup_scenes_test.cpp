/*
 * Plays the start-up scenes on a simulated device and checks which scene they lead to and what
 * they leave in the plain and encrypted halves of the stored preferences. Each test builds a
 * device, seeds its parts or preferences before loading the first scene, since start-up acts on
 * what it finds there, and then lets time pass in fixed steps. Results are read from the active
 * scene's name, the preferences and the log. Timing checks sit close on either side of the four
 * seconds that start-up waits.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "gamekit/dialog_box.h"
#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/services/simulated_ads.h"
#include "scenes/game.h"
#include "social/device_word_lists.h"

namespace fw::scenes {
namespace {

using platform::Device;
using platform::DeviceParts;

// A device with the game installed and stand-ins for the two scenes start-up leaves for.
std::unique_ptr<Device> gameDevice(DeviceParts parts = {}) {
    auto d = std::make_unique<Device>(std::move(parts));
    installGame(*d);
    // A scene already installed under the name is left alone; the empty one only gives the load
    // somewhere to land.
    for (const char* next : {"StoryIntro", "Connect"})
        if (!d->catalog().indexOf(next)) d->catalog().add(next, [](platform::Scene&) {});
    return d;
}

// The 0.02 must match the fixed step. Adding a half before the cut to int rounds to the nearest
// step, so a quotient that falls a hair short of a whole number loses none: 3.9 seconds give 195
// steps and 4.02 give 201.
void runFor(Device& d, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) d.advance(platform::kFixedStepMicros);
}

TEST(StartUp, FirstRunWritesItsValuesAndGoesToOnboardingAfterFourSeconds) {
    auto d = gameDevice();
    // Index 0 is the preloader, which needs one step to reach "Initialise". The checks then fall
    // at 3.92 seconds, still waiting, and at 4.12, moved on.
    d->loadScene(0);
    runFor(*d, 0.02);
    EXPECT_EQ(d->activeScene()->name(), "Initialise");  // the preloader finds everything available
    runFor(*d, 3.9);
    EXPECT_EQ(d->activeScene()->name(), "Initialise");
    runFor(*d, 0.2);
    EXPECT_EQ(d->activeScene()->name(), "StoryIntro");

    auto& plain = d->plainPrefs();
    auto& sealed = d->encryptedPrefs();
    EXPECT_TRUE(std::regex_match(plain.getText("ID"), std::regex("000[0-9]{9}"))) << plain.getText("ID");
    EXPECT_EQ(plain.getInt("MusicOn"), 1);
    EXPECT_EQ(sealed.getInt("Release"), 1);
    EXPECT_EQ(sealed.getInt("DebugHide"), 1);
    EXPECT_EQ(plain.getInt("MaxQuests"), 60);
    // The value belongs to the encrypted half alone, so a copy in the plain half is an error.
    EXPECT_FALSE(plain.hasKey("Release"));
}

TEST(StartUp, LogsWhetherTheAdvertServiceSupportsRewardedVideos) {
    for (const bool supported : {true, false}) {
        DeviceParts parts;
        // The adverts have to be set up before the device exists, because they are moved into it
        // with the other parts.
        auto ads = std::make_unique<platform::SimulatedAds>(0.0);
        ads->setSupported(supported);
        parts.ads = std::move(ads);
        auto d = gameDevice(std::move(parts));
        d->loadScene("Initialise");
        runFor(*d, 0.1);
        EXPECT_TRUE(d->log().contains(std::string("Rewarded adverts supported on android: ") + (supported ? "yes" : "no")))
            << supported;
    }
}

TEST(InstallGame, LoadsTheWordListsOnceForTheDevice) {
    auto d = gameDevice();
    // No scene is loaded: installing the game is enough to have the lists. The counts below are
    // exact, so a change to the word data must be made here too.
    const auto* lists = game::wordListsOf(*d);
    ASSERT_NE(lists, nullptr) << d->log().lines().back().text;
    EXPECT_EQ(lists->filter.list().entries().size(), 130u);
    EXPECT_EQ(lists->ban.list().entries().size(), 65u);
}

TEST(StartUp, LaterRunKeepsIdentityAndMusicChoiceAndGoesToTheMenu) {
    auto d = gameDevice();
    d->plainPrefs().setText("ID", "000000000042");
    d->plainPrefs().setText("PlayerName", "Rex");
    // A first run writes 1 here, so a 0 that survives shows that the player's choice was not
    // overwritten.
    d->plainPrefs().setInt("MusicOn", 0);
    d->plainPrefs().setInt("Over13", 1);
    d->loadScene("Initialise");
    // 201 steps, one more than four seconds. No step goes to the preloader, as the scene is loaded
    // directly.
    runFor(*d, 4.02);
    EXPECT_EQ(d->activeScene()->name(), "Connect");
    EXPECT_EQ(d->plainPrefs().getText("ID"), "000000000042");
    EXPECT_EQ(d->plainPrefs().getInt("MusicOn"), 0);
    EXPECT_TRUE(d->log().contains("Over13 Init just before load: 1"));
}

TEST(StartUp, ResetErasesBothHalvesAndDrawsANewIdentity) {
    auto d = gameDevice();
    d->loadScene("Initialise");
    runFor(*d, 0.1);
    std::string first = d->plainPrefs().getText("ID");
    d->plainPrefs().setText("PlayerName", "Rex");
    // One key is put in each half, so a reset that clears only one of them fails.
    d->encryptedPrefs().setInt("hShoes", 50);
    d->loadScene("Reset");
    runFor(*d, 0.1);
    // The reset scene moves on by itself within five steps, and the start that follows has already
    // drawn the new identity.
    EXPECT_EQ(d->activeScene()->name(), "Initialise");
    EXPECT_FALSE(d->plainPrefs().hasKey("PlayerName"));
    EXPECT_FALSE(d->encryptedPrefs().hasKey("hShoes"));
    EXPECT_NE(d->plainPrefs().getText("ID"), first);
    runFor(*d, 4.0);
    EXPECT_EQ(d->activeScene()->name(), "StoryIntro");
}

TEST(StartUp, ATamperedProfileStopsTheStartAndSaysHowToStartAgain) {
    // The process id keeps test runs at the same time out of each other's folder; a leftover
    // folder under the same id is removed first.
    auto folder = std::filesystem::temp_directory_path() / ("fw-startup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    platform::ProfileSettings settings;
    settings.folder = folder;
    settings.deviceKeyHex = std::string(64, 'a');
    auto db = platform::ProfileDatabase::open(settings);
    ASSERT_TRUE(db) << db.error();
    // A coin count written into the plain half, where the game never keeps it: a forged value.
    (*db)->plain().setInt("hShoes", 99999);
    (*db)->plain().setText("PlayerName", "Rex");
    DeviceParts parts;
    parts.profile = std::move(db.value());
    auto d = gameDevice(std::move(parts));
    d->loadScene("Initialise");
    // Longer than an undisturbed start takes, so still being in "Initialise" means that it was
    // stopped.
    runFor(*d, 4.1);
    EXPECT_EQ(d->activeScene()->name(), "Initialise");
    EXPECT_TRUE(d->log().contains("failed its check (hShoes)"));
    auto* title = d->activeScene()->find("problemTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get<platform::Label>()->text, "Your saved game could not be read");
    auto* again = d->activeScene()->find("startAgainButton");
    ASSERT_NE(again, nullptr);
    auto* dialog = d->activeScene()->findComponent<game::DialogBox>();
    ASSERT_NE(dialog, nullptr);
    // Presses a dialog button by its place in the group, 3 for "Erase" and 4 for "Keep". It
    // returns false when there is no such child.
    auto answer = [&](int button) {
        platform::Object* b = dialog->buttonGroup->child(static_cast<std::size_t>(button));
        return b && b->get<platform::Button>()->click();
    };

    // The first press only asks, saying what will be lost; keeping the profile erases nothing.
    EXPECT_TRUE(again->get<platform::Button>()->click());
    runFor(*d, 0.1);
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->shownTitle(), "Start again?");
    EXPECT_NE(dialog->shownBody().find("coins"), std::string::npos);
    EXPECT_TRUE(answer(4));  // "Keep"
    runFor(*d, 0.5);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(d->activeScene()->name(), "Initialise");
    // Both keys must survive, the one that failed the check as well as the ordinary one.
    EXPECT_TRUE(d->plainPrefs().hasKey("hShoes"));
    EXPECT_TRUE(d->plainPrefs().hasKey("PlayerName"));

    EXPECT_TRUE(again->get<platform::Button>()->click());
    runFor(*d, 0.1);
    EXPECT_TRUE(answer(3));  // "Erase"
    runFor(*d, 0.1);
    EXPECT_EQ(d->activeScene()->name(), "Initialise");  // by way of the reset scene
    EXPECT_FALSE(d->plainPrefs().hasKey("hShoes"));
    // After the erasure the start counts as a first run: it waits its four seconds again and leads
    // to onboarding.
    runFor(*d, 4.1);
    EXPECT_EQ(d->activeScene()->name(), "StoryIntro");
    // The device owns the database in that folder, so it goes before the folder does.
    d.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace fw::scenes
