#pragma once
// The game's vocabulary for generated names: room adjectives ("The" + adjective + "Room") and the
// name words that make player names ("Razor-Fang").

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace fw::game {

// A random integer in [min, maxExclusive): the device's random source, passed in by the caller.
using RandomRange = std::function<std::int32_t(std::int32_t min, std::int32_t maxExclusive)>;

// In this order; "Honorable" appears twice and the last entry is never picked.
std::span<const std::string_view> randomAdjectives();
// In this order, duplicates kept; the last entry is never picked.
std::span<const std::string_view> randomNames();

// A uniform pick among every entry but the last (so "Valiant" and "Bracken" never come up).
std::string_view pickAdjective(const RandomRange& range);
std::string_view pickName(const RandomRange& range);

// "TheVolcanoRoom": the room part of a generated room name, no spaces.
std::string generatedRoomName(const RandomRange& range);
// "Razor-Fang": two independent picks, which may be the same word.
std::string generatedPlayerName(const RandomRange& range);

// Whether the first three characters of a player name are those of some name word (case-sensitive).
// Names shorter than three characters match nothing.
bool nameStartsLikeNameWord(std::string_view playerName);

}  // namespace fw::game
