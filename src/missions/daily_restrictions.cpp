/*
 * Keeps the day's mission count in the device profile, with a counter made afresh from the profile
 * and the trusted clock on each call. The component holds no state of its own, so nothing here can
 * fall out of step with the profile.
 */
#include "missions/daily_restrictions.h"

#include "platform/engine/device.h"
#include "profile/daily_counter.h"
#include "profile/device_profile.h"

namespace fw::game {

void DailyRestrictions::describe(platform::Operations<DailyRestrictions>& ops) {
    ops.bind("CheckProceed", &DailyRestrictions::CheckProceedByName);
    ops.bind("AddQuestsToday", &DailyRestrictions::AddQuestsTodayByName);
}

void DailyRestrictions::awake() {
    Profile profile = profileOf(device());
    // Making the counter stores today when the day is absent.
    questsTodayCounter(profile, device().trustedClock());
}

bool DailyRestrictions::CheckProceed() {
    Profile profile = profileOf(device());
    questsTodayCounter(profile, device().trustedClock()).check();
    return true;
}

std::int32_t DailyRestrictions::AddQuestsToday() {
    Profile profile = profileOf(device());
    return questsTodayCounter(profile, device().trustedClock()).increment();
}

// Named operations are bound as void functions, so these wrappers drop the results.
void DailyRestrictions::CheckProceedByName() { CheckProceed(); }
void DailyRestrictions::AddQuestsTodayByName() { AddQuestsToday(); }

}  // namespace fw::game
