// The story's unlocks on a small scene of their own: the level controller with its three barriers,
// a dialog box, the two pop-up panels and the land sign.

#include <gtest/gtest.h>

#include "support/device_frames.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/dialog_layout.h"
#include "gamekit/dialog_box.h"
#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "profile/device_profile.h"
#include "profile/profile_keys.h"
#include "progression/level_controller.h"

namespace fw::game {
namespace {

using platform::Object;
using platform::Ref;
using platform::Scene;

using platform::testing::frames;
using platform::testing::waitSeconds;

// The panel starts out, so a later panelIn() that returns true shows that the controller slid it
// in.
platform::PanelAnimation& panelOn(Scene& scene, const std::string& name) {
    auto& panel = scene.create(name, nullptr).add<platform::PanelAnimation>();
    panel.setOut();
    return panel;
}

// A source needs a clip before isPlaying() can tell anything. One second is long enough for the
// tests to ask right after the sound starts.
Ref<platform::AudioSource> soundOn(Scene& scene, const std::string& name) {
    auto& source = scene.create(name, nullptr).add<platform::AudioSource>();
    source.clip = platform::makeClip(name, 1.0f);
    return Ref<platform::AudioSource>(&source);
}

void buildLevels(Scene& scene) {
    DialogLayout dialog = buildDialogBox(scene);
    // A barrier here is a gate with one wall as its child. The lambda hands back a reference to
    // the gate, which is what the controller switches off.
    auto barrier = [&](const std::string& name) {
        Object& gate = scene.create(name, nullptr);
        scene.create(name + "Wall", &gate);
        return gate.ref();
    };
    // The land's name is held by the label under the sign, not by the sign itself. The sign tests
    // find that label as "Caption" and write the land's name into it.
    Object& sign = scene.create("areaSign", nullptr);
    scene.create("Caption", &sign).add<platform::Label>();
    auto& music = *soundOn(scene, "music");

    Object& holder = scene.create("levels", nullptr);
    // The controller is built apart from the scene, given its references, and attached last. It
    // reads the stored unlocks as the world wakes, so the barriers must already be set when it
    // joins its object.
    auto levels = std::make_unique<LevelController>();
    levels->arcticBarrier = barrier("arcticBarrier");
    levels->rockyBarrier = barrier("rockyBarrier");
    // The volcano's second barrier hangs under its first, as on the island.
    levels->volcanoBarrier = barrier("volcanoBarrier");
    // As a child, this barrier leaves the active hierarchy together with volcanoBarrier, without a
    // reference of its own in the controller.
    scene.create("volcanoBarrier2", levels->volcanoBarrier.get());
    levels->dialogBox = Ref<DialogBox>(dialog.box);
    levels->clickSound = soundOn(scene, "clickSound");
    levels->areaSign = sign.ref();
    levels->popupPanel = &panelOn(scene, "popupPanel");
    levels->popupPanel2 = &panelOn(scene, "popupPanel2");
    levels->amountLabel = &scene.create("amountLabel", nullptr).add<platform::Label>();
    levels->coinSound = soundOn(scene, "coinSound");
    levels->successSound = soundOn(scene, "successSound");
    levels->music = &music;
    holder.attach(std::move(levels));
}

// A fresh device with its own profile for one test, so missions and unlocks stored by one case
// can't reach the next. The scene is registered as "Main1" and loaded once the profile is ready.
struct World {
    std::unique_ptr<platform::Device> device = std::make_unique<platform::Device>(platform::DeviceParts{});

    explicit World(std::int32_t currentQuest, const std::vector<std::string>& storedKeys = {}) {
        Profile p = profile();
        p.setInt("CurrentQuest", currentQuest);
        // The keys are stored before loadScene because the controller opens lands bought earlier
        // already when it wakes. Stored after the load, they would not be seen until a later
        // check.
        for (const auto& key : storedKeys) p.setInt(key, 1);
        device->catalog().add("Main1", buildLevels);
        device->loadScene("Main1");
        frames(*device);
    }

