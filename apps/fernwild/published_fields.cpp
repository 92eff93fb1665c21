#include "fernwild/published_fields.h"

#include "platform/engine/scene.h"

namespace fw::client {

using platform::FieldKind;

platform::Component* findByClass(platform::Device& device, std::string_view className) {
    platform::Scene* scene = device.activeScene();
    return scene ? scene->findComponentByClass(className) : nullptr;
}

std::optional<platform::Value> fieldValue(platform::Device& device, const platform::Component& component,
                                          std::string_view field) {
    const platform::FieldEntry* entry = device.operationsFor(component).field(field);
    if (!entry || !entry->get) return std::nullopt;
    return entry->get(component);
}

platform::Object* fieldObject(platform::Device& device, const platform::Component& component,
                              std::string_view field) {
    const platform::FieldEntry* entry = device.operationsFor(component).field(field);
    if (!entry || !entry->object) return nullptr;
    if (entry->kind != FieldKind::ObjectRef && entry->kind != FieldKind::ComponentRef) return nullptr;
    return entry->object(component);
}

std::optional<float> fieldNumber(platform::Device& device, const platform::Component& component,
                                 std::string_view field) {
    auto value = fieldValue(device, component, field);
    if (!value) return std::nullopt;
    if (value->is<std::int32_t>()) return static_cast<float>(value->as<std::int32_t>());
    if (value->is<float>()) return value->as<float>();
    return std::nullopt;
}

std::optional<bool> fieldBool(platform::Device& device, const platform::Component& component,
                              std::string_view field) {
    auto value = fieldValue(device, component, field);
    if (!value || !value->is<bool>()) return std::nullopt;
    return value->as<bool>();
}

std::optional<std::string> fieldText(platform::Device& device, const platform::Component& component,
                                     std::string_view field) {
    auto value = fieldValue(device, component, field);
    if (!value || !value->is<std::string>()) return std::nullopt;
    return value->as<std::string>();
}

}  // namespace fw::client
