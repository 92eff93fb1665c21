/*
 * Checks that the text of a room entry can be read back into its player count, and that malformed
 * texts give no count.
 */
#include "menu/lobby.h"

#include <gtest/gtest.h>

namespace fw::game {
namespace {

TEST(RoomEntryText, ReadsBackWhatItWrites) {
    const std::string text = roomEntryText("TheVolcanoRoom DINO", 10, 12);
    EXPECT_EQ(text, "TheVolcanoRoom DINO\n Players: 10/12");
    auto count = parseRoomEntryText(text);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->players, 10);
    EXPECT_EQ(count->maxPlayers, 12);
}

// The name itself contains "Players: 1/2", so the text holds two counts; the last one, 12/12, must
// win.
TEST(RoomEntryText, ReadsTheLastCountWhenTheNameLooksLikeOne) {
    auto count = parseRoomEntryText(roomEntryText("A\n Players: 1/2 DINO", 12, 12));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->players, 12);
    EXPECT_EQ(count->maxPlayers, 12);
}

// The final case fails on its trailing space alone: the count must end the text.
TEST(RoomEntryText, RefusesTextsWithoutACount) {
    for (std::string_view text : {"", "Room DINO", "Room\n Players: ", "Room\n Players: 3", "Room\n Players: x/12",
                                  "Room\n Players: 3/12 "})
        EXPECT_FALSE(parseRoomEntryText(text)) << text;
}

}  // namespace
}  // namespace fw::game
