#pragma once
// Dates as the profile stores them: the local calendar date of a moment at midnight, written
// "YYYY-MM-DD 00:00:00" (for example "2027-01-04 00:00:00"). The game only ever compares two such
// texts for equality, so one fixed form, independent of the device's language settings, is used.

#include <cstdint>
#include <string>

#include "platform/time/clock.h"

namespace fw::platform {

std::string localDateText(WallTime moment, std::int32_t utcOffsetMinutes);

inline std::string todayText(const WallClock& clock) { return localDateText(clock.now(), clock.utcOffsetMinutes()); }
inline std::string todayText(const TrustedClock& clock) {
    return localDateText(clock.now(), clock.utcOffsetMinutes());
}

}  // namespace fw::platform
