/*
 * Exercises the mission controller in a small scene built in code: offers, start, endings, random
 * missions, the daily count and the skip. Each test builds its own centre with the story at a
 * chosen mission, then either walks the avatar into a giver or calls the controller directly.
 * Results are read from the profile, the dialog box, the description line and the level
 * controller's pop-up. A mission has to be offered before BeginQuest can start it, and
 * QuestCompleted stands for reaching its objective.
 */
#include "missions/quest_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "frontend/dialog_layout.h"
#include "gamekit/game_state.h"
#include "missions/daily_restrictions.h"
#include "missions/quest_analytics.h"
#include "missions/quest_collider.h"
#include "missions/quest_parameters.h"
#include "platform/engine/device.h"
#include "platform/engine/network_view.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/ui.h"
#include "profile/device_profile.h"
#include "progression/horse_shoe_controller.h"
#include "progression/level_controller.h"
#include "world/game_controller.h"

namespace fw::game {

namespace {

using namespace std::chrono;
using platform::Object;
using platform::Scene;
using platform::Vec3;

// Ten in the morning, not midnight, so the daily count has to drop the time of day: the stored
// date reads 00:00:00. Adding 24 hours lands on the next calendar day.
const platform::WallTime kMonday = platform::WallTime(sys_days(year(2027) / January / 4) + hours(10));

constexpr const char* kMission1Offer =
    "Welcome to Zevi Zureza! Here you will learn new skills and set other dinosaurs free. Remember, when you set a "
    "Dinosaur free, you can play as them as well!\n\nStart by gathering some food. Collect 2 Ancient Coconuts.";
constexpr const char* kVetLine1 =
    "Hi there, I'm Dav Oda. I run this little vet shop and take care of the sick animals. I might need some help "
    "from you later, please drop by again sometime!";
constexpr const char* kVetLine4 =
    "You found him! Thank you so much. I will make sure he gets re-united with his owner. Can you help me find "
    "Mikki the kitten? She must be lost somewhere in the woods!";

// The givers stand 30 units apart with trigger boxes 4 wide, so the avatar can be inside only one
// at a time, and the third place is outside both.
constexpr Vec3 kMainGiverAt{0, 0, 0};
constexpr Vec3 kVetAt{30, 0, 0};
constexpr Vec3 kFarAway{200, 0, 0};

// A small mission centre: the controller with its table and counter, the two givers, the dialog box,
// the world screen with a level controller, a wallet and an avatar standing far away.
struct MissionCentre {
    std::unique_ptr<platform::Device> device;
    // Belongs to the device, as do the scene objects behind the other pointers; kept here so that
    // a test can move the calendar.
    platform::ManualWallClock* clock = nullptr;
    QuestController* controller = nullptr;
    DialogBox* dialog = nullptr;
    GameController* screen = nullptr;
    LevelController* levels = nullptr;
    HorseShoeController* wallet = nullptr;
    Object* avatar = nullptr;
    Object* findPanel = nullptr;
    Object* missionHud = nullptr;
    std::vector<platform::BoxCollider*> triggers;
    platform::TextInput* skipTo = nullptr;

    std::string description() const { return screen->description(); }
    // The coins on the level controller's pop-up, "" before it was shown.
    std::string coinsShown() const { return levels->amountLabel->text; }
    Profile profile() { return profileOf(*device); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) device->advance(platform::kFixedStepMicros);
    }
    // Moves the avatar in one jump; the two frames let the physics report the trigger it now
    // stands in.
    void walkTo(Vec3 at) {
        avatar->setPosition(at);
        frames(2);
    }
};

// Builds a giver with its trigger box and greeting sound, and notes the box in w.triggers. The
// QuestCollider is added later, because it needs the controller and the mission table, which do
// not exist yet at this point.
Object& giver(Scene& s, std::string name, Vec3 at, MissionCentre& w) {
    Object& o = s.create(std::move(name));
    o.setPosition(at);
    auto& box = o.add<platform::BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 4, 4};
    o.add<platform::AudioSource>().clip = platform::makeClip("greeting", 1.0f);
    w.triggers.push_back(&box);
    return o;
}

