#pragma once
// What the animal shop asks of the animal chooser it prices for (the menu, which lives above it):
// choose the bought breed, check the locks, and the lock panel with its two price groups. The menu
// implements this; it hears what a purchase cost as a BalanceDisplay.

#include "platform/engine/object.h"
#include "world/breeds.h"

namespace fw::game {

class ShopChooser {
public:
    virtual ~ShopChooser() = default;
    // Chooses the breed a moment later, as the chooser's own button would.
    virtual void chooseSoon(BreedId breed) = 0;
    virtual void CheckLocksForce() = 0;
    // Shown while the chosen breed is locked; child 4 is the coin price group, child 5 the crystal one.
    virtual platform::Object* lockPanelObject() const = 0;

protected:
    ShopChooser() = default;
    ShopChooser(const ShopChooser&) = default;
    ShopChooser& operator=(const ShopChooser&) = default;
};

}  // namespace fw::game
