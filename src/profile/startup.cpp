/*
 * Carries the game from its first scenes to onboarding or the menu. Preloader polls two scene
 * loads and moves on when both are complete; StartUp then writes the start values and lets a
 * delayed LoadNext choose the next scene. A named player's profile must pass profileIntact()
 * first, and on failure the scene stays put and offers a fresh start. That offer runs from
 * StartAgain through the dialog to the reset scene, where ProfileReset erases the profile and
 * returns to "Initialise". The profile is the state these steps share.
 */
#include "profile/startup.h"

#include <cstdio>
#include <cstdlib>

#include "gamekit/gui_transition.h"
#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/services/ads.h"
#include "profile/device_profile.h"
#include "profile/profile_check.h"

namespace fw::game {

using platform::Label;

namespace {
constexpr const char* kNextScene = "Connect";
constexpr const char* kOnboardingScene = "StoryIntro";
constexpr const char* kResetScene = "Reset";
constexpr float kLoadNextDelay = 4.0f;

constexpr const char* kProblemTitle = "Your saved game could not be read";
constexpr const char* kProblemBody = "Part of it was changed or damaged outside the game, so it can't be trusted.";
constexpr const char* kProblemHint = "Press Start again to begin a new game on this device.";
constexpr std::int32_t kEraseIcon = 3;
constexpr const char* kEraseTitle = "Start again?";
constexpr const char* kEraseSubtitle = "Your saved game will be erased";
constexpr const char* kEraseBody =
    "Your name, coins, crystals, missions, animals, experience and friends on this device will be lost, "
    "and the game starts as new. This cannot be undone.";

// An unset reference is skipped, so a scene that lacks one of the problem labels still shows the
// others.
void setLabel(const platform::Ref<platform::Object>& o, const std::string& text) {
    if (!o) return;
    o->setActive(true);
    if (auto* label = o->getInChildren<Label>(true)) label->text = text;
}

// Pads with leading zeros: 12345 becomes "000000012345". A 32-bit number needs at most 11
// characters with its sign, so the text is 12 long and fits the buffer with its terminator.
std::string twelveDigits(std::int32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%012d", n);
    return buf;
}
}  // namespace

// --- Preloader --------------------------------------------------------------------------------------

void Preloader::describe(platform::Operations<Preloader>& ops) {
    ops.field("progressLabel", &Preloader::progressLabel);
}

void Preloader::update() {
    auto& catalog = device().catalog();
    // The label follows the second load alone and the percentage is cut, not rounded: 0.456 shows
    // as 45%, and 100% appears only once that load is complete.
    float next = catalog.loadProgress(1), after = catalog.loadProgress(2);
    if (next >= 1 && after >= 1) device().loadScene(1);
    if (progressLabel)
        if (auto* label = progressLabel->get<Label>())
            label->text = "Loading: " + std::to_string(static_cast<int>(after * 100)) + "%";
}

// --- StartUp ------------------------------------------------------------------------------------------

void StartUp::describe(platform::Operations<StartUp>& ops) {
    ops.bind("LoadNext", &StartUp::LoadNext);
    ops.bind("StartAgain", &StartUp::StartAgain);
    ops.bind("EraseAndStartAgain", &StartUp::EraseAndStartAgain);
    ops.bind("KeepProfile", &StartUp::KeepProfile);
    ops.field("dialogBox", &StartUp::dialogBox);
    ops.field("problemTitle", &StartUp::problemTitle);
    ops.field("problemBody", &StartUp::problemBody);
    ops.field("problemHint", &StartUp::problemHint);
    ops.field("startAgainButton", &StartUp::startAgainButton);
}

void writeStartUpValues(platform::Device& d) {
    Profile profile = profileOf(d);
    d.log().info("Over13 Init: " + std::to_string(profile.getInt("Over13")));
    profile.setInt("Release", 1);
    // The ID is drawn only when absent, so it stays the same across starts until the profile is
    // erased.
    if (!profile.has("ID")) {
        std::int32_t drawn = std::abs(d.random().range(0, 1000000000));
        profile.setText("ID", twelveDigits(drawn));
    }
    // Presence is tested, not value: a player who turned the music off has a stored 0, which must
    // survive the next start.
    if (!profile.has("MusicOn")) profile.setInt("MusicOn", 1);
    // Derived from "Release", so it must come after the write above; with "Release" at 1 this
    // stores 1.
    profile.setInt("DebugHide", profile.getInt("Release") != 0 ? 1 : 0);
    profile.setInt("MaxQuests", 60);
    d.log().info(std::string("Rewarded adverts supported on ") +
                 std::string(platform::platformKindName(d.application().platform())) +
                 (d.ads().supported() ? ": yes" : ": no"));
}

void writePlayValues(platform::Device& device) {
    writeStartUpValues(device);
    Profile profile = profileOf(device);
    // A stored 0, such as "OnlineMode" switched off, counts as present and is kept.
    for (auto [key, first] : {std::pair{"HorseBreed", 1}, {"CurrentQuest", 1}, {"CurrentLevel", 0}, {"OnlineMode", 1}})
        if (!profile.has(key)) profile.setInt(key, first);
}

void StartUp::start() {
    // LoadNext is scheduled first: nothing the steps do can delay it.
    invoke("LoadNext", kLoadNextDelay);
    writeStartUpValues(device());
}

void StartUp::LoadNext() {
    platform::Device& d = device();
    Profile profile = profileOf(d);
    // The name decides first: a profile without one goes to onboarding and does not reach the
    // check below.
    if (!profile.has("PlayerName")) {
        d.loadScene(kOnboardingScene);
        return;
    }
    // LoadNext is not scheduled again here, so after a failed check the way on is the start-again
    // button.
    if (!profileIntact()) return;
    d.log().info("Over13 Init just before load: " + std::to_string(profile.getInt("Over13")));
    d.loadScene(kNextScene);
}

bool StartUp::profileIntact() {
    platform::Device& d = device();
    platform::ProfileDatabase* database = d.profileDatabase();
    if (!database) return true;  // a profile kept in memory cannot be changed behind the game
    // Three outcomes: an empty list means intact, a filled list names the keys that failed, and an
    // error means the check itself could not finish. The last two both stop the start.
    auto failing = checkProfile(*database);
    if (failing && failing->empty()) return true;
    // The log text is either the error or the failing keys joined by commas, for example "ID,
    // MusicOn".
    std::string what = failing ? "" : failing.error();
    if (failing)
        for (const auto& key : *failing) what += (what.empty() ? "" : ", ") + key;
    d.log().error("The profile failed its check (" + what + "); start-up stops here.");
    setLabel(problemTitle, kProblemTitle);
    setLabel(problemBody, kProblemBody);
    setLabel(problemHint, kProblemHint);
    if (startAgainButton) startAgainButton->setActive(true);
    return false;
}

void StartUp::StartAgain() {
    if (!dialogBox) {
        device().log().warning("StartUp: no dialog box to ask before erasing the profile; nothing erased.");
        return;
    }
    // This only asks. The answer arrives later as a call to EraseAndStartAgain or KeepProfile.
    dialogBox->show(DialogKind::Buttons3_4, kEraseIcon, kEraseTitle, kEraseSubtitle, kEraseBody);
}

// Erases nothing itself; the reset scene's ProfileReset does that when it starts.
void StartUp::EraseAndStartAgain() {
    if (dialogBox) dialogBox->DialogHide();
    device().loadScene(kResetScene);
}

// The problem labels and the start-again button stay visible, so the player can still change their
// mind.
void StartUp::KeepProfile() {
    if (dialogBox) dialogBox->DialogHide();
}

// --- Splash -------------------------------------------------------------------------------------------

void Splash::describe(platform::Operations<Splash>& ops) {
    ops.bind("MoveSplash", &Splash::MoveSplash);
    ops.bind("MoveSplash2", &Splash::MoveSplash2);
    ops.field("transition", &Splash::transition);
}

void Splash::start() {
    if (GUITransition* panels = splashPanels()) panels->In<3>();
}

void Splash::MoveSplash() {
    if (GUITransition* panels = splashPanels()) {
        panels->Out<1>();
        panels->Out<2>();
    }
    // Group 3 comes in 1.5 s after groups 1 and 2 are sent out. MoveSplash2 looks the panels up
    // again, so scheduling it without a controller does no harm.
    invoke("MoveSplash2", 1.5f);
}

void Splash::MoveSplash2() {
    if (GUITransition* panels = splashPanels()) panels->In<3>();
}

// Null when the reference is unset or its object has no GUITransition; callers test for both at
// once.
GUITransition* Splash::splashPanels() const { return transition ? transition->get<GUITransition>() : nullptr; }

// --- ProfileReset -------------------------------------------------------------------------------------

void ProfileReset::start() {
    platform::Device& d = device();
    // Both halves go in one transaction: a game killed half way must not keep coins without a name.
    if (platform::ProfileDatabase* database = d.profileDatabase()) {
        // A failed erase is logged and the game still returns to "Initialise", where a named
        // profile is checked again.
        if (auto erased = database->erase(); !erased)
            d.log().error("The profile could not be erased: " + erased.error());
    } else {
        d.plainPrefs().deleteAll();
        d.encryptedPrefs().deleteAll();
    }
    // After a successful erase "PlayerName" is absent, so StartUp writes first-run values and
    // LoadNext leads to onboarding.
    d.loadScene("Initialise");
}

}  // namespace fw::game
