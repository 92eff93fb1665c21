#pragma once
// The profile's key table: every key the game keeps on the device, with the half it lives in, its
// type and its first value. Every part of the game, the profile tool and the scenario runner ask
// keyInfo() where a key lives; nothing else decides it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw::game {

enum class ProfileHalf : std::uint8_t { Plain, Encrypted };

enum class KeyType : std::uint8_t {
    Integer,
    Flag,       // integer, 1 meaning yes
    Text,
    Date,       // text in the date form of platform/time/date_text.h
    IntArray,   // text through the array layer
    TextArray,  // text through the array layer
    Unknown,    // not in the table
};

// When a key first gets a value, and which.
enum class FirstWrite : std::uint8_t {
    None,              // absent until the game writes it (reads 0 or "")
    WhenAbsent,        // `first` is written by the part that first needs it, when absent
    EveryStart,        // written on every start of the game
    EveryWorldStart,   // written whenever the world starts
    EveryAvatarStart,  // written each time the local avatar starts
    RandomIdentity,    // "ID": a random number as 12 digits, created once when absent
    TodayTrusted,      // today's date by the trusted clock, written when absent
    TodayDevice,       // today's date by the device clock, written when absent
};

struct KeyInfo {
    // The key's name; patterned keys show their pattern ("Breed<n>Unlock", n = 1..32).
    std::string_view name;
    ProfileHalf half = ProfileHalf::Plain;
    KeyType type = KeyType::Unknown;
    FirstWrite firstWrite = FirstWrite::None;
    // The first integer value for WhenAbsent and Every* keys.
    std::int32_t first = 0;
    // Arrays: the size of the array an absent key reads as.
    std::uint16_t arraySize = 0;
    // Arrays: a shorter stored array reads padded to this size with the default value (0: never).
    std::uint16_t readSize = 0;
    // Tested for presence rather than value.
    bool presence = false;
    bool known = true;
};

inline constexpr int kBreedCount = 32;
// "PlayerXPS" is indexed by breed number, so it must reach index 32. Profiles from the field hold
// 29 elements (indexes 0 to 28); they keep their values and read padded with zeros to 33, and the
// next write stores all 33.
inline constexpr std::uint16_t kPlayerXpsStoredSize = 29;
inline constexpr std::uint16_t kPlayerXpsSize = kBreedCount + 1;
inline constexpr std::uint16_t kFriendSlots = 5000;

// The table, in the order the game's design groups the keys; patterned keys appear once.
std::span<const KeyInfo> profileKeys();

// The entry for a key; a key not in the table is plain, of unknown type (known == false).
const KeyInfo& keyInfo(std::string_view name);

// "Breed<n>Unlock".
std::string breedUnlockKey(int breed);

// Every concrete key name, patterns expanded, optionally only those of one half.
std::vector<std::string> profileKeyNames();
std::vector<std::string> profileKeyNames(ProfileHalf half);

}  // namespace fw::game
