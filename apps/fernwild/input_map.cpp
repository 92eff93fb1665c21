/*
 * Turns each key press or click into calls on the device's input, on the screen's widgets or on
 * the router's own flags. handle() passes an event through a fixed series of stages: quitting,
 * help, the question to leave, focus upkeep, typing, clicks, button hotkeys, a focused slider, and
 * last the key tables; the first stage that takes the event ends it. Game keys and axes stay down
 * as entries with a release time, so beforeFrame() and afterFrame() must run around each frame.
 * The hotspots must come from the last render, since focus and clicks are matched against them.
 */
#include "fernwild/input_map.h"

#include <algorithm>
#include <array>

#include "fernwild/published_fields.h"
#include "fernwild/screen_reading.h"
#include "fernwild/world_hints.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace fw::client {

namespace {

using K = KeyAction::Kind;

constexpr KeyAction gameKey(std::string_view name) { return {K::GameKey, name, {}, {}, 0}; }
// A KeyAction holds views and owns no text. The table below passes string literals, which last for
// the whole run.
constexpr KeyAction moveBy(std::string_view axis, float value) { return {K::Move, {}, {}, axis, value}; }
constexpr KeyAction plain(K kind) { return {kind, {}, {}, {}, 0}; }

// Moving is the terminal's own: it sees presses only, so a movement key is held for a while (see
// move). The letters that press game keys and buttons are every client's (characterKeys()).
constexpr std::array kBindings{
    KeyBinding{Key::Up, 0, moveBy("Vertical", 1)},
    KeyBinding{Key::Down, 0, moveBy("Vertical", -1)},
    KeyBinding{Key::Left, 0, moveBy("Horizontal", -1)},
    KeyBinding{Key::Right, 0, moveBy("Horizontal", 1)},
    KeyBinding{Key::Char, U'w', moveBy("Vertical", 1)},
    KeyBinding{Key::Char, U's', moveBy("Vertical", -1)},
    KeyBinding{Key::Char, U'a', moveBy("Horizontal", -1)},
    KeyBinding{Key::Char, U'd', moveBy("Horizontal", 1)},
    KeyBinding{Key::Escape, 0, plain(K::Back)},
    KeyBinding{Key::Tab, 0, plain(K::FocusNext)},
    KeyBinding{Key::BackTab, 0, plain(K::FocusPrevious)},
    KeyBinding{Key::Enter, 0, plain(K::Activate)},
    KeyBinding{Key::Char, U'?', plain(K::Help)},
    KeyBinding{Key::Interrupt, 0, plain(K::Quit)},
};

// The widgets of the last render that take keys and clicks, as every client's key reading sees them.
std::vector<ShownControl> shownControls(std::span<const Hotspot> hotspots) {
    // Widgets that take no input now are passed on with their flag, not left out, so the shared
    // key reading can tell a disabled button from a missing one.
    std::vector<ShownControl> shown;
    shown.reserve(hotspots.size());
    for (const auto& h : hotspots) shown.push_back({h.widget, h.interactable, h.inDialog});
    return shown;
}

// Reading order: top to bottom, then left to right.
std::vector<const Hotspot*> readingOrder(std::span<const Hotspot> hotspots) {
    // The result points into the caller's hotspots and is good only as long as they are.
    std::vector<const Hotspot*> out;
    for (const auto& h : hotspots)
        if (h.widget && h.interactable) out.push_back(&h);
    // Hotspots at (5,2), (1,3) and (0,2) come out as (0,2), (5,2), (1,3). The stable sort keeps
    // the render's order for two that start at the same cell.
    std::stable_sort(out.begin(), out.end(), [](const Hotspot* a, const Hotspot* b) {
        return a->area.y != b->area.y ? a->area.y < b->area.y : a->area.x < b->area.x;
    });
    return out;
}

}  // namespace

std::span<const KeyBinding> keyBindings() { return kBindings; }

std::optional<KeyAction> lookupKey(const KeyEvent& event) {
    // The terminal's own table is asked first, so it wins over a shared key on the same letter.
    // The character counts only for Key::Char: 'W' is lowered to 'w' and gives Vertical 1, while
    // Up matches on the key alone.
    for (const auto& b : kBindings)
        if (b.key == event.key && (b.key != Key::Char || b.ch == lowerKey(event.ch))) return b.action;
    if (event.key != Key::Char) return std::nullopt;
    const CharacterKey* shared = lookupCharacterKey(event.ch);
    if (!shared) return std::nullopt;
    if (shared->kind == CharacterKey::Kind::GameKey) return KeyAction{K::GameKey, shared->name, {}, {}, 0};
    return KeyAction{K::PressButton, shared->name, shared->operation, {}, 0};
}