// What a test may vary: the mission the story stands at, and whether the scene has a wallet to pay
// into.
struct Options {
    std::int32_t currentQuest = 1;
    bool withWallet = true;
};

// Builds the centre in a fixed order: clocks and device, then the profile, then the scene, then
// one frame. The scene's builder fills w by reference, so the scene is loaded here, while w is
// still in scope, and should not be loaded again later.
MissionCentre missionCentre(Options options = {}) {
    MissionCentre w;
    platform::DeviceParts parts;
    auto clock = std::make_unique<platform::ManualWallClock>(kMonday);
    w.clock = clock.get();
    // Made before the next line moves the wall clock away, since clock is null afterwards. Both
    // start from the same time.
    parts.trustedClock = std::make_unique<platform::ManualTrustedClock>(*clock);
    parts.wallClock = std::move(clock);
    w.device = std::make_unique<platform::Device>(std::move(parts));
    // In offline play the avatar counts as the player's own without a network view, so walking
    // into a giver works in all tests that leave this on.
    w.device->state<GameState>().OfflinePlay = true;
    // Written before the scene loads, because the controller reads its current mission when it
    // starts.
    profileOf(*w.device).setInt("CurrentQuest", options.currentQuest);
    profileOf(*w.device).setInt("MaxQuests", kStoryMissionCount);

    w.device->catalog().add("Test", [&w, options](Scene& s) {
        Object& screenObject = s.create("GameController");
        screenObject.setTag("GameController");
        w.screen = &screenObject.add<GameController>();
        w.levels = &screenObject.add<LevelController>();
        Object& popup = s.create("coinPopup", &screenObject);
        w.levels->popupPanel = &popup.add<platform::PanelAnimation>();
        w.levels->amountLabel = &s.create("amount", &popup).add<platform::Label>();
        Object& line = s.create("descriptionLabel", &screenObject);
        line.add<platform::Label>();
        w.screen->descriptionLabel = line.ref();

        DialogLayout layout = buildDialogBox(s);
        w.dialog = layout.box;

        if (options.withWallet) {
            Object& wallet = s.create("Wallet");
            w.wallet = &wallet.add<HorseShoeController>();
            w.wallet->coinLabel = &s.create("coins", &wallet).add<platform::Label>();
        }

        Object& main = giver(s, "QuestCollider", kMainGiverAt, w);
        Object& vet = giver(s, "QuestColliderStacey", kVetAt, w);

        w.findPanel = &s.create("findPanel");
        // Created in order, so picture k is child k - 1 of the panel; pictureShown depends on
        // this.
        for (int k = 1; k <= 19; ++k) s.create("FindImage" + std::to_string(k), w.findPanel);
        w.missionHud = &s.create("missionHud");
        Object& skip = s.create("skipToInput");
        w.skipTo = &skip.add<platform::TextInput>();

        Object& holder = s.create("QuestController");
        // Table, counter, analytics and controller share one object, which also serves as the
        // analytics receiver and as the dialog box's way back to the controller.
        holder.setTag("QuestController");
        auto& table = holder.add<QuestParameters>();
        auto& counter = holder.add<DailyRestrictions>();
        holder.add<QuestAnalytics>();
        auto& c = holder.add<QuestController>();
        c.dialogBox = layout.box;
        c.gameController = w.screen;
        // Without a wallet the reference stays empty, which is the case one of the tests below
        // needs.
        if (w.wallet) c.wallet = w.wallet->object().ref();
        c.dailyCounter = &counter;
        c.findPanel = w.findPanel->ref();
        c.missionHud = w.missionHud->ref();
        c.analyticsReceiver = holder.ref();
        c.skipToInput = w.skipTo;
        // The controller switches these boxes off while a mission runs and on again when it ends.
        for (auto* t : w.triggers) c.giverTriggers.emplace_back(t);
        w.controller = &c;
        // Closes the circle: the controller shows the box, and the box reaches the controller
        // through this object.
        layout.box->questController = holder.ref();

        // Runs after the controller exists, so that each giver's trigger can point to it, to the
        // table and to the shared dialog box.
        for (Object* g : {&main, &vet}) {
            auto& trigger = g->add<QuestCollider>();
            trigger.missionController = &c;
            trigger.missionTable = &table;
            trigger.dialogBox = layout.box;
            trigger.triggerSound = g->get<platform::AudioSource>();
        }

        Object& avatar = s.create("Avatar");
        avatar.setTag("Player");
        // Starts outside both triggers, so that no offer appears before a test asks for one.
        avatar.setPosition(kFarAway);
        auto& body = avatar.add<platform::RigidBody>();
        // With neither gravity nor terrain the avatar stays exactly where a test puts it; the
        // scene has no ground to hold it.
        body.useGravity = false;
        body.useTerrain = false;
        avatar.add<platform::BoxCollider>();
        w.avatar = &avatar;
    });
    w.device->loadScene("Test");
    // One frame lets the components start, so the tests find the mission already read and the
    // first unlock check done.
    w.frames();
    return w;
}

