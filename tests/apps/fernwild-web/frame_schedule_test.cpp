// When a hosted device's frames run: at the host's rate, and sooner after a touch that follows a
// quiet spell, never more than twice as often.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fernwild-web/frame_schedule.h"

namespace fw::web {
namespace {

// Plays a device's schedule from 0 to `until` ms with input arriving at the given times (ms), every
// frame running when it is due; gives the times the frames ran, in whole ms.
std::vector<long> framesRun(std::vector<double> inputs, double until) {
    FrameSchedule schedule(0);
    std::vector<long> ran;
    std::size_t next = 0;
    for (;;) {
        const double input = next < inputs.size() ? inputs[next] / 1000 : until;
        const double t = std::min(input, schedule.due());
        if (t >= until / 1000) break;
        if (next < inputs.size() && input <= schedule.due()) {
            schedule.input(input);
            ++next;
        } else {
            schedule.ran(t);
            ran.push_back(std::lround(t * 1000));
        }
    }
    return ran;
}

TEST(FrameSchedule, FramesFollowTheHostsRateAndComeSoonerAfterATouch) {
    struct Case {
        const char* what;
        std::vector<double> inputs;
        double until;
        std::vector<long> frames;
    };
    std::vector<double> sliding;  // a finger that keeps sliding, a move every 8 ms
    for (double t = 55; t < 200; t += 8) sliding.push_back(t);
    const Case cases[] = {
        {"nothing happens: the host's rate", {}, 140, {33, 67, 100, 133}},
        {"a touch after a quiet spell: a frame at once, three quick ones, the host's rate again",
         {55}, 180, {33, 55, 72, 88, 105, 138, 172}},
        {"a touch just after a frame: half a period after that frame", {40}, 140, {33, 50, 67, 83, 100, 133}},
        {"a finger that lands and slides: the slide is followed as quickly", {55, 60}, 160, {33, 55, 72, 88, 105, 122, 155}},
        {"a finger that keeps sliding: quick frames for a period after it lands, then the host's rate", sliding, 210,
         {33, 55, 72, 88, 105, 122, 138, 172, 205}},
        {"a second touch after another quiet spell is brought forward again", {55, 150}, 220,
         {33, 55, 72, 88, 105, 138, 155, 172, 188, 205}},
    };
    for (const Case& c : cases) EXPECT_EQ(framesRun(c.inputs, c.until), c.frames) << c.what;
}

TEST(FrameSchedule, LateFramesKeepTheRateAndAHostFarBehindStartsAgainFromNow) {
    FrameSchedule schedule(0);
    schedule.ran(0.040);  // due at 33 ms, ran 7 ms late
    EXPECT_NEAR(schedule.due(), 2 * FrameSchedule::kPeriod, 1e-9);
    schedule.ran(0.200);  // far behind: not a burst of frames to catch up
    EXPECT_GT(schedule.due(), 0.200);
    EXPECT_LT(schedule.due(), 0.200 + FrameSchedule::kPeriod);
}

}  // namespace
}  // namespace fw::web
