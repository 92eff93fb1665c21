/*
 * Shifts a moment by the given UTC offset, then cuts it to its calendar day, so the text names the
 * local date.
 */
#include "platform/time/date_text.h"

#include <cstdio>

namespace fw::platform {

std::string localDateText(WallTime moment, std::int32_t utcOffsetMinutes) {
    using namespace std::chrono;
    const auto local = moment + minutes(utcOffsetMinutes);
    // Flooring comes after the shift: 23:30 UTC with offset 60 is 00:30 local, so the next day is
    // written.
    const year_month_day date{floor<days>(local)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u 00:00:00", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

}  // namespace fw::platform
