#pragma once
// The device's wall clock and the trusted clock. Both are injectable so tests can move them by days.

#include <chrono>
#include <cstdint>

namespace fw::platform {

using WallTime = std::chrono::sys_time<std::chrono::microseconds>;

// The device's own clock: what the phone's settings say it is. The player can change it.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual WallTime now() const = 0;
    // Offset of the device's local time from UTC, in minutes.
    virtual std::int32_t utcOffsetMinutes() const = 0;
};

// A clock the player cannot move by changing the device's settings.
class TrustedClock {
public:
    virtual ~TrustedClock() = default;
    virtual WallTime now() const = 0;
    virtual std::int32_t utcOffsetMinutes() const = 0;
};

// A wall clock that stands still until moved: tests and the scenario runner use it.
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(WallTime start, std::int32_t utcOffsetMinutes = 0)
        : now_(start), offset_(utcOffsetMinutes) {}
    WallTime now() const override { return now_; }
    std::int32_t utcOffsetMinutes() const override { return offset_; }
    void set(WallTime t) { now_ = t; }
    void advance(std::chrono::microseconds d) { now_ += d; }

private:
    WallTime now_;
    std::int32_t offset_;
};

// A trusted clock that reads a manual wall clock: moves with it in tests.
class ManualTrustedClock final : public TrustedClock {
public:
    explicit ManualTrustedClock(const ManualWallClock& clock) : clock_(clock) {}
    WallTime now() const override { return clock_.now(); }
    std::int32_t utcOffsetMinutes() const override { return clock_.utcOffsetMinutes(); }

private:
    const ManualWallClock& clock_;
};

}  // namespace fw::platform
