/*
 * Registers two small wallet components for use in scenes; the first switches its object off in
 * awake, and an unset reference is ignored.
 */
#include "progression/ad_controller.h"

namespace fw::game {

void AdController::describe(platform::Operations<AdController>& ops) {
    ops.field("hiddenObject", &AdController::hiddenObject);
}

void AdController::awake() {
    if (hiddenObject) hiddenObject->setActive(false);
}

void DailyBonus::describe(platform::Operations<DailyBonus>& ops) {
    ops.bind("Claim", &DailyBonus::Claim);
    ops.field("days", &DailyBonus::days);
}

}  // namespace fw::game
