#pragma once
// The two currencies in the encrypted half of the profile: coins ("hShoes", shown to the player as
// "Ruvo Divoz") and crystals ("Gems"). Every change reads the balance, adds and writes it back.

#include <cstdint>
#include <string_view>

#include "profile/profile.h"

namespace fw::game {

inline constexpr std::string_view kCoinsKey = "hShoes";
inline constexpr std::string_view kCrystalsKey = "Gems";

inline std::int32_t coinBalance(const Profile& profile) { return profile.getInt(kCoinsKey); }
inline std::int32_t crystalBalance(const Profile& profile) { return profile.getInt(kCrystalsKey); }
inline void addCoins(Profile& profile, std::int32_t amount) { profile.setInt(kCoinsKey, coinBalance(profile) + amount); }
inline void addCrystals(Profile& profile, std::int32_t amount) {
    profile.setInt(kCrystalsKey, crystalBalance(profile) + amount);
}

}  // namespace fw::game
