/*
 * Checks that a moment plus an offset in minutes becomes the text of its local day, with the time
 * part held at 00:00:00. The first test passes moments and offsets directly; the second goes
 * through a device clock and a trusted clock built on it.
 */
#include "platform/time/date_text.h"

#include <gtest/gtest.h>

namespace fw::platform {
namespace {

using namespace std::chrono;

WallTime utc(int y, unsigned m, unsigned d, int h = 0, int min = 0) {
    return WallTime(sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min));
}

TEST(DateText, IsTheLocalDateAtMidnight) {
    struct Case {
        WallTime moment;
        std::int32_t offset;
        const char* text;
    };
    // Worked example: 2028-02-28 20:00 plus 330 minutes is 01:30 on the 29th, so the text names
    // the leap day.
    const Case cases[] = {
        {utc(2027, 1, 4, 0, 0), 0, "2027-01-04 00:00:00"},
        {utc(2027, 1, 4, 23, 59), 0, "2027-01-04 00:00:00"},
        {utc(2027, 1, 4, 23, 30), 60, "2027-01-05 00:00:00"},   // already tomorrow east of UTC
        {utc(2027, 1, 4, 4, 0), -300, "2027-01-03 00:00:00"},   // still yesterday west of UTC
        {utc(2028, 2, 28, 20, 0), 330, "2028-02-29 00:00:00"},  // leap day, half-hour zone
        {utc(1969, 12, 31, 23, 0), 0, "1969-12-31 00:00:00"},   // before 1970 rounds down, not up
    };
    for (const auto& c : cases) EXPECT_EQ(localDateText(c.moment, c.offset), c.text);
}

TEST(DateText, TodayReadsTheGivenClock) {
    ManualWallClock device(utc(2027, 3, 1, 12), 0);
    EXPECT_EQ(todayText(device), "2027-03-01 00:00:00");
    device.advance(days(1));
    EXPECT_EQ(todayText(device), "2027-03-02 00:00:00");
    ManualTrustedClock trusted(device);
    EXPECT_EQ(todayText(trusted), "2027-03-02 00:00:00");
}

}  // namespace
}  // namespace fw::platform
