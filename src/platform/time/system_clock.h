#pragma once
// The real clocks of a desktop device, and the boot-time clock the trusted clock counts with.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/time/clock.h"

namespace fw::platform {

// The system's wall clock and the local time zone's current offset from UTC.
class SystemWallClock final : public WallClock {
public:
    WallTime now() const override;
    std::int32_t utcOffsetMinutes() const override;
};

// Time since the machine booted, counting time spent suspended, which the player cannot change;
// and an id of the current boot, so a reading can be compared with one kept from an earlier run.
class BootClock {
public:
    virtual ~BootClock() = default;
    virtual std::chrono::microseconds sinceBoot() const = 0;
    virtual std::string bootId() const = 0;
};

class SystemBootClock final : public BootClock {
public:
    SystemBootClock();
    std::chrono::microseconds sinceBoot() const override;
    std::string bootId() const override { return bootId_; }

private:
    std::string bootId_;
};

// A boot clock that stands still until moved, for tests.
class ManualBootClock final : public BootClock {
public:
    explicit ManualBootClock(std::string bootId = "boot-1") : bootId_(std::move(bootId)) {}
    std::chrono::microseconds sinceBoot() const override { return sinceBoot_; }
    std::string bootId() const override { return bootId_; }
    void advance(std::chrono::microseconds d) { sinceBoot_ += d; }
    // A new boot: the clock starts again from zero under a new id.
    void reboot(std::string bootId) {
        bootId_ = std::move(bootId);
        sinceBoot_ = {};
    }

private:
    std::string bootId_;
    std::chrono::microseconds sinceBoot_{};
};

}  // namespace fw::platform
