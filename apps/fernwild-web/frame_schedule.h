#pragma once
// When a hosted device's frames run. While nothing happens they keep to the host's rate. A touch,
// key or tap that comes after a quiet spell runs a frame at once and the next few at twice the rate:
// what it sets off in the game (the stick read, the animal steered, its body moved by the next fixed
// steps) takes a few frames to work through, and at the host's rate each of them is a long wait for
// the child's finger. Input that keeps coming (a finger sliding on) is followed quickly only for a
// period after the first, then waits for the next frame; a device never runs more than twice the
// host's rate.

#include <limits>

namespace fw::web {

inline constexpr int kHostFramesPerSecond = 30;

class FrameSchedule {
public:
    static constexpr double kPeriod = 1.0 / kHostFramesPerSecond;  // seconds
    static constexpr double kQuickPeriod = kPeriod / 2;
    // Frames at the quick rate after the one the input ran: the stick is read in the first, the
    // animal steered in the next, and its body has moved by the fixed steps of the two after.
    static constexpr int kQuickFrames = 3;
    // Input this soon after the one that ended a quiet spell is followed as quickly as that one.
    static constexpr double kQuickWindow = kPeriod;

    explicit FrameSchedule(double now) : due_(now + kPeriod), last_(now) {}

    // The time the next frame is due (the host's clock, seconds).
    double due() const { return due_; }
    // Input for the device arrived at `now`.
    void input(double now);
    // The device's frame ran at `now`.
    void ran(double now);

private:
    double due_;
    double last_;  // when the last frame ran
    double lastInput_ = -std::numeric_limits<double>::infinity();
    double quickFrom_ = 0;  // when the input that ended the last quiet spell came
    int quick_ = 0;  // frames still to run at the quick rate
};

}  // namespace fw::web
