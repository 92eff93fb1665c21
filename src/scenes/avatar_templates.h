#pragma once
// The avatars of the 25 breeds as templates, and the joystick the local avatar makes for itself.

#include <string_view>

#include "platform/engine/device.h"
#include "platform/engine/object.h"

namespace fw::scenes {

inline constexpr std::string_view kJoystickTemplate = "Joystick";

// One template per defined breed (1..25), named after the breed's template name ("TrexPrefab"); the
// world spawns them. Also registers the joystick template when the library has none yet.
void registerAvatarTemplates(platform::Device& device);

// The joystick template: a control image with the joystick behaviour, tagged "Joystick". Returned so
// a scene's content can add to it.
platform::Object& registerJoystickTemplate(platform::Device& device);

}  // namespace fw::scenes
