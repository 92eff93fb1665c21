/*
 * Turns a typed character into a game key or a button to press, and settles what Escape does. A
 * client looks the character up in a constant table, then passes the entry it got to the button
 * search, which tests the shown controls in their order. Nothing here presses a button or keeps
 * state: callers get pointers to table entries or to widgets of the list they passed in, and act
 * on them.
 */
#include "fernwild/screen_keys.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "fernwild/screen_reading.h"
#include "platform/engine/object.h"

namespace fw::client {

namespace {

using Kind = CharacterKey::Kind;

// The game reads "x" (speed up), "r" (rear), "k" (kick), "o" and "p" (zoom out and in) and "q"
// itself; the action buttons it has no key for are pressed here, by their name or, for the buttons
// known by what they do, by the operation they are bound to.
constexpr std::array kCharacterKeys{
    CharacterKey{U'x', Kind::GameKey, "x"},
    CharacterKey{U'r', Kind::GameKey, "r"},
    CharacterKey{U'k', Kind::GameKey, "k"},
    CharacterKey{U'o', Kind::GameKey, "o"},
    CharacterKey{U'p', Kind::GameKey, "p"},
    CharacterKey{U'-', Kind::GameKey, "o"},
    CharacterKey{U'+', Kind::GameKey, "p"},
    CharacterKey{U'=', Kind::GameKey, "p"},
    CharacterKey{U'q', Kind::GameKey, "q"},
    CharacterKey{U'1', Kind::PressButton, "SpeedUpButton"},
    CharacterKey{U'h', Kind::PressButton, "JumpButton"},
    CharacterKey{U'2', Kind::PressButton, "JumpButton"},
    CharacterKey{U'e', Kind::PressButton, "EatButton"},
    CharacterKey{U'3', Kind::PressButton, "EatButton"},
    CharacterKey{U'4', Kind::PressButton, "KickButton"},
    CharacterKey{U'5', Kind::PressButton, "RearButton"},
    CharacterKey{U'g', Kind::PressButton, "SleepButton"},
    CharacterKey{U'6', Kind::PressButton, "SleepButton"},
    CharacterKey{U'c', Kind::PressButton, "PhotoButton", "TakePhoto"},
    CharacterKey{U'm', Kind::PressButton, "QuitButton", "Quit"},
    CharacterKey{U'v', Kind::PressButton, "CameraButton", "CameraChange"},
};

}  // namespace

// tolower is only defined for values that fit an unsigned char, so anything from 0x80 up is
// returned as it came.
char32_t lowerKey(char32_t ch) { return ch < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(ch))) : ch; }

std::string lowerText(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters: a byte of a UTF-8 letter can be a negative char, which
    // tolower must not be given.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::span<const CharacterKey> characterKeys() { return kCharacterKeys; }

// Matches either case: 'X' becomes 'x' and finds the game key "x". The pointer stays valid for the
// whole run, as the table is constant.
const CharacterKey* lookupCharacterKey(char32_t ch) {
    ch = lowerKey(ch);
    for (const auto& key : kCharacterKeys)
        if (key.ch == ch) return &key;
    return nullptr;
}

bool presses(const CharacterKey& key, const platform::Button& button) {
    if (key.kind != Kind::PressButton) return false;
    // Button names are matched without regard to case: "photoButton" is the "PhotoButton".
    if (lowerText(button.object().name()) == lowerText(key.name)) return true;
    // Without this check an entry that names no operation would match a binding whose operation is
    // empty.
    if (key.operation.empty()) return false;
    return std::ranges::any_of(button.onClick, [&](const auto& binding) { return binding.operation == key.operation; });
}

platform::Button* buttonFor(const CharacterKey& key, std::span<const ShownControl> shown) {
    for (const auto& control : shown) {
        auto* b = dynamic_cast<platform::Button*>(control.widget.get());
        // A disabled match is passed over rather than ending the search, so a later button that
        // takes input can still answer the key.
        if (b && control.interactable && presses(key, *b)) return b;
    }
    return nullptr;
}

bool isClosingCaption(std::string_view caption) {
    while (!caption.empty() && caption.front() == ' ') caption.remove_prefix(1);
    while (!caption.empty() && caption.back() == ' ') caption.remove_suffix(1);
    // The whole trimmed caption must match, so " Close " counts and "Not now" does not.
    for (std::string_view word : {"no", "cancel", "close", "back", "later", "decline", "ok"})
        if (lowerText(caption) == word) return true;
    return false;
}

EscapeAction escapeAction(platform::Device& device, std::span<const ShownControl> shown) {
    platform::Button* close = nullptr;
    bool closeInDialog = false;
    for (const auto& control : shown) {
        auto* b = dynamic_cast<platform::Button*>(control.widget.get());
        if (!b || !control.interactable || !isClosingCaption(b->caption())) continue;
        // A dialog's button replaces one outside it whatever their depths; within the same group
        // the greater depth wins, and a tie keeps the first. A panel's button at depth 9 thus
        // loses to a dialog's at depth 2.
        if (!close || (control.inDialog && !closeInDialog) ||
            (control.inDialog == closeInDialog && b->depth > close->depth)) {
            close = b;
            closeInDialog = control.inDialog;
        }
    }
    if (close) return {EscapeAction::Kind::Close, close};
    if (screenHasOpenDialog(device)) return {EscapeAction::Kind::Wait};
    return {EscapeAction::Kind::AskToLeave};
}

}  // namespace fw::client
