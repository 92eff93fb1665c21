/*
 * Builds devices that have the intro scenes registered, and moves their clocks in fixed steps. A
 * lone device from introDevice is driven with runFor, on its own clock. Room makes its devices
 * through introDevice too, but connects them to one server and moves server and devices together
 * in run. Devices in a Room should be stepped through run, because runFor would carry one of them
 * ahead of the server.
 */
#pragma once
// Game devices that know the onboarding and reconnection scenes, on a shared in-process room
// server or on none, stepped together.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/device.h"
#include "platform/engine/scene.h"
#include "platform/room/local_room_server.h"
#include "profile/device_profile.h"
#include "scenes/game.h"
#include "scenes/intro_scenes.h"

namespace fw::scenes::testing {

inline std::unique_ptr<platform::Device> introDevice(platform::DeviceParts parts = {}) {
    auto d = std::make_unique<platform::Device>(std::move(parts));
    installGame(*d);
    auto& catalog = d->catalog();
    // installGame may have registered "Connect" already; the empty scene fills in only where it
    // has not.
    if (!catalog.indexOf("Connect")) catalog.add("Connect", [](platform::Scene&) {});
    catalog.add("StoryIntro", buildStoryIntro);
    catalog.add("Respawn", buildRespawn);
    catalog.add("Respawning", buildRespawning);
    return d;
}

// Devices on one server and one clock.
class Room {
public:
    // Declared before devices_, so it is destroyed after the devices whose clients were built on
    // it.
    platform::LocalRoomServer server;

    platform::Device& add(std::string name, std::string playerName) {
        platform::DeviceParts parts;
        parts.name = name;
        // Taken before the device is stored: the first gets seed 7, the second 8, so their random
        // draws differ.
        parts.seed = devices_.size() + 7;
        parts.room = std::make_unique<platform::LocalRoomClient>(server);
        devices_.push_back(introDevice(std::move(parts)));
        platform::Device& d = *devices_.back();
        game::Profile profile = game::profileOf(d);
        // Counted after the device is stored, so the first ID is "000000000001" and the second
        // "000000000002".
        profile.setText("ID", std::string(11, '0') + std::to_string(devices_.size()));
        profile.setText("PlayerName", playerName);
        return d;
    }

    void run(double seconds) {
        const std::int64_t end = now_ + platform::secondsToMicros(seconds);
        while (now_ < end) {
            now_ += platform::kFixedStepMicros;
            // The server reaches the new time first, so in each step the devices run against a
            // server that is already there.
            server.advanceTo(now_);
            for (auto& d : devices_) d->advance(platform::kFixedStepMicros);
        }
    }

private:
    std::vector<std::unique_ptr<platform::Device>> devices_;
    std::int64_t now_ = 0;
};

inline void runFor(platform::Device& d, double seconds) {
    const std::int64_t end = d.nowMicros() + platform::secondsToMicros(seconds);
    while (d.nowMicros() < end) d.advance(platform::kFixedStepMicros);
}

inline std::string sceneOf(const platform::Device& d) {
    // An empty name means that no scene is active.
    return d.activeScene() ? d.activeScene()->name() : std::string();
}

}  // namespace fw::scenes::testing
