#pragma once
// The coins-and-crystals screen: a coin page whose one way of earning is a rewarded video advert
// (25 coins, at most 15 a day) and a crystal page. Its three labels show both balances and the
// adverts left today.

#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"
#include "progression/ads_daily_limit.h"

namespace fw::game {

// Coins a finished advert pays, and the advert placement the screen shows.
inline constexpr std::int32_t kAdReward = 25;
inline constexpr std::string_view kRewardedPlacement = "rewardedVideo";

// "12 Ads Remaining Today." for 3 adverts watched.
std::string adsRemainingText(std::int32_t watchedToday);

class BuyHorseshoes : public platform::Behaviour<BuyHorseshoes> {
public:
    FW_COMPONENT(BuyHorseshoes)
    static void describe(platform::Operations<BuyHorseshoes>& ops);

    // --- scene references -------------------------------------------------------------------------
    platform::Ref<platform::Object> dialogBox;  // carries the DialogBox
    platform::Ref<platform::Label> adsRemainingLabel;
    platform::Ref<platform::Label> coinBalanceLabel;
    platform::Ref<platform::Label> crystalBalanceLabel;
    platform::Ref<AdsDailyLimit> adsLimit;
    platform::Ref<platform::Object> coinPage;
    platform::Ref<platform::Object> crystalPage;

    // The day check, then the three labels.
    void start() override;

    // Both refresh the three labels (the adverts left from the stored count, without a day check).
    void UpdateHorseShoesBuyScreen();
    void UpdateGemsBuyScreen();
    void SelectHorseshoes();
    void SelectGems();
    // The advert button: shows a rewarded video when today's allowance is not used up and one is ready.
    void WatchAd();

private:
    void refresh();
    void setPage(bool coins);
};

}  // namespace fw::game
