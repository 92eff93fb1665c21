#pragma once
// The filter and ban lists of a device, loaded once when the game is installed on it.

#include <optional>

#include "platform/engine/device.h"
#include "social/profanity_check.h"

namespace fw::game {

using DeviceWordLists = std::optional<WordLists>;

// Null when the lists could not be loaded (the device's log says why).
inline const WordLists* wordListsOf(platform::Device& device) {
    auto& lists = device.state<DeviceWordLists>();
    return lists ? &*lists : nullptr;
}

}  // namespace fw::game
