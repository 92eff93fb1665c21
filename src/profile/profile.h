#pragma once
// Profile: the player profile as the game uses it. Each key goes to the half the key table gives it;
// the two array keys go through the array layer on the plain half. Game code never picks a half.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/preference_arrays.h"
#include "platform/profile/preference_store.h"
#include "profile/profile_keys.h"

namespace fw::game {

class Profile {
public:
    Profile(platform::PreferenceStore& plain, platform::PreferenceStore& encrypted,
            std::function<void(std::string_view)> log = {});

    platform::PreferenceStore& plain() { return plain_; }
    platform::PreferenceStore& encrypted() { return encrypted_; }
    platform::PreferenceStore& halfOf(std::string_view key);
    const platform::PreferenceStore& halfOf(std::string_view key) const;

    std::int32_t getInt(std::string_view key) const { return halfOf(key).getInt(key); }
    std::string getText(std::string_view key) const { return halfOf(key).getText(key); }
    void setInt(std::string_view key, std::int32_t value) { halfOf(key).setInt(key, value); }
    void setText(std::string_view key, std::string_view value) { halfOf(key).setText(key, value); }
    bool has(std::string_view key) const { return halfOf(key).hasKey(key); }
    void deleteKey(std::string_view key) { halfOf(key).deleteKey(key); }
    // Erases the plain half, then the encrypted half: the game starts again as on a new device.
    void deleteAll();

    // Arrays with the key table's defaults ("FriendsForever": 5000 empty texts; "PlayerXPS": see
    // profile_keys.h), or with the caller's.
    std::vector<std::int32_t> getIntArray(std::string_view key) const;
    std::vector<std::int32_t> getIntArray(std::string_view key, std::int32_t defaultValue,
                                          std::size_t defaultSize) const;
    void setIntArray(std::string_view key, std::span<const std::int32_t> values);
    std::vector<std::string> getTextArray(std::string_view key) const;
    std::vector<std::string> getTextArray(std::string_view key, std::string_view defaultValue,
                                          std::size_t defaultSize) const;
    void setTextArray(std::string_view key, std::span<const std::string> values);

private:
    platform::PreferenceStore& plain_;
    platform::PreferenceStore& encrypted_;
    platform::PreferenceArrays arrays_;
};

}  // namespace fw::game
