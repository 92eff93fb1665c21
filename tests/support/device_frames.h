#pragma once
// A device with a scene built for one test, stepped by hand: the one way every test steps frames.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace fw::platform::testing {

// A device whose scene "Test" is whatever `build` makes of it.
inline std::unique_ptr<Device> deviceWithScene(std::function<void(Scene&)> build, std::string name = "test") {
    DeviceParts parts;
    parts.name = std::move(name);
    auto device = std::make_unique<Device>(std::move(parts));
    device->catalog().add("Test", std::move(build));
    device->loadScene("Test");
    return device;
}

// Steps frames of 0.02 s.
inline void frames(Device& d, int n = 1) {
    for (int i = 0; i < n; ++i) d.advance(kFixedStepMicros);
}

// Steps the frames of about `s` seconds of game time.
inline void waitSeconds(Device& d, float s) { frames(d, static_cast<int>(s / 0.02f + 0.5f)); }

}  // namespace fw::platform::testing
