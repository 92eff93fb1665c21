/*
 * Loads a scene whose builder adds the QuestParameters component, then checks that GetQuestDetails
 * returns a record and leaves an equal one in lastDetails.
 */
#include "missions/quest_parameters.h"

#include <gtest/gtest.h>

#include "platform/engine/device.h"

namespace fw::game {
namespace {

TEST(QuestParameters, HandsOutFreshCopiesAndKeepsTheLast) {
    platform::Device device;
    QuestParameters* parameters = nullptr;
    device.catalog().add("Main1", [&](platform::Scene& scene) {
        parameters = &scene.create("QuestController").add<QuestParameters>();
    });
    device.loadScene("Main1");
    ASSERT_NE(parameters, nullptr);

    QuestDetails first = parameters->GetQuestDetails(56);
    EXPECT_EQ(parameters->lastDetails, first);
    // Changes only the caller's record; the second call must bring the table's title back.
    first[QuestSlot::title] = "changed by the caller";
    const QuestDetails second = parameters->GetQuestDetails(56);
    EXPECT_EQ(second[QuestSlot::title], "Find 4x Dino Meats");
    EXPECT_EQ(parameters->lastDetails, second);

    // 61 lies past the last mission, so the all-zero record replaces the previous one.
    parameters->GetQuestDetails(61);
    EXPECT_EQ(parameters->lastDetails, missionDetails(0));
}

}  // namespace
}  // namespace fw::game
