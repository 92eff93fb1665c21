#pragma once
// A display of the wallet's balances that shows a change at once, wherever in its scene the change
// was made: the menu's coin and crystal labels, the world's two balance displays. Whatever pays into
// or spends from the wallet away from a display (the animal shop, a paid advert) tells every display
// of its scene, typed, through showBalanceChange. The menu, above this folder, implements it too.

#include "platform/engine/scene.h"
#include "world/breeds.h"

namespace fw::game {

class BalanceDisplay {
public:
    virtual ~BalanceDisplay() = default;
    // The profile's balance of `currency` has just changed: show it.
    virtual void balanceChanged(Currency currency) = 0;

protected:
    BalanceDisplay() = default;
    BalanceDisplay(const BalanceDisplay&) = default;
    BalanceDisplay& operator=(const BalanceDisplay&) = default;
};

// Every balance display shown in `scene` shows the new balance of `currency`.
void showBalanceChange(const platform::Scene& scene, Currency currency);

}  // namespace fw::game
