#include "progression/breed_experience.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "world/breeds.h"

namespace fw::game {

namespace {

constexpr std::string_view kPlayerXPSKey = "PlayerXPS";
constexpr std::string_view kHorseBreedKey = "HorseBreed";

// Entries exist for every number the breed key can hold (0 when the key is absent, 1..32).
bool hasSlot(BreedId breed) { return breed >= 0 && breed <= kLastBreed; }

std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The first threshold above xp, or the table's end.
const std::int32_t* firstThresholdAbove(std::int32_t xp) {
    return std::upper_bound(kLevelThresholds.begin(), kLevelThresholds.end(), xp);
}

}  // namespace

std::int32_t levelOfXP(std::int32_t xp) {
    if (xp < 0) return 0;
    const auto* above = firstThresholdAbove(xp);
    if (above == kLevelThresholds.end()) return 0;
    return static_cast<std::int32_t>(above - kLevelThresholds.begin());
}

std::int32_t lowerXPBoundOf(std::int32_t xp) {
    if (xp < 0) return 0;
    const auto* above = firstThresholdAbove(xp);
    if (above == kLevelThresholds.end()) return kLevelThresholds[kLevelThresholds.size() - 2];
    return *(above - 1);
}

std::int32_t upperXPBoundOf(std::int32_t xp) {
    if (xp < 0) return 0;
    const auto* above = firstThresholdAbove(xp);
    if (above == kLevelThresholds.end()) return kLevelThresholds.back();
    return *above;
}

std::vector<std::int32_t> BreedExperience::load() const { return profile_.getIntArray(kPlayerXPSKey); }

std::int32_t BreedExperience::GetPlayerXP() {
    xpByBreed_ = load();
    const BreedId breed = profile_.getInt(kHorseBreedKey);
    if (!hasSlot(breed) || static_cast<std::size_t>(breed) >= xpByBreed_.size()) return 0;
    return xpByBreed_[static_cast<std::size_t>(breed)];
}

void BreedExperience::AddPlayerXP(std::int32_t amount) {
    const BreedId breed = profile_.getInt(kHorseBreedKey);
    if (!hasSlot(breed)) return;
    // Re-read first: another bank on the same profile may have stored XP since this one loaded.
    xpByBreed_ = load();
    const auto slot = static_cast<std::size_t>(breed);
    // The profile pads the array to every breed number; a shorter one still grows, never overruns.
    if (slot >= xpByBreed_.size()) xpByBreed_.resize(slot + 1, 0);
    xpByBreed_[slot] = saturatingAdd(xpByBreed_[slot], amount);
    profile_.setIntArray(kPlayerXPSKey, xpByBreed_);
}

std::int32_t BreedExperience::CalcPlayerLevel() { return levelOfXP(GetPlayerXP()); }
std::int32_t BreedExperience::CalcLowerXPBound() { return lowerXPBoundOf(GetPlayerXP()); }
std::int32_t BreedExperience::CalcUpperXPBound() { return upperXPBoundOf(GetPlayerXP()); }

}  // namespace fw::game
