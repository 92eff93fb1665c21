// When a hosted device's frames run: at the host's rate, and after a touch that follows a quiet
// spell at once and at the fixed steps that work it through, never two closer than the shortest gap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fernwild-web/frame_schedule.h"

namespace fw::web {
namespace {

// Plays a device's schedule from 0 to `until` ms with input arriving at the given times (ms), every
// frame running when it is due on a device whose fixed steps fall every 20 ms of play from 0; gives
// the times the frames ran, in tenths of a ms.
std::vector<long> framesRun(std::vector<double> inputs, double until) {
    constexpr double kStep = 0.020;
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
            schedule.ran(t, kStep - std::fmod(t, kStep));
            ran.push_back(std::lround(t * 10000));
        }
    }
    return ran;
}

TEST(FrameSchedule, FramesFollowTheHostsRateAndTheFixedStepsAfterATouch) {
    struct Case {
        const char* what;
        std::vector<double> inputs;
        double until;
        std::vector<long> frames;
    };
    std::vector<double> sliding;  // a finger that keeps sliding, a move every 8 ms
    for (double t = 54; t < 200; t += 8) sliding.push_back(t);
    const Case cases[] = {
        {"nothing happens: the host's rate", {}, 140, {333, 667, 1000, 1333}},
        {"a touch after a quiet spell: a frame at once, one after each of the next three fixed steps, "
         "the host's rate again",
         {55}, 180, {333, 550, 605, 805, 1005, 1338, 1672}},
        {"a touch just after a frame: the shortest gap after that frame", {35}, 140, {333, 375, 417, 605, 805, 1138}},
        {"a finger that lands and slides: the slide is taken as quickly; a step due sooner than the "
         "shortest gap waits for it", {55, 59}, 160,
         {333, 550, 592, 633, 805, 1005, 1338}},
        {"a finger that keeps sliding: taken at the shortest gap for a period after it lands, then the "
         "fixed steps and the host's rate", sliding, 210,
         {333, 540, 605, 647, 700, 780, 822, 863, 1005, 1205, 1405, 1738, 2072}},
        {"a second touch after another quiet spell is brought forward again", {55, 150}, 220,
         {333, 550, 605, 805, 1005, 1338, 1500, 1605, 1805, 2005}},
    };
    for (const Case& c : cases) EXPECT_EQ(framesRun(c.inputs, c.until), c.frames) << c.what;
}

TEST(FrameSchedule, LateFramesKeepTheRateAndAHostFarBehindStartsAgainFromNow) {
    FrameSchedule schedule(0);
    schedule.ran(0.040, 0.020);  // due at 33 ms, ran 7 ms late
    EXPECT_NEAR(schedule.due(), 2 * FrameSchedule::kPeriod, 1e-9);
    schedule.ran(0.200, 0.020);  // far behind: not a burst of frames to catch up
    EXPECT_GT(schedule.due(), 0.200);
    EXPECT_LT(schedule.due(), 0.200 + FrameSchedule::kPeriod);
}

}  // namespace
}  // namespace fw::web
