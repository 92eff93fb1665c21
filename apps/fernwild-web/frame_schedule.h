#pragma once
// When a hosted device's frames run. While nothing happens they keep to the host's rate. A touch,
// key or tap that comes after a quiet spell runs a frame at once, and the next few frames run the
// moment the device's next fixed steps fall due: the frame that takes the input reads the stick and
// steers the animal, and the fixed steps after it turn and push the animal's body, so a frame at
// each of them shows the animal answering without waiting for the host's next frame. Input that
// keeps coming (a finger that lands and slides) is taken as quickly for a period after the first,
// then waits for the next frame. Two frames of one device are never closer than kShortestGap.

#include <limits>

#include "fernwild-web/page_messages.h"

namespace fw::web {

inline constexpr int kHostFramesPerSecond = 30;

class FrameSchedule {
public:
    static constexpr double kPeriod = 1.0 / kHostFramesPerSecond;  // seconds
    // The shortest time between two frames of a device: no more often than the host takes a page's
    // messages.
    static constexpr double kShortestGap = 1.0 / kMaxMessagesPerSecond;
    // Frames after the one the input ran, each at a fixed step: the animal turned and pushed in the
    // first, its body moved in the next, and one more to show it on its way.
    static constexpr int kQuickFrames = 3;
    // Input this soon after the one that ended a quiet spell is followed as quickly as that one.
    static constexpr double kQuickWindow = kPeriod;
    // A frame run for a fixed step comes this long after the step falls due, so that the step's
    // whole time has passed on the device's clock when the frame runs.
    static constexpr double kStepMargin = 0.0005;

    explicit FrameSchedule(double now) : due_(now + kPeriod), last_(now) {}

    // The time the next frame is due (the host's clock, seconds).
    double due() const { return due_; }
    // Input for the device arrived at `now`.
    void input(double now);
    // The device's frame ran at `now`, and its next fixed step is due `untilFixedStep` seconds of
    // play later.
    void ran(double now, double untilFixedStep);

private:
    double due_;
    double last_;  // when the last frame ran
    double lastInput_ = -std::numeric_limits<double>::infinity();
    double quickFrom_ = 0;  // when the input that ended the last quiet spell came
    int quick_ = 0;  // frames still to run at the fixed steps
};

}  // namespace fw::web
