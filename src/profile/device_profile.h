#pragma once
// The profile of a device, as game components use it: `profileOf(device()).getInt("Hunt")`.

#include "platform/engine/device.h"
#include "profile/profile.h"

namespace fw::game {

inline Profile profileOf(platform::Device& device) {
    platform::Device* d = &device;
    return Profile(device.plainPrefs(), device.encryptedPrefs(),
                   [d](std::string_view line) { d->log().warning(line); });
}

}  // namespace fw::game