// An empty label means the key has no written form; isHotkey() relies on that to refuse it.
std::string keyLabel(Key key, char32_t ch) {
    switch (key) {
        case Key::Char: return encodeUtf8(ch);
        case Key::Up: return "Up";
        case Key::Down: return "Down";
        case Key::Left: return "Left";
        case Key::Right: return "Right";
        case Key::Enter: return "Enter";
        case Key::Tab: return "Tab";
        case Key::BackTab: return "Shift-Tab";
        case Key::Backspace: return "Backspace";
        case Key::Escape: return "Esc";
        case Key::Interrupt: return "Ctrl-C";
        case Key::Resize: return "";
        case Key::Click: return "click";
    }
    return "";
}

std::optional<KeyEvent> readAfterEscape(std::optional<KeyEvent> following) {
    if (!following) return KeyEvent::special(Key::Escape);
    if (following->key == Key::Escape) return std::nullopt;
    return following;
}

bool isHotkey(std::string_view hotkey, const KeyEvent& event) {
    if (hotkey.empty()) return false;
    // Both sides are lowered, so the hotkey "S" matches a typed s as well as S.
    if (event.key == Key::Char) return lowerText(hotkey) == lowerText(encodeUtf8(event.ch));
    const std::string label = keyLabel(event.key, event.ch);
    // Click has a label too, so it is ruled out by name; otherwise a hotkey spelled "click" would
    // fire on every mouse click.
    return !label.empty() && event.key != Key::Click && lowerText(hotkey) == lowerText(label);
}

// --- the router ----------------------------------------------------------------------------------

InputRouter::InputRouter(platform::Device& device) : device_(device) {
    // The focus belongs to the old scene's widgets, and the new scene's world screen has not yet
    // been told about the keyboard. Held keys and axes are left alone and run out by their own
    // times.
    sceneLoaded_ = device.sceneLoaded().connect([this](const std::string&) {
        focused_.reset();
        editing_ = false;
        keyboardAnnounced_ = false;
    });
}

void InputRouter::handle(const KeyEvent& event, double now, std::span<const Hotspot> hotspots) {
    // A resize is no key press, so it must return before it could close the help or take away the
    // question to leave.
    if (event.key == Key::Resize) return;
    // Checked ahead of help and typing, so Ctrl-C quits from every state.
    if (event.key == Key::Interrupt) {
        quitRequested_ = true;
        return;
    }
    if (helpShown_) {  // any key closes the help
        // The event ends here: a w that closes the help does not also start walking.
        helpShown_ = false;
        return;
    }
    // The question to leave: a second Escape in time leaves, any other key only takes it away.
    if (leaveAskedAt_ >= 0) {
        // Both answers depend on leaveAskedAt_, so they are read before it is cleared. Asked at
        // 10.0, an Escape at 11.5 leaves; one at 12.5 is too late, goes on as an ordinary key and
        // can ask again.
        const bool again = event.key == Key::Escape && leavePromptShown(now);
        const bool expired = !leavePromptShown(now);
        leaveAskedAt_ = -1;
        if (again) {
            pressGameKey(kBackKey, now);
            return;
        }
        if (!expired) return;
    }
    // A focused widget that has gone from the screen, or no longer takes input, loses the focus.
    if (focused_ && std::none_of(hotspots.begin(), hotspots.end(), [&](const Hotspot& h) {
            // Compared by widget, not by hotspot, because the hotspots are handed in anew with
            // each event.
            return h.widget.get() == focused_.get() && h.interactable;
        })) {
        // Must come before the reset: stopEditing() finds the text input through focused_.
        stopEditing();
        focused_.reset();
    }
    // Typing takes the event before hotkeys and movement, so an s in a name neither presses a
    // button nor walks.
    if (editing_) {
        type(event, hotspots);
        return;
    }
    if (event.key == Key::Click) {
        click(event.x, event.y, hotspots);
        return;
    }
    // Hotkeys go ahead of the key tables: a button on screen with the hotkey "w" takes that key
    // away from walking.
    if (pressHotkey(event, hotspots)) return;

    // A focused slider takes the left and right keys.
    if (auto* slider = dynamic_cast<platform::Slider*>(focused_.get());
        slider && (event.key == Key::Left || event.key == Key::Right)) {
        // Only the arrow keys Left and Right are taken; Up, Down and the letters a and d still
        // move while a slider has the focus.
        slider->setValue(slider->value() + (event.key == Key::Right ? 0.1f : -0.1f));
        return;
    }

    auto action = lookupKey(event);
    if (!action) return;
    switch (action->kind) {
        case K::GameKey: pressGameKey(action->name, now); break;
        case K::Move: move(action->axis, action->value, now); break;
        case K::PressButton:
            // The shared key is looked up again because buttonFor() needs the whole entry, not the
            // fields copied into the action. With no matching button on screen the key does
            // nothing.
            if (const CharacterKey* key = lookupCharacterKey(event.ch))
                if (auto* b = buttonFor(*key, shownControls(hotspots))) b->click();
            break;
        case K::Back: back(now, hotspots); break;
        case K::Help: helpShown_ = true; break;
        case K::Quit: quitRequested_ = true; break;
        case K::FocusNext: moveFocus(1, hotspots); break;
        case K::FocusPrevious: moveFocus(-1, hotspots); break;
        case K::Activate: activate(hotspots); break;
    }
}

