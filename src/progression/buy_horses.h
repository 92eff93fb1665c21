#pragma once
// The animal shop: the price panel of the menu's animal chooser. While a locked breed is shown it
// shows the breed's price; its buy button unlocks the breed for coins or crystals, makes it the
// chosen one and opens its cage. The three flying breeds are only offered once their trailer has
// been watched. Also the small receiver that records each purchase with the analytics service.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gamekit/dialog_box.h"
#include "gamekit/gui_transition.h"
#include "platform/engine/component.h"
#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"
#include "progression/buy_horseshoes.h"
#include "progression/shop_chooser.h"
#include "world/breeds.h"

namespace fw::game {

// The setting holding the address of the flying breeds' trailer video.
inline constexpr std::string_view kTrailerSetting = "trailerUrl";
// The message the shop sends its analytics logger after a purchase, with "breed" + number.
inline constexpr std::string_view kHorseBuyLog = "HorseBuyLog";

// "Or finish Mission 5": how a locked breed that the story opens says when, or "" for the others.
std::string missionUnlockText(BreedId breed);

class BuyHorses : public platform::Behaviour<BuyHorses> {
public:
    FW_COMPONENT(BuyHorses)
    static void describe(platform::Operations<BuyHorses>& ops);

    // --- scene references -------------------------------------------------------------------------
    platform::Ref<DialogBox> dialogBox;
    // Carries the chooser whose choice this panel prices (the menu's ShopChooser).
    platform::Ref<platform::Object> menu;
    platform::Ref<platform::Label> priceLabel;
    // Receives "HorseBuyLog".
    platform::Ref<platform::Object> analyticsLogger;
    platform::Ref<GUITransition> transition;
    platform::Ref<BuyHorseshoes> walletScreen;
    // Its children 1 to 5 are the panel's parts.
    platform::Ref<platform::Object> buyPanel;
    platform::Ref<platform::Object> trailerPanel;
    // Carries the CageMenu of the menu's animal display.
    platform::Ref<platform::Object> cageDisplay;
    platform::Ref<platform::AudioSource> purchaseSound;
    platform::Ref<platform::AudioSource> unlockSound;
    platform::Ref<platform::AudioSource> failSound;
    platform::Ref<platform::AudioSource> music;
    // Under the price, shown only for a breed the story opens: its first label names the mission
    // after which the breed is free.
    platform::Ref<platform::Object> missionLine;

    // --- state ------------------------------------------------------------------------------------
    // "coins" or "gems", written by the chooser's selection operations.
    std::string currency;
    // The price of breed n is entry n (counting from 1).
    std::vector<std::int32_t> prices;

    // Breed 1 is always available, the trailer panel hidden, the prices filled.
    void awake() override;

    void UpdateHorseBuy();
    void BuyHorseAttempt();
    void BuyHorseFunction(std::int32_t breed);
    void NotEnough();
    void PlayUnlockSound();
    void RestoreVolume();
    void WatchYT();

    std::int32_t priceOf(BreedId breed) const;

private:
    ShopChooser* chooser() const;
};

// Records a purchase the shop reports: an achievement with the breed's content id.
class HorseBuyAnalytics : public platform::Behaviour<HorseBuyAnalytics> {
public:
    FW_COMPONENT(HorseBuyAnalytics)
    static void describe(platform::Operations<HorseBuyAnalytics>& ops);

    void HorseBuyLog(const std::string& contentId);
};

}  // namespace fw::game
