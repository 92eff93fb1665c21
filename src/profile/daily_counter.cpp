/*
 * Counts events per day by comparing a stored date text with the one today_ returns. The two
 * factories differ only in their keys and in the clock they bind.
 */
#include "profile/daily_counter.h"

#include "platform/time/date_text.h"

namespace fw::game {

DailyCounter::DailyCounter(Profile& profile, DailyCounterKeys keys, std::function<std::string()> today)
    : profile_(profile), keys_(keys), today_(std::move(today)) {
    // Only the date is filled in; a count already stored is left alone.
    if (!profile_.has(keys_.date)) profile_.setText(keys_.date, today_());
}

std::int32_t DailyCounter::check() {
    if (profile_.getText(keys_.date) != today_()) profile_.setInt(keys_.count, 0);
    return profile_.getInt(keys_.count);
}

std::int32_t DailyCounter::increment() {
    // Read once, so the date compared and the date stored agree even across midnight.
    const std::string today = today_();
    const std::int32_t count = profile_.getText(keys_.date) == today ? profile_.getInt(keys_.count) + 1 : 1;
    profile_.setInt(keys_.count, count);
    profile_.setText(keys_.date, today);
    return count;
}

DailyCounter questsTodayCounter(Profile& profile, const platform::TrustedClock& clock) {
    // The lambda holds the clock by reference, so the clock must outlive the counter.
    return DailyCounter(profile, kQuestsTodayKeys, [&clock] { return platform::todayText(clock); });
}

DailyCounter adsTodayCounter(Profile& profile, const platform::WallClock& clock) {
    return DailyCounter(profile, kAdsTodayKeys, [&clock] { return platform::todayText(clock); });
}

}  // namespace fw::game