bool InputRouter::leavePromptShown(double now) const {
    // Exactly two seconds still counts. This only reads the time: an expired question stays in
    // leaveAskedAt_ until handle() next gets as far as checking it.
    return leaveAskedAt_ >= 0 && now - leaveAskedAt_ <= kLeaveConfirmSeconds;
}

void InputRouter::back(double now, std::span<const Hotspot> hotspots) {
    const EscapeAction action = escapeAction(device_, shownControls(hotspots));
    switch (action.kind) {
        case EscapeAction::Kind::Close:
            // The click may take the focused widget off the screen, so the focus is let go first.
            // No typing needs ending here, since handle() sends Escape to type() while editing.
            focused_.reset();
            action.close->click();
            break;
        case EscapeAction::Kind::Wait: break;
        // Only the time is noted; the second Escape is caught in handle() before it could get here
        // again.
        case EscapeAction::Kind::AskToLeave: leaveAskedAt_ = now; break;
    }
}

void InputRouter::beforeFrame(double now) {
    platform::Input& input = device_.input();
    std::erase_if(keys_, [&](const HeldKey& k) {
        // The time alone is not enough. A key pressed at 1.00 is due at 1.05, but if the next
        // frame starts at 1.10 it stays down for that frame, or the game would miss the press.
        if (!k.seen || now < k.releaseAt) return false;
        input.releaseKey(k.name);
        return true;
    });
    // Axes have no seen flag and go back to 0 on time alone.
    std::erase_if(axes_, [&](const HeldAxis& a) {
        if (now < a.releaseAt) return false;
        input.setAxis(a.axis, 0);
        return true;
    });
}

void InputRouter::afterFrame() {
    // Call this after the game has run its frame; marked any earlier, a press could be let go
    // before the game saw it.
    for (auto& k : keys_) k.seen = true;
}

void InputRouter::pressGameKey(std::string_view name, double now) {
    platform::Input& input = device_.input();
    auto it = std::find_if(keys_.begin(), keys_.end(), [&](const HeldKey& k) { return k.name == name; });
    if (it == keys_.end()) {
        input.pressKey(name);
        keys_.push_back({std::string(name), now + kKeyTapSeconds, false});
        return;
    }
    // Pressed again after the game saw it: a new press (the game counts presses, not holds).
    if (it->seen) {
        input.releaseKey(name);
        input.pressKey(name);
        // The new press has to be seen by a frame in its turn before beforeFrame() may let it go.
        it->seen = false;
    }
    // A second press before any frame has run merges with the first and only lengthens the hold.
    it->releaseAt = now + kKeyTapSeconds;
}

void InputRouter::move(std::string_view axis, float value, double now) {
    // Told once per scene, at the first movement; the scene handler in the constructor clears the
    // flag.
    if (!keyboardAnnounced_) {
        tellWorldScreen("EnableKeyboard");
        keyboardAnnounced_ = true;
    }
    device_.input().setAxis(axis, value);
    // A terminal repeats only the last key held: while this one repeats, a key of the other axis
    // pressed before it is still down (walking diagonally, turning while walking).
    for (auto& other : axes_)
        if (other.axis != axis) other.releaseAt = std::max(other.releaseAt, now + kRepeatMoveHoldSeconds);
    auto it = std::find_if(axes_.begin(), axes_.end(), [&](const HeldAxis& a) { return a.axis == axis; });
    if (it == axes_.end() || it->value != value) {
        // On a turn from Up to Down the old entry must go, or its release time would set the axis
        // to 0 under the new press.
        if (it != axes_.end()) axes_.erase(it);
        axes_.push_back({std::string(axis), value, now + kFirstMoveHoldSeconds});
        return;
    }
    // The later time wins, so a repeat never shortens the first hold. Pressed at 0.0, the axis is
    // held to 0.5; a repeat at 0.1 leaves that, one at 0.45 moves it to 0.6.
    it->releaseAt = std::max(it->releaseAt, now + kRepeatMoveHoldSeconds);
}

