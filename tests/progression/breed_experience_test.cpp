/*
 * Tests the experience kept for each breed and the levels drawn from it. One stored array has an
 * entry per breed number, and the breed chosen in the encrypted store picks the entry to work on.
 * A bank must follow a change of breed and see what another bank has added, so it cannot rely on
 * values read when it was opened.
 */
#include "progression/breed_experience.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/profile/preference_arrays.h"
#include "world/breeds.h"

namespace fw::game {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(HuntLevels, LevelAndBoundsOfExperience) {
    struct Case {
        std::int32_t xp;
        std::int32_t level;
        std::int32_t lower;
        std::int32_t upper;
    };
    // The upper bound already belongs to the next level: 149 is level 2, 150 is level 3. Outside
    // the steps the level is 0; below zero both bounds are 0, while from 20000000 on the last pair
    // of bounds stays.
    const Case cases[] = {
        {kMin, 0, 0, 0},          {-1, 0, 0, 0},
        {0, 1, 0, 50},            {49, 1, 0, 50},
        {50, 2, 50, 150},         {149, 2, 50, 150},
        {150, 3, 150, 450},       {449, 3, 150, 450},
        {450, 4, 450, 900},       {900, 5, 900, 2000},
        {1999, 5, 900, 2000},     {2000, 6, 2000, 5000},
        {5000, 7, 5000, 10000},   {10000, 8, 10000, 15000},
        {15000, 9, 15000, 20000}, {19999, 9, 15000, 20000},
        {20000, 10, 20000, 20000000}, {19999999, 10, 20000, 20000000},
        {20000000, 0, 20000, 20000000}, {kMax, 0, 20000, 20000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(levelOfXP(c.xp), c.level) << c.xp;
        EXPECT_EQ(lowerXPBoundOf(c.xp), c.lower) << c.xp;
        EXPECT_EQ(upperXPBoundOf(c.xp), c.upper) << c.xp;
    }
}

class BreedExperienceTest : public ::testing::Test {
protected:
    void choose(BreedId breed) { encrypted.setInt("HorseBreed", breed); }
    // Each bank gets its own Profile over the same two stores, so banks share data through those.
    BreedExperience openBank() { return BreedExperience(Profile(plain, encrypted)); }

    platform::MemoryPreferenceStore plain;
    platform::MemoryPreferenceStore encrypted;
};

TEST_F(BreedExperienceTest, NewProfileStartsAtLevelOne) {
    choose(1);
    BreedExperience bank = openBank();
    EXPECT_EQ(bank.xpByBreed(), std::vector<std::int32_t>(kLastBreed + 1, 0));
    EXPECT_EQ(bank.GetPlayerXP(), 0);
    EXPECT_EQ(bank.CalcPlayerLevel(), 1);
    EXPECT_EQ(bank.CalcLowerXPBound(), 0);
    EXPECT_EQ(bank.CalcUpperXPBound(), 50);
    // Reading alone must not save the default array.
    EXPECT_FALSE(plain.hasKey("PlayerXPS"));
}

TEST_F(BreedExperienceTest, ExperienceBelongsToTheBreedPlayed) {
    choose(3);
    BreedExperience bank = openBank();
    bank.AddPlayerXP(160);
    // 160 lies between 150 and 450, hence level 3; the equal breed number plays no part.
    EXPECT_EQ(bank.CalcPlayerLevel(), 3);

    std::vector<std::int32_t> expected(kLastBreed + 1, 0);
    expected[3] = 160;
    // A fresh bank shows that the amount was saved and that no other entry changed.
    EXPECT_EQ(openBank().xpByBreed(), expected);

    choose(1);
    EXPECT_EQ(bank.GetPlayerXP(), 0);
    EXPECT_EQ(bank.CalcPlayerLevel(), 1);
    choose(3);
    EXPECT_EQ(bank.CalcUpperXPBound(), 450);
}

TEST_F(BreedExperienceTest, AmountsAreAddedWhateverTheirSign) {
    choose(2);
    BreedExperience bank = openBank();
    bank.AddPlayerXP(60);
    bank.AddPlayerXP(-70);
    // 60 - 70 leaves -10: the total is not held at zero.
    EXPECT_EQ(bank.GetPlayerXP(), -10);
    EXPECT_EQ(bank.CalcPlayerLevel(), 0);
    EXPECT_EQ(bank.CalcLowerXPBound(), 0);
    EXPECT_EQ(bank.CalcUpperXPBound(), 0);
}

TEST_F(BreedExperienceTest, StoredArraysOfTwentyNineKeepTheirValuesAndEveryBreedGetsAnEntry) {
    std::vector<std::int32_t> field(29, 0);
    field[5] = 40;
    field[28] = 2000;
    // Breeds 29 to 32 have no entry in this stored array.
    platform::PreferenceArrays(plain).setIntArray("PlayerXPS", field);

    BreedExperience bank = openBank();
    choose(32);
    EXPECT_EQ(bank.GetPlayerXP(), 0);
    // Index 32 lies past the old end, so the array has to grow, and the values of breeds 28 and 5
    // must survive that. 900 is exactly where level 5 begins.
    bank.AddPlayerXP(900);
    EXPECT_EQ(bank.GetPlayerXP(), 900);
    EXPECT_EQ(bank.CalcPlayerLevel(), 5);
    choose(29);
    EXPECT_EQ(bank.GetPlayerXP(), 0);
    choose(28);
    EXPECT_EQ(bank.CalcPlayerLevel(), 6);
    choose(5);
    EXPECT_EQ(bank.GetPlayerXP(), 40);
}

TEST_F(BreedExperienceTest, BreedNumbersWithoutAnEntryNeitherReadNorWrite) {
    choose(4);
    BreedExperience bank = openBank();
    bank.AddPlayerXP(10);
    const std::string stored = plain.getText("PlayerXPS");
    // Numbers on both sides of the entries 0 to 32, near and far.
    for (BreedId bad : {-1, 33, 1000000, kMin}) {
        choose(bad);
        EXPECT_EQ(bank.GetPlayerXP(), 0) << bad;
        bank.AddPlayerXP(500);
        EXPECT_EQ(plain.getText("PlayerXPS"), stored) << bad;
    }
}

TEST_F(BreedExperienceTest, TwoBanksOnOneProfileKeepEachOthersExperience) {
    choose(6);
    BreedExperience menu = openBank();
    BreedExperience world = openBank();
    world.AddPlayerXP(30);
    // `menu` was opened before the 30 was added; saving an array it had read earlier would lose
    // that and leave 25.
    menu.AddPlayerXP(25);
    EXPECT_EQ(world.GetPlayerXP(), 55);
}

TEST_F(BreedExperienceTest, ExperienceStopsAtTheLargestNumber) {
    choose(7);
    BreedExperience bank = openBank();
    bank.AddPlayerXP(kMax - 5);
    // The plain sum would pass the largest 32-bit number by 5, so the addition must stop there.
    // That total is above the last step, so its level is 0.
    bank.AddPlayerXP(10);
    EXPECT_EQ(bank.GetPlayerXP(), kMax);
    EXPECT_EQ(bank.CalcPlayerLevel(), 0);
}

}  // namespace
}  // namespace fw::game
