/*
 * Keeps a trusted time that runs on the boot clock and jumps ahead whenever the device clock is
 * later. The constructor rebuilds the bound from the stored text and writes it back at once, which
 * also gives remembered_ its first value before now() compares against it. After that, now() moves
 * the bound and saves it from time to time.
 */
#include "platform/time/trusted_clock.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace fw::platform {
namespace {

constexpr auto kRememberEvery = std::chrono::minutes(1);

struct Remembered {
    WallTime trusted;
    std::chrono::microseconds sinceBoot;
    std::string bootId;
};

// Takes one number and one following space off the front of text, so successive calls read
// successive fields.
std::optional<std::int64_t> number(std::string_view& text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return value;
}

std::optional<Remembered> parse(std::string_view text) {
    auto trusted = number(text);
    auto sinceBoot = number(text);
    if (!trusted || !sinceBoot) return std::nullopt;
    // What is left after two numbers is the boot id.
    return Remembered{WallTime(std::chrono::microseconds(*trusted)), std::chrono::microseconds(*sinceBoot),
                      std::string(text)};
}

}  // namespace

StoredTrustedClock::StoredTrustedClock(const WallClock& device, const BootClock& boot, PreferenceStore& memory)
    : device_(device), boot_(boot), memory_(memory) {
    const auto bootNow = boot_.sinceBoot();
    WallTime bound = WallTime::min();
    if (auto kept = parse(memory_.getText(kTrustedClockKey))) {
        bound = kept->trusted;
        // Boot readings compare only within one boot. Kept 10:00 at boot minute 5, read at minute
        // 20, gives 10:15.
        if (kept->bootId == boot_.bootId() && bootNow >= kept->sinceBoot) bound += bootNow - kept->sinceBoot;
    }
    anchor_ = std::max(bound, device_.now());
    anchorBoot_ = bootNow;
    remember(anchor_, bootNow);
}

WallTime StoredTrustedClock::now() const {
    const auto bootNow = boot_.sinceBoot();
    const WallTime carried = anchor_ + (bootNow - anchorBoot_);
    const WallTime device = device_.now();
    WallTime trusted = carried;
    if (device > carried) {
        trusted = device;
        // Both halves of the anchor move together; otherwise elapsed boot time would be added
        // twice.
        anchor_ = device;
        anchorBoot_ = bootNow;
    }
    if (trusted - remembered_ >= kRememberEvery) remember(trusted, bootNow);
    return trusted;
}

void StoredTrustedClock::remember(WallTime trusted, std::chrono::microseconds sinceBoot) const {
    memory_.setText(kTrustedClockKey, std::to_string(trusted.time_since_epoch().count()) + " " +
                                          std::to_string(sinceBoot.count()) + " " + boot_.bootId());
    remembered_ = trusted;
}

}  // namespace fw::platform
