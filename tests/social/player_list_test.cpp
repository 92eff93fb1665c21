/*
 * Checks two ways of keeping track of other players. SocialTables holds requests, friends and
 * button states by slot, and rekey moves them when given the new list of names by slot. The friend
 * storage is a flat list in which an empty text marks a free place; storeFriend fills the first
 * one and forgetFriend empties the first match.
 */
#include "social/player_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::game {
namespace {

// Slot 0 stays empty and players count from slot 1, so at most kSlotCount - 1 names fit; nothing
// here checks that.
std::array<std::string, kSlotCount> room(std::vector<std::string> players) {
    std::array<std::string, kSlotCount> slots{};
    for (std::size_t i = 0; i < players.size(); ++i) slots[i + 1] = players[i];
    return slots;
}

TEST(SocialTables, EntriesFollowTheirPlayerToTheNewSlot) {
    SocialTables t;
    // Rex, Ann, Kim, Bo; Ann has asked us, we asked Kim, Bo is a friend with a known actor number.
    t.incomingRequests[2] = "Ann";
    t.requestNotices[2] = "Ann";
    t.addButtonShown[2] = 0;
    t.outgoingRequests[3] = "Kim";
    t.addButtonShown[3] = 0;
    t.friendTable[4] = {"Bo", "7"};
    t.addButtonShown[4] = 0;

    // Rex leaves: everyone moves up one slot.
    t.rekey(room({"Ann", "Kim", "Bo"}));
    EXPECT_EQ(t.incomingRequests[1], "Ann");
    EXPECT_EQ(t.requestNotices[1], "Ann");
    EXPECT_EQ(t.outgoingRequests[2], "Kim");
    EXPECT_EQ(t.friendTable[3][0], "Bo");
    // A friend who moved tells its actor number again.
    EXPECT_EQ(t.friendTable[3][1], "");
    // The button state travels with the entries: Ann, Kim and Bo now hold slots 1 to 3 with 0, and
    // the vacated slot 4 is back at 1.
    EXPECT_EQ((std::vector<int>{t.addButtonShown[1], t.addButtonShown[2], t.addButtonShown[3], t.addButtonShown[4]}),
              (std::vector<int>{0, 0, 0, 1}));
    // Slot 2 held Ann's request and now belongs to Kim. Text left behind there would pass the
    // request off as Kim's.
    for (std::size_t k : {std::size_t{2}, std::size_t{3}, std::size_t{4}}) EXPECT_EQ(t.incomingRequests[k], "") << k;
    EXPECT_EQ(t.outgoingRequests[3], "");
    EXPECT_EQ(t.friendTable[4][0], "");
}

TEST(SocialTables, AFriendWhoStaysKeepsItsActorNumber) {
    SocialTables t;
    t.friendTable[2] = {"Ann", "4"};
    t.rekey(room({"Rex", "Ann", "Kim"}));
    EXPECT_EQ(t.friendTable[2][1], "4");
}

TEST(SocialTables, EntriesOfPlayersWhoLeftAreEmptiedAndTheirButtonOffered) {
    SocialTables t;
    t.incomingRequests[3] = "Kim";
    t.friendTable[2] = {"Ann", "4"};
    t.addButtonShown[2] = 0;
    t.addButtonShown[3] = 0;
    // Bo takes over slot 2 and must not inherit Ann's friend entry; slot 3 has no player at all.
    t.rekey(room({"Rex", "Bo"}));
    EXPECT_EQ(t.incomingRequests[3], "");
    EXPECT_EQ(t.friendTable[2][0], "");
    EXPECT_EQ(t.friendTable[2][1], "");
    EXPECT_EQ(t.addButtonShown[2], 1);
    EXPECT_EQ(t.addButtonShown[3], 1);
}

TEST(SocialTables, EqualDisplayNamesAreDifferentPlayers) {
    SocialTables t;
    // The whole text is compared, digits included. A match on "Ann" alone would move the friend to
    // slot 2.
    t.friendTable[3] = {"000000000002Ann", ""};
    t.rekey(room({"000000000001Rex", "000000000003Ann", "000000000002Ann"}));
    EXPECT_EQ(t.friendTable[2][0], "");
    EXPECT_EQ(t.friendTable[3][0], "000000000002Ann");
}

TEST(FriendStorage, TheFirstFreePlaceTakesTheName) {
    std::vector<std::string> stored(kFriendStorage);
    stored[0] = "a";
    stored[2] = "c";
    EXPECT_TRUE(storeFriend(stored, "b").stored);
    EXPECT_EQ(stored[1], "b");
    // No test for a name already stored: it goes in again.
    EXPECT_TRUE(storeFriend(stored, "b").stored);
    EXPECT_EQ(stored[3], "b");
    // "b" stands at places 1 and 3, and one call removes only the first of them.
    EXPECT_TRUE(forgetFriend(stored, "b"));
    EXPECT_EQ(stored[1], "");
    EXPECT_EQ(stored[3], "b");
    EXPECT_FALSE(forgetFriend(stored, "zed"));
}

TEST(FriendStorage, ANamelessOrShortListIsFilledOut) {
    std::vector<std::string> stored;
    EXPECT_TRUE(storeFriend(stored, "a").stored);
    EXPECT_EQ(stored.size(), kFriendStorage);
    EXPECT_EQ(stored[0], "a");
}

TEST(FriendStorage, EachOccupiedPlacePastTheMarkWarnsAndAFullListStoresNothing) {
    struct Case {
        std::size_t occupied;
        bool stored;
        int warnings;
    };
    // The mark is index 4000: 4001 occupied places reach it once, 4500 pass it with indexes 4000
    // to 4499, which gives 500 warnings. At 5000 no place is free, yet the 1000 warnings are still
    // counted.
    const Case cases[] = {{3999, true, 0}, {4000, true, 0}, {4001, true, 1}, {4500, true, 500}, {5000, false, 1000}};
    for (const auto& c : cases) {
        std::vector<std::string> stored(kFriendStorage);
        for (std::size_t i = 0; i < c.occupied; ++i) stored[i] = "f" + std::to_string(i);
        const StoreResult r = storeFriend(stored, "new");
        EXPECT_EQ(r.stored, c.stored) << c.occupied;
        EXPECT_EQ(r.warnings, c.warnings) << c.occupied;
        // With 5000 occupied the index would lie past the end of the list.
        if (c.stored) {
            EXPECT_EQ(stored[c.occupied], "new");
        }
    }
}

}  // namespace
}  // namespace fw::game
