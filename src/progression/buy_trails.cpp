/*
 * Stores the picked trail number in the profile under "Trail"; each bound operation is its own
 * instance of the TrailSelect template, which hands its fixed number to choose().
 */
#include "progression/buy_trails.h"

#include <string>

#include "profile/device_profile.h"

namespace fw::game {

void BuyTrails::describe(platform::Operations<BuyTrails>& ops) {
    ops.bind("Trail0Select", &BuyTrails::TrailSelect<0>);
    ops.bind("Trail1Select", &BuyTrails::TrailSelect<1>);
    ops.bind("Trail2Select", &BuyTrails::TrailSelect<2>);
    ops.bind("Trail3Select", &BuyTrails::TrailSelect<3>);
    ops.bind("Trail4Select", &BuyTrails::TrailSelect<4>);
    ops.bind("Trail5Select", &BuyTrails::TrailSelect<5>);
}

void BuyTrails::choose(std::int32_t trail) { profileOf(device()).setInt("Trail", trail); }

}  // namespace fw::game
