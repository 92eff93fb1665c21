/*
 * Puts each string of one table through the control-character check, the escaping and the
 * replacement, so a row fixes all three answers for the same input.
 */
#include "platform/engine/control_text.h"

#include <gtest/gtest.h>

namespace fw::platform {
namespace {

TEST(ControlText, FindsEscapesAndReplacesC0C1DelAndStrayBytes) {
    struct Case {
        std::string in;
        bool control;
        std::string escaped;
        std::string replaced;
    };
    // The character c2 9b takes two bytes in UTF-8: it is escaped byte by byte but replaced by one
    // ?, while the cut e6 81 gets a ? for each byte. Escaping also doubles a plain backslash, so
    // text that already read \x0a can't pass for an escaped newline.
    const std::vector<Case> cases{
        {"Rex the T-Rex", false, "Rex the T-Rex", "Rex the T-Rex"},
        {"Zo\xc3\xab \xe6\x81\x90\xe7\xab\x9c", false, "Zo\xc3\xab \xe6\x81\x90\xe7\xab\x9c", "Zo\xc3\xab \xe6\x81\x90\xe7\xab\x9c"},
        {"a\\b", false, "a\\\\b", "a\\b"},
        {"Rex\n[INFO] forged", true, "Rex\\x0a[INFO] forged", "Rex?[INFO] forged"},
        {std::string("nul\0x", 5), true, "nul\\x00x", "nul?x"},
        {"\x1b[2Jwipe", true, "\\x1b[2Jwipe", "?[2Jwipe"},
        {"del\x7f", true, "del\\x7f", "del?"},
        {"c1\xc2\x9b" "31m", true, "c1\\xc2\\x9b31m", "c1?31m"},  // CSI as a C1 character
        {"stray\x9b", true, "stray\\x9b", "stray?"},
        {"cut\xe6\x81", true, "cut\\xe6\\x81", "cut??"},
        {"overlong\xc0\x8a", true, "overlong\\xc0\\x8a", "overlong??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(hasControlCharacters(c.in), c.control);
        EXPECT_EQ(escapeControlCharacters(c.in), c.escaped);
        EXPECT_EQ(replaceControlCharacters(c.in), c.replaced);
    }
}

}  // namespace
}  // namespace fw::platform
