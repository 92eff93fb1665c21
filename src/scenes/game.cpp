#include "scenes/game.h"

namespace fw::scenes {

void installGame(platform::Device& device) {
    auto& catalog = device.catalog();
    // The preloader loads build index 1 once the following scenes are available.
    catalog.add("Preloader", buildPreloader);
    catalog.add("Initialise", buildInitialise);
    catalog.add("Reset", buildReset);
}

}  // namespace fw::scenes
