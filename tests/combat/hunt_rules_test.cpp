/*
 * Checks the arithmetic of the hunt with plain values, without a device or scene: health and
 * damage by level and breed, the hit log, the sharing of experience and the name tag's colour. A
 * HitLog holds the view numbers of hunters in the order they hit. recordHit fills it, and
 * shareExperience later reads it, returns the amounts and overwrites the slots it pays for, so the
 * same log cannot pay twice.
 */
#include "combat/hunt_rules.h"

#include <gtest/gtest.h>

namespace fw::game {
namespace {

// The Dilo, unknown and empty names follow 10 + 2 x level: 12 at level 1, 14 at level 2, 20 at
// level 5. Other breeds scale this, and the result is a whole number.
TEST(HuntRules, MaximumHealthFromLevelAndOwnBreed) {
    struct Case {
        std::int32_t level;
        const char* avatar;
        std::int32_t expected;
    };
    for (const Case& c : {Case{1, "DiloPrefab(Clone)", 12}, Case{1, "RaptorPrefab(Clone)", 14},
                          Case{1, "StegosaurusPrefab(Clone)", 31}, Case{1, "DiplodocusPrefab(Clone)", 32},
                          Case{5, "DiloPrefab(Clone)", 20}, Case{3, "AllosaurusPrefab(Clone)", 20},
                          Case{2, "UnknownPrefab(Clone)", 14}, Case{1, "", 12}})
        EXPECT_EQ(maxHealthFor(c.level, c.avatar), c.expected) << c.avatar << " level " << c.level;
}

TEST(HuntRules, DamageCutsTheAttackFactorToAWholeNumber) {
    struct Case {
        std::int32_t level;
        const char* avatar;
        std::int32_t expected;
    };
    for (const Case& c : {Case{1, "TrexPrefab(Clone)", 5}, Case{5, "SpinoPrefab(Clone)", 11},
                          Case{3, "RaptorPrefab(Clone)", 5}, Case{3, "DiloPrefab(Clone)", 5},
                          Case{4, "ParasaurPrefab(Clone)", 6}, Case{4, "TricerPrefab(Clone)", 6},
                          Case{4, "IguaPrefab(Clone)", 6}, Case{2, "Breed16Select", 8}})
        EXPECT_EQ(damageFor(c.level, c.avatar), c.expected) << c.avatar << " level " << c.level;
    // A gap that stays at 2 means the level is added to the breed's part, not multiplied by it.
    // Trex does 5 at level 1 and 11 - 2 = 9 at level 5, four more for four levels.
    for (std::int32_t level = 1; level <= 10; ++level)
        EXPECT_EQ(damageFor(level, "SpinoPrefab(Clone)"), damageFor(level, "TrexPrefab(Clone)") + 2);
}

TEST(HuntRules, FactorsByMenuKeyOrAvatarNameElseOne) {
    EXPECT_FLOAT_EQ(dinoAttackFactor("Breed17Select"), 3.0f);
    EXPECT_FLOAT_EQ(dinoHealthFactor("SpinoPrefab2(Clone)"), 2.5f);
    EXPECT_FLOAT_EQ(dinoHealthFactor("Breed4Select"), 2.9f);
    // Without "(Clone)" at the end the name matches no entry, and the factor falls back to one.
    EXPECT_FLOAT_EQ(dinoAttackFactor("SpinoPrefab2"), 1.0f) << "the template name is not the object name";
    EXPECT_FLOAT_EQ(dinoHealthFactor(""), 1.0f);
}

TEST(HuntRules, HitLogFillsFirstEmptySlotAndStopsWhenFull) {
    HitLog log = emptyHitLog();
    ASSERT_EQ(log.size(), 120u);
    log[0] = 7;
    // Leaves a hole between two used slots: the next hit must land here and not after the last
    // used one.
    log[1] = 0;
    log[2] = 9;
    EXPECT_TRUE(recordHit(log, 5));
    EXPECT_EQ(log[1], 5);
    EXPECT_EQ(log[3], 0);
    // Slots 0 to 2 are taken, so 117 more hits fill slots 3 to 119. The hit after that is dropped
    // and reported as false, and no older entry is overwritten.
    for (std::size_t i = 3; i < log.size(); ++i) EXPECT_TRUE(recordHit(log, 8));
    EXPECT_FALSE(recordHit(log, 11));
    EXPECT_EQ(std::count(log.begin(), log.end(), 11), 0);
}

TEST(HuntRules, ExperienceShareFavoursLaterHunters) {
    auto all = [](std::int32_t) { return true; };
    HitLog log = emptyHitLog();
    for (std::int32_t v : {1001, 1001, 1001, 2001}) recordHit(log, v);
    // Each hunter gets own hits x 20 / hits still unpaid. 1001 gets 3 x 20 / 4 = 15 and its slots
    // are marked paid, which leaves 2001 with 1 x 20 / 1 = 20. The shares may therefore add up to
    // more than 20.
    auto shares = shareExperience(log, 20, all);
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].view, 1001);
    EXPECT_EQ(shares[0].amount, 15);
    EXPECT_EQ(shares[1].view, 2001);
    EXPECT_EQ(shares[1].amount, 20);
    EXPECT_EQ(std::count(log.begin(), log.end(), kPaidSlot), 4);
    EXPECT_TRUE(shareExperience(log, 20, all).empty()) << "paid slots pay nothing again";

    HitLog sole = emptyHitLog();
    for (int i = 0; i < 4; ++i) recordHit(sole, 3001);
    shares = shareExperience(sole, 31, all);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].amount, 31) << "a sole hunter earns the victim's whole maximum health";
}

TEST(HuntRules, DepartedHunterIsUnpaidButStillDividesTheShare) {
    HitLog log = emptyHitLog();
    for (std::int32_t v : {4001, 5001, 5001, 6001}) recordHit(log, v);
    // The predicate tells which hunters are still present. A slot of an absent one is not marked
    // paid, so it counts in the divisor of each hunter after it.
    auto shares = shareExperience(log, 20, [](std::int32_t v) { return v != 4001; });
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].view, 5001);
    EXPECT_EQ(shares[0].amount, 10) << "2 x 20 / 4: the departed hunter's hit stays in the divisor";
    EXPECT_EQ(shares[1].amount, 10) << "1 x 20 / 2";
    EXPECT_EQ(log[0], 4001);
}

TEST(HuntRules, ClaimsOutsideTheGameAreRecognised) {
    EXPECT_TRUE(plausibleHuntLevel(0));
    EXPECT_TRUE(plausibleHuntLevel(10));
    EXPECT_FALSE(plausibleHuntLevel(-3));
    EXPECT_FALSE(plausibleHuntLevel(11));
    EXPECT_EQ(largestExperienceShare(), 50);
}

TEST(HuntRules, NameTagGoesFromGreenThroughOrangeToRed) {
    EXPECT_EQ(healthColour(1.0f), (platform::Color{0, 1, 0, 1}));
    EXPECT_EQ(healthColour(0.5f), (platform::Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(healthColour(0.0f), (platform::Color{1, 0, 0, 1}));
    // Health below zero counts as a ratio of 0, so a dead player's tag is plain red.
    EXPECT_EQ(healthColour(healthRatio(-4, 12)), (platform::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(healthRatio(5, 0), 0.0f) << "no maximum yet";
}

}  // namespace
}  // namespace fw::game
