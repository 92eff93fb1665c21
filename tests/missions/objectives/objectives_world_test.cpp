// The objectives played in the real "Main1", offline: the items, chasers, trail, coin blitz, touch
// course and feeding missions of the story, set up by the objectives and counted from the world.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gamekit/game_state.h"
#include "missions/objective_scripts.h"
#include "missions/quest_controller.h"
#include "missions/quest_objectives.h"
#include "platform/engine/device.h"
#include "platform/engine/network_view.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/ui.h"
#include "profile/device_profile.h"
#include "scenes/game.h"
#include "scenes/mission_setup.h"
#include "scenes/objectives_setup.h"
#include "support/offline_world.h"
#include "world/game_controller.h"
#include "world/movement_modes.h"

namespace fw::scenes {
namespace {

using game::QuestController;
using platform::Device;
using platform::Object;
using platform::Vec3;

// Names of the set-up operations, indexed by the controller's missionKind, so their order must
// follow the numbering of the kinds: kind 1, a find mission, picks FindObjects. beginMission
// indexes this table directly, so a kind above 7 needs its entry here first.
constexpr const char* kSetUps[] = {"",           "FindObjects", "ChaseObjects", "ObstacleCourse", "TouchObjectiveCourse",
                                   "CageQuest", "CoinBlitz",   "FeedAnimal"};

// One loaded world and shortcuts to drive it. The device is owned; controller and avatar are plain
// pointers into its active scene, so they are valid only while the device lives and that scene
// stays loaded.
struct World {
    std::unique_ptr<Device> device;
    QuestController* controller = nullptr;
    Object* avatar = nullptr;

    platform::Scene& scene() const { return *device->activeScene(); }
    // Time moves only through this call, one fixed physics step per frame, so a test never waits
    // on the real clock.
    void frames(int n = 1) const {
        for (int i = 0; i < n; ++i) device->advance(platform::kFixedStepMicros);
    }
    // Converts seconds to whole frames, cutting off the fraction and adding one so that the wait
    // does not end short. With a step of 20 ms, one second would become 50 + 1 = 51 frames.
    void seconds(float s) const { frames(static_cast<int>(s / (static_cast<float>(platform::kFixedStepMicros) / 1e6f)) + 1); }
    std::string description() const { return controller->gameController->description(); }
    game::Profile profile() const { return game::profileOf(*device); }
    // Places the avatar directly instead of moving it along a path, so nothing between the two
    // points is touched. The velocity is cleared so that speed gathered earlier does not carry it
    // off the spot, and two frames then run for the physics to notice the contact.
    void walkTo(Vec3 at) const {
        avatar->setPosition(at);
        if (auto* body = avatar->get<platform::RigidBody>()) body->setVelocity({});
        frames(2);
    }
    // The shift is relative to the present position and large enough to leave a trigger, so that a
    // later walkTo to the same place counts as entering it again.
    void away() const { walkTo(avatar->position() + Vec3{500, 0, 500}); }
    template <typename T>
    std::vector<T*> all() const {
        return scene().findAllComponents<T>();
    }
    // For tests that call onTriggerEnter themselves. It dereferences the search result, so the
    // avatar must have a collider.
    platform::Collider& avatarCollider() const { return *avatar->getInChildren<platform::Collider>(); }

