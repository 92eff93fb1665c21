#pragma once
// The menu scene "Connect": the main menu with the animal chooser, and the lobby's panels (connecting,
// the online choice, the room list and room-name input, joining), the dialog box and the panel groups.

#include "platform/engine/scene.h"

namespace fw::scenes {

// Builds "Connect"; registered in the scene catalogue under that name.
void buildConnect(platform::Scene& scene);

}  // namespace fw::scenes
