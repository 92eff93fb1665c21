#pragma once
// What a device's screen shows, as a description a page can draw: the widgets at their canvas
// rectangles (origin bottom left, as the game places them), the world seen from above (the view,
// the animals, the items, the island's ground) and the goal. Sections and entries are keyed by
// name or id, so two descriptions differ only where the screen changed, and `changesBetween` turns
// them into the patch a page applies (a null entry is one that went away).

#include <nlohmann/json.hpp>

#include <unordered_map>

#include "platform/engine/device.h"
#include "platform/engine/ref.h"
#include "platform/engine/terrain.h"
#include "platform/engine/ui.h"

namespace fw::web {

using Json = nlohmann::json;

// The world view's half height when neither the world screen nor a camera says otherwise.
inline constexpr float kDefaultHalfHeight = 20.0f;
// One step of the world screen's published zoom, in metres of half height.
inline constexpr float kMetresPerZoomStep = 5.0f;
// The ground is sent at most this many points a side: enough for the page to draw the island.
inline constexpr int kGroundPointsPerSide = 160;

class ScreenDescriber {
public:
    // The whole screen now. Ids stay the same for as long as their object lives.
    Json describe(platform::Device& device);
    // The widget that had this id in the last description, while it lives.
    platform::Widget* widget(int id) const;

private:
    template <class T>
    struct Ids {
        std::unordered_map<const T*, std::pair<int, platform::Ref<T>>> byTarget;
        std::unordered_map<int, platform::Ref<T>> byId;
    };
    int widgetId(platform::Widget& widget);
    int objectId(platform::Object& object);
    Json describeWidgets(platform::Device& device);
    Json describeWorld(platform::Device& device);
    const Json& describeGround(const platform::Terrain& terrain);

    Ids<platform::Widget> widgets_;
    Ids<platform::Object> objects_;
    int nextId_ = 1;
    const platform::Terrain* groundOf_ = nullptr;
    Json ground_;
};

// The patch that turns `before` into `after`: entries added or changed, nested objects patched in
// place, entries gone as null. Empty when nothing changed.
Json changesBetween(const Json& before, const Json& after);
// Applies a patch made by changesBetween (what the page does).
void applyChanges(Json& target, const Json& patch);

// What an animal in a movement mode is seen doing: "stand", "walk", "trot", "run", "fly", "jump",
// "eat", "kick", "rear", "land", "die", "dead" or "roar". A walking or running animal that has
// stopped stands.
std::string_view poseOf(std::int32_t mode, bool still, bool flying);

// The breed of an avatar from its object name ("TrexPrefab(Clone)" is "Trex").
std::string breedOf(std::string_view objectName);

}  // namespace fw::web