    // The giver's offer and the start button, as the player does them.
    void beginMission() const {
        // The dialog comes first because it loads the mission into the controller; missionKind,
        // read on the next line, depends on it.
        controller->QuestDialog(game::kMainGiver.number);
        const std::string setUp = kSetUps[controller->missionKind];
        const std::string missing = "QuestController has no operation " + setUp;
        // The log keeps what was written earlier, so the count is compared before and after
        // BeginQuest. Only a rise shows that this start did not find the operation, and only then
        // is the set-up sent by hand, which keeps it from running twice.
        const std::size_t before = device->log().count(missing);
        controller->BeginQuest();
        // Until BeginQuest hands its set-up to every component of its object, the start does it here.
        if (device->log().count(missing) > before) controller->object().sendMessage(setUp);
        frames(1);
    }
};

// Loads the world with the story standing at the given mission and its upper limit set to the
// story's full length. The controller is found by type and the avatar by its tag; either search
// may come back null, which the first test checks.
World offlineWorld(std::int32_t mission) {
    World w;
    w.device = testing::offlineWorld(mission, [](game::Profile& profile) {
        profile.setInt("MaxQuests", game::kStoryMissionCount);
    });
    platform::Scene& scene = *w.device->activeScene();
    w.controller = scene.findComponent<QuestController>();
    w.avatar = scene.findWithTag("Player");
    return w;
}

TEST(ObjectivesWorld, MissionOnePlacesTwoCoconutsInAreaZeroAndCompletesOnTheSecond) {
    World w = offlineWorld(1);
    ASSERT_NE(w.controller, nullptr);
    ASSERT_NE(w.avatar, nullptr);
    w.beginMission();

    auto items = w.all<game::FindObjectCollision>();
    ASSERT_EQ(items.size(), 2u);
    // Two different places of search area 0.
    Object* area = w.scene().findIncludingInactive("SearchArea0");
    ASSERT_NE(area, nullptr);
    // Collects the index of each place that holds an item. Two items on the same place would
    // insert the same index and leave a size of 1, so a size of 2 proves that the places differ.
    std::set<std::size_t> used;
    for (auto* item : items)
        for (std::size_t i = 0; i < area->childCount(); ++i)
            if (platform::distance(area->child(i)->position(), item->object().position()) < 0.01f) used.insert(i);
    EXPECT_EQ(used.size(), 2u);
    EXPECT_TRUE(w.scene().findIncludingInactive("FindImage8")->activeInHierarchy());

    // Copied before the first touch, because collecting removes items from the world.
    const Vec3 second = items[1]->object().position();
    w.walkTo(items[0]->object().position());
    EXPECT_EQ(w.description(), "Found 1/2 objects");
    EXPECT_EQ(w.all<game::FindObjectCollision>().size(), 1u);
    // One item of two must leave the story alone; the profile moves on only with the second.
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 1);

    w.away();
    w.walkTo(second);
    EXPECT_TRUE(w.device->log().contains("won quest"));
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 2);
    EXPECT_FALSE(w.controller->missionActive);
    // The count has to return to zero on success, or the next find mission would start with items
    // already found.
    EXPECT_EQ(w.controller->foundCount, 0);
    EXPECT_TRUE(w.all<game::FindObjectCollision>().empty());
}

// The goal the controller publishes for screens that point the way: the giver between missions,
// the nearest item with the mission's count, the first checkpoint still to pass.
TEST(ObjectivesWorld, TheGoalIsTheGiverThenTheNearestItemThenTheNextCheckpoint) {
    World w = offlineWorld(1);
    // With no mission running, the goal is the main giver's collider and carries no count.
    ASSERT_TRUE(w.controller->hasGoal);
    EXPECT_LT(platform::distance(w.controller->goalPosition, w.scene().find("QuestCollider")->position()), 0.01f);
    EXPECT_EQ(w.controller->goalCount, "");

    w.beginMission();
    auto items = w.all<game::FindObjectCollision>();
    ASSERT_EQ(items.size(), 2u);
    Object* nearer = &items[0]->object();
    Object* farther = &items[1]->object();
    // Which item lies nearer depends on where the set-up placed them, so the pair is sorted by
    // distance here. This has to happen while the avatar still stands where the mission began, as
    // the goal was chosen from there.
    if (platform::distance(w.avatar->position(), farther->position()) < platform::distance(w.avatar->position(), nearer->position()))
        std::swap(nearer, farther);
    const Vec3 secondPlace = farther->position();
    EXPECT_LT(platform::distance(w.controller->goalPosition, nearer->position()), 0.01f);
    EXPECT_EQ(w.controller->goalCount, "0/2");
    w.walkTo(nearer->position());
    w.frames(1);
    EXPECT_LT(platform::distance(w.controller->goalPosition, secondPlace), 0.01f);
    EXPECT_EQ(w.controller->goalCount, "1/2");
    w.walkTo(secondPlace);
    w.frames(1);
    EXPECT_LT(platform::distance(w.controller->goalPosition, w.scene().find("QuestCollider")->position()), 0.01f);

    // A second world, because the checkpoints belong to mission 2. The children of the course are
    // its checkpoints in running order: passing child 0 moves the goal to child 1 and the count to
    // 1 of courseLength.
    World trail = offlineWorld(2);
    trail.beginMission();
    Object* course = trail.controller->currentCourse.get();
    ASSERT_NE(course, nullptr);
    EXPECT_LT(platform::distance(trail.controller->goalPosition, course->child(0)->position()), 0.01f);
    trail.walkTo(course->child(0)->position());
    trail.frames(1);
    EXPECT_LT(platform::distance(trail.controller->goalPosition, course->child(1)->position()), 0.01f);
    EXPECT_EQ(trail.controller->goalCount, "1/" + std::to_string(trail.controller->courseLength));
}