void expectDialog(const DialogBox& box, std::int32_t kind, std::int32_t icon, const std::string& title,
                  const std::string& subtitle, const std::string& body) {
    EXPECT_TRUE(box.isOpen());
    EXPECT_EQ(box.shownKind(), kind);
    EXPECT_EQ(box.shownIcon(), icon);
    EXPECT_EQ(box.shownTitle(), title);
    EXPECT_EQ(box.shownSubtitle(), subtitle);
    EXPECT_EQ(box.shownBody(), body);
}

// Takes the picture's number, counted from 1. It asks for activeInHierarchy, so a picture inside a
// hidden panel does not count as shown.
bool pictureShown(const MissionCentre& w, int kind) {
    return w.findPanel->child(static_cast<std::size_t>(kind - 1))->activeInHierarchy();
}

// --- the offer -----------------------------------------------------------------------------------------

TEST(QuestController, StartReadsTheMissionAndAsksForUnlocksWithoutDialogs) {
    auto w = missionCentre({.currentQuest = 7});
    EXPECT_EQ(w.controller->currentMission, 7);
    // The start itself makes the first unlock check, so later tests expect 2 after one more and 1
    // when none was added.
    EXPECT_EQ(w.levels->checkCount, 1);
    EXPECT_FALSE(w.dialog->isOpen()) << "the check at the start congratulates on nothing";
    EXPECT_TRUE(w.device->log().contains("QuestsToday: 0"));
    EXPECT_FALSE(w.missionHud->activeSelf());
}

