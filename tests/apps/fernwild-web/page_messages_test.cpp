// What a page may send: every malformed, out-of-range or oversized message is refused with a reason
// before any of it reaches a device.

#include <gtest/gtest.h>

#include <algorithm>

#include "fernwild-web/page_messages.h"

namespace fw::web {
namespace {

// Feeds JSON text to the page message parser and checks what comes out: a variant holding one
// struct per message kind, or an error with a reason. One test reads a good example of each kind,
// the next runs a table of bad ones, and the last checks the limit on messages per second, which
// is kept apart from parsing. The shared token is 64 lower-case letters, the shape the parser
// accepts; the bad table has a shorter one and one in capitals.
const std::string kToken(64, 'a');

TEST(PageMessages, ReadsEachKindOfMessage) {
    auto hello = parsePageMessage(R"({"t":"hello","token":")" + kToken + R"("})");
    ASSERT_TRUE(hello) << hello.error();
    EXPECT_EQ(std::get<Hello>(*hello).token, kToken);
    // The token is optional: a hello without one still parses and leaves the field empty, which
    // differs from sending a malformed one.
    EXPECT_FALSE(std::get<Hello>(*parsePageMessage(R"({"t":"hello"})")).token);

    auto touches = parsePageMessage(R"({"t":"touches","touches":[{"id":3,"x":100.5,"y":20,"phase":"moved"}]})");
    ASSERT_TRUE(touches) << touches.error();
    // This reference points into the parsed result above, so that result has to stay alive while
    // the touches are read.
    const auto& t = std::get<Touches>(*touches).touches;
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].id, 3);
    EXPECT_FLOAT_EQ(t[0].position.x, 100.5f);
    EXPECT_EQ(t[0].phase, platform::TouchPhase::Moved);
    // An empty list is a valid message, not a missing field.
    EXPECT_TRUE(std::get<Touches>(*parsePageMessage(R"({"t":"touches","touches":[]})")).touches.empty());

    // The struct is copied out because the parse result is a temporary that ends with this
    // statement; a reference into it would dangle.
    auto axes = std::get<Axes>(*parsePageMessage(R"({"t":"axes","h":-1,"v":0.5})"));
    EXPECT_FLOAT_EQ(axes.horizontal, -1);
    EXPECT_FLOAT_EQ(axes.vertical, 0.5f);
    EXPECT_EQ(std::get<PageKey>(*parsePageMessage(R"({"t":"key","key":"escape"})")).name, "escape");
    // Every key the page is told to pass on is one it may send, the action buttons' letters too.
    const std::vector<std::string> keys = pageKeys();
    // These letters are looked up by name since the loop below would pass even if the list had
    // lost them, or were empty.
    for (const char* letter : {"h", "e", "g", "c", "v"}) EXPECT_NE(std::ranges::find(keys, letter), keys.end()) << letter;
    for (const std::string& key : keys) {
        auto pressed = parsePageMessage(R"({"t":"key","key":")" + key + R"("})");
        ASSERT_TRUE(pressed) << key << ": " << pressed.error();
        EXPECT_EQ(std::get<PageKey>(*pressed).name, key);
    }
    EXPECT_TRUE(std::get<LeaveAnswer>(*parsePageMessage(R"({"t":"answer","leave":true})")).leave);
    EXPECT_FALSE(std::get<LeaveAnswer>(*parsePageMessage(R"({"t":"answer","leave":false})")).leave);
    auto typed = std::get<TypedText>(*parsePageMessage(R"({"t":"text","id":7,"text":"Rexy \u00e9","submit":true})"));
    EXPECT_EQ(typed.widget, 7);
    // The raw string hands the parser the six characters of the JSON escape, and the text comes
    // back as the two UTF-8 bytes of that letter.
    EXPECT_EQ(typed.text, "Rexy \xC3\xA9");
    EXPECT_TRUE(typed.submit);
    EXPECT_FLOAT_EQ(std::get<SliderValue>(*parsePageMessage(R"({"t":"slider","id":2,"value":1})")).value, 1);
    // The value 1280 is accepted, and so is 0 for y, so the canvas edges count as inside.
    EXPECT_FLOAT_EQ(std::get<Tap>(*parsePageMessage(R"({"t":"tap","x":1280,"y":0})")).x, 1280);
}

