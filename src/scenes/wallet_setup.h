#pragma once
// The wallet's part of "Main1": the coin and crystal displays on the heads-up display, the
// coins-and-crystals screen (panel group 9) with its advert button and daily advert counter, the
// wallet component itself, and the crystal-unlock row of the dialog box bound to it. The mission
// controller's `wallet` is pointed at it, so completed missions pay.

#include "platform/engine/scene.h"

namespace fw::scenes {

// Call on a built "Main1" (after addMissionController). Logs an error and adds nothing when the
// scene has no heads-up display, panel groups or dialog box to hang the wallet on.
void addWallet(platform::Scene& main1);

}  // namespace fw::scenes
