/*
 * Holds the two fixed word tables and builds room and player names from them. The caller passes in
 * the random function, so nothing here owns a random source, and a function with fixed results
 * gives repeatable names. Both pick functions go through one helper that sets the range. The name
 * check reads the same name table, including the entry that picks leave out.
 */
#include "social/random_words.h"

#include <algorithm>

#include "platform/engine/text.h"

namespace fw::game {

namespace {

constexpr std::array<std::string_view, 15> kRandomAdjectives{
    "Primitive", "Hunting",   "Danger",    "Raptor",    "Gigantic", "Dino",      "Volcano", "Arctic",
    "Island",    "Carnivore", "Herbivore", "Honorable", "Resilient", "Honorable", "Valiant",
};

// Repeats weigh the draw: "Storm" stands here twice, so a uniform source picks it twice as often
// as a word listed once.
constexpr std::array<std::string_view, 101> kRandomNames{
    "Razor",    "Longfang",  "Little",  "Foot",     "Kong",      "Godzilla", "Quickfang", "Tooth",
    "Riff",     "Rikko",     "Fang",    "Ivory",    "Devastator", "Spyke",   "Krush",     "Ripper",
    "Sharp",    "Tooth",     "Chomp",   "Fossil",   "Claws",     "Obsidian", "Blood",     "Raw",
    "Midnight", "Riff",      "LongTooth", "Paw",    "Stomp",     "Crush",    "Devious",   "King",
    "Dragon",   "Tyrant",    "Chomper", "Haven",    "Honey",     "King",     "KitKat",    "Spyke",
    "Tyranno",  "Rip",       "Nightmare", "Tyro",   "Pipi",      "Bite",     "Claws",     "Petal",
    "Bigfoot",  "Lizard",    "Titan",   "Jurassic", "Rexx",      "Obsidian", "Terror",    "Tyrannos",
    "Godzilla", "Fearsome",  "Protego", "Bronto",   "Bone",      "Scorpion", "Zues",      "Masu",
    "Rocky",    "Mammoth",   "Storm",   "Diego",    "Mag",       "Venom",    "Toxin",     "Optimus",
    "Flame",    "Giga",      "Vicious", "Hunter",   "Mighty",    "Poison",   "Black",     "Defiant",
    "Cruel",    "Cobolt",    "Wild",    "Grizzly",  "Thunder",   "Iron",     "Doom",      "Brutal",
    "Dark",     "Hidden",    "Deviant", "Arctic",   "Hell",      "Storm",    "Ancient",   "Extinct",
    "Bandit",   "Scar",      "Fury",    "Patch",    "Bracken",
};

// Used both as the least length of a player name and as the size of the two prefixes compared, so
// these stay in step.
constexpr std::size_t kPrefixLength = 3;

// The last entry is left out of every pick: the range's top is exclusive and stops one short of it.
std::string_view pickFrom(std::span<const std::string_view> list, const RandomRange& range) {
    // For the 15 adjectives this is 14, so the index runs from 0 to 13. A list needs at least two
    // entries, or the range is empty.
    const auto last = static_cast<std::int32_t>(list.size()) - 1;
    return list[static_cast<std::size_t>(range(0, last))];
}

}  // namespace

std::span<const std::string_view> randomAdjectives() { return kRandomAdjectives; }
std::span<const std::string_view> randomNames() { return kRandomNames; }

std::string_view pickAdjective(const RandomRange& range) { return pickFrom(kRandomAdjectives, range); }
std::string_view pickName(const RandomRange& range) { return pickFrom(kRandomNames, range); }

std::string generatedRoomName(const RandomRange& range) {
    std::string name = "The";
    name += pickAdjective(range);
    name += "Room";
    return name;
}

std::string generatedPlayerName(const RandomRange& range) {
    // Separate statements fix the order of the draws: the word before the hyphen comes first.
    std::string name(pickName(range));
    name += "-";
    name += pickName(range);
    return name;
}

bool nameStartsLikeNameWord(std::string_view playerName) {
    if (platform::characterCount(playerName) < kPrefixLength) return false;
    const std::string_view prefix = platform::firstCharacters(playerName, kPrefixLength);
    return std::any_of(kRandomNames.begin(), kRandomNames.end(), [&](std::string_view word) {
        // "Razorback" gives "Raz" and matches "Razor"; "razorback" does not match.
        return platform::firstCharacters(word, kPrefixLength) == prefix;
    });
}

}  // namespace fw::game
