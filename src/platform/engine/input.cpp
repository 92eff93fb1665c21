/*
 * Records key, axis and touch changes as they arrive and ages them when the device ends a step or
 * frame. Key edges go into two pairs of sets, one emptied per frame and one per fixed step, so
 * neither reader loses an edge to the other.
 */
#include "platform/engine/input.h"

#include <algorithm>

namespace fw::platform {

void Input::pressKey(std::string_view key) {
    std::string k(key);
    // Pressing a key already held adds no second down edge, though it still counts as activity.
    if (!held_.count(k)) {
        down_.insert(k);
        fixedDown_.insert(k);
    }
    held_.insert(k);
    noteActivity();
}

void Input::releaseKey(std::string_view key) {
    std::string k(key);
    if (held_.erase(k)) {
        up_.insert(k);
        fixedUp_.insert(k);
    }
}

void Input::setAxis(std::string_view axis, float value) {
    value = std::clamp(value, -1.0f, 1.0f);
    if (axis == "Horizontal") horizontal_ = value;
    else if (axis == "Vertical") vertical_ = value;
    noteActivity();
}

void Input::setTouches(std::vector<Touch> touches) {
    touches_ = std::move(touches);
    if (!touches_.empty()) noteActivity();
}

float Input::getAxis(std::string_view axis) const {
    if (axis == "Horizontal") return horizontal_;
    if (axis == "Vertical") return vertical_;
    return 0;
}

void Input::endFixedStep() {
    inFixedStep_ = false;
    fixedDown_.clear();
    fixedUp_.clear();
}

// The fixed-step sets are left alone, since a short frame may have run no step to see them.
void Input::endFrame() {
    down_.clear();
    up_.clear();
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& t : touches_)
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
}

}  // namespace fw::platform
