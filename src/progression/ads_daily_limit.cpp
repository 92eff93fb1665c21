/*
 * Answers whether another rewarded advert may be shown and records finished ones. The component
 * keeps no count: each call builds the counter again from the profile and the device clock.
 */
#include "progression/ads_daily_limit.h"

#include <string>

#include "platform/engine/device.h"
#include "profile/daily_counter.h"
#include "profile/device_profile.h"

namespace fw::game {

void AdsDailyLimit::describe(platform::Operations<AdsDailyLimit>& ops) {
    ops.bind("CheckProceedAds", &AdsDailyLimit::CheckProceedAdsByName);
    ops.bind("AddAdsToday", &AdsDailyLimit::AddAdsTodayByName);
}

void AdsDailyLimit::awake() {
    Profile profile = profileOf(device());
    // Making the counter stores today when the day is absent.
    adsTodayCounter(profile, device().wallClock());
}

bool AdsDailyLimit::CheckProceedAds() {
    Profile profile = profileOf(device());
    const std::int32_t watched = adsTodayCounter(profile, device().wallClock()).check();
    auto& log = device().log();
    log.info("allowedDailyAds: " + std::to_string(kDailyAdAllowance));
    log.info("questsTodayAds: " + std::to_string(watched));
    // The comparison is strict: 14 watched adverts still allow one more, 15 do not.
    const bool allowed = watched < kDailyAdAllowance;
    log.info(allowed ? "pass" : "fail");
    return allowed;
}

// The allowance is not tested here; callers ask CheckProceedAds first.
std::int32_t AdsDailyLimit::AddAdsToday() {
    Profile profile = profileOf(device());
    return adsTodayCounter(profile, device().wallClock()).increment();
}

// These wrappers drop the results; a caller needing the answer uses the typed methods.
void AdsDailyLimit::CheckProceedAdsByName() { CheckProceedAds(); }
void AdsDailyLimit::AddAdsTodayByName() { AddAdsToday(); }

}  // namespace fw::game
