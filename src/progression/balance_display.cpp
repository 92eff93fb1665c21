/*
 * Passes a currency's balance change straight to each display found in the scene.
 */
#include "progression/balance_display.h"

namespace fw::game {

void showBalanceChange(const platform::Scene& scene, Currency currency) {
    for (BalanceDisplay* display : scene.findAllComponents<BalanceDisplay>()) display->balanceChanged(currency);
}

}  // namespace fw::game
