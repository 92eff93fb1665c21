#pragma once
// Finding the game's components the way every tool does: by class name, without knowing the
// component's C++ type. Their fields are read with the engine's published-field readers.

#include <string_view>

#include "platform/engine/device.h"
#include "platform/engine/published_fields.h"

namespace fw::client {

// The first component of that class on an active object of the active scene, or null.
platform::Component* findByClass(platform::Device& device, std::string_view className);

}  // namespace fw::client
