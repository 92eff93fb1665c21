#pragma once
// StoredTrustedClock: the trusted clock of a device without a time server. The player may set the
// device clock back to undo a day (to play more missions "today"); this clock does not follow.
//
// How it works:
// - It keeps a lower bound: the latest trusted time it has seen, paired with the boot clock's reading
//   at that moment. The bound moves on with the boot clock, which counts real elapsed time (suspend
//   included) and cannot be set by the player.
// - now() is the later of the device clock and that bound. A device clock set back is refused (time
//   goes on from the bound); a device clock set forward is followed, because without a time server it
//   cannot be told from real time passing or from the device correcting itself, and the bound then
//   starts from the new time.
// - The bound is remembered in the profile (the key kTrustedClockKey, in the encrypted half where the
//   device wires it) as "<trusted µs since 1970> <boot-clock µs> <boot id>", written at start and
//   then at most once a minute. On the next start in the same boot the bound goes on by the boot
//   clock's difference; after a reboot it restarts from the remembered time itself.
// So a player who moves the clock forward a day gets that day, but moving it back again does not
// return the day: trusted time stays ahead until real time catches up.

#include <chrono>
#include <string_view>

#include "platform/profile/preference_store.h"
#include "platform/time/clock.h"
#include "platform/time/system_clock.h"

namespace fw::platform {

inline constexpr std::string_view kTrustedClockKey = "TrustedClock";

class StoredTrustedClock final : public TrustedClock {
public:
    StoredTrustedClock(const WallClock& device, const BootClock& boot, PreferenceStore& memory);

    WallTime now() const override;
    std::int32_t utcOffsetMinutes() const override { return device_.utcOffsetMinutes(); }

private:
    void remember(WallTime trusted, std::chrono::microseconds sinceBoot) const;

    const WallClock& device_;
    const BootClock& boot_;
    PreferenceStore& memory_;
    // The bound: a trusted time and the boot clock's reading when it was true. Reading the clock
    // moves it forward, so it is mutable behind the const now() of the interface.
    mutable WallTime anchor_;
    mutable std::chrono::microseconds anchorBoot_;
    mutable WallTime remembered_;
};

}  // namespace fw::platform
