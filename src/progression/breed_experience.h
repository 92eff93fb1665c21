#pragma once
// Experience per breed and the hunt levels it gives. Experience belongs to the breed being played:
// changing breed changes the level shown in the menu and used in hunting.

#include <array>
#include <cstdint>
#include <vector>

#include "profile/profile.h"

namespace fw::game {

// The XP at which each level begins: level k runs from threshold k-1 up to threshold k.
inline constexpr std::array<std::int32_t, 11> kLevelThresholds{
    0, 50, 150, 450, 900, 2000, 5000, 10000, 15000, 20000, 20000000};

// Level 1..10 for 0 <= xp < 20000000; 0 for negative XP and for XP past the last threshold.
std::int32_t levelOfXP(std::int32_t xp);
// The XP at which the level of `xp` began (0 for negative XP, 20000 past the table).
std::int32_t lowerXPBoundOf(std::int32_t xp);
// The XP at which the next level begins (0 for negative XP, 20000000 past the table).
std::int32_t upperXPBoundOf(std::int32_t xp);

// The experience book of one profile: the "PlayerXPS" array read for the breed in "HorseBreed",
// always at the moment of the call. A profile without experience reads as all zeros, one entry per
// breed number (the profile pads stored 29-entry arrays, keeping their values).
class BreedExperience {
public:
    explicit BreedExperience(Profile profile) : profile_(std::move(profile)), xpByBreed_(load()) {}

    // Reloads the stored array and returns the current breed's XP.
    std::int32_t GetPlayerXP();
    // Adds the amount, whatever its sign, to the current breed's XP and stores the whole array.
    void AddPlayerXP(std::int32_t amount);
    std::int32_t CalcPlayerLevel();
    std::int32_t CalcLowerXPBound();
    std::int32_t CalcUpperXPBound();

    // The array as last loaded or written.
    const std::vector<std::int32_t>& xpByBreed() const { return xpByBreed_; }

private:
    std::vector<std::int32_t> load() const;

    Profile profile_;
    std::vector<std::int32_t> xpByBreed_;
};

}  // namespace fw::game
