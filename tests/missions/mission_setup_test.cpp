/*
 * Starts the offline world and checks that the missions were wired into it, then plays the first
 * step of the story. The first test inspects the references held by the mission controller and by
 * the two giver triggers. The second puts the avatar on the main giver, runs frames until the
 * offer appears in the dialog box, and begins the mission through the controller.
 */
#include "scenes/mission_setup.h"

#include <gtest/gtest.h>

#include "gamekit/dialog_box.h"
#include "gamekit/game_state.h"
#include "missions/quest_collider.h"
#include "missions/quest_controller.h"
#include "platform/engine/device.h"
#include "platform/engine/physics_system.h"
#include "profile/device_profile.h"
#include "scenes/game.h"
#include "support/offline_world.h"

namespace fw::scenes {
namespace {

using platform::Device;
using platform::Object;

using platform::testing::frames;

// The world played offline from a fresh profile, with the missions added to it.
std::unique_ptr<Device> offlineWorld() {
    return testing::offlineWorld(1, [](game::Profile& profile) { profile.setInt("MaxQuests", game::kStoryMissionCount); });
}

TEST(MissionSetup, WiresTheControllerAndBothGiversInTheWorld) {
    auto d = offlineWorld();
    const platform::Scene& scene = *d->activeScene();
    auto* controller = scene.findComponent<game::QuestController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->object().compareTag("QuestController"));
    EXPECT_TRUE(controller->missionTable);
    EXPECT_TRUE(controller->dailyCounter);
    EXPECT_TRUE(controller->dialogBox);
    EXPECT_TRUE(controller->gameController);
    EXPECT_TRUE(controller->worldSession);
    EXPECT_TRUE(controller->transition);
    EXPECT_TRUE(controller->missionHud);
    EXPECT_TRUE(controller->findPanel);
    EXPECT_EQ(controller->searchAreas.size(), 15u);
    EXPECT_EQ(controller->goalSets.size(), 10u);
    ASSERT_EQ(controller->giverTriggers.size(), 2u);
    // The reference is tested before it is followed, so an unset entry fails the check instead of
    // crashing the test.
    for (const auto& t : controller->giverTriggers) EXPECT_TRUE(t && t->isTrigger);
    for (std::string_view giver : {"QuestCollider", "QuestColliderStacey"}) {
        // The search covers inactive objects too, so a giver that is switched off is still found
        // and its wiring checked.
        Object* o = scene.findIncludingInactive(giver);
        ASSERT_NE(o, nullptr);
        auto* trigger = o->get<game::QuestCollider>();
        ASSERT_NE(trigger, nullptr) << giver;
        // Both givers must point to this very controller; a second instance would keep its own
        // mission state.
        EXPECT_EQ(trigger->missionController.get(), controller);
        EXPECT_TRUE(trigger->triggerSound);
    }
    // The mission display starts hidden; the first mission's hint is up.
    EXPECT_FALSE(controller->missionHud->activeSelf());
    EXPECT_TRUE(controller->firstMissionHint->activeSelf());
}

TEST(MissionSetup, WalkingIntoTheMainGiverOffersTheFirstMission) {
    auto d = offlineWorld();
    platform::Scene& scene = *d->activeScene();
    Object* avatar = scene.findWithTag("Player");
    ASSERT_NE(avatar, nullptr);
    // The avatar is placed on the giver directly. The frames that follow are needed for the
    // overlap to be noticed and the dialog opened.
    avatar->setPosition(scene.findIncludingInactive("QuestCollider")->position());
    frames(*d, 3);
    auto* box = scene.findComponent<game::DialogBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isOpen());
    EXPECT_EQ(box->shownTitle(), "Mission 1");
    EXPECT_EQ(box->shownSubtitle(), "Gather Food (2x Ancient Coconut)");
    EXPECT_EQ(box->shownIcon(), game::kMainGiver.number);

    // Starting it takes the mission display in and closes the givers.
    auto* controller = scene.findComponent<game::QuestController>();
    // Called directly, without pressing a button in the dialog. The avatar is still standing on
    // the giver, so the disabled triggers checked below matter at once.
    controller->BeginQuest();
    frames(*d, 1);
    EXPECT_TRUE(controller->missionActive);
    EXPECT_TRUE(controller->missionHud->activeSelf());
    for (const auto& t : controller->giverTriggers) EXPECT_FALSE(t->enabled());
}

}  // namespace
}  // namespace fw::scenes
