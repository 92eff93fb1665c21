/*
 * Routes each key to one of two preference stores by looking it up in the key table, and adds
 * table defaults and padding to array reads. Single values pass through halfOf(), while arrays go
 * through arrays_, which is bound to the plain store.
 */
#include "profile/profile.h"

namespace fw::game {

Profile::Profile(platform::PreferenceStore& plain, platform::PreferenceStore& encrypted,
                 std::function<void(std::string_view)> log)
    : plain_(plain), encrypted_(encrypted), arrays_(plain, std::move(log)) {}

// A key whose table entry is not Encrypted, whatever else it says, lands in the plain store.
platform::PreferenceStore& Profile::halfOf(std::string_view key) {
    return keyInfo(key).half == ProfileHalf::Encrypted ? encrypted_ : plain_;
}

const platform::PreferenceStore& Profile::halfOf(std::string_view key) const {
    return keyInfo(key).half == ProfileHalf::Encrypted ? encrypted_ : plain_;
}

void Profile::deleteAll() {
    plain_.deleteAll();
    encrypted_.deleteAll();
}

std::vector<std::int32_t> Profile::getIntArray(std::string_view key) const {
    return getIntArray(key, 0, keyInfo(key).arraySize);
}

std::vector<std::int32_t> Profile::getIntArray(std::string_view key, std::int32_t defaultValue,
                                               std::size_t defaultSize) const {
    auto values = arrays_.getIntArray(key, defaultValue, defaultSize);
    // Pads a short array up to the table's readSize and never shortens one. With readSize 12, ten
    // stored values come back with two defaults appended. A readSize of 0 turns padding off. The
    // stored array is not changed.
    if (std::size_t readSize = keyInfo(key).readSize; values.size() < readSize) values.resize(readSize, defaultValue);
    return values;
}

void Profile::setIntArray(std::string_view key, std::span<const std::int32_t> values) {
    // The key's half is not consulted here, so an array key must be listed as Plain in the table.
    arrays_.setIntArray(key, values);
}

std::vector<std::string> Profile::getTextArray(std::string_view key) const {
    return getTextArray(key, "", keyInfo(key).arraySize);
}

std::vector<std::string> Profile::getTextArray(std::string_view key, std::string_view defaultValue,
                                               std::size_t defaultSize) const {
    auto values = arrays_.getTextArray(key, defaultValue, defaultSize);
    if (std::size_t readSize = keyInfo(key).readSize; values.size() < readSize)
        values.resize(readSize, std::string(defaultValue));
    return values;
}

void Profile::setTextArray(std::string_view key, std::span<const std::string> values) {
    arrays_.setTextArray(key, values);
}

}  // namespace fw::game
