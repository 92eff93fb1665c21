#pragma once
// The keys every client reads the same way: the letters, digits and signs that press one of the
// game's keys or one of the screen's buttons, and what Escape does on a screen. A terminal and a
// browser differ in how a key reaches them, not in what it does.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/device.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"

namespace fw::client {

// What a character key does.
struct CharacterKey {
    enum class Kind { GameKey, PressButton };
    char32_t ch;  // lower case; every one is ASCII
    Kind kind;
    // GameKey: the device's key name ("x"). PressButton: the button's object name.
    std::string_view name;
    // PressButton: an operation the button is bound to, when the button is known by what it does.
    std::string_view operation = {};
};

// A key or a caption in lower case, as keys are matched: ASCII letters only (every key is ASCII).
char32_t lowerKey(char32_t ch);
std::string lowerText(std::string_view text);

// Every character key, in the order the key help lists them.
std::span<const CharacterKey> characterKeys();
// What a character key does; letters are looked up in lower case. Null for an unbound key.
const CharacterKey* lookupCharacterKey(char32_t ch);

// The device's name of the phone's back key, which the game reads as "leave" in the world and the
// menu.
inline constexpr std::string_view kBackKey = "escape";

// A widget a client shows and lets the player press: whether it takes input now (a button drawn
// disabled does not), and whether it is part of the open dialog box.
struct ShownControl {
    platform::Ref<platform::Widget> widget;
    bool interactable = true;
    bool inDialog = false;
};

// Whether the key presses this button: by its name (in any case) or by an operation it is bound to.
bool presses(const CharacterKey& key, const platform::Button& button);
// The first shown button that takes input now and that the key presses, or null.
platform::Button* buttonFor(const CharacterKey& key, std::span<const ShownControl> shown);

// Captions of the buttons that close what they sit on; Escape presses one of them first.
bool isClosingCaption(std::string_view caption);

// What Escape does on a screen. What is open closes first, as its own close or "No" button would:
// the dialog's, else the one on the topmost panel. A dialog that only the game closes
// ("Loading...") keeps the keys until it does. With nothing open the game's own Escape would leave
// the game at once, so a client asks the player first.
struct EscapeAction {
    enum class Kind { Close, Wait, AskToLeave };
    Kind kind;
    platform::Button* close = nullptr;  // Close: the button to press
};
EscapeAction escapeAction(platform::Device& device, std::span<const ShownControl> shown);

}  // namespace fw::client
