/*
 * Lets the avatar's components find scene objects by tag, reach published fields by name and tell
 * whether this device drives an avatar. Fields go through the component's own operations table, so
 * a caller needs the field's name but not the class. A failed lookup comes back as null, an empty
 * optional or false, which callers have to check.
 */
#include "world/avatar_links.h"

#include "gamekit/game_state.h"
#include "platform/engine/device.h"
#include "platform/engine/network_view.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"

namespace fw::game {

namespace {

// How long the description line is asked to stay; the world screen keeps it until the next line.
constexpr float kDescriptionSeconds = 3.0f;

}  // namespace

platform::Object* findTagged(const platform::Object& self, std::string_view tag) {
    platform::Scene* scene = self.scene();
    return scene ? scene->findWithTag(tag) : nullptr;
}

std::optional<platform::Value> readField(const platform::Component& component, std::string_view field) {
    const platform::FieldEntry* entry = component.operations().field(field);
    if (!entry || !entry->get) return std::nullopt;
    return entry->get(component);
}

std::optional<float> readNumber(const platform::Component& component, std::string_view field) {
    auto value = readField(component, field);
    if (!value) return std::nullopt;
    // Whole numbers beyond about 16.7 million can lose precision as a float. Kinds other than int
    // and float give nothing.
    if (value->is<std::int32_t>()) return static_cast<float>(value->as<std::int32_t>());
    if (value->is<float>()) return value->as<float>();
    return std::nullopt;
}

bool writeField(platform::Component& component, std::string_view field, const platform::Value& value) {
    const platform::FieldEntry* entry = component.operations().field(field);
    if (!entry || !entry->set) return false;
    // The cast cuts towards zero: 7.9 is stored as 7 and -7.9 as -7.
    if (entry->kind == platform::FieldKind::Int && value.is<float>())
        return entry->set(component, platform::Value(static_cast<std::int32_t>(value.as<float>())));
    return entry->set(component, value);
}

platform::Object& avatarOf(platform::Object& object) {
    // The search begins with the object itself, so passing the avatar returns it at once.
    for (platform::Object* o = &object; o; o = o->parent())
        if (o->compareTag(kPlayerTag)) return *o;
    return object;
}

bool isLocalAvatar(const platform::Object& avatar) {
    // Tested before the view, so in offline play ownership of the view does not matter.
    if (avatar.device().state<GameState>().OfflinePlay) return true;
    const auto* view = avatar.get<platform::NetworkView>();
    return !view || view->isMine();
}

platform::Object* modelOf(const platform::Object& avatar) { return avatar.child(kModelChild); }

void describeToPlayer(const platform::Object& self, const std::string& text) {
    if (platform::Object* screen = findTagged(self, kWorldScreenTag))
        screen->sendMessage("DescriptionAdd", {platform::Value(text), platform::Value(kDescriptionSeconds)});
}

}  // namespace fw::game
