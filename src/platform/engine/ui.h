#pragma once
// UI widgets as components. Every widget has a rectangle on the 1280 x 720 virtual canvas (origin at
// the bottom left, y up) so that any renderer can place it; what is visible is what is active.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace fw::platform {

inline constexpr float kCanvasWidth = 1280;
inline constexpr float kCanvasHeight = 720;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class TextAlignment { Left, Center, Right };

// Something on the canvas. `rect` is where it sits when every panel above it is in place.
class Widget : public Component {
public:
    Rect rect;
    int depth = 0;  // drawn above widgets of lower depth

    // The widget's rectangle with the offsets of the panels above it in movement.
    Rect screenRect() const;

protected:
    Widget() = default;
    Widget(const Widget&) = default;
};

class Label : public Behaviour<Label, Widget> {
public:
    FW_COMPONENT(Label)
    static void describe(Operations<Label>& ops);

    std::string text;
    Color color = Color::white();
    int fontSize = 24;
    TextAlignment alignment = TextAlignment::Center;
};

// A picture: an icon, a panel's background. Renderers show its sprite name's first letters or a fill.
class Image : public Behaviour<Image, Widget> {
public:
    FW_COMPONENT(Image)
    static void describe(Operations<Image>& ops);

    std::string sprite;
    Color color = Color::white();
};

// An operation to run by name when a widget fires: on the component of class `component` of
// `target` (every component that has it when `component` is empty), with `args`, and with the
// widget's value appended when `passValue` is set.
struct Binding {
    Ref<Object> target;
    std::string component;
    std::string operation;
    Values args;
    bool passValue = false;
};

// Runs a binding; false (and a log line) when its target or operation is missing.
bool runBinding(Device& device, const Binding& binding, const Value* value = nullptr);

class Button : public Behaviour<Button, Widget> {
public:
    FW_COMPONENT(Button)
    static void describe(Operations<Button>& ops);

    std::vector<Binding> onClick;
    bool interactable = true;
    // A key that presses the button in keyboard clients ("" for none); a hint, not a rule.
    std::string hotkey;

    void bind(Ref<Object> target, std::string component, std::string operation, Values args = {});
    // Runs the bindings of an active, interactable button. False when it could not be clicked.
    bool click();
    // The text of the button's first label (its own or a descendant's).
    std::string caption() const;
};

class Slider : public Behaviour<Slider, Widget> {
public:
    FW_COMPONENT(Slider)
    static void describe(Operations<Slider>& ops);

    std::vector<Binding> onChange;
    Color color = Color::green();

    float value() const { return value_; }
    // Sets the value (clamped to 0..1) and runs the change bindings when it changed.
    void setValue(float v);
    // Sets the value without running the bindings.
    void setValueWithoutNotify(float v);

private:
    float value_ = 0;
};

class TextInput : public Behaviour<TextInput, Widget> {
public:
    FW_COMPONENT(TextInput)
    static void describe(Operations<TextInput>& ops);

    std::vector<Binding> onChange;  // with the new text
    std::vector<Binding> onSubmit;  // with the text
    int characterLimit = 0;         // 0: no limit
    std::string placeholder;
    bool focused = false;

    const std::string& text() const { return text_; }
    // Sets the text (cut at the limit) and runs the change bindings.
    void setText(std::string text);
    void submit();

private:
    std::string text_;
};

// Keeps its children in the order they were added, laid out in rows.
class Grid : public Behaviour<Grid, Widget> {
public:
    FW_COMPONENT(Grid)
    static void describe(Operations<Grid>& ops);

    float cellWidth = 200;
    float cellHeight = 40;
    int columns = 1;
    // Places every active child's widget in its cell, in child order.
    void reposition();
};

// Fades a widget's alpha from `from` to `to` over `duration` seconds while enabled.
class AlphaTween : public Behaviour<AlphaTween> {
public:
    FW_COMPONENT(AlphaTween)
    static void describe(Operations<AlphaTween>& ops);

    void onEnable() override;
    void update() override;

    float from = 1, to = 0, duration = 1;
    float alpha = 1;
    // Starts again from `from` (forward) or from `to` (backward).
    void playForward();
    void playReverse();
    bool finished() const { return elapsed_ >= duration; }

private:
    float elapsed_ = 0;
    bool reverse_ = false;
};

// Reveals its label's text a few characters at a time.
class Typewriter : public Behaviour<Typewriter> {
public:
    FW_COMPONENT(Typewriter)
    static void describe(Operations<Typewriter>& ops);

    void onEnable() override;
    void update() override;

    float charsPerSecond = 40;
    // How many characters of the label are shown.
    std::size_t shown() const { return shown_; }
    bool finished() const;
    void restart();
    void finish();

private:
    std::size_t shown_ = 0;
    float elapsed_ = 0;
    std::string lastText_;
};

// Keeps a widget over a world object (a name tag over its animal). Renderers place it.
class FollowTarget : public Behaviour<FollowTarget> {
public:
    FW_COMPONENT(FollowTarget)
    static void describe(Operations<FollowTarget>& ops);

    Ref<Object> target;
    Vec3 worldOffset{0, 2, 0};
};

// Lines of text, each with a colour, that fade away after their life.
class TextList : public Behaviour<TextList, Widget> {
public:
    FW_COMPONENT(TextList)
    static void describe(Operations<TextList>& ops);

    void update() override;

    struct Line {
        std::string text;
        Color color;
        float addedAt;
    };
    float lineLife = 100;  // seconds
    std::size_t maxLines = 50;

    void add(std::string text, Color color = Color::white());
    void clear() { lines_.clear(); }
    const std::deque<Line>& lines() const { return lines_; }

private:
    std::deque<Line> lines_;
};

enum class PanelState { Out, MovingIn, In, MovingOut };

// A panel's in and out movements: it slides from `outOffset` to its place and back. A panel that
// has moved out is deactivated; moving in activates it.
class PanelAnimation : public Behaviour<PanelAnimation> {
public:
    FW_COMPONENT(PanelAnimation)
    static void describe(Operations<PanelAnimation>& ops);

    void update() override;

    Vec2 outOffset{0, -kCanvasHeight};
    float inSeconds = 0.3f;
    float outSeconds = 0.3f;

    void playIn();
    void playOut();
    // Puts the panel in or out at once, without a movement.
    void setIn();
    void setOut();
    PanelState state() const { return state_; }
    bool isIn() const { return state_ == PanelState::In || state_ == PanelState::MovingIn; }
    // Where the panel's content is drawn relative to its place.
    Vec2 offset() const;
    int inCount() const { return inCount_; }
    int outCount() const { return outCount_; }

private:
    PanelState state_ = PanelState::In;
    float progress_ = 1;  // 0 out .. 1 in
    int inCount_ = 0, outCount_ = 0;
};

}  // namespace fw::platform
