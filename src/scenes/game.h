#pragma once
// The whole game as content: every scene in build order and every template, installed on a device.

#include "platform/engine/device.h"

namespace fw::scenes {

// Registers the game's scenes (build index 0 is the preloader) and templates on the device.
void installGame(platform::Device& device);

// The scene builders, one per scene.
void buildPreloader(platform::Scene& scene);
void buildInitialise(platform::Scene& scene);
void buildReset(platform::Scene& scene);
void buildMain1(platform::Scene& scene);

}  // namespace fw::scenes