TEST(ObjectivesWorld, AnItemTouchedWhileNoMissionRunsSparklesAndStays) {
    World w = offlineWorld(1);
    // Far enough from the avatar that creating the item does not already touch it; the contact
    // comes from walkTo below.
    const Vec3 at = w.avatar->position() + Vec3{30, 0, 30};
    ASSERT_NE(w.device->instantiate("FindItem8", at, platform::Quat::identity()), nullptr);
    w.frames(1);
    w.walkTo(at);
    // Without a running mission the touch neither removes the item nor raises the count, but a
    // particle emitter must be present.
    EXPECT_EQ(w.all<game::FindObjectCollision>().size(), 1u);
    EXPECT_EQ(w.controller->foundCount, 0);
    EXPECT_GE(w.all<platform::ParticleEmitter>().size(), 1u);
}

TEST(ObjectivesWorld, AbandoningAFindMissionRemovesItsItems) {
    World w = offlineWorld(1);
    w.beginMission();
    ASSERT_EQ(w.all<game::FindObjectCollision>().size(), 2u);
    // Abandoning goes through the controller alone; the avatar touches nothing, so the items can
    // only vanish because the mission ended.
    w.controller->ForceEndQuest();
    w.frames(1);
    EXPECT_TRUE(w.all<game::FindObjectCollision>().empty());
}

TEST(ObjectivesWorld, ChaseOfMission23CompletesOnTheThirdTouchAndRemovesTheFourth) {
    World w = offlineWorld(23);
    w.beginMission();
    auto chasers = w.all<game::ChaseObjectCollision>();
    // Four chasers are set up although three touches suffice, which leaves one over for the
    // clean-up to remove.
    ASSERT_EQ(chasers.size(), 4u);
    for (auto* chaser : chasers) {
        ASSERT_TRUE(chaser->agent);
        // The speeds lie between 3.6 and 5.5; the extra 0.01 at each end allows for float
        // rounding.
        EXPECT_GE(chaser->agent->agent.speed, 3.59f);
        EXPECT_LE(chaser->agent->agent.speed, 5.51f);
        EXPECT_FLOAT_EQ(chaser->animation->state("Comp|Run")->speed, 2.0f);
    }
    // Calling the handler directly makes each touch certain wherever the chaser has run to. The
    // third call already advances the profile to 24, before another frame runs; the frame
    // afterwards lets the spare chaser go.
    for (int i = 0; i < 3; ++i) chasers[static_cast<std::size_t>(i)]->onTriggerEnter(w.avatarCollider());
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 24);
    w.frames(1);
    EXPECT_TRUE(w.all<game::ChaseObjectCollision>().empty());
}

TEST(ObjectivesWorld, OneChaserEscapingFailsMission23) {
    World w = offlineWorld(23);
    w.beginMission();
    auto chasers = w.all<game::ChaseObjectCollision>();
    ASSERT_EQ(chasers.size(), 4u);
    // Already where it was going.
    chasers[0]->agent->setDestination(chasers[0]->object().position());
    // A chaser that has reached its destination counts as escaped, and a single escape fails the
    // mission even with three still running.
    w.frames(3);
    EXPECT_TRUE(w.device->log().contains("calling quest failed"));
    EXPECT_EQ(w.description(), "Failed Quest");
    EXPECT_FALSE(w.controller->missionActive);
    EXPECT_TRUE(w.all<game::ChaseObjectCollision>().empty());
    // A failure leaves the story at 23 and switches the givers' triggers back on, so the same
    // mission can be offered again.
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 23);
    for (auto& trigger : w.controller->giverTriggers) EXPECT_TRUE(trigger->enabled());
}

