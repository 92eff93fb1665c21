#include "fernwild-web/frame_schedule.h"

#include <algorithm>

namespace fw::web {

void FrameSchedule::input(double now) {
    const bool afterQuiet = now - lastInput_ >= kPeriod;
    lastInput_ = now;
    if (afterQuiet) quickFrom_ = now;
    // A finger lands and then slides: what comes soon after the first touch is followed as quickly.
    else if (quick_ == 0 || now - quickFrom_ > kQuickWindow) return;
    quick_ = kQuickFrames + 1;  // the frame that takes the input, then the quick ones after it
    due_ = std::min(due_, std::max(now, last_ + kShortestGap));
}

void FrameSchedule::ran(double now, double untilFixedStep) {
    last_ = now;
    const bool quickNext = quick_ > 1;
    if (quick_ > 0) --quick_;
    if (quickNext) {
        due_ = now + std::max(untilFixedStep + kStepMargin, kShortestGap);
        return;
    }
    // The next is due a period after this one was due, not after its work ended (which would make
    // 30 frames a second nearer 20 under load). A device that has fallen behind starts again from
    // now rather than running frames back to back.
    const double next = due_ + kPeriod;
    due_ = next < now ? now + kPeriod / 4 : next;
}

}  // namespace fw::web
