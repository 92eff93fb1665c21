#pragma once
// Reading the game's components through their published fields, the way every tool does: by class
// name and field name, without knowing the component's C++ type.

#include <optional>
#include <string_view>

#include "platform/engine/device.h"
#include "platform/engine/value.h"

namespace fw::client {

// The first component of that class on an active object of the active scene, or null.
platform::Component* findByClass(platform::Device& device, std::string_view className);

// A published value field (int, float, bool, text, vector), or nothing when there is none.
std::optional<platform::Value> fieldValue(platform::Device& device, const platform::Component& component,
                                          std::string_view field);
// A published reference field's object (an object or a component reference), or null.
platform::Object* fieldObject(platform::Device& device, const platform::Component& component,
                              std::string_view field);

// A numeric field as a float (ints are converted), or nothing.
std::optional<float> fieldNumber(platform::Device& device, const platform::Component& component,
                                 std::string_view field);
std::optional<bool> fieldBool(platform::Device& device, const platform::Component& component,
                              std::string_view field);
std::optional<std::string> fieldText(platform::Device& device, const platform::Component& component,
                                     std::string_view field);

}  // namespace fw::client
