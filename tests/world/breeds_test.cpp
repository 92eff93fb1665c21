/*
 * Pins down the breed table and the lookups built on it: by id, by the name of a spawned object,
 * and by the identifiers of the chooser. Ids run from 1 to 32, of which 26 to 32 are reserved
 * slots with a price but no name. The tests compare whole sets of ids where they can, so a breed
 * wrongly added to a group fails just as a missing one does.
 */
#include "world/breeds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace fw::game {
namespace {

// Probes two ids beyond either end of the table, -2 to 34, so a test that answers true for an id
// without a breed shows up in the set. It takes a plain function pointer, so the lambdas passed in
// must not capture; they also pick the id overload where a name overload exists.
std::set<BreedId> breedsWhere(bool (*test)(BreedId)) {
    std::set<BreedId> out;
    for (BreedId id = -2; id <= kLastBreed + 2; ++id)
        if (test(id)) out.insert(id);
    return out;
}

TEST(Breeds, EverySpawnedNameLeadsBackToItsBreed) {
    std::set<std::string_view> names;
    for (BreedId id = kFirstBreed; id <= kLastDefinedBreed; ++id) {
        const Breed* breed = findBreed(id);
        // Stops the test here, since the lines below read through the pointer.
        ASSERT_NE(breed, nullptr);
        EXPECT_TRUE(breed->defined());
        // insert reports false for a name already in the set. Two breeds sharing a name would make
        // the lookup by name ambiguous.
        EXPECT_TRUE(names.insert(breed->objectName).second) << "duplicate name " << breed->objectName;
        EXPECT_EQ(breedOfObjectName(breed->objectName), id);
    }
}

TEST(Breeds, ObjectNamesMatchExactly) {
    struct Case {
        std::string_view name;
        std::optional<BreedId> breed;
    };
    // The whole name must match, with one (Clone) at the end: a missing or doubled suffix, another
    // case or a trailing space finds nothing. The empty name must not find a reserved slot either,
    // although those have an empty template name.
    const Case cases[] = {
        {"DiloPrefab(Clone)", 1},   {"DiloPrefab2(Clone)", 24}, {"PteroPrefab(Clone)", 18},
        {"DimoPrefab(Clone)", 25},  {"TrexPrefab(Clone)", 14},  {"MammothPrefab(Clone)", 23},
        {"PteroPrefab", {}},        {"pteroprefab(clone)", {}}, {"PteroPrefab(Clone) ", {}},
        {"PteroPrefab(Clone)(Clone)", {}}, {"Horse7Prefab(Clone)", {}}, {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(breedOfObjectName(c.name), c.breed) << c.name;
}

TEST(Breeds, TemplateNameDropsTheCloneSuffix) {
    EXPECT_EQ(findBreed(14)->templateName(), "TrexPrefab");
    EXPECT_EQ(findBreed(24)->templateName(), "DiloPrefab2");
    // A reserved slot has no object to spawn, so its template name is empty.
    EXPECT_EQ(findBreed(30)->templateName(), "");
}

TEST(Breeds, OnlyPterosaursAndDimorphodonFly) {
    EXPECT_EQ(breedsWhere([](BreedId id) { return isFlyingBreed(id); }), (std::set<BreedId>{18, 19, 25}));
    // The name overload wants the spawned object's full name; a bare template name is unknown and
    // counts as not flying.
    EXPECT_TRUE(isFlyingBreed("PteroPrefab2(Clone)"));
    EXPECT_FALSE(isFlyingBreed("PteroPrefab"));
}

TEST(Breeds, AttackWhileMovingColumn) {
    EXPECT_EQ(breedsWhere([](BreedId id) { return mayAttackWhileMoving(id); }),
              (std::set<BreedId>{1, 2, 8, 12, 13, 14, 15, 18, 19, 24, 25}));
    // By name, an unknown object answers false, even where the same name with its suffix answers
    // true.
    EXPECT_TRUE(mayAttackWhileMoving("ParasaurPrefab(Clone)"));
    EXPECT_FALSE(mayAttackWhileMoving("AnkyPrefab(Clone)"));
    EXPECT_FALSE(mayAttackWhileMoving("ParasaurPrefab"));
}

TEST(Breeds, ClipSpeedFactors) {
    struct Case {
        std::string_view object;
        std::string_view clip;
        float factor;
    };
    // The factor hangs on object and clip together: the Parasaur has 0.8 for walk and 0.9 for run,
    // while the Raptor has 1.3 for walkN and the default 1 for run.
    const Case cases[] = {
        {"DiloPrefab(Clone)", "Dilo|Run", 1.8f},   {"DiloPrefab2(Clone)", "Dilo|Walk", 1.2f},
        {"AnkyPrefab(Clone)", "Anky|Run", 2.8f},   {"IguaPrefab2(Clone)", "Igua|Walk", 1.5f},
        {"TricerPrefab(Clone)", "walkN", 1.5f},    {"TricerPrefab2(Clone)", "run", 1.8f},
        {"ParasaurPrefab(Clone)", "walk", 0.8f},   {"ParasaurPrefab(Clone)", "run", 0.9f},
        {"PteroPrefab(Clone)", "walk", 2.0f},      {"DimoPrefab(Clone)", "Dimo|Walk", 2.0f},
        {"AlloBigPrefab2(Clone)", "run", 0.7f},    {"DiplodocusPrefab(Clone)", "run", 1.05f},
        {"RaptorPrefab(Clone)", "walkN", 1.3f},    {"TrexPrefab2(Clone)", "Run", 0.75f},
        // Clip names are case-sensitive, unlisted breeds and clips keep 1, unknown objects too.
        {"TrexPrefab(Clone)", "run", 1.0f},        {"RaptorPrefab(Clone)", "run", 1.0f},
        {"StegosaurusPrefab(Clone)", "walk", 1.0f}, {"MammothPrefab(Clone)", "run", 1.0f},
        {"PteroPrefab", "walk", 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(clipSpeedFactor(c.object, c.clip), c.factor) << c.object << " " << c.clip;
}

TEST(Breeds, ChooserIdentifiers) {
    // The round trip includes the reserved slots, up to 32.
    for (BreedId id = kFirstBreed; id <= kLastBreed; ++id) EXPECT_EQ(breedOfChooserId(chooserId(id)), id);
    EXPECT_EQ(chooserId(7), "Breed7Select");
    // Parsing accepts just the form that chooserId writes. Refused are ids outside 1 to 32, a
    // leading zero, a sign or space before the number, a number too large for an id, another case,
    // and missing or extra characters.
    for (std::string_view bad : {"Breed0Select", "Breed33Select", "Breed01Select", "breed1Select",
                                 "BreedSelect", "Breed1Selected", "Breed-1Select", "Breed+1Select",
                                 "Breed 1Select", "Breed99999999999Select", ""})
        EXPECT_EQ(breedOfChooserId(bad), std::nullopt) << bad;
    EXPECT_EQ(rescueId(9), "breed9");
}

TEST(Breeds, CaptionsKeepTheGameSpelling) {
    EXPECT_EQ(findBreed(8)->caption, "Parsaur");
    EXPECT_EQ(findBreed(24)->caption, "Grey Dilo");
    EXPECT_EQ(findBreed(9)->caption, "Saber Tooth Tiger");
}

TEST(Breeds, ReservedSlotsHaveOnlyAPrice) {
    // Indexed by id - 26, so 26 costs 450 and 32 costs 750. Raising kLastBreed needs another entry
    // here, or the loop reads past the end.
    const std::int32_t prices[] = {450, 550, 400, 1200, 1200, 600, 750};
    for (BreedId id = 26; id <= kLastBreed; ++id) {
        const Breed* breed = findBreed(id);
        ASSERT_NE(breed, nullptr);
        EXPECT_FALSE(breed->defined());
        EXPECT_TRUE(breed->caption.empty());
        EXPECT_TRUE(breed->clipSpeeds.empty());
        EXPECT_EQ(breed->price, prices[id - 26]);
    }
    // Ids just outside the table give null, unlike the reserved slots, which are real entries.
    EXPECT_EQ(findBreed(0), nullptr);
    EXPECT_EQ(findBreed(33), nullptr);
}

TEST(Breeds, CoinBreedsAreOneAndThreeToEightAndTheTriceratops) {
    std::set<BreedId> coins;
    for (const Breed& breed : allBreeds())
        if (breed.currency == Currency::Coins) coins.insert(breed.id);
    EXPECT_EQ(coins, (std::set<BreedId>{1, 3, 4, 5, 6, 7, 8, 12, 13}));
    // Prices are plain numbers in the breed's own currency: the 100 of breed 1 is in coins, while
    // 24 and 25 are not coin breeds.
    EXPECT_EQ(findBreed(1)->price, 100);
    EXPECT_EQ(findBreed(24)->price, 350);
    EXPECT_EQ(findBreed(25)->price, 1800);
}

TEST(Breeds, MissionUnlocksStartAtTheRightMission) {
    struct Case {
        BreedId breed;
        std::int32_t quest;
        bool unlocked;
    };
    // Pairs sit on either side of a threshold: breed 8 is locked at quest 5 and unlocked from 6.
    // Breeds 1, 2 and 30 have no mission that unlocks them, so even quest 1000 leaves 2 and 30
    // locked.
    const Case cases[] = {
        {8, 5, false},  {8, 6, true},   {24, 11, false}, {24, 12, true},  {12, 17, false},
        {12, 18, true}, {6, 29, false}, {6, 30, true},   {7, 37, false},  {7, 38, true},
        {13, 50, false}, {13, 51, true}, {3, 53, false}, {3, 54, true},   {10, 58, false},
        {10, 59, true}, {1, 1, false},  {2, 1000, false}, {30, 1000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unlockedByMissions(c.breed, c.quest), c.unlocked) << c.breed << " at " << c.quest;

    std::set<BreedId> atTheEnd;
    for (BreedId id = kFirstBreed; id <= kLastBreed; ++id)
        if (unlockedByMissions(id, 150)) atTheEnd.insert(id);
    // These are the same eight breeds whose thresholds are listed above; at quest 150 all of them
    // have been passed.
    EXPECT_EQ(atTheEnd, (std::set<BreedId>{3, 6, 7, 8, 10, 12, 13, 24}));
    // Other ways to unlock are separate flags that unlockedByMissions leaves out: breed 1 is
    // always unlocked yet answers false there, and 24 has both a mission and the social link.
    EXPECT_TRUE(findBreed(1)->alwaysUnlocked);
    EXPECT_TRUE(findBreed(24)->unlockedBySocialLink);
}

}  // namespace
}  // namespace fw::game
