/*
 * Checks how integer and text arrays are kept as single text values in a preference store. An
 * encoded array starts with a letter for its type and a count, so a reader can tell the kinds
 * apart and notice missing or extra elements. When a value is absent or cannot be decoded, the
 * caller's default value and size are used instead.
 */
#include "platform/profile/preference_arrays.h"

#include <gtest/gtest.h>

#include <climits>

namespace fw::platform {
namespace {

TEST(PreferenceArrays, ArraysRoundTripAtTheirStoredLength) {
    const std::vector<std::vector<std::int32_t>> ints = {
        {}, {0}, {INT32_MIN, -1, 0, 1, INT32_MAX}, std::vector<std::int32_t>(33, 7)};
    // Texts carry their length in front, so commas, colons, digits and header-like content need no
    // escaping. The count keeps an empty array apart from one holding an empty text.
    const std::vector<std::vector<std::string>> texts = {
        {},
        {""},
        {"", "", ""},
        {"000000000042Ann", "with,comma", "3:colon", "T2:looks-like-a-header", "line\nbreak", std::string("nul\0in", 6)},
    };
    MemoryPreferenceStore store;
    PreferenceArrays arrays(store);
    for (const auto& values : ints) {
        arrays.setIntArray("PlayerXPS", values);
        // The 9 and 29 are defaults for an absent array and must not affect a stored one, whatever
        // its length.
        EXPECT_EQ(arrays.getIntArray("PlayerXPS", 9, 29), values);
    }
    for (const auto& values : texts) {
        arrays.setTextArray("FriendsForever", values);
        EXPECT_EQ(arrays.getTextArray("FriendsForever", "x", 5000), values);
    }
}

TEST(PreferenceArrays, TheEncodingIsTheDocumentedOne) {
    // Stored profiles depend on this form; it must not drift.
    EXPECT_EQ(encodeIntArray(std::vector<std::int32_t>{3, 0, -7}), "I3:3,0,-7");
    EXPECT_EQ(encodeIntArray(std::vector<std::int32_t>{}), "I0:");
    EXPECT_EQ(encodeTextArray(std::vector<std::string>{"Ann", "", "Bo"}), "T3:3:Ann0:2:Bo");
}

TEST(PreferenceArrays, AnAbsentArrayHasTheCallersSizeAndValue) {
    MemoryPreferenceStore store;
    PreferenceArrays arrays(store);
    auto friends = arrays.getTextArray("FriendsForever", "", 5000);
    EXPECT_EQ(friends.size(), 5000u);
    EXPECT_TRUE(std::all_of(friends.begin(), friends.end(), [](const std::string& f) { return f.empty(); }));
    EXPECT_EQ(arrays.getIntArray("PlayerXPS", 0, 29), std::vector<std::int32_t>(29, 0));
    EXPECT_EQ(arrays.getIntArray("Other", -1, 2), (std::vector<std::int32_t>{-1, -1}));
    EXPECT_FALSE(store.hasKey("FriendsForever"));  // reading writes nothing
}

TEST(PreferenceArrays, AnUnreadableValueGivesTheDefaultsAndIsLoggedOnce) {
    // Among these are counts that do not match the elements, a number beyond 32 bits, counts far
    // too large, and a well-formed text array read as integers.
    const char* damaged[] = {"", "garbage", "I2:1", "I1:1,2", "I1:x", "I1:99999999999", "T1:5:abc", "T2:1:a",
                             "T1:1:ab", "I999999999999:", "T9999999:0:", "T3:3:Ann0:2:Bo"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        MemoryPreferenceStore store;
        std::vector<std::string> log;
        PreferenceArrays arrays(store, [&](std::string_view line) { log.emplace_back(line); });
        store.setText("PlayerXPS", text);
        EXPECT_EQ(arrays.getIntArray("PlayerXPS", 0, 29), std::vector<std::int32_t>(29, 0));
        // Reads the same key a second time, which must not add a second log line.
        EXPECT_EQ(arrays.getIntArray("PlayerXPS", 0, 29).size(), 29u);
        EXPECT_EQ(log.size(), 1u);
    }
    // A text array stored under an integer key, and an integer where a text array belongs.
    MemoryPreferenceStore store;
    // No log function is given here, so bad values must be handled without one.
    PreferenceArrays arrays(store);
    store.setInt("FriendsForever", 5);
    EXPECT_EQ(arrays.getTextArray("FriendsForever", "", 3), std::vector<std::string>(3));
}

}  // namespace
}  // namespace fw::platform
