/*
 * Checks the profile that joins a plain and an encrypted store behind one set of calls. It picks
 * the store by the key table, gives defaults for absent keys and lengthens the experience array on
 * reading. The tests look into the stores directly to see where a value went, or plant one there.
 */
#include "profile/profile.h"

#include <gtest/gtest.h>

#include "platform/profile/preference_arrays.h"

namespace fw::game {
namespace {

struct Halves {
    platform::MemoryPreferenceStore plain, encrypted;
    Profile profile{plain, encrypted};
};

TEST(Profile, KeysGoToTheHalfTheKeyTableGivesThem) {
    Halves h;
    h.profile.setInt("hShoes", 250);
    h.profile.setInt("Breed7Unlock", 1);
    h.profile.setInt("MusicOn", 0);
    h.profile.setText("PlayerName", "Ann");
    // A name outside the key table is accepted and lands in the plain half.
    h.profile.setInt("NotInTheTable", 3);
    EXPECT_EQ(h.encrypted.getInt("hShoes"), 250);
    EXPECT_EQ(h.encrypted.getInt("Breed7Unlock"), 1);
    EXPECT_TRUE(h.plain.hasKey("MusicOn"));
    EXPECT_EQ(h.plain.getText("PlayerName"), "Ann");
    EXPECT_EQ(h.plain.getInt("NotInTheTable"), 3);
    // Being in the right half is not enough; the other half must hold no copy.
    EXPECT_FALSE(h.plain.hasKey("hShoes"));
    EXPECT_FALSE(h.encrypted.hasKey("MusicOn"));
    EXPECT_EQ(h.profile.getInt("hShoes"), 250);
    // MusicOn was stored as 0, which is also what an absent key reads as; has() tells the two
    // apart.
    EXPECT_TRUE(h.profile.has("MusicOn"));
    EXPECT_EQ(h.profile.getInt("MusicOn"), 0);
    h.profile.deleteKey("hShoes");
    EXPECT_FALSE(h.profile.has("hShoes"));
}

TEST(Profile, OnANewDeviceEveryKeyIsAbsentAndReadsAsItsDefault) {
    Halves h;
    for (const auto& name : profileKeyNames()) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(h.profile.has(name));
        const KeyInfo& info = keyInfo(name);
        // An absent array reads at its full length, filled with zeros or empty strings, and not as
        // an empty array.
        if (info.type == KeyType::IntArray) {
            EXPECT_EQ(h.profile.getIntArray(name), std::vector<std::int32_t>(kPlayerXpsSize, 0));
        } else if (info.type == KeyType::TextArray) {
            EXPECT_EQ(h.profile.getTextArray(name), std::vector<std::string>(kFriendSlots));
        } else {
            EXPECT_EQ(h.profile.getInt(name), 0);
            EXPECT_EQ(h.profile.getText(name), "");
        }
    }
}

TEST(Profile, FriendsForeverBeforeAnyFriendIs5000EmptySlots) {
    Halves h;
    auto friends = h.profile.getTextArray("FriendsForever");
    ASSERT_EQ(friends.size(), 5000u);
    EXPECT_TRUE(std::all_of(friends.begin(), friends.end(), [](const std::string& f) { return f.empty(); }));
    // The value must come back in slot 17, so the empty slots before it have to keep their places
    // when saved.
    friends[17] = "000000000123Ann";
    h.profile.setTextArray("FriendsForever", friends);
    auto again = h.profile.getTextArray("FriendsForever");
    ASSERT_EQ(again.size(), 5000u);
    EXPECT_EQ(again[17], "000000000123Ann");
    EXPECT_TRUE(h.plain.hasKey("FriendsForever"));
}

TEST(Profile, PlayerXpsReachesEveryBreedAndKeepsAStored29ElementArray) {
    Halves h;
    // A profile from the field: 29 elements, indexes 0 to 28.
    std::vector<std::int32_t> stored(29, 0);
    stored[1] = 120;
    stored[28] = 7;
    h.plain.setText("PlayerXPS", platform::encodeIntArray(stored));

    auto xp = h.profile.getIntArray("PlayerXPS");
    ASSERT_EQ(xp.size(), 33u);  // index = breed number, up to 32
    EXPECT_EQ(xp[1], 120);
    EXPECT_EQ(xp[28], 7);
    EXPECT_EQ(xp[32], 0);
    // Index 32 lies beyond the 29 stored elements, so this is valid only because the read returned
    // 33.
    xp[32] = 55;
    h.profile.setIntArray("PlayerXPS", xp);
    auto again = h.profile.getIntArray("PlayerXPS");
    EXPECT_EQ(again.size(), 33u);
    EXPECT_EQ(again[32], 55);
    EXPECT_EQ(again[1], 120);
    // A caller's own defaults still get the reach.
    h.plain.deleteKey("PlayerXPS");
    EXPECT_EQ(h.profile.getIntArray("PlayerXPS", 0, 29).size(), 33u);
    // Other arrays are returned at their stored length.
    h.profile.setIntArray("Other", std::vector<std::int32_t>{1, 2});
    // The size passed in is for an absent array; it does not lengthen a stored one of two
    // elements.
    EXPECT_EQ(h.profile.getIntArray("Other", 0, 29).size(), 2u);
}

TEST(Profile, DeleteAllErasesBothHalves) {
    Halves h;
    h.profile.setInt("hShoes", 1);
    h.profile.setInt("MusicOn", 1);
    // One sealed and one plain key are set, so clearing a single half would fail.
    h.profile.deleteAll();
    EXPECT_FALSE(h.profile.has("hShoes"));
    EXPECT_FALSE(h.profile.has("MusicOn"));
}

}  // namespace
}  // namespace fw::game
