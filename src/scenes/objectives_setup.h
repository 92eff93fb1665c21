#pragma once
// The mission objectives of "Main1": the templates of the collectable items, the chasers, the coins
// and treasures of the coin blitz, their pickup effects and the touch course's marks; the objective
// half of the mission controller next to it; and the scripts on the trails' checkpoints and jump
// obstacles and on the food areas.

#include "platform/engine/scene.h"

namespace fw::scenes {

// Call on a built "Main1" after its mission controller is in place (addMissionController). Registers
// the objects' templates on the scene's device when they are not there yet, points the controller's
// template fields at them, and binds the feed button, the feeding bar and the touch marker to the
// objectives. Logs an error and adds nothing when the scene has no mission controller.
void addObjectives(platform::Scene& main1);

}  // namespace fw::scenes
