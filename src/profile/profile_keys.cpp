/*
 * Holds the table that says, for each profile key, which half stores it, its type, its first value
 * and its array sizes. Lookups by name go through keyInfo(), which also maps numbered breed keys
 * onto a single pattern row. The name lists expand that row into one name per breed, so every name
 * they return can be looked up again.
 */
#include "profile/profile_keys.h"

#include <array>
#include <charconv>

#include "platform/time/trusted_clock.h"

namespace fw::game {
namespace {

using enum ProfileHalf;
using enum KeyType;
using enum FirstWrite;

// Stands for a family of keys and is never itself a stored key. Lookup and listing both treat it
// specially.
constexpr std::string_view kBreedUnlockPattern = "Breed<n>Unlock";

// With firstWrite left at None, the row names no first value and first stays 0.
constexpr KeyInfo key(std::string_view name, ProfileHalf half, KeyType type, FirstWrite firstWrite = None,
                      std::int32_t first = 0) {
    KeyInfo info;
    info.name = name;
    info.half = half;
    info.type = type;
    info.firstWrite = firstWrite;
    info.first = first;
    return info;
}

// Marks a flag row as a presence flag, always in the plain half.
constexpr KeyInfo presenceFlag(std::string_view name) {
    KeyInfo info = key(name, Plain, Flag);
    info.presence = true;
    return info;
}

// The size is the default length when a caller gives none; readSize is the least length a read
// returns, with 0 meaning no minimum. Array rows are fixed to the plain half because Profile reads
// and writes arrays only there.
constexpr KeyInfo arrayKey(std::string_view name, KeyType type, std::uint16_t size, std::uint16_t readSize = 0) {
    KeyInfo info = key(name, Plain, type);
    info.arraySize = size;
    info.readSize = readSize;
    return info;
}

// Moving a row to the other half changes where Profile looks, so a value already stored in the old
// half is no longer found. Names are matched exactly, and the first matching row wins.
constexpr std::array kKeys = {
    // Identity and settings
    key("ID", Plain, Text, RandomIdentity),
    key("PlayerName", Plain, Text),
    key("Over13", Plain, Integer),
    key("MusicOn", Plain, Integer, WhenAbsent, 1),
    key("OnlineMode", Plain, Integer, WhenAbsent, 1),
    key("CameraMode", Plain, Integer, EveryWorldStart, 0),
    key("Trail", Plain, Integer),
    // Wallet
    key("hShoes", Encrypted, Integer),
    key("Gems", Encrypted, Integer),
    // Progression and unlocks
    key("HorseBreed", Encrypted, Integer, WhenAbsent, 1),
    key(kBreedUnlockPattern, Encrypted, Flag),
    arrayKey("PlayerXPS", IntArray, kPlayerXpsStoredSize, kPlayerXpsSize),
    key("CurrentLevel", Encrypted, Integer, WhenAbsent, 0),
    key("CanGallop", Plain, Flag, EveryWorldStart, 1),
    key("CanKick", Encrypted, Flag, EveryWorldStart, 1),
    key("CanRear", Encrypted, Flag, EveryWorldStart, 1),
    key("ShadowCreekUnlocked", Plain, Flag),
    key("DryLandsUnlocked", Plain, Flag),
    key("SnowLandsUnlocked", Plain, Flag),
    // Profiles in the field spell these "Resuced"; the spelling is part of the stored data.
    key("AnimalResuced_A1", Plain, Flag),
    key("AnimalResuced_A2", Plain, Flag),
    key("AnimalResuced_A3", Plain, Flag),
    key("AnimalResuced_B1", Plain, Flag),
    key("AnimalResuced_B2", Plain, Flag),
    key("AnimalResuced_C1", Plain, Flag),
    key("AnimalResuced_C2", Plain, Flag),
    key("AnimalResuced_C3", Plain, Flag),
    // Missions and daily counters
    key("CurrentQuest", Encrypted, Integer, WhenAbsent, 1),
    key("MaxQuests", Plain, Integer, EveryStart, 60),
    key("RandQuest", Plain, Integer),
    key("QuestsToday", Encrypted, Integer),
    key("LastDatePassed", Plain, Date, TodayTrusted),
    key("AdsToday", Plain, Integer),
    key("LastDateAds", Plain, Date, TodayDevice),
    // Social
    arrayKey("FriendsForever", TextArray, kFriendSlots),
    key("LatestRoom", Plain, Text),
    // Onboarding, per-visit and one-time flags
    key("FirstPass", Plain, Integer),
    key("FixedSelect", Plain, Flag),
    presenceFlag("IntroCagesShown"),
    key("VisitedChangePet", Plain, Flag),
    key("PegasusTrailerWatched", Plain, Flag),
    presenceFlag("Moved"),
    key("Hunt", Plain, Integer, EveryAvatarStart, 0),
    key("RunCount", Plain, Integer, WhenAbsent, 0),
    key("NeverRate", Plain, Flag),
    // Start-up and build flags. "DebugHide" is written 1 when "Release" is non-zero, else 0.
    key("Release", Encrypted, Integer, EveryStart, 1),
    key("DebugHide", Encrypted, Integer, EveryStart, 1),
    // The trusted clock's memory (platform/time/trusted_clock.h); sealed so it cannot be wound back.
    key(platform::kTrustedClockKey, Encrypted, Text),
};

// Has static lifetime, so keyInfo() can return a reference to it for a name that is not in the
// table.
constexpr KeyInfo kUnknownKey = [] {
    KeyInfo info;
    info.known = false;
    return info;
}();

// Accepts only the spelling breedUnlockKey() produces for breeds 1 to kBreedCount.
bool isBreedUnlockKey(std::string_view name) {
    constexpr std::string_view prefix = "Breed", suffix = "Unlock";
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
    std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Refusing a leading zero gives each breed a single key: "Breed7Unlock" can match,
    // "Breed07Unlock" cannot. It also rules out breed 0.
    if (digits.empty() || digits.size() > 2 || digits.front() == '0') return false;
    int breed = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), breed);
    // The end check rejects a partly numeric middle such as "1x", where from_chars succeeds after
    // reading just the 1.
    return ec == std::errc() && end == digits.data() + digits.size() && breed >= 1 && breed <= kBreedCount;
}

}  // namespace