// One visit to a giver and the complete dialog expected from it. The icon is the number of the
// giver who speaks.
struct OfferCase {
    const char* name;
    std::int32_t currentQuest;
    Vec3 visit;
    std::int32_t kind, icon;
    const char* title;
    const char* subtitle;
    const char* body;
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class GiverOffers : public ::testing::TestWithParam<OfferCase> {};

TEST_P(GiverOffers, WalkingIntoAGiverShowsItsDialog) {
    const OfferCase& c = GetParam();
    auto w = missionCentre({.currentQuest = c.currentQuest});
    // The dialog is opened by the trigger alone; no controller method is called, so this also
    // covers the way from QuestCollider to the controller.
    w.walkTo(c.visit);
    expectDialog(*w.dialog, c.kind, c.icon, c.title, c.subtitle, c.body);
}

// Three dialog kinds appear: 1 offers a mission, 2 sends the player to the other giver, 17 says
// that the story is done. Mission 60 is the last one offered; at 61 both givers show the closing
// text, each under their own icon.
INSTANTIATE_TEST_SUITE_P(
    Missions, GiverOffers,
    ::testing::Values(
        OfferCase{"first", 1, kMainGiverAt, 1, 1, "Mission 1", "Gather Food (2x Ancient Coconut)", kMission1Offer},
        OfferCase{"last", 60, kMainGiverAt, 1, 1, "Mission 60", "Find the ancient key to the Erupting Volcano",
                  "Find the ancient key that will unlock the Erupting Volcano area."},
        OfferCase{"vetPointsToTheMainGiver", 18, kVetAt, 2, 5, "", "See Zadi for Missions", kVetLine4},
        OfferCase{"vetEarly", 1, kVetAt, 2, 5, "", "See Zadi for Missions", kVetLine1},
        OfferCase{"storyDoneMain", 61, kMainGiverAt, 17, 1, "Missions", "More missions on the way.",
                  "Well done for rescuing all the Dinosaurs!"},
        OfferCase{"storyDoneVet", 61, kVetAt, 17, 5, "Missions", "More missions on the way.",
                  "Well done for rescuing all the Dinosaurs!"}),
    [](const auto& offer) { return std::string(offer.param.name); });

TEST(QuestController, TheOfferShowsTheItemPictureOfAFindMission) {
    auto w = missionCentre();
    // The offer already loads the mission's parameters, before any start: mission 1 is of kind 1,
    // asks for 2 items and shows picture 8, matching its two coconuts.
    w.controller->QuestDialog(kMainGiver.number);
    EXPECT_TRUE(pictureShown(w, 8));
    EXPECT_FALSE(pictureShown(w, 1));
    EXPECT_EQ(w.controller->paramB, 2);
    EXPECT_EQ(w.controller->missionKind, 1);
}

TEST(QuestController, TheVetOffersWithHerLineWhenShegivesTheMission) {
    auto w = missionCentre({.currentQuest = 18});
    // Calling the controller directly makes her the one who offers mission 18. Walking up to her
    // at the same mission only points to the main giver, so that choice is made before QuestDialog
    // is reached.
    w.controller->QuestDialog(kVetGiver.number);
    expectDialog(*w.dialog, 1, 5, "Mission 18", "Find 10x Dino Eggs", kVetLine4);
}

TEST(QuestCollider, AnotherPlayersAvatarOffersNothing) {
    auto w = missionCentre();
    // Ownership is asked about only in online play, so offline play is switched off first; the
    // view then marks the avatar as belonging to someone else.
    w.device->state<GameState>().OfflinePlay = false;
    w.avatar->add<platform::NetworkView>().assign(7, 2, false);
    w.walkTo(kMainGiverAt);
    EXPECT_FALSE(w.dialog->isOpen());
    // An empty title shows that the dialog was never filled, not merely closed again.
    EXPECT_EQ(w.dialog->shownTitle(), "");
}

// --- start and endings ---------------------------------------------------------------------------------

TEST(QuestController, BeginQuestStartsTheOfferedMission) {
    auto w = missionCentre();
    w.walkTo(kMainGiverAt);
    // Starts whatever was offered last. It closes the dialog, shows the mission's title as
    // description, changes the zoom and switches off both givers, not just the one visited.
    w.controller->BeginQuest();
    w.frames();
    EXPECT_TRUE(w.controller->missionActive);
    EXPECT_FALSE(w.dialog->isOpen());
    EXPECT_TRUE(w.missionHud->activeSelf());
    EXPECT_EQ(w.description(), "Gather Food (2x Ancient Coconut)");
    EXPECT_EQ(w.screen->zoom, kMissionZoom);
    for (auto* t : w.triggers) EXPECT_FALSE(t->enabled());

    // While it runs, walking back into the giver offers nothing new.
    w.walkTo(kFarAway);
    // Makes sure the box is closed before the second visit, so that an open box afterwards could
    // only come from a new offer.
    w.dialog->DialogHide();
    w.walkTo(kMainGiverAt);
    EXPECT_FALSE(w.dialog->isOpen());
}

TEST(QuestController, AStorySuccessPaysAdvancesAndCounts) {
    auto w = missionCentre();
    w.controller->QuestDialog(kMainGiver.number);
    w.controller->BeginQuest();
    // Ends the mission without gathering anything; the payment, the story's step and the daily
    // count hang on this call and not on the items.
    w.controller->QuestCompleted();

    EXPECT_EQ(w.profile().getInt("hShoes"), kMissionReward);
    EXPECT_EQ(w.wallet->coinLabel->text, std::to_string(kMissionReward));
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 2);
    // Profile and controller must move on together: the profile survives a restart, while the
    // controller's copy decides the next offer.
    EXPECT_EQ(w.controller->currentMission, 2);
    EXPECT_EQ(w.profile().getInt("QuestsToday"), 1);
    // The unlocks are checked again; mission 2 opens nothing, so the pop-up shows the story's coins.
    EXPECT_EQ(w.levels->checkCount, 2);
    EXPECT_EQ(w.coinsShown(), "+ 20");
    EXPECT_EQ(w.description(), "Completed Mission! Earned 20 Coins!");
    EXPECT_FALSE(w.controller->missionActive);
    EXPECT_FALSE(w.missionHud->activeSelf());
    EXPECT_EQ(w.screen->zoom, kRestZoom);
    // The givers have to work again after the ending, or no further mission could be started.
    for (auto* t : w.triggers) EXPECT_TRUE(t->enabled());
    auto* analytics = dynamic_cast<platform::RecordingAnalytics*>(&w.device->analytics());
    ASSERT_NE(analytics, nullptr);
    // Compares the whole list, so a second event sent for the same success would fail the test.
    EXPECT_EQ(analytics->events, std::vector<std::string>{"level_reached"});

