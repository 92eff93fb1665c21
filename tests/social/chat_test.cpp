/*
 * Pins down how chat text is cut in two: 49 characters stay one line, while from 50 on the first
 * 50 end in a hyphen and the rest follows behind another. The limit is tried on digits, on
 * two-byte letters and on text that already carries a name. privateEchoLines is held against
 * splitChatLine, since it puts the name in front without counting it.
 */
#include "social/chat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::game {
namespace {

std::string digits(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
    return s;
}

TEST(ChatLines, SplitAtFiftyCharactersWithHyphensOnBothHalves) {
    struct Case {
        std::size_t length;
        std::vector<std::string> lines;
    };
    // Exactly 50 characters already split, leaving a bare hyphen as the second line. At 120 the
    // remaining 70 stay on one line: the rest is not cut again.
    const Case cases[] = {
        {0, {""}},
        {49, {digits(49)}},
        {50, {digits(50) + "-", "-"}},
        {51, {digits(50) + "-", "-0"}},
        {120, {digits(50) + "-", "-" + digits(120).substr(50)}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitChatLine(digits(c.length)), c.lines) << c.length;
}

TEST(ChatLines, CountCharactersNotBytesAndNeverCutOneInTwo) {
    // 49 accented letters are 98 bytes and still one line; the 50th character starts the split.
    std::string accented;
    for (int i = 0; i < 49; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(splitChatLine(accented), std::vector<std::string>{accented});
    EXPECT_EQ(splitChatLine(accented + "\xC3\xA9!"),
              (std::vector<std::string>{accented + "\xC3\xA9-", "-!"}));
    EXPECT_EQ(privateEchoLines("Ann", accented), std::vector<std::string>{"Ann: " + accented});
}

TEST(ChatLines, AnIncomingLineSplitsOnNameAndTextTogether) {
    // "Ann: " and 45 characters reach the limit although the text alone is short of it.
    const auto lines = splitChatLine("Ann: " + digits(45));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Ann: " + digits(45) + "-");
    EXPECT_EQ(lines[1], "-");
}

TEST(ChatLines, TheSendersOwnPrivateLineSplitsOnTheTextAlone) {
    EXPECT_EQ(privateEchoLines("Rex", digits(49)), std::vector<std::string>{"Rex: " + digits(49)});
    EXPECT_EQ(privateEchoLines("Rex", digits(50)), (std::vector<std::string>{"Rex: " + digits(50) + "-", "-"}));
    // Digits 50 to 52 are 0, 1 and 2, hence "-012".
    EXPECT_EQ(privateEchoLines("Rex", digits(53)), (std::vector<std::string>{"Rex: " + digits(50) + "-", "-012"}));
}

}  // namespace
}  // namespace fw::game
