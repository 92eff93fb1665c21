/*
 * Turns the text a page sent into one typed PageMessage, or into a failure that says what was
 * wrong. parsePageMessage checks the length, parses the JSON, reads the kind in "t" and then
 * checks the fields of that kind through the small readers before it; the first check that fails
 * ends the work, and fields the kind does not use are ignored. The parsing keeps no state between
 * calls. MessageRate does: it counts the calls within a second against a limit.
 */
#include "fernwild-web/page_messages.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "fernwild/screen_keys.h"
#include "platform/engine/ui.h"

namespace fw::web {

namespace {

using Json = nlohmann::json;

// The value is checked as a double and narrowed to float only after that; both ends of the range
// are allowed. A missing field, a null and a text such as "3" fail alike.
platform::Result<float> number(const Json& m, const char* field, float low, float high) {
    auto it = m.find(field);
    if (it == m.end() || !it->is_number()) return platform::fail(std::string("\"") + field + "\" must be a number");
    const double v = it->get<double>();
    // NaN compares false with both bounds, so the range test alone would let it through.
    if (!std::isfinite(v) || v < low || v > high)
        return platform::fail(std::string("\"") + field + "\" is out of range");
    return static_cast<float>(v);
}

// The upper bound keeps the cast to int lossless. A number written as 1.0 is a float to the JSON
// library and is refused.
platform::Result<int> widgetId(const Json& m) {
    auto it = m.find("id");
    if (it == m.end() || !it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 1'000'000'000)
        return platform::fail("\"id\" must be a widget's id");
    return static_cast<int>(it->get<long long>());
}

// Touches may stray a little off the canvas when a finger slides past its edge.
constexpr float kMargin = 64;

platform::Result<platform::Touch> touch(const Json& t) {
    if (!t.is_object()) return platform::fail("a touch must be an object");
    auto id = t.find("id");
    if (id == t.end() || !id->is_number_integer() || id->get<long long>() < 0 || id->get<long long>() > 1000)
        return platform::fail("a touch's \"id\" must be 0 to 1000");
    auto x = number(t, "x", -kMargin, platform::kCanvasWidth + kMargin);
    if (!x) return platform::fail(x.error());
    auto y = number(t, "y", -kMargin, platform::kCanvasHeight + kMargin);
    if (!y) return platform::fail(y.error());
    auto phase = t.find("phase");
    if (phase == t.end() || !phase->is_string()) return platform::fail("a touch needs a \"phase\"");
    const std::string& p = phase->get_ref<const std::string&>();
    // Began here is overwritten below or the touch is refused; an unknown phase never passes as a
    // new touch.
    platform::Touch out{static_cast<int>(id->get<long long>()), {*x, *y}, platform::TouchPhase::Began};
    if (p == "began") out.phase = platform::TouchPhase::Began;
    else if (p == "moved") out.phase = platform::TouchPhase::Moved;
    else if (p == "stationary") out.phase = platform::TouchPhase::Stationary;
    else if (p == "ended") out.phase = platform::TouchPhase::Ended;
    else return platform::fail("unknown touch phase \"" + p + "\"");
    return out;
}

}  // namespace

// Apart from the back key a name must be exactly one byte, so "xx" and an empty name fail; the
// size test also comes before name[0] is read.
bool isPageKey(std::string_view name) {
    if (name == client::kBackKey) return true;
    return name.size() == 1 && std::ranges::any_of(client::characterKeys(), [&](const client::CharacterKey& key) {
               return key.ch == static_cast<unsigned char>(name[0]);
           });
}

// The back key is not in this list, although isPageKey accepts it.
std::vector<std::string> pageKeys() {
    std::vector<std::string> keys;
    for (const auto& key : client::characterKeys()) keys.emplace_back(1, static_cast<char>(key.ch));
    return keys;
}

// Checks the form alone, not whether a player has the token. Upper-case digits fail.
bool isWellFormedToken(std::string_view token) {
    return token.size() == 64 && std::ranges::all_of(token, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

platform::Result<PageMessage> parsePageMessage(std::string_view text) {
    if (text.size() > kMaxMessageBytes) return platform::fail("the message is too long");
    // No exceptions and no comments: a message that is not plain JSON (or not UTF-8) is refused.
    Json m = Json::parse(text, nullptr, false);
    // With exceptions off, broken JSON comes back as a discarded value; a bare 5 or a list parses
    // but is no object.
    if (m.is_discarded() || !m.is_object()) return platform::fail("a message must be a JSON object");
    auto kind = m.find("t");
    if (kind == m.end() || !kind->is_string()) return platform::fail("a message needs its kind \"t\"");
    const std::string& t = kind->get_ref<const std::string&>();

    if (t == "hello") {
        auto token = m.find("token");
        if (token == m.end() || token->is_null()) return PageMessage{Hello{}};
        // A malformed token is refused and not taken for a new player, which only a missing or
        // null token means.
        if (!token->is_string() || !isWellFormedToken(token->get_ref<const std::string&>()))
            return platform::fail("the token is not one this host makes");
        return PageMessage{Hello{token->get<std::string>()}};
    }
    if (t == "touches") {
        auto list = m.find("touches");
        if (list == m.end() || !list->is_array()) return platform::fail("\"touches\" must be a list");
        // Counted before a touch is read. An empty list passes, while one bad touch refuses the
        // whole message.
        if (list->size() > kMaxTouches) return platform::fail("too many touches");
        Touches out;
        for (const Json& item : *list) {
            auto one = touch(item);
            if (!one) return platform::fail(one.error());
            out.touches.push_back(*one);
        }
        return PageMessage{std::move(out)};
    }
    if (t == "tap") {
        // A tap gets no margin, unlike a touch: it must lie on the canvas.
        auto x = number(m, "x", 0, platform::kCanvasWidth);
        if (!x) return platform::fail(x.error());
        auto y = number(m, "y", 0, platform::kCanvasHeight);
        if (!y) return platform::fail(y.error());
        return PageMessage{Tap{*x, *y}};
    }
    if (t == "axes") {
        auto h = number(m, "h", -1, 1);
        if (!h) return platform::fail(h.error());
        auto v = number(m, "v", -1, 1);
        if (!v) return platform::fail(v.error());
        return PageMessage{Axes{*h, *v}};
    }
    if (t == "key") {
        auto name = m.find("key");
        if (name == m.end() || !name->is_string() || !isPageKey(name->get_ref<const std::string&>()))
            return platform::fail("not a key of the game");
        return PageMessage{PageKey{name->get<std::string>()}};
    }
    if (t == "answer") {
        auto leave = m.find("leave");
        if (leave == m.end() || !leave->is_boolean()) return platform::fail("\"leave\" must be true or false");
        return PageMessage{LeaveAnswer{leave->get<bool>()}};
    }
    if (t == "text") {
        auto id = widgetId(m);
        if (!id) return platform::fail(id.error());
        auto value = m.find("text");
        if (value == m.end() || !value->is_string()) return platform::fail("\"text\" must be a text");
        if (value->get_ref<const std::string&>().size() > kMaxTextBytes) return platform::fail("the text is too long");
        auto submit = m.find("submit");
        // A missing "submit" means false, but a null is refused like other wrong types.
        if (submit != m.end() && !submit->is_boolean()) return platform::fail("\"submit\" must be true or false");
        return PageMessage{TypedText{*id, value->get<std::string>(), submit != m.end() && submit->get<bool>()}};
    }
    if (t == "slider") {
        auto id = widgetId(m);
        if (!id) return platform::fail(id.error());
        auto value = number(m, "value", 0, 1);
        if (!value) return platform::fail(value.error());
        return PageMessage{SliderValue{*id, *value}};
    }
    return platform::fail("unknown message kind \"" + t + "\"");
}

// A window opens at the first call and again at the first call a second or more after that. With a
// limit of 240 the 241st call in a window is refused; refused calls count too but do not lengthen
// it. `now` is in seconds and must not be negative, since a negative start means no window yet.
bool MessageRate::allow(double now) {
    if (windowStart_ < 0 || now - windowStart_ >= 1.0) {
        windowStart_ = now;
        count_ = 0;
    }
    return ++count_ <= limit_;
}

}  // namespace fw::web