    // The hint to go back comes 4.5 s later.
    w.device->advanceSeconds(4.4);
    EXPECT_EQ(w.description(), "Completed Mission! Earned 20 Coins!");
    w.device->advanceSeconds(0.2);
    EXPECT_EQ(w.description(), "Go to back Mission Center for next quest.");
}

TEST(QuestController, NoHintToGoBackAfterTheFourthMission) {
    auto w = missionCentre({.currentQuest = 4});
    w.controller->QuestDialog(kMainGiver.number);
    w.controller->BeginQuest();
    w.controller->QuestCompleted();
    // Five seconds is beyond the 4.5 after which the hint appears for mission 1, so the unchanged
    // reward text means that it was never scheduled.
    w.device->advanceSeconds(5);
    EXPECT_EQ(w.description(), "Completed Mission! Earned 20 Coins!");
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 5);
}

TEST(QuestController, WithoutAWalletNoCoinsArePaidAndTheLogSaysSo) {
    auto w = missionCentre({.withWallet = false});
    w.controller->QuestDialog(kMainGiver.number);
    w.controller->BeginQuest();
    w.controller->QuestCompleted();
    // A missing wallet costs only the coins: it is logged, the balance stays at 0, and the story
    // still moves on to mission 2.
    EXPECT_TRUE(w.device->log().contains("no wallet in the scene"));
    EXPECT_EQ(w.profile().getInt("hShoes"), 0);
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 2);
}

TEST(QuestController, ARandomSuccessPaysWithoutMovingTheStory) {
    auto w = missionCentre({.currentQuest = 5});
    // Normally set by visiting a giver; the random mission takes its speaker from here, so a test
    // without a visit has to fill it in.
    w.controller->dialogCharacter = kMainGiver.number;
    w.controller->RandomQuestFindKittens();
    // A random mission runs through the same start and ending as the story. Only the flag
    // isRandomMission makes QuestCompleted leave the story, the unlocks and the daily count alone,
    // and it is cleared at the end so that the next story success counts.
    w.controller->BeginQuest();
    w.controller->QuestCompleted();
    EXPECT_EQ(w.profile().getInt("hShoes"), kMissionReward);
    EXPECT_EQ(w.coinsShown(), "+ " + std::to_string(kMissionReward));
    EXPECT_EQ(w.levels->checkCount, 1) << "a random mission leaves the unlocks alone";
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 5);
    EXPECT_EQ(w.profile().getInt("QuestsToday"), 0);
    EXPECT_FALSE(w.controller->isRandomMission);
    EXPECT_FALSE(w.controller->missionActive);
    for (auto* t : w.triggers) EXPECT_TRUE(t->enabled());
}

