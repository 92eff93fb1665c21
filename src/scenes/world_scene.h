#pragma once
// The world scene "Main1": the island with its places, the world manager, the world screen with its
// heads-up display, the dialog box and the panel groups.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/device.h"
#include "platform/engine/scene.h"
#include "world/island.h"

namespace fw::scenes {

// Builds "Main1" (registered in installGame).
void buildMain1(platform::Scene& scene);

// The island a device's world is built on: data/island.json (or "<dataDir>/island.json" when the
// device has the setting "dataDir"), read once per device. Null when it could not be read; the
// device's log says why.
const game::Island* islandOf(platform::Device& device);

}  // namespace fw::scenes
