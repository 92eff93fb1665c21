#include "scenes/game.h"

#include "social/device_word_lists.h"

namespace fw::scenes {

namespace {
// Where the game's data files are: the setting "dataDir", else the data folder of this build's tree.
std::string dataDir(platform::Device& device) {
    const std::string& set = device.setting("dataDir");
    return set.empty() ? std::string(FW_DATA_DIR) : set;
}
}  // namespace

void installGame(platform::Device& device) {
    if (auto lists = game::loadWordLists(dataDir(device))) {
        device.state<game::DeviceWordLists>() = std::move(lists.value());
    } else {
        device.log().error("The word lists could not be loaded: " + lists.error());
    }

    auto& catalog = device.catalog();
    // The preloader loads build index 1 once the following scenes are available.
    catalog.add("Preloader", buildPreloader);
    catalog.add("Initialise", buildInitialise);
    catalog.add("Reset", buildReset);
}

}  // namespace fw::scenes