TEST(QuestController, ForceEndQuestAbandonsOnlyARunningMission) {
    auto w = missionCentre();
    int removed = 0;
    auto listening = w.controller->RemoveAllObjects.connect([&] { ++removed; });

    // With no mission running the call must do nothing: the description stays empty, and the
    // removal signal stays silent, since the total after the second call is still 1.
    w.controller->ForceEndQuest();
    EXPECT_EQ(w.description(), "");

    w.controller->QuestDialog(kMainGiver.number);
    w.controller->BeginQuest();
    w.controller->ForceEndQuest();
    EXPECT_EQ(w.description(), "Quest Ended");
    EXPECT_EQ(removed, 1);  // a find mission's items go
    EXPECT_FALSE(w.controller->missionActive);
    EXPECT_FALSE(w.missionHud->activeSelf());
    for (auto* t : w.triggers) EXPECT_TRUE(t->enabled());
    // Giving up neither pays nor advances, so the same mission is offered again.
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 1);
}

// --- random missions -----------------------------------------------------------------------------------

TEST(QuestController, RandomMissionsAlternateBelowMissionThirty) {
    auto w = missionCentre({.currentQuest = 10});
    w.controller->dialogCharacter = kVetGiver.number;

    // Opens its dialog after a pause of about half a second: still closed at 0.4 seconds, open at
    // 0.6.
    w.controller->RandomQuest();
    w.device->advanceSeconds(0.4);
    EXPECT_FALSE(w.dialog->isOpen());
    w.device->advanceSeconds(0.2);
    EXPECT_EQ(w.dialog->shownTitle(), "");
    EXPECT_EQ(w.dialog->shownIcon(), kVetGiver.number);
    EXPECT_TRUE(w.dialog->shownSubtitle().starts_with("Find ")) << w.dialog->shownSubtitle();
    EXPECT_TRUE(w.dialog->shownSubtitle().ends_with(" Missing Compsognathus"));
    EXPECT_EQ(w.dialog->shownBody(),
              "Complete this Random Mission to earn 20 Ruvo Divoz.\n\nCan you help search for the missing Compsognathus?");
    // The number to find is drawn from 2 to 5, which is why the subtitle is compared only by its
    // beginning and end.
    EXPECT_GE(w.controller->paramB, 2);
    EXPECT_LE(w.controller->paramB, 5);
    EXPECT_EQ(w.controller->paramA, 17);
    EXPECT_EQ(w.controller->paramC, 2);
    EXPECT_TRUE(pictureShown(w, 17));
    // RandQuest counts the random missions offered, and its parity picks the kind: at 0 came a
    // search, at 1 comes a replay.
    EXPECT_EQ(w.profile().getInt("RandQuest"), 1);

    // Skips the pause and offers at once. This time the body is the reward line alone, without the
    // paragraph about the search, which shows that a replay was chosen.
    w.controller->RandomQuestDelay();
    EXPECT_EQ(w.dialog->shownBody(), "Complete this Random Mission to earn 20 Ruvo Divoz.");
    EXPECT_EQ(w.profile().getInt("RandQuest"), 2);
}

TEST(QuestController, RandomSearchesGoFurtherAfterMissionNineteen) {
    auto w = missionCentre({.currentQuest = 20});
    w.controller->RandomQuestFindKittens();
    // The search parameter is 4 at mission 20, against 2 at mission 10 in the test above.
    EXPECT_EQ(w.controller->paramC, 4);
}