std::span<const KeyInfo> profileKeys() { return kKeys; }

// Returns a reference into static data, so callers may keep it. An unlisted name yields the entry
// with known set to false, not an error.
const KeyInfo& keyInfo(std::string_view name) {
    // The pattern's own text is skipped, and "<n>" is not a breed number either, so asking for it
    // literally ends at the unknown entry.
    for (const auto& info : kKeys)
        if (info.name == name && name != kBreedUnlockPattern) return info;
    // "Breed3Unlock" has no row of its own; it gets the pattern row, whose name field still reads
    // "Breed<n>Unlock".
    if (isBreedUnlockKey(name)) {
        for (const auto& info : kKeys)
            if (info.name == kBreedUnlockPattern) return info;
    }
    return kUnknownKey;
}

// Expects 1 to kBreedCount: breedUnlockKey(0) would build a name that keyInfo() reports as
// unknown.
std::string breedUnlockKey(int breed) { return "Breed" + std::to_string(breed) + "Unlock"; }

std::vector<std::string> profileKeyNames() {
    std::vector<std::string> names;
    for (const auto& info : kKeys) {
        // The pattern is replaced by its real keys, in breed order at the row's place in the
        // table.
        if (info.name == kBreedUnlockPattern) {
            for (int breed = 1; breed <= kBreedCount; ++breed) names.push_back(breedUnlockKey(breed));
        } else {
            names.emplace_back(info.name);
        }
    }
    return names;
}

std::vector<std::string> profileKeyNames(ProfileHalf half) {
    std::vector<std::string> names;
    // Filtering happens after expansion, so each breed key takes the half of the pattern row. The
    // name is moved out only once the lookup is done with it.
    for (auto& name : profileKeyNames())
        if (keyInfo(name).half == half) names.push_back(std::move(name));
    return names;
}

}  // namespace fw::game
