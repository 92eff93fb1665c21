#pragma once
// The wallet of the world: shows the coin and crystal balances on their two displays, adds to them,
// and sells early unlocks of the kick, the rear and the three closed lands for crystals through the
// dialog box's crystal-unlock row.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"
#include "platform/engine/ui.h"
#include "missions/progression_link.h"
#include "progression/balance_display.h"
#include "progression/buy_horseshoes.h"

namespace fw::game {

// Crystal prices of the early unlocks, as the offering parts write them into the dialog.
inline constexpr std::int32_t kKickCrystals = 18;
inline constexpr std::int32_t kRearCrystals = 25;
inline constexpr std::int32_t kArcticCrystals = 100;
inline constexpr std::int32_t kRockyCrystals = 400;
inline constexpr std::int32_t kVolcanoCrystals = 800;

// The price in an unlock row's price text: decimal digits only, else nothing.
std::optional<std::int32_t> parseCrystalPrice(const std::string& text);

class HorseShoeController : public platform::Behaviour<HorseShoeController>, public MissionWallet,
                            public BalanceDisplay {
public:
    FW_COMPONENT(HorseShoeController)
    static void describe(platform::Operations<HorseShoeController>& ops);

    // --- scene references -------------------------------------------------------------------------
    platform::Ref<platform::Label> coinLabel;
    platform::Ref<platform::PanelAnimation> coinPanel;
    platform::Ref<platform::Label> crystalLabel;
    platform::Ref<platform::PanelAnimation> crystalPanel;
    platform::Ref<platform::Object> dialogBox;  // carries the DialogBox
    // The dialog's crystal-unlock row: child 1 holds the price label, child 2 is named after the offer.
    platform::Ref<platform::Object> unlockOfferPanel;
    platform::Ref<platform::Object> arcticBarrier;
    platform::Ref<platform::Object> rockyBarrier;
    platform::Ref<platform::Object> rockyBarrier2;
    platform::Ref<platform::Object> volcanoBarrier;
    platform::Ref<platform::Object> volcanoBarrier2;
    platform::Ref<platform::Object> transition;  // carries the GUITransition
    platform::Ref<BuyHorseshoes> walletScreen;
    platform::Ref<platform::AudioSource> successSound;
    platform::Ref<platform::AudioSource> failSound;

    // Both displays fill and slide in.
    void start() override;

    void UpdateHShoes();
    void UpdateGems();
    // Waits 0.1 s, then slides the panel in.
    platform::Sequence AnimateIn(platform::Ref<platform::PanelAnimation> panel);
    void AddHorseShoes(std::int32_t amount);
    void payCoins(std::int32_t amount) override { AddHorseShoes(amount); }
    void refreshCoins() override { UpdateHShoes(); }
    void balanceChanged(Currency currency) override {
        if (currency == Currency::Coins) UpdateHShoes();
        else UpdateGems();
    }
    void AddGems(std::int32_t amount);
    // After a refused unlock: on the desktop a dialog says crystals cannot be bought; elsewhere the
    // crystals page of the coins-and-crystals screen opens.
    void NotEnoughGems();
    // The crystal-unlock row's button: buys what the row offers at its price.
    void UnlockWithGems();

private:
    void play(const platform::Ref<platform::AudioSource>& sound);
    // The row's price, or nothing when the row or its price cannot be read.
    std::optional<std::int32_t> offeredPrice();
};

}  // namespace fw::game
