// Counting characters, not bytes: the shortest name, the longest room name and the text boxes'
// limits all rest on these.

#include "platform/engine/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::platform {
namespace {

TEST(Text, CountsAndCutsCharactersNotBytes) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t characters;
        std::string firstTwo;
    };
    const std::vector<Case> cases{
        {"empty", "", 0, ""},
        {"ascii", "Rex", 3, "Re"},
        {"two-byte letter first", "\xC3\x89va", 3, "\xC3\x89v"},
        {"two letters, one accented", "Z\xC3\xAB", 2, "Z\xC3\xAB"},
        {"three-byte letter", "\xE2\x82\xAC" "5", 2, "\xE2\x82\xAC" "5"},
        {"four-byte character", "\xF0\x9F\xA6\x96!", 2, "\xF0\x9F\xA6\x96!"},
        {"stray continuation byte", "a\x80" "bc", 3, "a\x80" "b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(characterCount(c.text), c.characters) << c.what;
        EXPECT_EQ(std::string(firstCharacters(c.text, 2)), c.firstTwo) << c.what;
    }
    EXPECT_EQ(firstCharacters("Rex", 0), "");
    EXPECT_EQ(firstCharacters("Rex", 10), "Rex");
}

}  // namespace
}  // namespace fw::platform
