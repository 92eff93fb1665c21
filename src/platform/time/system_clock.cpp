/*
 * Reads the wall clock, the local UTC offset and the boot clock from the operating system on each
 * call, while the boot id is read once at construction and kept.
 */
#include "platform/time/system_clock.h"

#include <time.h>

#include <fstream>

namespace fw::platform {

WallTime SystemWallClock::now() const {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

std::int32_t SystemWallClock::utcOffsetMinutes() const {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    // If the conversion fails, local time is taken as UTC.
    if (!localtime_r(&t, &local)) return 0;
    // tm_gmtoff is in seconds: 19800 becomes 330 minutes.
    return static_cast<std::int32_t>(local.tm_gmtoff / 60);
}

SystemBootClock::SystemBootClock() {
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::getline(in, bootId_);
}

std::chrono::microseconds SystemBootClock::sinceBoot() const {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::duration_cast<std::chrono::microseconds>(
                                                 std::chrono::nanoseconds(ts.tv_nsec));
}

}  // namespace fw::platform
