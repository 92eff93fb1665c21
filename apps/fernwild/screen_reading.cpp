/*
 * Answers questions about the current screen by finding components by class name and reading the
 * fields they publish. Nothing is cached, so each call sees the device as it is then. A missing
 * component or field is no error: it reads as null, false, no goal or a default. One function goes
 * the other way and calls an operation on the world screen.
 */
#include "fernwild/screen_reading.h"

#include <algorithm>

#include "fernwild/published_fields.h"
#include "platform/engine/published_fields.h"

#include "platform/engine/network_view.h"
#include "world/island.h"

namespace fw::client {

WorldView worldView(const platform::Object* local, const platform::Camera* camera, const platform::Terrain* terrain,
                    const std::vector<platform::Object*>& avatars, const platform::Component* worldScreen) {
    WorldView view;
    if (local) view.centre = local->position();
    else if (camera) view.centre = camera->object().position();
    else if (terrain) view.centre = terrain->origin() + terrain->size() / 2;
    else if (!avatars.empty()) view.centre = avatars.front()->position();
    // The camera's size counts even when the centre came from the avatar. A published zoom then
    // replaces it: zoom 4 gives 4 * 5 = 20 metres, and zoom 0 gives 0, which the floor below
    // raises to 1.
    view.halfHeight = camera ? camera->orthographicSize : kDefaultHalfHeight;
    if (worldScreen)
        if (auto zoom = platform::readNumber(*worldScreen, "zoom")) view.halfHeight = *zoom * kMetresPerZoomStep;
    view.halfHeight = std::max(view.halfHeight, 1.0f);
    return view;
}

// Other players' avatars carry the same tag, so ownership of the network view decides; an object
// without such a view is skipped.
platform::Object* localAvatar(const platform::Scene& scene) {
    for (platform::Object* o : scene.findAllWithTag(kAvatarTag))
        if (auto* view = o->get<platform::NetworkView>(); view && view->isMine()) return o;
    return nullptr;
}

bool screenHasOpenDialog(platform::Device& device) {
    platform::Component* dialog = findByClass(device, "DialogBox");
    return dialog && platform::readBool(*dialog, "isOpen").value_or(false);
}

// Stricter than the open test alone: a dialog can count as open while its panel is inactive, and
// then this returns null.
platform::Object* openDialogPanel(platform::Device& device) {
    platform::Component* dialog = findByClass(device, "DialogBox");
    if (!dialog || !platform::readBool(*dialog, "isOpen").value_or(false)) return nullptr;
    platform::Object* panel = platform::readObject(*dialog, "dialogPanel");
    return panel && panel->activeInHierarchy() ? panel : nullptr;
}

const platform::Object* developerHint(platform::Device& device) {
    platform::Component* screen = findByClass(device, "GameController");
    return screen ? platform::readObject(*screen, "keyHidden") : nullptr;
}

// Exact names are tried first, then the "Barrier" substring. The comparison is case-sensitive.
Landmark landmarkNamed(std::string_view name) {
    namespace names = game::island_names;
    if (name == names::kMissionGiver) return Landmark::MissionGiver;
    if (name == names::kVet) return Landmark::Vet;
    if (name == names::kJungle || name == names::kOldBeach) return Landmark::Marker;
    if (name == names::kFirstShelter || name == names::kSecondShelter) return Landmark::Shelter;
    // The walls are named after their barrier ("arcticBarrierWall1").
    if (name.find("Barrier") != std::string_view::npos) return Landmark::Barrier;
    return Landmark::None;
}

// Touching an edge is not enough: x = -50 with width 50 ends at 0 and is off the canvas.
bool onCanvas(const platform::Rect& r) {
    return r.x < platform::kCanvasWidth && r.x + r.width > 0 && r.y < platform::kCanvasHeight && r.y + r.height > 0;
}

// The climb starts at the object itself, and one panel that is not in is enough to refuse touches.
// Ancestors without a panel animation have no say.
bool panelsInPlace(const platform::Object& object) {
    for (const platform::Object* o = &object; o; o = o->parent())
        if (auto* panel = o->get<platform::PanelAnimation>(); panel && !panel->isIn()) return false;
    return true;
}

float widgetOpacity(const platform::Object& o, float own) {
    float alpha = own;
    // Fades multiply up the hierarchy: an own opacity of 0.8 under two tweens at 0.5 gives 0.2. A
    // disabled tween leaves the value alone.
    for (const platform::Object* p = &o; p; p = p->parent())
        if (auto* tween = p->get<platform::AlphaTween>(); tween && tween->enabled()) alpha *= tween->alpha;
    return alpha;
}

std::optional<Goal> currentGoal(platform::Device& device) {
    platform::Component* missions = findByClass(device, "QuestController");
    if (!missions || !platform::readBool(*missions, "hasGoal").value_or(false)) return std::nullopt;
    auto position = platform::readField(*missions, "goalPosition");
    // The type is checked before the value is read as a Vec3; a position of another type means no
    // goal.
    if (!position || !position->is<platform::Vec3>()) return std::nullopt;
    return Goal{position->as<platform::Vec3>(), platform::readText(*missions, "goalCount").value_or("")};
}

void tellWorldScreen(platform::Device& device, std::string_view operation) {
    platform::Component* screen = findByClass(device, "GameController");
    if (!screen) return;
    const platform::OperationEntry* entry = device.operationsFor(*screen).find(operation);
    // Only an operation taking nothing or a single bool is called, the bool being true. An unknown
    // name or other parameters do nothing.
    if (!entry) return;
    if (entry->params.empty()) device.call(*screen, operation, {});
    else if (entry->params == std::vector{platform::ValueType::Bool}) device.call(*screen, operation, {true});
}

}  // namespace fw::client
