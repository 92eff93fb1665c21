#pragma once
// A device with the game installed and "Connect" in its catalogue, optionally on an in-process room
// server, stepped by hand.

#include <functional>
#include <memory>
#include <string>

#include "gamekit/dialog_box.h"
#include "scenes/connect_scene.h"
#include "menu/lobby.h"
#include "menu/main_menu.h"
#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "platform/room/local_room_server.h"
#include "profile/device_profile.h"
#include "scenes/game.h"

namespace fw::scenes::testing {

struct MenuDevice {
    platform::LocalRoomServer* server = nullptr;
    std::unique_ptr<platform::Device> device;
    std::int64_t now = 0;
    // Runs after the server and before the device in every frame (other players' clients).
    std::function<void()> everyFrame;

    platform::Device& d() { return *device; }
    platform::Scene& scene() { return *device->activeScene(); }
    game::Profile profile() { return game::profileOf(*device); }
    game::MenuController& menu() { return *scene().findComponent<game::MenuController>(); }
    game::Connect& lobby() { return *scene().findComponent<game::Connect>(); }
    game::DialogBox& dialog() { return *scene().findComponent<game::DialogBox>(); }
    platform::Object& object(std::string_view name) { return *scene().findIncludingInactive(name); }
    template <typename T>
    T& widget(std::string_view name) {
        return *object(name).get<T>();
    }
    std::string label(std::string_view name) { return widget<platform::Label>(name).text; }
    bool active(std::string_view name) { return object(name).activeInHierarchy(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            now += platform::kFixedStepMicros;
            if (server) server->advanceTo(now);
            if (everyFrame) everyFrame();
            device->advance(platform::kFixedStepMicros);
        }
    }
    void wait(float seconds) { step(static_cast<int>(seconds / 0.02f + 0.5f)); }
};

// `prepare` writes the profile before the menu scene is loaded. With a server, the device's room
// client is one of its clients; without, the device has no room service at all.
inline MenuDevice menuDevice(std::function<void(game::Profile&)> prepare = {},
                             platform::LocalRoomServer* server = nullptr, platform::DeviceParts parts = {}) {
    MenuDevice m;
    m.server = server;
    if (server) parts.room = std::make_unique<platform::LocalRoomClient>(*server);
    m.device = std::make_unique<platform::Device>(std::move(parts));
    installGame(*m.device);
    m.device->catalog().add("Connect", buildConnect);
    game::Profile profile = game::profileOf(*m.device);
    profile.setText("ID", "000000000001");
    profile.setText("PlayerName", "Rex");
    if (prepare) prepare(profile);
    m.device->loadScene("Connect");
    m.step(1);
    return m;
}

}  // namespace fw::scenes::testing
