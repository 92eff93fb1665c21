#pragma once
// The scenes of a player's way into a room: "StoryIntro" (age band, name, greeting, quick play) for
// a first-time player, and "Respawn" / "Respawning" (reconnection after being hunted or after a
// failed attempt). Register them in the scene catalogue by these names.

#include "platform/engine/scene.h"

namespace fw::scenes {

void buildStoryIntro(platform::Scene& scene);
// Both reconnect; "Respawn" follows a failed join or a stalled attempt, "Respawning" a death or a
// lost connection. Each runs the 5 s watchdog.
void buildRespawn(platform::Scene& scene);
void buildRespawning(platform::Scene& scene);

// Adds the first-arrival fly-over to "Main1" (its builder calls it last): the camera rig, the story label, the skip
// button and the story panel, each in a panel group of its own among the scene's panel groups. Logs an error
// and adds nothing when the scene has no panel groups.
void addFlyOver(platform::Scene& scene);

}  // namespace fw::scenes
