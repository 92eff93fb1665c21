/*
 * Hides a new player's hints in start(), going by two flags in the profile; an unset reference is
 * skipped.
 */
#include "frontend/first_pass.h"

#include "platform/engine/device.h"
#include "profile/device_profile.h"

namespace fw::game {

void FirstPass::describe(platform::Operations<FirstPass>& ops) {
    ops.field("firstPassHints", &FirstPass::firstPassHints);
    ops.field("chooserHint", &FirstPass::chooserHint);
    ops.bind("FirstPassChangePetVisited", &FirstPass::FirstPassChangePetVisited);
}

void FirstPass::start() {
    Profile profile = profileOf(device());
    if (profile.getInt("FirstPass") == 0)
        for (const auto& hint : firstPassHints)
            if (hint) hint->setActive(false);
    if (profile.getInt("VisitedChangePet") == 1) FirstPassChangePetVisited();
}

// Only hides the hint: this method does not write the VisitedChangePet flag that start() reads.
void FirstPass::FirstPassChangePetVisited() {
    if (chooserHint) chooserHint->setActive(false);
}

}  // namespace fw::game
