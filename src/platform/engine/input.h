#pragma once
// The device's input: touches with phases, keys, the horizontal and vertical axes, the screen size.
// Clients and the scenario runner feed it; components read it during the frame.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace fw::platform {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    Vec2 position;  // on the 1280 x 720 canvas, origin bottom left
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Keys by name ("x", "escape", "up", ...). Down and up edges last one frame for what reads them
    // in a frame's update. A fixed step sees each edge once: the first fixed step after it, which
    // may come in a later frame when a frame is shorter than a fixed step, and never a second time
    // when a long frame runs several steps.
    void pressKey(std::string_view key);
    void releaseKey(std::string_view key);
    bool getKey(std::string_view key) const { return held_.count(std::string(key)) > 0; }
    bool getKeyDown(std::string_view key) const { return (inFixedStep_ ? fixedDown_ : down_).count(key) > 0; }
    bool getKeyUp(std::string_view key) const { return (inFixedStep_ ? fixedUp_ : up_).count(key) > 0; }

    // Axes "Horizontal" and "Vertical", -1..1; held until changed.
    void setAxis(std::string_view axis, float value);
    float getAxis(std::string_view axis) const;

    void setTouches(std::vector<Touch> touches);
    const std::vector<Touch>& touches() const { return touches_; }
    std::size_t touchCount() const { return touches_.size(); }

    // Every input the device receives counts as the player's activity: a key, a touch, a stick
    // moved or held, a button clicked, a text typed. Clicks and typing reach widgets, not this class,
    // so the widgets note them here.
    void noteActivity() { ++activity_; }
    // Grows with every input received; unchanged while nothing happens.
    std::uint64_t activity() const { return activity_; }
    // A key, a touch or the stick is held right now.
    bool held() const { return !held_.empty() || !touches_.empty() || horizontal_ != 0 || vertical_ != 0; }

    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 size) { screen_ = size; }

    // Called by the device around each fixed step; the edges the step saw are over for fixed steps.
    void beginFixedStep() { inFixedStep_ = true; }
    void endFixedStep();
    // Called by the device at the end of every frame: the frame's edges are over, ended touches are
    // gone and begun touches become stationary.
    void endFrame();

private:
    std::set<std::string, std::less<>> held_, down_, up_;
    std::set<std::string, std::less<>> fixedDown_, fixedUp_;  // edges no fixed step has seen yet
    bool inFixedStep_ = false;
    float horizontal_ = 0, vertical_ = 0;
    std::vector<Touch> touches_;
    Vec2 screen_{1280, 720};
    std::uint64_t activity_ = 0;
};

}  // namespace fw::platform
