#pragma once
// Lays out the coins-and-crystals screen that the world and the main menu both show (builder code,
// beside the menu's scene builder): a panel in group 9 of the scene's panel groups, the two
// balances, the coin page with the advert button and the crystal page, the screen component and its
// daily advert counter. Each scene adds its own way back.

#include "gamekit/gui_transition.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene.h"
#include "progression/buy_horseshoes.h"

namespace fw::game {

inline constexpr int kWalletGroup = 9;

struct WalletScreenLayout {
    platform::Object* root = nullptr;   // "BuyHorseshoes": the screen and its advert counter
    platform::Object* panel = nullptr;  // "walletPanel", the group-9 panel
    BuyHorseshoes* screen = nullptr;
};

// Builds the screen on top of everything at `depth` but the dialog box.
WalletScreenLayout buildWalletScreen(platform::Scene& scene, GUITransition& transition,
                                     const platform::Ref<platform::Object>& dialogBox, int depth);

}  // namespace fw::game
