#pragma once
// What a page may send the host, read and checked before any of it becomes a device's input. A page
// is a stranger's program: every message is a JSON object of a known kind, with fields of the right
// type and range, within kMaxMessageBytes; anything else is refused with the reason.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/result.h"

namespace fw::web {

inline constexpr std::size_t kMaxMessageBytes = 4096;
inline constexpr std::size_t kMaxTouches = 10;
inline constexpr std::size_t kMaxTextBytes = 256;
// A page sends a pointer's moves at the display's rate and a key now and then: far fewer than this.
inline constexpr int kMaxMessagesPerSecond = 240;

// The first message: the player's token, or none for a new player.
struct Hello {
    std::optional<std::string> token;
};
// The fingers on the canvas now (canvas units, origin bottom left).
struct Touches {
    std::vector<platform::Touch> touches;
};
// A short touch that lifted where it went down: it presses what is there.
struct Tap {
    float x = 0, y = 0;
};
// The arrow keys or WASD held: each axis -1..1.
struct Axes {
    float horizontal = 0, vertical = 0;
};
// A key pressed once: "escape", or one of the character keys every client shares ("x", "h", ...),
// which the host turns into the game's key or the button the key presses.
struct PageKey {
    std::string name;
};
// The player's answer to the question whether to leave the game.
struct LeaveAnswer {
    bool leave = false;
};
// The text of a text input, as typed so far; `submit` when the player pressed Enter.
struct TypedText {
    int widget = 0;
    std::string text;
    bool submit = false;
};
// A slider dragged to a value 0..1.
struct SliderValue {
    int widget = 0;
    float value = 0;
};

using PageMessage = std::variant<Hello, Touches, Tap, Axes, PageKey, LeaveAnswer, TypedText, SliderValue>;

// The keys a page may send: "escape" and the character keys, each as its own lower-case text.
bool isPageKey(std::string_view name);
// The character keys a page passes on, told to the page when it is welcomed.
std::vector<std::string> pageKeys();
// A token as the host makes them: 64 lower-case hex digits.
bool isWellFormedToken(std::string_view token);

platform::Result<PageMessage> parsePageMessage(std::string_view text);

// Counts a connection's messages in whole seconds; `allow` is false once a second has had too many.
class MessageRate {
public:
    explicit MessageRate(int perSecond = kMaxMessagesPerSecond) : limit_(perSecond) {}
    bool allow(double now);

private:
    int limit_;
    double windowStart_ = -1;
    int count_ = 0;
};

}  // namespace fw::web
