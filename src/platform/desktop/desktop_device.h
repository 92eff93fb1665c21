#pragma once
// A device as the desktop game has it: the player's profile file in the user's data folder, the
// system's clocks with the trusted clock remembered in the profile, analytics beside the profile,
// screenshots in the pictures folder, links in the system browser and a simulated rewarded video.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/device.h"
#include "platform/engine/result.h"

namespace fw::platform {

struct DesktopOptions {
    std::string name = "player";
    std::string profileName = "default";
    std::filesystem::path profileFolder;  // empty: the default data folder for profileName
    PlatformKind platform = PlatformKind::Windows;
    std::unique_ptr<RoomClient> room;     // empty: no room service
    std::uint64_t seed = 0;               // 0: drawn from the system
    double advertSeconds = 3.0;
};

Result<std::unique_ptr<Device>> makeDesktopDevice(DesktopOptions options);

}  // namespace fw::platform