// Tries forty seeds because the pick is random, each in a new centre so that no earlier pick
// influences it. RandQuest is 0 in each, which would mean a search below mission thirty; at thirty
// a replay comes all the same.
TEST(QuestController, ReplaysNeverPickRescuesBlitzesFeedingOrTheLastTwoMissions) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        auto w = missionCentre({.currentQuest = 30});
        w.device->random().reseed(seed);
        w.controller->dialogCharacter = kMainGiver.number;
        w.controller->RandomQuestDelay();
        // During a replay currentMission holds the mission being replayed, while the story's place
        // is kept in the profile alone.
        const std::int32_t replayed = w.controller->currentMission;
        SCOPED_TRACE(replayed);
        EXPECT_GE(replayed, 1);
        // With the story at 30 the highest replay is 28, two below it.
        EXPECT_LT(replayed, 29);
        const auto kind = static_cast<QuestKind>(w.controller->missionKind);
        EXPECT_NE(kind, QuestKind::CageQuest);
        EXPECT_NE(kind, QuestKind::CoinBlitz);
        EXPECT_NE(kind, QuestKind::FeedAnimal);
        EXPECT_EQ(w.dialog->shownSubtitle(), missionDetails(replayed)[QuestSlot::title]);
        EXPECT_TRUE(w.controller->isRandomMission);
        // The profile's mission stays where the story is.
        EXPECT_EQ(w.profile().getInt("CurrentQuest"), 30);
    }
}

TEST(QuestController, WithNothingToReplayARandomMissionIsASearch) {
    for (std::int32_t story : {1, 2}) {
        auto w = missionCentre({.currentQuest = story});
        // An odd count would ask for a replay. At story 1 or 2 the highest allowed, two below, is
        // -1 or 0, so nothing qualifies and a search is offered, recognisable by paramA 17, with
        // currentMission untouched.
        w.profile().setInt("RandQuest", 1);
        w.controller->RandomQuestDelay();
        EXPECT_EQ(w.controller->paramA, 17) << story;
        EXPECT_EQ(w.controller->currentMission, story);
    }
}

// --- the day's count -----------------------------------------------------------------------------------

TEST(DailyRestrictions, TwoSuccessesOnOneDayCountTwoAndTheNextDaysOfferResets) {
    auto w = missionCentre();
    EXPECT_EQ(w.profile().getText("LastDatePassed"), "2027-01-04 00:00:00");
    // Two rounds complete missions 1 and 2 on the same day; each needs its own offer, since the
    // first success has moved the story on.
    for (int i = 0; i < 2; ++i) {
        w.controller->QuestDialog(kMainGiver.number);
        w.controller->BeginQuest();
        w.controller->QuestCompleted();
    }
    EXPECT_EQ(w.profile().getInt("QuestsToday"), 2);

    w.clock->advance(hours(24));
    // The offer on the new day resets the count but leaves the stored date. Only the next success
    // writes the new date, together with a count of 1.
    w.controller->QuestDialog(kMainGiver.number);
    EXPECT_EQ(w.profile().getInt("QuestsToday"), 0);
    EXPECT_EQ(w.profile().getText("LastDatePassed"), "2027-01-04 00:00:00");
    w.controller->BeginQuest();
    w.controller->QuestCompleted();
    EXPECT_EQ(w.profile().getInt("QuestsToday"), 1);
    EXPECT_EQ(w.profile().getText("LastDatePassed"), "2027-01-05 00:00:00");
}

// --- the developer's skip ------------------------------------------------------------------------------

TEST(QuestController, SkipToStoresTheTypedMissionAndIgnoresOtherText) {
    auto w = missionCentre();
    w.skipTo->setText("12");
    w.controller->SkipTo();
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 12);
    // One check from the start and one from the skip. The skip asks for the unlocks of the new
    // mission silently, so no dialog opens.
    EXPECT_EQ(w.levels->checkCount, 2);
    EXPECT_FALSE(w.dialog->isOpen()) << "a skip congratulates on nothing";

    // Text that is not a number must leave the stored mission as it was, so the 12 from before
    // remains.
    w.skipTo->setText("twelve");
    w.controller->SkipTo();
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 12);
}

}  // namespace
}  // namespace fw::game
