#pragma once
// Devices with a scene of a chosen name (the dialog box behaves differently in the world), a
// stand-in mission controller, and fine-grained stepping for timing checks.

#include <functional>
#include <memory>
#include <string>

#include "frontend/dialog_layout.h"
#include "gamekit/dialog_box.h"
#include "gamekit/game_state.h"
#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace fw::game::testing {

// Counts the mission controller's hide and show calls.
struct FakeQuestController : platform::Behaviour<FakeQuestController>, MakesWayForDialog {
    FW_COMPONENT(FakeQuestController)
    static void describe(platform::Operations<FakeQuestController>&) {}
    int outAll = 0;
    int inAll = 0;
    void dialogOpened() override { ++outAll; }
    void dialogClosed() override { ++inAll; }
};

inline std::unique_ptr<platform::Device> deviceWithNamedScene(const std::string& sceneName,
                                                              std::function<void(platform::Scene&)> build,
                                                              platform::DeviceParts parts = {}) {
    auto device = std::make_unique<platform::Device>(std::move(parts));
    device->catalog().add(sceneName, std::move(build));
    device->loadScene(sceneName);
    return device;
}

// Steps frames of `stepSeconds` until `seconds` of game time have passed.
inline void runFor(platform::Device& d, double seconds, double stepSeconds = 0.005) {
    const std::int64_t end = d.nowMicros() + platform::secondsToMicros(seconds);
    while (d.nowMicros() < end) d.advance(platform::secondsToMicros(stepSeconds));
}

inline Overlay overlayState(platform::Device& d) { return d.state<GameState>().OverlayState; }

inline DialogBox& dialogBoxOf(platform::Device& d) { return *d.activeScene()->findComponent<DialogBox>(); }

}  // namespace fw::game::testing
