#pragma once
// The rescue cages' part of "Main1": the caged animals' templates (each with its navigation agent,
// its run, idle and eat clips and its idle behaviour) and the cage controller, wired to the 13 cages
// and the three run points the world scene placed from the island's data.

#include "platform/engine/scene.h"

namespace fw::scenes {

// The template of the animal standing in cage `slot` (1 to 13).
std::string_view cagedAnimalTemplate(std::size_t slot);

// Call on a built "Main1" (after addMissionController). Logs an error and adds nothing when the
// scene has no object named "CageController".
void addCages(platform::Scene& main1);

}  // namespace fw::scenes
