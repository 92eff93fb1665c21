#pragma once
// The game on a new device, and its world "Main1" played offline: what every test of the world's
// wiring starts from. Tests that use it link the scenes (fw_scenes).

#include <functional>
#include <memory>

#include "gamekit/game_state.h"
#include "platform/engine/device.h"
#include "profile/device_profile.h"
#include "scenes/game.h"
#include "support/device_frames.h"

namespace fw::testing {

// A device with the game's scenes; "Connect", where the world returns to, is there in any case.
inline std::unique_ptr<platform::Device> gameDevice(platform::DeviceParts parts = {}) {
    auto d = std::make_unique<platform::Device>(std::move(parts));
    scenes::installGame(*d);
    if (!d->catalog().indexOf("Connect")) d->catalog().add("Connect", [](platform::Scene&) {});
    return d;
}

// Plays "Main1" offline on `d` with breed 1 and story mission `mission`, after `prepare` has set
// what else the player has in the profile; steps `frames` frames.
inline void enterWorldOffline(platform::Device& d, std::int32_t mission,
                              const std::function<void(game::Profile&)>& prepare = {}, int frames = 2) {
    game::Profile profile = game::profileOf(d);
    profile.setInt("HorseBreed", 1);
    profile.setInt("CurrentQuest", mission);
    if (prepare) prepare(profile);
    d.state<game::GameState>().OfflinePlay = true;
    d.loadScene("Main1");
    platform::testing::frames(d, frames);
}

inline std::unique_ptr<platform::Device> offlineWorld(std::int32_t mission,
                                                      const std::function<void(game::Profile&)>& prepare = {},
                                                      int frames = 2) {
    auto d = gameDevice();
    enterWorldOffline(*d, mission, prepare, frames);
    return d;
}

}  // namespace fw::testing
