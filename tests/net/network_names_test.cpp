/*
 * Checks how player names and room names are built and taken apart. A network name is a
 * twelve-character identity followed by the display name.
 */
#include "net/network_names.h"

#include <gtest/gtest.h>

namespace fw::game {
namespace {

TEST(NetworkNames, IdentityThenNameComparedWholeShownWithoutTheIdentity) {
    std::string a = networkName("000000000001", "Rex");
    std::string b = networkName("000000000002", "Rex");
    EXPECT_EQ(a, "000000000001Rex");
    EXPECT_NE(a, b);  // equal display names, different players
    EXPECT_EQ(displayName(a), "Rex");
    EXPECT_EQ(displayName(b), "Rex");
    EXPECT_EQ(displayName("000000000001"), "");
    // Five characters are fewer than the identity's twelve, so nothing is left to show.
    EXPECT_EQ(displayName("short"), "");
}

TEST(NetworkNames, ARoomIsTheGamesWhenItsLastFourCharactersAreDINO) {
    struct Case {
        const char* name;
        bool game;
    };
    // The comparison respects case and a trailing space counts, so "Fun dino" and "Fun DINO " both
    // fail; "DIN" is shorter than the ending itself.
    for (Case c : {Case{"Fun DINO", true}, Case{"TheVolcanoRoom DINO", true}, Case{"DINO", true}, Case{"FunDINO", true},
                   Case{"Fun dino", false}, Case{"Fun DINO ", false}, Case{"DIN", false}, Case{"", false},
                   Case{"DINO Room", false}}) {
        EXPECT_EQ(isGameRoom(c.name), c.game) << c.name;
    }
}

TEST(NetworkNames, GeneratedRoomNamesJoinTheAdjectiveWithoutSpaces) {
    EXPECT_EQ(generatedRoomName("Volcano"), "TheVolcanoRoom DINO");
    EXPECT_TRUE(isGameRoom(generatedRoomName("Jungle")));
}

}  // namespace
}  // namespace fw::game
