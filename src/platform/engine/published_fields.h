#pragma once
// Reading and writing a component's published fields by name, the way tools do (the terminal
// client, the scenario runner): without knowing the component's C++ type. Game code that knows the
// type uses the type.

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/value.h"

namespace fw::platform {

class Object;

// A published value field (int, float, bool, text, vector), or nothing when there is none.
std::optional<Value> readField(const Component& component, std::string_view field);
// A number field (int or float) read as a float, or nothing.
std::optional<float> readNumber(const Component& component, std::string_view field);
std::optional<bool> readBool(const Component& component, std::string_view field);
std::optional<std::string> readText(const Component& component, std::string_view field);
// A published reference field's object (an object or a component reference), or null.
Object* readObject(const Component& component, std::string_view field);

// Writes a published field; false when there is no such field or the value has the wrong type.
// An int field given a float takes the number, cut to a whole one.
bool writeField(Component& component, std::string_view field, const Value& value);

}  // namespace fw::platform
