/*
 * Fills the labels of the coins-and-crystals screen from the player's profile and runs its
 * rewarded advert. In this class refresh() alone writes the labels; start, the page operations and
 * a finished advert all go through it. WatchAd passes three gates in turn, the advert counter,
 * today's allowance and a ready video, before it shows anything. The pay-out happens later, in a
 * callback that works on the profile and treats the screen as optional.
 */
#include "progression/buy_horseshoes.h"

#include "gamekit/dialog_box.h"
#include "platform/engine/device.h"
#include "platform/engine/scene.h"
#include "platform/services/ads.h"
#include "profile/daily_counter.h"
#include "profile/device_profile.h"
#include "progression/balance_display.h"
#include "progression/wallet.h"

namespace fw::game {

namespace {


constexpr std::string_view kWorldScene = "Main1";
constexpr std::string_view kAdsRemaining = " Ads Remaining Today.";
constexpr std::string_view kBalanceSuffix = " x";
constexpr std::int32_t kSorryIcon = 3;
constexpr std::string_view kSorry = "Sorry!";
constexpr std::string_view kTooManyAds = "Too many ads today!";
constexpr std::string_view kEarnOtherWays = "You can earn more Coins by buying or doing random missions!";

}  // namespace

std::string adsRemainingText(std::int32_t watchedToday) {
    return std::to_string(kDailyAdAllowance - watchedToday) + std::string(kAdsRemaining);
}

void BuyHorseshoes::describe(platform::Operations<BuyHorseshoes>& ops) {
    ops.bind("UpdateHorseShoesBuyScreen", &BuyHorseshoes::UpdateHorseShoesBuyScreen);
    ops.bind("UpdateGemsBuyScreen", &BuyHorseshoes::UpdateGemsBuyScreen);
    ops.bind("SelectHorseshoes", &BuyHorseshoes::SelectHorseshoes);
    ops.bind("SelectGems", &BuyHorseshoes::SelectGems);
    ops.bind("WatchAd", &BuyHorseshoes::WatchAd);
    ops.field("dialogBox", &BuyHorseshoes::dialogBox);
    ops.field("adsRemainingLabel", &BuyHorseshoes::adsRemainingLabel);
    ops.field("coinBalanceLabel", &BuyHorseshoes::coinBalanceLabel);
    ops.field("crystalBalanceLabel", &BuyHorseshoes::crystalBalanceLabel);
    ops.field("adsLimit", &BuyHorseshoes::adsLimit);
    ops.field("coinPage", &BuyHorseshoes::coinPage);
    ops.field("crystalPage", &BuyHorseshoes::crystalPage);
}

void BuyHorseshoes::start() {
    // refresh() only reads the stored advert count, so the day check has to run first for the
    // label to reflect its outcome.
    if (adsLimit) adsLimit->CheckProceedAds();
    refresh();
}

void BuyHorseshoes::UpdateHorseShoesBuyScreen() { refresh(); }
void BuyHorseshoes::UpdateGemsBuyScreen() { refresh(); }

void BuyHorseshoes::SelectHorseshoes() {
    refresh();
    setPage(true);
}

void BuyHorseshoes::SelectGems() {
    refresh();
    setPage(false);
}

void BuyHorseshoes::WatchAd() {
    if (!adsLimit) {
        device().log().error("BuyHorseshoes: no advert counter in the scene, no advert shown.");
        return;
    }
    if (!adsLimit->CheckProceedAds()) {
        const platform::Scene* scene = object().scene();
        // In the world scene a used-up allowance ends here, without the dialog.
        if (scene && scene->name() == kWorldScene) return;
        DialogBox* box = dialogBox ? dialogBox->get<DialogBox>() : nullptr;
        if (!box) {
            device().log().warning("BuyHorseshoes: no dialog box in the scene to say the adverts are used up.");
            return;
        }
        box->show(DialogKind::Message, kSorryIcon, std::string(kSorry), std::string(kTooManyAds),
                  std::string(kEarnOtherWays));
        return;
    }

    platform::Ads& ads = device().ads();
    const std::string placement(kRewardedPlacement);
    // With no video ready the press does nothing: no message, no coins and no change to the count.
    if (!ads.isReady(placement)) return;

    // The answer comes from a later frame; the screen may be gone by then, the profile is not.
    platform::Device* phone = &device();
    // The callback holds the screen through a Ref and tests it before use, because a captured this
    // would dangle once the screen is destroyed. The device is held by plain pointer and so has to
    // outlive the advert.
    platform::Ref<BuyHorseshoes> screen(this);
    ads.show(placement, [phone, screen](platform::AdResult result) {
        // An advert with any other result pays nothing and does not use up the allowance.
        if (result != platform::AdResult::Finished) return;
        Profile profile = profileOf(*phone);
        addCoins(profile, kAdReward);
        // The advert is counted by one route or the other: through the scene's counter while that
        // exists, otherwise straight on the stored one, so closing the screen early does not give
        // a free turn.
        if (screen && screen->adsLimit) {
            screen->adsLimit->AddAdsToday();
        } else {
            adsTodayCounter(profile, phone->wallClock()).increment();
        }
        if (!screen) return;
        screen->UpdateHorseShoesBuyScreen();
        // The other coin displays of the scene (the world's, the menu's) show the reward at once,
        // not at their next refresh.
        if (const platform::Scene* scene = screen->object().scene()) showBalanceChange(*scene, Currency::Coins);
    });
}

void BuyHorseshoes::refresh() {
    const Profile profile = profileOf(device());
    if (crystalBalanceLabel) crystalBalanceLabel->text = std::to_string(crystalBalance(profile)) + std::string(kBalanceSuffix);
    if (coinBalanceLabel) coinBalanceLabel->text = std::to_string(coinBalance(profile)) + std::string(kBalanceSuffix);
    if (adsRemainingLabel) adsRemainingLabel->text = adsRemainingText(profile.getInt(kAdsTodayKeys.count));
}

void BuyHorseshoes::setPage(bool coins) {
    // With coins true the crystal page is hidden and the coin page shown, otherwise the reverse. A
    // page that is not set is skipped.
    if (platform::Object* hidden = coins ? crystalPage.get() : coinPage.get()) hidden->setActive(false);
    if (platform::Object* shown = coins ? coinPage.get() : crystalPage.get()) shown->setActive(true);
}

}  // namespace fw::game
