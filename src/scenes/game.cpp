#include "scenes/game.h"

#include "combat/fight2.h"
#include "net/remote_calls.h"
#include "platform/engine/network_view.h"
#include "platform/engine/object.h"
#include "scenes/connect_scene.h"
#include "scenes/avatar_templates.h"
#include "scenes/intro_scenes.h"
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

    // Every remote call passes the game's contract before any component sees it: a known call with
    // the table's arguments, whose claims about its sender match what the service stamped.
    platform::Device* d = &device;
    device.setRemoteCallFilter([d](const platform::RemoteCall& call) {
        auto objectNameOf = [d](platform::ViewId view) -> std::optional<std::string> {
            if (auto* nv = d->findView(view)) return nv->object().name();
            return std::nullopt;
        };
        if (!game::acceptRemoteCall(call, d->room(), objectNameOf, d->log())) return false;
        // Experience only from a player this avatar hunted: anyone else could raise a child's
        // level by naming its avatar.
        if (call.name == "AddXP") {
            auto* nv = d->findView(call.view);
            auto* fight = nv ? nv->object().get<game::Fight2>() : nullptr;
            if (!fight || !fight->acceptExperienceFrom(call.sender)) {
                d->log().warning("dropped remote call 'AddXP' from actor " + std::to_string(call.sender) +
                                 ": not a player this avatar hunted");
                return false;
            }
        }
        return true;
    });

    registerAvatarTemplates(device);

    auto& catalog = device.catalog();
    // The preloader loads build index 1 once the following scenes are available.
    catalog.add("Preloader", buildPreloader);
    catalog.add("Initialise", buildInitialise);
    catalog.add("Reset", buildReset);
    catalog.add("Main1", buildMain1);
    catalog.add("Connect", buildConnect);
    catalog.add("StoryIntro", buildStoryIntro);
    catalog.add("Respawn", buildRespawn);
    catalog.add("Respawning", buildRespawning);
}

}  // namespace fw::scenes