bool InputRouter::pressHotkey(const KeyEvent& event, std::span<const Hotspot> hotspots) {
    // When two buttons share a hotkey, the first in hotspot order takes it and the other is not
    // asked.
    for (const auto& h : hotspots) {
        auto* b = dynamic_cast<platform::Button*>(h.widget.get());
        if (!b || !isHotkey(b->hotkey, event)) continue;
        if (h.interactable) b->click();
        return true;  // a button that cannot be pressed now still owns its key
    }
    return false;
}

std::string InputRouter::keyFor(const platform::Button& b) const {
    if (!b.hotkey.empty()) return b.hotkey;
    // The first shared key that presses the button is the one shown, so the order of
    // characterKeys() decides the hint.
    for (const auto& key : characterKeys())
        if (presses(key, b)) return keyLabel(Key::Char, key.ch);
    return {};
}

RenderOptions InputRouter::renderOptions() const {
    RenderOptions options;
    options.focused = focused_.get();
    options.editing = editing_;
    // The hint function calls back into this router, and focused is a plain pointer, so use the
    // options for the coming render and do not keep them.
    options.keyHint = [this](const platform::Button& b) { return keyFor(b); };
    return options;
}

void InputRouter::moveFocus(int step, std::span<const Hotspot> hotspots) {
    auto order = readingOrder(hotspots);
    if (order.empty()) {
        focused_.reset();
        return;
    }
    auto it = std::find_if(order.begin(), order.end(), [&](const Hotspot* h) { return h->widget.get() == focused_.get(); });
    std::ptrdiff_t n = static_cast<std::ptrdiff_t>(order.size());
    // With nothing focused, Tab starts at the first widget and Shift-Tab at the last. Adding n
    // keeps the remainder from going negative: from the first of three, a step back gives (0 - 1 +
    // 3) % 3 = 2.
    std::ptrdiff_t index = it == order.end() ? (step > 0 ? 0 : n - 1) : ((it - order.begin()) + step + n) % n;
    focused_ = order[static_cast<std::size_t>(index)]->widget;
}

void InputRouter::activate(std::span<const Hotspot> hotspots) {
    // No check for interactable is needed: handle() has just dropped the focus from a widget that
    // takes no input.
    if (auto* b = dynamic_cast<platform::Button*>(focused_.get())) {
        b->click();
        return;
    }
    if (auto* input = dynamic_cast<platform::TextInput*>(focused_.get())) {
        startEditing(*input);
        return;
    }
    // Another kind of widget, such as a slider, keeps Enter from reaching the guesses below.
    if (focused_) return;
    // Nothing focused: Enter types into the text input the screen has focused, or its only one.
    std::vector<platform::TextInput*> inputs;
    for (const auto& h : hotspots)
        if (auto* input = dynamic_cast<platform::TextInput*>(h.widget.get()); input && h.interactable)
            inputs.push_back(input);
    // With several inputs, the one the screen marked as focused wins; if none is marked, Enter
    // picks none of them.
    for (auto* input : inputs)
        if (input->focused) {
            startEditing(*input);
            return;
        }
    if (inputs.size() == 1) {
        startEditing(*inputs.front());
        return;
    }
    // An open dialog with a single button: Enter answers it.
    std::vector<platform::Button*> answers;
    for (const auto& h : hotspots)
        if (auto* b = dynamic_cast<platform::Button*>(h.widget.get()); b && h.inDialog && h.interactable)
            answers.push_back(b);
    // With two or more buttons Enter does nothing, since it cannot tell which answer is meant.
    if (answers.size() == 1) answers.front()->click();
}

void InputRouter::click(int x, int y, std::span<const Hotspot> hotspots) {
    // Runs from the last hotspot back, so where areas overlap the later one gets the click.
    for (auto it = hotspots.rbegin(); it != hotspots.rend(); ++it) {
        platform::Widget* w = it->widget.get();
        if (!w || !it->area.contains(x, y)) continue;
        if (!it->interactable) return;  // pressed, but it cannot be pressed now
        if (auto* b = dynamic_cast<platform::Button*>(w)) {
            b->click();
        } else if (auto* input = dynamic_cast<platform::TextInput*>(w)) {
            startEditing(*input);
        } else if (auto* slider = dynamic_cast<platform::Slider*>(w)) {
            // The slider takes the focus too, so Left and Right adjust it from here on.
            focused_ = it->widget;
            const int inner = std::max(1, it->area.width - 2);
            // The first and last cells of the area are not part of the track. With x 10 and width
            // 12, inner is 10: a click at 11 gives 0/9 = 0 and one at 20 gives 9/9 = 1. Both max
            // calls keep the divisor at 1 or more for very narrow sliders.
            slider->setValue(static_cast<float>(x - it->area.x - 1) / static_cast<float>(std::max(1, inner - 1)));
        }
        return;
    }
}

