/*
 * Runs the word lists as components of a scene, with picks drawn from the device's seeded random
 * source. The fixture builds the scene and keeps pointers to its components. The tests then check
 * which words can come up, that equal seeds repeat, and how the name check uses the stored
 * preference and the log.
 */
#include "social/random_lists.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/engine/device.h"
#include "social/full_name.h"

namespace fw::game {
namespace {

// A fixed seed makes the counts below the same on each run.
platform::DeviceParts seeded(std::uint64_t seed) {
    platform::DeviceParts parts;
    parts.seed = seed;
    return parts;
}

class RandomListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.catalog().add("StoryIntro", [this](platform::Scene& scene) {
            platform::Object& lists = scene.create("WordLists");
            adjectives = &lists.add<RandomAdjList>();
            names = &lists.add<RandomNameList>();
            entryName = &scene.create("LabelName").add<FullName>();
        });
        // Loading runs the builder registered above, and only then are the three pointers set.
        device.loadScene("StoryIntro");
    }

    platform::Device device{seeded(7)};
    RandomAdjList* adjectives = nullptr;
    RandomNameList* names = nullptr;
    FullName* entryName = nullptr;
};

TEST_F(RandomListsTest, DevicePicksCoverEveryEntryButTheLast) {
    std::map<std::string_view, int> seen;
    for (int i = 0; i < 3000; ++i) ++seen[adjectives->pick()];
    EXPECT_EQ(seen.count("Valiant"), 0u);
    // 14 places, "Honorable" in two of them.
    EXPECT_EQ(seen.size(), 13u);
    // Two of 14 places give "Honorable" about 429 of 3000 picks, against about 214 for a word with
    // one place.
    EXPECT_GT(seen["Honorable"], seen["Primitive"]);

    std::map<std::string_view, int> seenNames;
    // With 100 reachable places, each comes up about 200 times.
    for (int i = 0; i < 20000; ++i) ++seenNames[names->pick()];
    EXPECT_EQ(seenNames.count("Bracken"), 0u);
    EXPECT_GT(seenNames["Patch"], 0);
}

TEST_F(RandomListsTest, SameSeedSameNames) {
    platform::Device twin{seeded(7)};
    RandomNameList* twinNames = nullptr;
    twin.catalog().add("StoryIntro", [&](platform::Scene& scene) {
        twinNames = &scene.create("WordLists").add<RandomNameList>();
    });
    twin.loadScene("StoryIntro");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(names->playerName(), twinNames->playerName());
}

TEST_F(RandomListsTest, NameCheckReadsTheStoredNameAndLogsSuccess) {
    // No name has been stored yet, which counts as a failed check.
    EXPECT_FALSE(names->CheckNameOK());
    device.plainPrefs().setText("PlayerName", "Quickfang-Rip");
    EXPECT_TRUE(names->CheckNameOK());
    EXPECT_EQ(device.log().count("name ok"), 1u);
    device.plainPrefs().setText("PlayerName", "Al");
    EXPECT_FALSE(names->CheckNameOK());
    // The count stays at 1: a failed check does not log "name ok".
    EXPECT_EQ(device.log().count("name ok"), 1u);
}

TEST_F(RandomListsTest, FullNameIsASceneField) {
    // The field is found by its name as text, and set must keep the leading digits.
    const platform::FieldEntry* field = device.operationsFor(*entryName).field("fullName");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->set(*entryName, platform::Value("000000000042Razor-Fang")));
    EXPECT_EQ(entryName->fullName, "000000000042Razor-Fang");
}

}  // namespace
}  // namespace fw::game
