#pragma once
// What a device's screen shows, as a description a page can draw: the widgets at their canvas
// rectangles (origin bottom left, as the game places them), the world seen from above (the view,
// the animals, the items, the island's ground) and the goal. Sections and entries are keyed by
// name or id, so two descriptions differ only where the screen changed, and `changesBetween` turns
// them into the patch a page applies (a null entry is one that went away). The ground is by far the
// biggest part and stays the same for a whole scene: it is built once per terrain, kept apart from
// the description of each frame, and `PageCopy` sends it whole with each new world.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <unordered_map>

#include "fernwild/screen_reading.h"
#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/ref.h"
#include "platform/engine/terrain.h"
#include "platform/engine/ui.h"

namespace fw::web {

using Json = nlohmann::json;

// The ground is sent at most this many points a side: enough for the page to draw the island.
inline constexpr int kGroundPointsPerSide = 160;

class ScreenDescriber {
public:
    // The whole screen now but for the ground and the world's things. Ids stay the same for as long
    // as their object lives.
    Json describe(platform::Device& device);
    // The whole screen now, ground and things as well (what a page has once it has applied the
    // updates): for a picture of the screen rather than for a page.
    Json describeWhole(platform::Device& device);
    // The things of the world last described, by id: the animals, players, items and solid things
    // (what `world.things` holds on a page). Each entry is rebuilt only when what it shows changed.
    const Json& things() const { return things_; }
    // The ids of the things added, changed or gone since the last take.
    std::set<int> takeThingChanges() { return std::exchange(thingChanges_, {}); }
    // The ground under the world last described (`columns`, `rows`, `cell`, the corner `x`, `z`, the
    // `heights` and `areas` of each point, and its `version`), or null when it had none.
    // `groundVersion` is new with every new terrain, and 0 when there is none.
    const Json* ground() const { return groundVersion_ ? &ground_ : nullptr; }
    std::uint64_t groundVersion() const { return groundVersion_; }
    // The widget that had this id in the last description, while it lives.
    platform::Widget* widget(int id) const;

private:
    template <class T>
    struct Ids {
        std::unordered_map<const T*, std::pair<int, platform::Ref<T>>> byTarget;
        std::unordered_map<int, platform::Ref<T>> byId;
        std::size_t kept = 0;  // how many there were after the last pruning
    };
    int widgetId(platform::Widget& widget);
    Json describeWidgets(platform::Device& device);
    Json describeWorld(platform::Device& device);
    void describeGround(const std::shared_ptr<const platform::Terrain>& terrain);
    void describeThings(platform::Scene& scene, const platform::Object* local);
    void forgetThings();
    void unlist(int id);
    // The scene's widgets, terrains and world screens, found again only when its components change.
    struct SceneParts {
        const platform::Scene* scene = nullptr;
        std::size_t count = 0;
        const platform::Component* last = nullptr;
        std::vector<platform::Ref<platform::Widget>> widgets;
        std::vector<platform::Ref<platform::TerrainComponent>> terrains;
        std::vector<platform::Ref<platform::Component>> screens;
    };
    const SceneParts& partsOf(platform::Scene& scene);
    // What a widget is, and the parts of its object that change how it shows, found again only
    // when the object's components change.
    enum class WidgetKind { None, Label, Button, Image, Slider, Input, List };
    struct WidgetParts {
        platform::Ref<platform::Widget> widget;
        std::size_t count = 0;
        const platform::Component* last = nullptr;
        WidgetKind kind = WidgetKind::None;
        platform::Ref<platform::FollowTarget> follow;
        platform::Ref<platform::Typewriter> typing;
        platform::Ref<platform::Image> face;
        bool hasFollow = false, hasTyping = false, hasFace = false;
        bool buttonFace = false;  // an image that is a button's face
    };
    const WidgetParts& partsOf(platform::Widget& widget);

    // What an object is made of, as far as the world's things go: looked up again only when its
    // components change.
    enum class Shape { Box, Sphere, Other };
    struct Parts {
        std::size_t count = 0;
        const platform::Component* last = nullptr;
        bool notAThing = false;  // a widget, a camera or the terrain
        platform::Ref<platform::Renderer> look;
        bool hasLook = false;
        std::vector<platform::Ref<platform::Collider>> colliders;
        std::vector<Shape> shapes;  // of each collider
        bool walks = false;  // it has a navigation agent
        client::Landmark landmark = client::Landmark::None;
    };
    // What a page is told of a thing: where it is and what it is, and what it is called.
    struct Place {
        const char* kind = nullptr;
        int x = 0, z = 0, heading = 0, width = -1, depth = -1, radius = -1;  // tenths; degrees
        std::string_view pose;  // an animal's, one of poseOf's
        bool operator==(const Place&) const = default;
    };
    struct Look {
        Place place;
        std::string breedFrom, name, tag;
    };
    struct Thing {
        platform::Ref<platform::Object> object;
        int id = 0;  // the same for as long as the object lives
        Parts parts;
        Look look;
        bool listed = false;  // on the page
        unsigned shown = 0;   // the last description it was on the page at
    };

    Ids<platform::Widget> widgets_;
    int nextId_ = 1;
    std::weak_ptr<const platform::Terrain> groundOf_;
    Json ground_;
    std::uint64_t groundVersion_ = 0, lastGroundVersion_ = 0;
    std::unordered_map<const platform::Object*, Thing> thingsByObject_;
    std::vector<platform::Object*> pending_;  // the objects still to look at, kept for its room
    // The objects in the order the last walk met them, with their things: while the scene stays as
    // it is, the next walk meets them in the same order and finds each without looking it up.
    std::vector<std::pair<const platform::Object*, Thing*>> walkOrder_;
    Json things_ = Json::object();
    std::set<int> thingChanges_;
    unsigned frame_ = 0;
    SceneParts sceneParts_;
    std::unordered_map<const platform::Widget*, WidgetParts> widgetParts_;
};

// What one page has been sent, and the patch that brings it up to date.
class PageCopy {
public:
    // The changes from what the page has to `screen` as `describer` described it: the things that
    // changed since the last update (all of them for a page new to the world), and the ground
    // whenever the page's is not the world's. The page has the whole screen afterwards. Empty when
    // nothing changed.
    Json update(Json screen, ScreenDescriber& describer);
    // The screen the page has, but for the world's things and ground.
    const Json& screen() const { return has_; }
    // A new page, which has nothing yet.
    void forget();

private:
    Json has_ = Json::object();     // the screen but for the world's things and ground
    Json things_ = Json::object();  // the world's things
    std::uint64_t ground_ = 0;  // the version of the ground the page has, 0 for none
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
