#pragma once
// The day's allowance of rewarded adverts: 15 finished adverts per calendar day of the device clock,
// counted in "AdsToday" for the day stored in "LastDateAds".

#include <cstdint>

#include "platform/engine/component.h"

namespace fw::game {

inline constexpr std::int32_t kDailyAdAllowance = 15;

class AdsDailyLimit : public platform::Behaviour<AdsDailyLimit> {
public:
    FW_COMPONENT(AdsDailyLimit)
    static void describe(platform::Operations<AdsDailyLimit>& ops);

    // Stores today as the counted day when the profile has none yet.
    void awake() override;

    // On a new day the count goes back to 0 (the stored day stays). True while today's count is
    // below the allowance.
    bool CheckProceedAds();
    // One more advert finished today; returns the day's count.
    std::int32_t AddAdsToday();

private:
    // The same two, as named operations (they have no result there).
    void CheckProceedAdsByName();
    void AddAdsTodayByName();
};

}  // namespace fw::game
