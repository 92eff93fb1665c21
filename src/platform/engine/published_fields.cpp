/*
 * Looks a field up by name in the component's operations and goes through the entry's get, set or
 * object function, so a caller needs no C++ type. The typed readers build on readField and give
 * the same empty answer for a missing field and for one of another type.
 */
#include "platform/engine/published_fields.h"

#include <cstdint>

#include "platform/engine/operations.h"

namespace fw::platform {

std::optional<Value> readField(const Component& component, std::string_view field) {
    const FieldEntry* entry = component.operations().field(field);
    if (!entry || !entry->get) return std::nullopt;
    return entry->get(component);
}

std::optional<float> readNumber(const Component& component, std::string_view field) {
    auto value = readField(component, field);
    if (!value) return std::nullopt;
    // Integers beyond 24 bits lose their last digits on the way: 16777217 reads as 16777216.
    if (value->is<std::int32_t>()) return static_cast<float>(value->as<std::int32_t>());
    if (value->is<float>()) return value->as<float>();
    return std::nullopt;
}

std::optional<bool> readBool(const Component& component, std::string_view field) {
    auto value = readField(component, field);
    if (!value || !value->is<bool>()) return std::nullopt;
    return value->as<bool>();
}

std::optional<std::string> readText(const Component& component, std::string_view field) {
    auto value = readField(component, field);
    if (!value || !value->is<std::string>()) return std::nullopt;
    return value->as<std::string>();
}

Object* readObject(const Component& component, std::string_view field) {
    const FieldEntry* entry = component.operations().field(field);
    if (!entry || !entry->object) return nullptr;
    if (entry->kind != FieldKind::ObjectRef && entry->kind != FieldKind::ComponentRef) return nullptr;
    return entry->object(component);
}

bool writeField(Component& component, std::string_view field, const Value& value) {
    const FieldEntry* entry = component.operations().field(field);
    if (!entry || !entry->set) return false;
    // Only a float meant for an int field is converted here, cut toward zero: 2.9 is stored as 2
    // and -2.9 as -2. Every other pairing goes to the entry's setter unchanged, and its answer is
    // returned.
    if (entry->kind == FieldKind::Int && value.is<float>())
        return entry->set(component, Value(static_cast<std::int32_t>(value.as<float>())));
    return entry->set(component, value);
}

}  // namespace fw::platform