TEST(ObjectivesWorld, TrailOfMission2StartsItsCountdownAtTheFirstCheckpointAndFailsWhenItRunsOut) {
    World w = offlineWorld(2);
    w.beginMission();
    Object* course = w.controller->currentCourse.get();
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(course->name(), "TrailCourse1");
    EXPECT_TRUE(course->activeInHierarchy());
    // Five seconds without a countdown show that merely starting the mission does not start the
    // clock; the first checkpoint does.
    w.seconds(5);
    EXPECT_FALSE(w.controller->timerLabel->enabled());

    Object* first = course->child(0);
    w.walkTo(first->position());
    EXPECT_TRUE(w.controller->timerLabel->enabled());
    EXPECT_EQ(w.controller->checkpointCount, 1);
    // Leaving and coming back produces a second entry into the same checkpoint.
    w.away();
    w.walkTo(first->position());
    EXPECT_EQ(w.controller->checkpointCount, 1);  // a checkpoint counts once

    // Brackets the time limit. Counted from the first checkpoint, the mission still runs after 75
    // seconds and a few frames, and has failed after the further 6, so the limit lies between
    // about 75 and 81 seconds.
    w.seconds(75);
    EXPECT_TRUE(w.controller->missionActive);
    w.seconds(6);
    EXPECT_EQ(w.description(), "Failed Quest");
    EXPECT_FALSE(w.controller->missionActive);
    EXPECT_FALSE(w.controller->timerLabel->enabled());
    EXPECT_EQ(w.controller->gameController->zoom, game::kRestZoom);
    // The checkpoints are hidden together with the course, so they cannot be run through once the
    // mission has failed.
    EXPECT_FALSE(first->activeInHierarchy());
}

TEST(ObjectivesWorld, PassingEveryCheckpointCompletesTheTrail) {
    World w = offlineWorld(2);
    w.beginMission();
    Object* course = w.controller->currentCourse.get();
    ASSERT_NE(course, nullptr);
    // Checkpoints are passed in child order, with the two frames of each walkTo being enough to
    // count one. The last one ends the mission without any further call.
    for (std::size_t i = 0; i < course->childCount(); ++i) w.walkTo(course->child(i)->position());
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 3);
    EXPECT_FALSE(w.controller->timerLabel->enabled());
    EXPECT_FALSE(course->child(0)->activeInHierarchy());
}

TEST(ObjectivesWorld, CoinBlitzOfMission7EndsWellWhenItsTimeIsUp) {
    World w = offlineWorld(7);
    w.beginMission();
    auto objects = w.all<game::BlitzCollision>();
    ASSERT_FALSE(objects.empty());
    // Coins and treasures share one component and are told apart by object name: whatever is not
    // named kBlitzCoinName counts as a treasure.
    std::size_t treasures = 0;
    game::BlitzCollision* coin = nullptr;
    game::BlitzCollision* treasure = nullptr;
    for (auto* o : objects) {
        if (o->object().name() == game::kBlitzCoinName) coin = o;
        else {
            treasure = o;
            ++treasures;
        }
    }
    // These are upper bounds, at most 4 treasures and 51 coins, because the exact numbers are not
    // fixed here.
    EXPECT_LE(treasures, 4u);
    EXPECT_LE(objects.size() - treasures, 51u);
    EXPECT_TRUE(w.controller->timerLabel->enabled());
    EXPECT_FALSE(w.controller->missionHud->activeSelf());

    ASSERT_NE(coin, nullptr);
    coin->onTriggerEnter(w.avatarCollider());
    // A coin scores 1 and a treasure 10, so one of each gives 1 + 10 = 11. The treasure part is
    // skipped when the set-up placed none.
    EXPECT_EQ(w.controller->blitzScore, 1);
    if (treasure) {
        treasure->onTriggerEnter(w.avatarCollider());
        EXPECT_EQ(w.controller->blitzScore, 11);
    }

    // Running out of time is a success here, unlike on the trail: after 21 seconds the story moves
    // from 7 to 8, whatever the score was. Score and remaining objects are cleared for the next
    // blitz.
    w.seconds(21);
    EXPECT_EQ(w.description(), "Well Done!");
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 8);
    EXPECT_FALSE(w.controller->missionActive);
    EXPECT_FALSE(w.controller->timerLabel->enabled());
    EXPECT_EQ(w.controller->blitzScore, 0);
    EXPECT_TRUE(w.all<game::BlitzCollision>().empty());
}

