#pragma once
// Turning the terminal's keys and clicks into the device's input: keys by name, the "Horizontal" and
// "Vertical" axes, button clicks, and typing into text inputs. A terminal reports presses only, so
// a key is held for a short while after each press and let go when no repeat follows.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fernwild/scene_renderer.h"
#include "fernwild/screen_keys.h"
#include "platform/engine/device.h"
#include "platform/engine/signal.h"
#include "platform/engine/ui.h"

namespace fw::client {

enum class Key { Char, Up, Down, Left, Right, Enter, Tab, BackTab, Backspace, Escape, Interrupt, Resize, Click };

struct KeyEvent {
    Key key = Key::Char;
    char32_t ch = 0;  // Key::Char
    int x = 0, y = 0; // Key::Click: the cell clicked

    static KeyEvent character(char32_t c) { return {Key::Char, c, 0, 0}; }
    static KeyEvent special(Key k) { return {k, 0, 0, 0}; }
    static KeyEvent click(int cx, int cy) { return {Key::Click, 0, cx, cy}; }
};

// What a key does, before the screen's buttons and text inputs have their say.
struct KeyAction {
    enum class Kind { GameKey, Move, PressButton, Back, Help, Quit, FocusNext, FocusPrevious, Activate };
    Kind kind;
    // GameKey: the device's key name ("x", "escape"). PressButton: the button's object name.
    std::string_view name;
    // PressButton: an operation the button is bound to, when the button is known by what it does.
    std::string_view operation;
    // Move: the axis and its value.
    std::string_view axis;
    float value = 0;
};

struct KeyBinding {
    Key key;
    char32_t ch;  // for Key::Char, lower case
    KeyAction action;
};

// The terminal's own keys (moving, Escape, focus, help, Ctrl-C); the letters, digits and signs
// that press game keys and buttons are the ones every client shares (characterKeys()).
std::span<const KeyBinding> keyBindings();
// What a key does: the terminal's own keys, then the shared character keys; letters are looked up
// in lower case. Nothing for an unbound key.
std::optional<KeyAction> lookupKey(const KeyEvent& event);
// How a key is written on screen: "x", "Esc", "Up".
std::string keyLabel(Key key, char32_t ch);
// What an Escape means given the key that came right behind it (nothing when none did): alone it is
// Escape; with a key it is an Alt-combination, read as that key; Alt-Escape is ignored (nothing).
std::optional<KeyEvent> readAfterEscape(std::optional<KeyEvent> following);
// Whether a button's own hotkey ("s", "left", "Enter") is this key.
bool isHotkey(std::string_view hotkey, const KeyEvent& event);
// Escape with nothing open leaves the game, so the client asks first, the way phones do.
inline constexpr std::string_view kLeavePrompt = "Press Esc again to leave Fernwild";
inline constexpr double kLeaveConfirmSeconds = 2.0;

// Hold times, in seconds of real time.
inline constexpr double kKeyTapSeconds = 0.05;
// Long enough to bridge the pause before the terminal's key repeat starts.
inline constexpr double kFirstMoveHoldSeconds = 0.5;
inline constexpr double kRepeatMoveHoldSeconds = 0.15;

class InputRouter {
public:
    explicit InputRouter(platform::Device& device);

    // One key or click, at `now` seconds. `hotspots` are the clickable widgets of the last render.
    void handle(const KeyEvent& event, double now, std::span<const Hotspot> hotspots);
    // Before each frame: lets go of keys and axes whose hold has run out.
    void beforeFrame(double now);
    // After each frame: the presses so far have been seen by the game.
    void afterFrame();

    // Focus and typing, and the key hints, for the renderer.
    RenderOptions renderOptions() const;
    // The key that presses a button: its own hotkey, else the client's key for it; "" for none.
    std::string keyFor(const platform::Button& button) const;

    const platform::Widget* focused() const { return focused_.get(); }
    bool editing() const { return editing_; }
    bool helpShown() const { return helpShown_; }
    bool quitRequested() const { return quitRequested_; }
    // Whether the question to leave is on screen at `now`.
    bool leavePromptShown(double now) const;
    // The lines of the help overlay.
    std::vector<std::string> helpLines() const;

private:
    struct HeldKey {
        std::string name;
        double releaseAt;
        bool seen;  // a frame has run since it went down
    };
    struct HeldAxis {
        std::string axis;
        float value;
        double releaseAt;
    };

    void pressGameKey(std::string_view name, double now);
    void move(std::string_view axis, float value, double now);
    bool pressHotkey(const KeyEvent& event, std::span<const Hotspot> hotspots);
    // Escape: closes what is open, else asks whether to leave.
    void back(double now, std::span<const Hotspot> hotspots);
    void moveFocus(int step, std::span<const Hotspot> hotspots);
    void activate(std::span<const Hotspot> hotspots);
    void click(int x, int y, std::span<const Hotspot> hotspots);
    void type(const KeyEvent& event, std::span<const Hotspot> hotspots);
    void startEditing(platform::TextInput& input);
    void stopEditing();
    // Tells the world screen, when there is one, that the player is at the keyboard.
    void tellWorldScreen(std::string_view operation);

    platform::Device& device_;
    platform::Connection sceneLoaded_;
    std::vector<HeldKey> keys_;
    std::vector<HeldAxis> axes_;
    platform::Ref<platform::Widget> focused_;
    bool editing_ = false;
    bool helpShown_ = false;
    bool quitRequested_ = false;
    bool keyboardAnnounced_ = false;
    double leaveAskedAt_ = -1;  // when the question to leave was asked; < 0 when it is not up
};

}  // namespace fw::client