TEST(PageMessages, RefusesMalformedAndOversizedMessages) {
    // Counting up to and including the limit makes exactly one touch too many. Each touch is well
    // formed by itself, so only their number can be the reason for refusal.
    const std::string manyTouches = [] {
        std::string s = R"({"t":"touches","touches":[)";
        for (int i = 0; i <= static_cast<int>(kMaxTouches); ++i) s += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) + R"(,"x":1,"y":1,"phase":"began"})";
        return s + "]}";
    }();
    // Each text is meant to break one rule, named beside it. In the UTF-8 case, C3 opens a
    // two-byte sequence but 28 cannot continue it. In the size case the letters alone fill the
    // bound, so the JSON around them takes it over. The number 1e999 is too large for a double. A
    // new field or kind of message needs its bad forms added here.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "hello"},
        {"a list", R"([{"t":"tap"}])"},
        {"no kind", R"({"x":1})"},
        {"a kind that is no text", R"({"t":5})"},
        {"an unknown kind", R"({"t":"teleport","x":1})"},
        {"cut short", R"({"t":"tap","x":1)"},
        {"not UTF-8", std::string(R"({"t":"text","id":1,"text":")") + "\xC3\x28" + R"("})"},
        {"over the size bound", R"({"t":"text","id":1,"text":")" + std::string(kMaxMessageBytes, 'a') + R"("})"},
        {"a short token", R"({"t":"hello","token":"abc"})"},
        {"a token in capitals", R"({"t":"hello","token":")" + std::string(64, 'A') + R"("})"},
        {"a token that is a number", R"({"t":"hello","token":12})"},
        {"touches not a list", R"({"t":"touches","touches":{"id":1}})"},
        {"too many touches", manyTouches},
        {"a touch without a phase", R"({"t":"touches","touches":[{"id":1,"x":1,"y":1}]})"},
        {"an unknown phase", R"({"t":"touches","touches":[{"id":1,"x":1,"y":1,"phase":"hover"}]})"},
        {"a touch far off the canvas", R"({"t":"touches","touches":[{"id":1,"x":99999,"y":1,"phase":"began"}]})"},
        {"a negative touch id", R"({"t":"touches","touches":[{"id":-1,"x":1,"y":1,"phase":"began"}]})"},
        {"a tap off the canvas", R"({"t":"tap","x":-1,"y":10})"},
        {"a tap with a text for x", R"({"t":"tap","x":"10","y":10})"},
        {"an axis past full", R"({"t":"axes","h":1.5,"v":0})"},
        {"an axis missing", R"({"t":"axes","h":1})"},
        {"a key the game has not", R"({"t":"key","key":"F12"})"},
        {"a key that is no text", R"({"t":"key","key":["x"]})"},
        {"a letter no key of the game", R"({"t":"key","key":"z"})"},
        {"a key in capitals", R"({"t":"key","key":"H"})"},
        {"a word for a key", R"({"t":"key","key":"hh"})"},
        {"an answer without its choice", R"({"t":"answer"})"},
        {"an answer that is no flag", R"({"t":"answer","leave":"yes"})"},
        {"text without a widget", R"({"t":"text","text":"hi"})"},
        {"text for widget zero", R"({"t":"text","id":0,"text":"hi"})"},
        {"text for a fractional widget", R"({"t":"text","id":1.5,"text":"hi"})"},
        {"text longer than an input takes", R"({"t":"text","id":1,"text":")" + std::string(kMaxTextBytes + 1, 'a') + R"("})"},
        {"submit that is no flag", R"({"t":"text","id":1,"text":"a","submit":"yes"})"},
        {"a slider past its end", R"({"t":"slider","id":1,"value":2})"},
        {"a slider at a huge number", R"({"t":"slider","id":1,"value":1e999})"},
    };
    for (const auto& c : cases) {
        auto parsed = parsePageMessage(c.text);
        EXPECT_FALSE(parsed) << c.what;
        // The reason exists only when parsing failed, so it is not read from a message that was
        // wrongly accepted; the loop then carries on with the remaining cases.
        if (!parsed) {
            EXPECT_FALSE(parsed.error().empty()) << c.what;
        }
    }
}

TEST(PageMessages, ARateAllowsSoManyMessagesInASecondAndStartsAgainTheNext) {
    // The caller passes the time in seconds, so the test needs no waiting. With a limit of 3, the
    // messages at 10.0, 10.1 and 10.9 use up the allowance and the one at 10.95 is refused. At
    // 11.0, a full second after the first, messages are allowed again.
    MessageRate rate(3);
    EXPECT_TRUE(rate.allow(10.0));
    EXPECT_TRUE(rate.allow(10.1));
    EXPECT_TRUE(rate.allow(10.9));
    EXPECT_FALSE(rate.allow(10.95));
    EXPECT_TRUE(rate.allow(11.0));
}

}  // namespace
}  // namespace fw::web
