#pragma once
// PreferenceArrays: integer and text arrays kept in a preference store as one text value each.
//
// Encoding (one text per array, chosen so any text survives and a damaged value is recognised):
// - integer array: "I", the element count in decimal, ":", then the elements in decimal separated by
//   ",". [3, 0, -7] is "I3:3,0,-7"; the empty array is "I0:".
// - text array: "T", the element count, ":", then each element as its length in bytes, ":" and its
//   bytes, with nothing between elements. ["Ann", "", "Bo"] is "T3:3:Ann0:2:Bo".
// A stored array is returned at its stored length. An absent key gives the caller's default size
// and value; so does a value that does not decode (the store's log sink hears about it), because a
// damaged array must not stop the game.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/preference_store.h"

namespace fw::platform {

std::string encodeIntArray(std::span<const std::int32_t> values);
std::string encodeTextArray(std::span<const std::string> values);
std::optional<std::vector<std::int32_t>> decodeIntArray(std::string_view text);
std::optional<std::vector<std::string>> decodeTextArray(std::string_view text);

class PreferenceArrays {
public:
    explicit PreferenceArrays(PreferenceStore& store, std::function<void(std::string_view)> log = {})
        : store_(store), log_(std::move(log)) {}

    std::vector<std::int32_t> getIntArray(std::string_view key, std::int32_t defaultValue,
                                          std::size_t defaultSize) const;
    void setIntArray(std::string_view key, std::span<const std::int32_t> values);
    std::vector<std::string> getTextArray(std::string_view key, std::string_view defaultValue,
                                          std::size_t defaultSize) const;
    void setTextArray(std::string_view key, std::span<const std::string> values);

private:
    void reportUnreadable(std::string_view key) const;

    PreferenceStore& store_;
    std::function<void(std::string_view)> log_;
    // Keys already reported unreadable, so a value read every frame is logged once.
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace fw::platform