TEST(ObjectivesWorld, TouchCourseShowsItsMarkerNearEachTargetAndCompletesOnTheLast) {
    World w = offlineWorld(19);
    w.beginMission();
    QuestController& c = *w.controller;
    ASSERT_TRUE(c.currentTouchCourse);
    ASSERT_GT(c.courseLength, 0);
    EXPECT_TRUE(c.touchActive);
    EXPECT_EQ(w.description(), c.stepCaptions[0]);
    auto* follow = c.touchMarker->get<platform::FollowTarget>();
    EXPECT_EQ(follow->target.get(), c.currentTouchCourse->child(0));
    EXPECT_TRUE(c.targetEffect);

    // The marker depends on distance: hidden far from the target, shown again 5 units beside it,
    // with the caption of the current step.
    w.away();
    EXPECT_FALSE(c.touchMarker->activeSelf());
    w.walkTo(c.currentTouchCourse->child(0)->position() + Vec3{5, 0, 0});
    ASSERT_TRUE(c.touchMarker->activeSelf());
    EXPECT_EQ(c.touchMarker->child(0)->get<platform::Label>()->text, c.stepCaptions[0]);

    // Step count and course are copied before the loop because the loop's last click ends the
    // mission, after which the controller's own fields need not describe this course any more.
    const std::int32_t steps = c.courseLength;
    Object* course = c.currentTouchCourse.get();
    for (std::int32_t i = 0; i < steps; ++i) {
        ASSERT_TRUE(c.touchMarker->get<platform::Button>()->click());
        w.frames(1);
        // Only a step with a successor moves the target on. With three steps, the clicks at i = 0
        // and 1 lead to children 1 and 2, and the click at i = 2 completes the mission. Walking to
        // the new target makes the marker clickable again.
        if (i + 1 < steps) {
            EXPECT_EQ(follow->target.get(), course->child(static_cast<std::size_t>(i + 1)));
            w.walkTo(course->child(static_cast<std::size_t>(i + 1))->position());
        }
    }
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 20);
    EXPECT_FALSE(c.touchMarker->activeSelf());
    EXPECT_FALSE(course->activeSelf());
    EXPECT_FALSE(c.targetEffect);
}

// One variant of the feeding mission: the picture number, which goes into paramB, and the button's
// caption before and during feeding.
struct FeedCase {
    std::int32_t picture;
    const char* idle;
    const char* busy;
};

// GoogleTest calls this to print the parameter in its messages, where it would otherwise show raw
// bytes.
void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.idle; }

class FeedingWorld : public ::testing::TestWithParam<FeedCase> {};

TEST_P(FeedingWorld, TheBarFillsInAboutFourSecondsAndCompletesTheMission) {
    World w = offlineWorld(4);
    QuestController& c = *w.controller;
    c.QuestDialog(game::kMainGiver.number);
    // Set after QuestDialog, which loads the mission's own parameters and would overwrite it, and
    // before FeedAnimal, which picks picture and caption from it.
    c.paramB = GetParam().picture;
    w.controller->object().sendMessage("FeedAnimal");
    EXPECT_EQ(c.feedButtonLabel->text, GetParam().idle);
    EXPECT_TRUE(w.scene().findIncludingInactive("FoodPicture" + std::to_string(GetParam().picture))->activeSelf());
    // The set-up was sent directly instead of through BeginQuest, so the running state has to be
    // set by hand for the feeding to count.
    c.missionActive = true;

    Object* button = w.scene().findIncludingInactive("feedButton");
    button->setActive(true);
    ASSERT_TRUE(button->get<platform::Button>()->click());
    EXPECT_TRUE(c.eating);
    EXPECT_EQ(c.feedButtonLabel->text, GetParam().busy);
    // The bar is not yet full after 3.5 seconds and is full one second later, so filling takes
    // between about 3.5 and 4.5 seconds. The mission completes with the full bar, not with the
    // click.
    w.seconds(3.5f);
    EXPECT_LT(c.feedProgress->value(), 1.0f);
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 4);
    w.seconds(1);
    EXPECT_FLOAT_EQ(c.feedProgress->value(), 1.0f);
    EXPECT_FALSE(c.eating);
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 5);
}

// The idle caption doubles as the test's name, so it must stay unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(FoodAndMedicine, FeedingWorld,
                         ::testing::Values(FeedCase{8, "Feed", "Eating..."}, FeedCase{11, "Heal", "Healing..."}),
                         [](const auto& test) { return std::string(test.param.idle); });

}  // namespace
}  // namespace fw::scenes
