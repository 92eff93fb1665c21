#pragma once
// The missions' part of "Main1": the mission controller with its table, daily counter and analytics
// on the object tagged "QuestController", and the two givers' trigger components, wired to the
// scene's objects.

#include "platform/engine/scene.h"

namespace fw::scenes {

// Call on a built "Main1" (from its builder, or after it). Logs an error and adds nothing when the
// scene has no object tagged "QuestController".
void addMissionController(platform::Scene& scene);

}  // namespace fw::scenes