void InputRouter::type(const KeyEvent& event, std::span<const Hotspot> hotspots) {
    auto* input = dynamic_cast<platform::TextInput*>(focused_.get());
    if (!input) {
        stopEditing();
        return;
    }
    switch (event.key) {
        // There is no cursor: characters are added, and taken away, at the end of the text.
        case Key::Char: input->setText(input->text() + encodeUtf8(event.ch)); break;
        case Key::Backspace: {
            std::string text = input->text();
            // Removes one whole UTF-8 character, not one byte. For é, stored as C3 A9, the loop
            // steps over the continuation byte A9 and the next line takes C3. Empty text stays
            // empty.
            std::size_t cut = text.size();
            while (cut > 0 && (static_cast<unsigned char>(text[cut - 1]) & 0xC0) == 0x80) --cut;
            if (cut > 0) --cut;
            text.resize(cut);
            input->setText(std::move(text));
            break;
        }
        case Key::Enter:
            // Typing ends before the submit, whose handlers may change the screen or the focus.
            stopEditing();
            input->submit();
            break;
        // Only typing ends; the input keeps the focus, so Enter starts typing again.
        case Key::Escape: stopEditing(); break;
        case Key::Tab:
        case Key::BackTab:
            // focused_ still names the input after this, so the focus moves on from its place.
            stopEditing();
            moveFocus(event.key == Key::Tab ? 1 : -1, hotspots);
            break;
        case Key::Click:
            // Comes first because a click on another text input replaces focused_, and the old one
            // would keep its focused flag.
            stopEditing();
            click(event.x, event.y, hotspots);
            break;
        // Arrow keys are swallowed while typing, so they do not walk.
        default: break;
    }
}

void InputRouter::startEditing(platform::TextInput& input) {
    focused_ = platform::Ref<platform::Widget>(&input);
    editing_ = true;
    // The widget's own flag is set along with the router's state; stopEditing() takes it back.
    input.focused = true;
}

void InputRouter::stopEditing() {
    // The flag is cleared only if typing was on, so an input that the screen itself marked as
    // focused keeps its mark. focused_ is left as it is.
    if (auto* input = dynamic_cast<platform::TextInput*>(focused_.get()); input && editing_) input->focused = false;
    editing_ = false;
}

// The qualified name reaches the free function; the bare name would find this member.
void InputRouter::tellWorldScreen(std::string_view operation) { client::tellWorldScreen(device_, operation); }

std::vector<std::string> InputRouter::helpLines() const {
    // These lines are fixed text: a change to kBindings or the shared character keys has to be
    // repeated here by hand.
    std::vector<std::string> lines = {
        "Move:            arrows or W A S D",
        "Speed up, rear, kick:  x  r  k",
        "Hunt, eat, roar: h  e  g   (or 1-6 for the action buttons)",
        "Zoom out / in:   o  p   (or - +)",
        "Photo: c    Camera: v    Back to the menu: m",
        "Esc: closes the message or panel; with nothing open, Esc twice leaves the game",
        "Buttons: their key in [ ], or Tab / Shift-Tab and Enter, or click",
        "Typing: Enter on a text box, Enter sends, Esc stops",
        "A message with one button: Enter",
        "Quit Fernwild at once:   Ctrl-C",
        "",
        "On the map: you are the highlighted letter, the arrow shows your facing.",
        "The yellow arrow points the way to your goal and says how far it is.",
    };
    std::string legend = "Other animals: letters";
    // A hint without a meaning gets no entry; the others are added as ", glyph meaning" in the
    // order of worldHints().
    for (const auto& hint : worldHints())
        if (!hint.meaning.empty()) legend += ", " + encodeUtf8(hint.glyph) + " " + std::string(hint.meaning);
    legend += ", " + encodeUtf8(kItemGlyph) + " item, " + encodeUtf8(kSolidGlyph) + " wall";
    lines.push_back(legend);
    lines.push_back("");
    lines.push_back("Press any key to close this help.");
    return lines;
}

}  // namespace fw::client
