/*
 * Pins the table that gives, for a key name, the half it is stored in, its type, when a first
 * value is written and what that value is. The expected rows are written out by hand, so a changed
 * entry fails here. Names outside the table must come back as unknown and plain, and the list of
 * expanded names must agree with single lookups.
 */
#include "profile/profile_keys.h"

#include <gtest/gtest.h>

#include <set>

namespace fw::game {
namespace {

// The contract with profiles in the field: name, half, type and first value of each key.
TEST(ProfileKeys, EveryKeyHasItsHalfTypeAndFirstValue) {
    // `first` is compared for each row, also where firstWrite is None; those rows expect 0.
    struct Expected {
        const char* name;
        ProfileHalf half;
        KeyType type;
        FirstWrite firstWrite;
        std::int32_t first;
    };
    using enum ProfileHalf;
    using enum KeyType;
    using enum FirstWrite;
    // The names are stored in saved profiles, so their spelling must stay, AnimalResuced included:
    // the next test expects AnimalRescued_A1 to be unknown. Breed1Unlock and Breed32Unlock are the
    // two ends of the numbered range.
    const Expected table[] = {
        {"ID", Plain, Text, RandomIdentity, 0},
        {"PlayerName", Plain, Text, None, 0},
        {"Over13", Plain, Integer, None, 0},
        {"MusicOn", Plain, Integer, WhenAbsent, 1},
        {"OnlineMode", Plain, Integer, WhenAbsent, 1},
        {"CameraMode", Plain, Integer, EveryWorldStart, 0},
        {"Trail", Plain, Integer, None, 0},
        {"hShoes", Encrypted, Integer, None, 0},
        {"Gems", Encrypted, Integer, None, 0},
        {"HorseBreed", Encrypted, Integer, WhenAbsent, 1},
        {"Breed1Unlock", Encrypted, Flag, None, 0},
        {"Breed24Unlock", Encrypted, Flag, None, 0},
        {"Breed32Unlock", Encrypted, Flag, None, 0},
        {"PlayerXPS", Plain, IntArray, None, 0},
        {"CurrentLevel", Encrypted, Integer, WhenAbsent, 0},
        {"CanGallop", Plain, Flag, EveryWorldStart, 1},
        {"CanKick", Encrypted, Flag, EveryWorldStart, 1},
        {"CanRear", Encrypted, Flag, EveryWorldStart, 1},
        {"ShadowCreekUnlocked", Plain, Flag, None, 0},
        {"DryLandsUnlocked", Plain, Flag, None, 0},
        {"SnowLandsUnlocked", Plain, Flag, None, 0},
        {"AnimalResuced_A1", Plain, Flag, None, 0},
        {"AnimalResuced_B2", Plain, Flag, None, 0},
        {"AnimalResuced_C3", Plain, Flag, None, 0},
        {"CurrentQuest", Encrypted, Integer, WhenAbsent, 1},
        {"MaxQuests", Plain, Integer, EveryStart, 60},
        {"RandQuest", Plain, Integer, None, 0},
        {"QuestsToday", Encrypted, Integer, None, 0},
        {"LastDatePassed", Plain, Date, TodayTrusted, 0},
        {"AdsToday", Plain, Integer, None, 0},
        {"LastDateAds", Plain, Date, TodayDevice, 0},
        {"FriendsForever", Plain, TextArray, None, 0},
        {"LatestRoom", Plain, Text, None, 0},
        {"FirstPass", Plain, Integer, None, 0},
        {"FixedSelect", Plain, Flag, None, 0},
        {"IntroCagesShown", Plain, Flag, None, 0},
        {"VisitedChangePet", Plain, Flag, None, 0},
        {"PegasusTrailerWatched", Plain, Flag, None, 0},
        {"Moved", Plain, Flag, None, 0},
        {"Hunt", Plain, Integer, EveryAvatarStart, 0},
        {"RunCount", Plain, Integer, WhenAbsent, 0},
        {"NeverRate", Plain, Flag, None, 0},
        {"Release", Encrypted, Integer, EveryStart, 1},
        {"DebugHide", Encrypted, Integer, EveryStart, 1},
    };
    for (const auto& e : table) {
        SCOPED_TRACE(e.name);
        const KeyInfo& info = keyInfo(e.name);
        EXPECT_TRUE(info.known);
        EXPECT_EQ(info.half, e.half);
        EXPECT_EQ(info.type, e.type);
        EXPECT_EQ(info.firstWrite, e.firstWrite);
        EXPECT_EQ(info.first, e.first);
    }
    // The type does not decide `presence`: these three keys are all flags, yet NeverRate must have
    // it false.
    EXPECT_TRUE(keyInfo("IntroCagesShown").presence);
    EXPECT_TRUE(keyInfo("Moved").presence);
    EXPECT_FALSE(keyInfo("NeverRate").presence);
    EXPECT_EQ(keyInfo("FriendsForever").arraySize, 5000);
    // The table says 29, although a read of this key through Profile is expected to give 33
    // elements.
    EXPECT_EQ(keyInfo("PlayerXPS").arraySize, 29);
}

TEST(ProfileKeys, UnknownAndMalformedNamesArePlain) {
    // Near misses of real names: other letter case, numbers just outside 1 to 32, a leading zero,
    // no number, the pattern itself. An unknown name is no error, so a slip in a sealed key's name
    // would send its value to the plain half.
    for (const char* name : {"", "hshoes", "Breed0Unlock", "Breed33Unlock", "Breed07Unlock", "BreedUnlock",
                             "Breed1unlock", "AnimalRescued_A1", "Breed<n>Unlock", "SomethingNew"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(keyInfo(name).known);
        EXPECT_EQ(keyInfo(name).half, ProfileHalf::Plain);
    }
}

TEST(ProfileKeys, ExpandedNamesAreUniqueAndCoverEveryBreed) {
    auto names = profileKeyNames();
    std::set<std::string> unique(names.begin(), names.end());
    // The set drops repeats, so equal sizes mean that no name is listed twice.
    EXPECT_EQ(unique.size(), names.size());
    for (int breed = 1; breed <= kBreedCount; ++breed) EXPECT_TRUE(unique.contains(breedUnlockKey(breed)));
    EXPECT_TRUE(unique.contains("AnimalResuced_A3"));
    EXPECT_FALSE(unique.contains("Breed<n>Unlock"));
    // The list for one half and the lookup of a single name must agree on where a key lives.
    for (const auto& name : profileKeyNames(ProfileHalf::Encrypted))
        EXPECT_EQ(keyInfo(name).half, ProfileHalf::Encrypted) << name;
    // Expansion and lookup must match: a name that can be listed must also be found.
    for (const auto& name : names) EXPECT_TRUE(keyInfo(name).known) << name;
}

}  // namespace
}  // namespace fw::game