    Profile profile() { return profileOf(*device); }
    Scene& scene() { return *device->activeScene(); }
    // The lookup includes inactive objects because an opened land's barrier is switched off, and
    // the tests still have to ask about it. The name must exist, since the result is dereferenced.
    Object& object(std::string_view name) { return *scene().findIncludingInactive(name); }
    LevelController& levels() { return *scene().findComponent<LevelController>(); }
    DialogBox& dialog() { return *scene().findComponent<DialogBox>(); }
    // Asking about the hierarchy rather than the object's own switch makes volcanoBarrier2 count
    // as down when its parent is lowered.
    bool barrierUp(std::string_view name) { return object(name).activeInHierarchy(); }
    bool panelIn(std::string_view name) { return object(name).get<platform::PanelAnimation>()->isIn(); }
    // A story mission completed: "CurrentQuest" goes up, then the controller checks with dialogs.
    void completeMission() {
        // The number has to rise before the check, because UnlockIfNeeded compares the stored
        // "CurrentQuest" with the thresholds. With 5 stored, this writes 6 and the check then
        // finds the first threshold. The argument true permits the dialog or the pop-up.
        Profile p = profile();
        p.setInt("CurrentQuest", p.getInt("CurrentQuest") + 1);
        levels().UnlockIfNeeded(true);
        frames(*device);
    }
};

// --- the schedule --------------------------------------------------------------------------------------

// What the story opens, in order: eight breeds and three lands.
struct Opened {
    // Breeds are listed in the order they open, but the schedule test just searches the list, so
    // the order doesn't affect its result.
    std::vector<BreedId> breeds;
    bool arctic, rocky, volcano;
};
// Builds the expected state from the first steps of the schedule. With steps = 4 it yields breeds
// 8, 24 and 12 and an open Arctic Land, while the other two lands stay closed.
Opened openedBySteps(int steps) {
    // The schedule's order: breed 8, 24, 12, the Arctic Land, 6, 7, the Rocky Land, 13, 3, 10, the volcano.
    constexpr int kOrder[] = {8, 24, 12, -1, 6, 7, -2, 13, 3, 10, -3};
    // Zero steps leaves this untouched, which is the expected state before the first threshold.
    Opened o{{}, false, false, false};
    for (int i = 0; i < steps; ++i) {
        // Negative entries stand for the lands, which keeps them in one list with the breeds: -1
        // Arctic, -2 Rocky, -3 volcano. Steps may not exceed the eleven entries of kOrder.
        if (kOrder[i] == -1) o.arctic = true;
        else if (kOrder[i] == -2) o.rocky = true;
        else if (kOrder[i] == -3) o.volcano = true;
        else o.breeds.push_back(kOrder[i]);
    }
    return o;
}

struct ScheduleCase {
    std::int32_t quest;
    int steps;  // how many steps of the schedule are open at this mission number
};

class UnlockSchedule : public ::testing::TestWithParam<ScheduleCase> {};

// Each case jumps straight to its mission number in a new world, so a single check has to catch up
// on the steps passed. At mission 40 that means seven steps at once: five breeds and two lands.
TEST_P(UnlockSchedule, OpensEveryStepReachedAndNothingBeyond) {
    const ScheduleCase c = GetParam();
    World world(c.quest);
    world.levels().UnlockIfNeeded(false);
    const Opened opened = openedBySteps(c.steps);
    // The whole range of breeds is checked, not just the expected ones, so a breed unlocked too
    // early or by mistake fails as well.
    for (BreedId breed = 1; breed <= kLastBreed; ++breed) {
        const bool expected = std::find(opened.breeds.begin(), opened.breeds.end(), breed) != opened.breeds.end();
        EXPECT_EQ(world.profile().getInt(breedUnlockKey(breed)), expected ? 1 : 0) << "breed " << breed;
    }
    EXPECT_EQ(world.barrierUp("arcticBarrier"), !opened.arctic);
    // barrierUp is the opposite of open, hence the negation: a land that the schedule has opened
    // must have its barrier down.
    EXPECT_EQ(world.barrierUp("rockyBarrier"), !opened.rocky);
    EXPECT_EQ(world.barrierUp("volcanoBarrier"), !opened.volcano);
    EXPECT_EQ(world.barrierUp("volcanoBarrier2"), !opened.volcano);
    // A check without dialogs never congratulates.
    EXPECT_FALSE(world.dialog().isOpen());
}

// The step count rises at missions 6, 12, 18, 21, 30, 38, 40, 51, 54, 59 and 61. The cases around
// each number catch a threshold moved by one: 5, 6 and 7 expect 0, 1 and 1 steps. The numbers
// after 61 stay at 11 steps.
INSTANTIATE_TEST_SUITE_P(
    EachThresholdAndItsNeighbours, UnlockSchedule,
    ::testing::Values(ScheduleCase{1, 0}, ScheduleCase{5, 0}, ScheduleCase{6, 1}, ScheduleCase{7, 1},
                      ScheduleCase{11, 1}, ScheduleCase{12, 2}, ScheduleCase{13, 2}, ScheduleCase{17, 2},
                      ScheduleCase{18, 3}, ScheduleCase{19, 3}, ScheduleCase{20, 3}, ScheduleCase{21, 4},
                      ScheduleCase{22, 4}, ScheduleCase{29, 4}, ScheduleCase{30, 5}, ScheduleCase{31, 5},
                      ScheduleCase{37, 5}, ScheduleCase{38, 6}, ScheduleCase{39, 6}, ScheduleCase{40, 7},
                      ScheduleCase{41, 7}, ScheduleCase{50, 7}, ScheduleCase{51, 8}, ScheduleCase{52, 8},
                      ScheduleCase{53, 8}, ScheduleCase{54, 9}, ScheduleCase{55, 9}, ScheduleCase{58, 9},
                      ScheduleCase{59, 10}, ScheduleCase{60, 10}, ScheduleCase{61, 11}, ScheduleCase{62, 11},
                      ScheduleCase{149, 11}, ScheduleCase{150, 11}, ScheduleCase{151, 11}),
    [](const auto& param) { return "Mission" + std::to_string(param.param.quest); });

struct CongratulationCase {
    std::int32_t reached;  // "CurrentQuest" after the mission
    const char* body;
};

class Congratulation : public ::testing::TestWithParam<CongratulationCase> {};

// The world starts one mission below the threshold and makes a silent check first, so the later
// dialog can come from this mission alone. For reached = 6 it starts at 5, where nothing is open
// yet.
TEST_P(Congratulation, ExactlyAtAThresholdTheDialogSaysWhatOpened) {
    const CongratulationCase c = GetParam();
    World world(c.reached - 1);
    world.levels().UnlockIfNeeded(false);
    world.completeMission();
    // An assertion that stops the test, since the shown title and body mean nothing without an
    // open dialog.
    ASSERT_TRUE(world.dialog().isOpen());
    EXPECT_EQ(world.dialog().shownKind(), 2);
    EXPECT_EQ(world.dialog().shownIcon(), 3);
    EXPECT_EQ(world.dialog().shownTitle(), "Well done!");
    EXPECT_EQ(world.dialog().shownSubtitle(), "Unlocked!");
    EXPECT_EQ(world.dialog().shownBody(), c.body);
    // The congratulation replaces the coin pop-up.
    EXPECT_EQ(world.levels().checkCount, 1);
    // An ordinary mission has its first panel in after the same 0.1 s, as the pop-up test below
    // shows, so this wait is long enough to notice a pop-up that should not be there.
    waitSeconds(*world.device, 0.1f);
    EXPECT_FALSE(world.panelIn("popupPanel"));
}

// The bodies are compared as whole strings, including the empty line before the second sentence.
// Missions 18 and 51 expect the same text, as do 30 and 38. The three land messages carry no hint
// about the Main Menu.
INSTANTIATE_TEST_SUITE_P(
    EveryThreshold, Congratulation,
    ::testing::Values(
        CongratulationCase{6, "Congratulations! You can now play as a Parasaur.\n\nYou can change your Dino any time "
                              "from the Main Menu!"},
        CongratulationCase{12, "You can now play as a Grey Dilo!\n\nYou can change your Dino any time from the Main Menu!"},
        CongratulationCase{18, "You can now play as a Triceratops!\n\nYou can change your Dino any time from the Main "
                               "Menu!"},
        CongratulationCase{21, "You can now enter the Arctic Land"},
        CongratulationCase{30, "You can now play as a Iguanadon!\n\nYou can change your Dino any time from the Main "
                               "Menu!"},
        CongratulationCase{38, "You can now play as a Iguanadon!\n\nYou can change your Dino any time from the Main "
                               "Menu!"},
        CongratulationCase{40, "You can now enter the Rocky Lands"},
        CongratulationCase{51, "You can now play as a Triceratops!\n\nYou can change your Dino any time from the Main "
                               "Menu!"},
        CongratulationCase{54, "You can now play as an Anky!\n\nYou can change your Dino any time from the Main Menu!"},
        CongratulationCase{59, "You can now play as an Allosaur!\n\nYou can change your Dino any time from the Main "
                               "Menu!"},
        CongratulationCase{61, "You can now enter the Erupting Volcano"}),
    [](const auto& param) { return "Mission" + std::to_string(param.param.reached); });

TEST(LevelController, AStoredCrystalUnlockOpensItsLandAtTheFirstCheckWhateverTheStory) {
    // The stored key "SnowLandsUnlocked" opens the volcano. The mission number is 1, far below the
    // volcano's threshold of 61, so the open barrier can't come from the story.
    World world(1, {"SnowLandsUnlocked"});
    // Already as the world wakes, before any check.
    EXPECT_FALSE(world.barrierUp("volcanoBarrier"));
    EXPECT_FALSE(world.barrierUp("volcanoBarrier2"));
    // The two other lands must stay closed, which shows that one key opens one land.
    EXPECT_TRUE(world.barrierUp("arcticBarrier"));
    EXPECT_TRUE(world.barrierUp("rockyBarrier"));
    world.levels().UnlockIfNeeded(false);
    EXPECT_FALSE(world.barrierUp("volcanoBarrier"));
    // Breed 8 is the first step of the schedule. It stays locked here, so buying a land doesn't
    // advance the story's own unlocks.
    EXPECT_EQ(world.profile().getInt("Breed8Unlock"), 0);

    // A second world with its own profile tries the other two keys together: "ShadowCreekUnlocked"
    // goes with the Arctic barrier and "DryLandsUnlocked" with the Rocky one.
    World both(1, {"ShadowCreekUnlocked", "DryLandsUnlocked"});
    EXPECT_FALSE(both.barrierUp("arcticBarrier"));
    EXPECT_FALSE(both.barrierUp("rockyBarrier"));
    EXPECT_TRUE(both.barrierUp("volcanoBarrier"));
}

TEST(LevelController, TheWorldAllowsRunningKickingAndRearingFromItsStart) {
    World world(1);
    // No check has run yet, so these values must have been written while the world was starting.
    // The profile is asked first without regard to the half that stores them.
    EXPECT_EQ(world.profile().getInt("CanGallop"), 1);
    EXPECT_EQ(world.profile().getInt("CanKick"), 1);
    EXPECT_EQ(world.profile().getInt("CanRear"), 1);
    // Kick and rear live in the encrypted half, running in the plain one.
    EXPECT_TRUE(world.profile().encrypted().hasKey("CanKick"));
    EXPECT_TRUE(world.profile().encrypted().hasKey("CanRear"));
    EXPECT_TRUE(world.profile().plain().hasKey("CanGallop"));
}

// --- the coin pop-up -------------------------------------------------------------------------------------

TEST(LevelController, AStoryMissionBetweenThresholdsShowsThePlusTwentyPopUpWithItsTimings) {
    // Mission 6 is itself a threshold and already reached, and the next one is 12. Going from 6 to
    // 7 therefore opens nothing, and the coin pop-up is shown instead of the dialog.
    World world(6);
    world.levels().UnlockIfNeeded(false);  // the world's first check: nothing shown
    waitSeconds(*world.device, 0.1f);
    EXPECT_FALSE(world.panelIn("popupPanel"));

    world.completeMission();  // 6 -> 7
    EXPECT_FALSE(world.dialog().isOpen());
    // The text and the sound are there straight after the mission, before the first panel has been
    // waited for.
    EXPECT_EQ(world.object("amountLabel").get<platform::Label>()->text, "+ 20");
    EXPECT_TRUE(world.object("coinSound").get<platform::AudioSource>()->isPlaying());
    // The waits add up from the completed mission: 0.1, 0.3, 1.3 and 1.6 s. Each point lies
    // between two movements, so the order is fixed too: first panel in, second in, second out,
    // first out.
    waitSeconds(*world.device, 0.1f);
    EXPECT_TRUE(world.panelIn("popupPanel"));
    EXPECT_FALSE(world.panelIn("popupPanel2"));
    waitSeconds(*world.device, 0.2f);  // 0.3 s
    EXPECT_TRUE(world.panelIn("popupPanel2"));
    waitSeconds(*world.device, 1.0f);  // 1.3 s: the second panel has gone, the first stays
    EXPECT_FALSE(world.panelIn("popupPanel2"));
    EXPECT_TRUE(world.panelIn("popupPanel"));
    waitSeconds(*world.device, 0.3f);  // 1.6 s
    EXPECT_FALSE(world.panelIn("popupPanel"));
}

TEST(LevelController, OnceTheStoryIsDoneNoCheckShowsThePopUp) {
    // Mission 61 is the last threshold, so the step to 62 has no unlock to announce, and past the
    // story's end the coin pop-up must stay away as well.
    World world(61);
    world.levels().UnlockIfNeeded(false);
    world.completeMission();  // 62
    // A further check without dialogs must not bring the pop-up either.
    world.levels().UnlockIfNeeded(false);
    waitSeconds(*world.device, 0.1f);
    EXPECT_FALSE(world.panelIn("popupPanel"));
    EXPECT_FALSE(world.dialog().isOpen());
}

TEST(LevelController, TheCongratulationLowersTheMusicForTheJingle) {
    // Going from 5 to 6 crosses the first threshold, which is what brings the congratulation and
    // its jingle.
    World world(5);
    world.levels().UnlockIfNeeded(false);
    world.completeMission();
    auto* music = world.object("music").get<platform::AudioSource>();
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    EXPECT_TRUE(world.object("successSound").get<platform::AudioSource>()->isPlaying());
    // The music is back at full volume within 3.6 s. The check at half volume above comes first,
    // since otherwise a volume that had not changed at all would pass here.
    waitSeconds(*world.device, 3.6f);
    EXPECT_FLOAT_EQ(music->volume, 1.0f);
}

TEST(LevelController, WithoutCagesInTheSceneTheCheckSaysSo) {
    // buildLevels creates no cages, so this scene is the case under test without more preparation.
    // The message has up to 0.6 s to reach the log.
    World world(3);
    world.levels().UnlockIfNeeded(false);
    waitSeconds(*world.device, 0.6f);
    EXPECT_TRUE(world.device->log().contains("no CageController"));
}

// --- the signs of the closed lands -------------------------------------------------------------------

struct SignCase {
    // The caption to put on the sign, followed by what the dialog must show after a tap.
    const char* sign;
    std::int32_t kind;
    std::int32_t icon;
    const char* price;  // "" when nothing is offered
    const char* offer;
};

class LandSign : public ::testing::TestWithParam<SignCase> {};

TEST_P(LandSign, TappingOffersTheLandForCrystalsOrSaysToLevelUp) {
    const SignCase c = GetParam();
    World world(1);
    // The caption is changed after the world has started, so the tap must read the label at that
    // moment and not a name kept from the start.
    world.object("Caption").get<platform::Label>()->text = c.sign;
    world.levels().LockedAreaClicked();
    EXPECT_TRUE(world.object("clickSound").get<platform::AudioSource>()->isPlaying());
    EXPECT_EQ(world.dialog().shownKind(), c.kind);
    EXPECT_EQ(world.dialog().shownIcon(), c.icon);
    EXPECT_EQ(world.dialog().shownTitle(), "Locked");
    EXPECT_EQ(world.dialog().shownSubtitle(), "Level Up Needed");
    // Kind 2 is the plain message and offers nothing, so the test ends before the unlock row. Kind
    // 15 goes on to the price and the offer.
    if (c.kind == 2) {
        EXPECT_EQ(world.dialog().shownBody(), "You must level up before entering this area!");
        return;
    }
    // The row carries the offer in its own objects: the label under child 1 holds the price as
    // text, and the name of child 2 is the identifier of what is sold.
    Object* row = world.dialog().buttonGroup->child(kCrystalUnlockRow);
    EXPECT_EQ(row->child(1)->getInChildren<platform::Label>(true)->text, c.price);
    EXPECT_EQ(row->child(2)->name(), c.offer);
}

// The caption must match exactly. "Erupting\nVolcano" with its line break is offered for 800,
// while the same words with a space count as an unknown name and get the level-up message, as does
// an empty caption.
INSTANTIATE_TEST_SUITE_P(ThreeLandsAndAnyOtherName, LandSign,
                         ::testing::Values(SignCase{"Arctic Land", 15, 4, "100", "arctic"},
                                           SignCase{"Rocky Land", 15, 4, "400", "rock"},
                                           SignCase{"Erupting\nVolcano", 15, 4, "800", "volcano"},
                                           SignCase{"Erupting Volcano", 2, 2, "", ""},
                                           SignCase{"", 2, 2, "", ""}),
                         [](const auto& test) {
                             // The sign's words; a sign on two lines is the land's own.
                             std::string name;
                             // A GoogleTest case name may not contain spaces or line breaks, so
                             // other characters are dropped. The cast matters because std::isalnum
                             // is undefined for negative char values.
                             for (const char* c = test.param.sign; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             // Both volcano captions shrink to "EruptingVolcano", and duplicate
                             // names are rejected. The suffix makes the first one
                             // "EruptingVolcanoOnTwoLines".
                             if (std::string_view(test.param.sign).find('\n') != std::string_view::npos)
                                 name += "OnTwoLines";
                             // GoogleTest accepts no empty name either, and the empty caption
                             // would give one.
                             return name.empty() ? std::string("Unnamed") : name;
                         });

}  // namespace
}  // namespace fw::game
