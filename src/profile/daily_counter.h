#pragma once
// DailyCounter: a count of things done on one day, kept in two profile keys (the count and the date
// it belongs to). The missions' "QuestsToday" counts by the trusted clock, the adverts' "AdsToday" by
// the device clock; both follow the same rule:
// - when created, an absent date is stored as today;
// - check(): on a new day (the stored date text differs from today's) the count is set to 0; the
//   stored date stays as it was;
// - increment(): the count becomes 1 on a new day, else the stored count plus 1, and today is stored.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/time/clock.h"
#include "profile/profile.h"

namespace fw::game {

struct DailyCounterKeys {
    std::string_view count;
    std::string_view date;
};

inline constexpr DailyCounterKeys kQuestsTodayKeys{"QuestsToday", "LastDatePassed"};
inline constexpr DailyCounterKeys kAdsTodayKeys{"AdsToday", "LastDateAds"};

class DailyCounter {
public:
    DailyCounter(Profile& profile, DailyCounterKeys keys, std::function<std::string()> today);

    // The day's count after the new-day reset.
    std::int32_t check();
    // The new count.
    std::int32_t increment();

private:
    Profile& profile_;
    DailyCounterKeys keys_;
    std::function<std::string()> today_;
};

// Missions completed today, by the trusted clock.
DailyCounter questsTodayCounter(Profile& profile, const platform::TrustedClock& clock);
// Adverts watched today, by the device clock.
DailyCounter adsTodayCounter(Profile& profile, const platform::WallClock& clock);

}  // namespace fw::game
