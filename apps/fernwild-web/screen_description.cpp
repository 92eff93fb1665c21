/*
 * Describes what a device's active scene shows as JSON, and works out what has changed since a
 * page was last told. ScreenDescriber::describe builds the widgets, view and goal afresh, but
 * keeps things and ground between calls and collects the ids of changed things. describeWhole
 * joins it all into one description. PageCopy::update takes what describe returned together with
 * the collected ids and gives a patch in which null means gone; applyChanges puts such a patch on
 * a copy. So describe has to run first, on the same describer that update is given.
 */
#include "fernwild-web/screen_description.h"

#include <algorithm>
#include <cmath>

#include "fernwild/published_fields.h"
#include "fernwild/screen_reading.h"
#include "platform/engine/media.h"
#include "platform/engine/navigation.h"
#include "platform/engine/object.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/scene.h"
#include "world/breeds.h"
#include "world/movement_modes.h"

namespace fw::web {

using platform::Object;

namespace {

// The world screen, which publishes the player's zoom.
constexpr std::string_view kWorldScreenClass = "GameController";

// Positions to a tenth of a unit and fractions to a hundredth: finer than a page can show, and a
// still screen describes the same every frame.
double tenth(double v) { return std::round(v * 10) / 10; }
double hundredth(double v) { return std::round(v * 100) / 100; }

Json rectJson(const platform::Rect& r) { return Json::array({tenth(r.x), tenth(r.y), tenth(r.width), tenth(r.height)}); }

// Red, green and blue become 0 to 255 while alpha stays a fraction: half-transparent red is [255,
// 0, 0, 0.5].
Json colorJson(const platform::Color& c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return Json::array({byte(c.r), byte(c.g), byte(c.b), hundredth(std::clamp(c.a, 0.0f, 1.0f))});
}

const char* alignmentName(platform::TextAlignment a) {
    switch (a) {
        case platform::TextAlignment::Left: return "left";
        case platform::TextAlignment::Right: return "right";
        // Center leaves the switch for the return below, which also answers a value without a
        // case.
        case platform::TextAlignment::Center: break;
    }
    return "center";
}

// Walks up through the parents; the root counts as inside its own tree.
bool insideTree(const Object& o, const Object& root) {
    for (const Object* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// Heading in degrees clockwise from north (+z), as a compass reads.
double headingOf(const Object& o) {
    const platform::Vec3 f = o.forward();
    // Facing straight up or down leaves no direction on the ground, and atan2 of such tiny numbers
    // would make the heading jump about.
    if (std::abs(f.x) + std::abs(f.z) < 1e-4f) return 0;
    // With x first the angle runs clockwise from +z: east (1, 0) gives 90 and west -90.
    return std::round(std::atan2(f.x, f.z) * platform::kRad2Deg);
}

// The first `count` characters of a UTF-8 text: a typewriter shows whole letters.
std::string_view firstCharacters(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted; the loop stops at the
    // byte that starts one character too many. For "né!" and a count of 2 it stops at the "!",
    // byte 3, so the two bytes of "é" stay together. A count beyond the text returns it whole.
    for (std::size_t seen = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) break;
    return text.substr(0, i);
}

// What the page is told a landmark is.
const char* landmarkKind(client::Landmark landmark) {
    using client::Landmark;
    switch (landmark) {
        case Landmark::MissionGiver: return "giver";
        case Landmark::Vet: return "vet";
        case Landmark::Marker: return "marker";
        case Landmark::Shelter: return "shelter";
        case Landmark::Barrier: return "barrier";
        case Landmark::None: break;
    }
    return "item";
}

}  // namespace

// `still` matters to the three gaits alone and `flying` to Fast alone. A mode without a case is
// described like Slow, so a number this code does not know still gives a pose.
std::string_view poseOf(std::int32_t mode, bool still, bool flying) {
    using game::MoveMode;
    switch (static_cast<MoveMode>(mode)) {
        case MoveMode::Slow: return still ? "stand" : "walk";
        case MoveMode::Trot: return still ? "stand" : "trot";
        case MoveMode::Fast: return still ? "stand" : flying ? "fly" : "run";
        case MoveMode::Jump: return "jump";
        case MoveMode::Eating: return "eat";
        case MoveMode::Kicking: return "kick";
        case MoveMode::Rearing: return "rear";
        case MoveMode::Landing: return "land";
        case MoveMode::Dying: return "die";
        case MoveMode::Dead: return "dead";
        case MoveMode::Roaring: return "roar";
    }
    return still ? "stand" : "walk";
}

// Cuts the name at "Prefab" and then at "(Clone)": "WolfPrefab(Clone)" and "Wolf(Clone)" both give
// "Wolf". A name with neither is returned unchanged.
std::string breedOf(std::string_view name) {
    for (std::string_view end : {"Prefab", "(Clone)"})
        if (auto at = name.find(end); at != std::string_view::npos) name = name.substr(0, at);
    return std::string(name);
}

// Gives a target the same id for as long as it lives. The address alone is not proof, as a new
// object may get the address of a destroyed one; the handle kept beside the id then no longer
// points to the target, and a new id is made. The old id stays in byId with an empty handle until
// it is pruned.
template <class T>
static int idIn(auto& ids, T& target, int& next) {
    auto it = ids.byTarget.find(&target);
    if (it != ids.byTarget.end() && it->second.second.get() == &target) return it->second.first;
    const int id = next++;
    ids.byTarget[&target] = {id, platform::Ref<T>(&target)};
    ids.byId[id] = platform::Ref<T>(&target);
    return id;
}

// The counter is shared with the things of the world, so a widget and a thing do not get the same
// id.
int ScreenDescriber::widgetId(platform::Widget& w) { return idIn(widgets_, w, nextId_); }

// Null for an id that was never given and for a widget that has since been destroyed, so the
// caller has to test it.
platform::Widget* ScreenDescriber::widget(int id) const {
    auto it = widgets_.byId.find(id);
    return it == widgets_.byId.end() ? nullptr : it->second.get();
}

// The result holds neither the things nor the ground, which stay in things_ and ground_. Without
// an active scene the name is empty, the widgets are an empty object and there is no "world".
Json ScreenDescriber::describe(platform::Device& device) {
    // Forget what has gone, so the tables stay the size of the screen: once they have doubled.
    auto prune = [](auto& ids) {
        // `kept` is what the last pruning left. With 100 kept, nothing is done until there are 264
        // ids, so the full pass over the tables is rare.
        if (ids.byId.size() < 2 * ids.kept + 64) return;
        std::erase_if(ids.byTarget, [](const auto& e) { return !e.second.second; });
        std::erase_if(ids.byId, [](const auto& e) { return !e.second; });
        ids.kept = ids.byId.size();
    };
    prune(widgets_);

    Json out = Json::object();
    platform::Scene* scene = device.activeScene();
    out["scene"] = scene ? scene->name() : std::string();
    out["dialog"] = client::screenHasOpenDialog(device);
    out["widgets"] = scene ? describeWidgets(device) : Json::object();
    groundVersion_ = 0;  // until a world with a terrain says otherwise
    Json world = scene ? describeWorld(device) : Json();
    // Null means there is no world to show. The things are then forgotten, or the next world would
    // start with those of the last one.
    if (!world.is_null()) out["world"] = std::move(world);
    else forgetThings();
    // While a dialog is open the goal is left out.
    if (auto goal = client::currentGoal(device); goal && !out["dialog"].get<bool>())
        out["goal"] = {{"x", tenth(goal->position.x)}, {"z", tenth(goal->position.z)}, {"count", goal->count}};
    return out;
}

// Copies the kept things and ground into the description, which is the form drawPhoto reads. The
// collected changes are not taken here, so they still reach the next PageCopy update.
Json ScreenDescriber::describeWhole(platform::Device& device) {
    Json screen = describe(device);
    if (auto world = screen.find("world"); world != screen.end()) {
        (*world)["things"] = things_;
        if (const Json* g = ground()) (*world)["ground"] = *g;
    }
    return screen;
}

// The active scene must exist; describe calls this only when it does.
Json ScreenDescriber::describeWidgets(platform::Device& device) {
    platform::Scene& scene = *device.activeScene();
    std::vector<platform::Widget*> widgets;
    for (const auto& w : partsOf(scene).widgets)
        if (w && w->isActiveAndEnabled()) widgets.push_back(w.get());
    // Stable, so widgets of equal depth keep the scene's order. Otherwise their "z" could swap
    // from one frame to the next and be sent as a change.
    std::stable_sort(widgets.begin(), widgets.end(), [](auto* a, auto* b) { return a->depth < b->depth; });

    // Widgets of the open dialog, and the depth it starts at: what lies below it is behind it.
    Object* dialogPanel = client::openDialogPanel(device);
    int dialogDepth = 0;
    bool first = true;
    if (dialogPanel)
        for (auto* w : widgets)
            if (insideTree(w->object(), *dialogPanel)) {
                // The dialog starts at its lowest widget: depths 10, 12 and 15 give 10.
                dialogDepth = first ? w->depth : std::min(dialogDepth, w->depth);
                first = false;
            }
    // A panel without an active widget is treated as no dialog, because there is no depth to
    // compare with.
    if (first) dialogPanel = nullptr;

    const Object* hint = client::developerHint(device);
    Json out = Json::object();
    int order = 0;
    for (platform::Widget* w : widgets) {
        const Object& o = w->object();
        if (hint && insideTree(o, *hint)) continue;
        const WidgetParts& parts = partsOf(*w);
        const platform::Rect rect = w->screenRect();
        auto* follow = parts.follow.get();
        const bool following = follow && follow->enabled();
        // A following widget is not tested against the canvas, since the page places it by its
        // target and not by its rectangle.
        if (!following && !client::onCanvas(rect)) continue;  // moved off the screen by its panel
        if (following && (!follow->target || !follow->target->activeInHierarchy())) continue;
        const bool inDialog = dialogPanel && insideTree(o, *dialogPanel);
        // With a dialog from depth 10, an outside widget at depth 5 is behind it and one at 12 is
        // not.
        const bool behind = dialogPanel && !inDialog && w->depth < dialogDepth;

        Json e = Json::object();
        // The number is spent before the kinds below may skip the widget, so there can be gaps.
        // Only the order counts.
        e["z"] = order++;
        e["r"] = rectJson(rect);
        e["in"] = !behind && client::panelsInPlace(o);
        // Flags are written only when true. When one ends its key disappears, and changesBetween
        // turns that into a null.
        if (inDialog) e["dlg"] = true;
        if (behind) e["behind"] = true;
        if (following) {
            // The target's place in the world, x and z without the height, in the same units as
            // the things.
            const platform::Vec3 p = follow->target->position() + follow->worldOffset;
            e["follow"] = Json::array({tenth(p.x), tenth(p.z)});
        }
        if (parts.kind == WidgetKind::Label) {
            auto* label = static_cast<platform::Label*>(w);
            std::string_view text = label->text;
            // A running typewriter shows part of the label, and the page is told just that part.
            if (auto* typing = parts.typing.get(); typing && typing->isActiveAndEnabled())
                text = firstCharacters(text, typing->shown());
            e["k"] = "label";
            e["text"] = text;
            e["color"] = colorJson(label->color);
            e["a"] = hundredth(client::widgetOpacity(o, label->color.a));
            e["size"] = label->fontSize;
            e["align"] = alignmentName(label->alignment);
        } else if (parts.kind == WidgetKind::Button) {
            auto* button = static_cast<platform::Button*>(w);
            e["k"] = "button";
            e["a"] = hundredth(client::widgetOpacity(o, 1));
            e["on"] = button->interactable;
            // The image on the button's own object travels with the button. It is also a widget in
            // this loop, and is skipped in the image case so that the page does not draw it twice.
            if (auto* picture = parts.face.get()) {
                e["sprite"] = picture->sprite;
                e["color"] = colorJson(picture->color);
            }
        } else if (parts.kind == WidgetKind::Image) {
            auto* image = static_cast<platform::Image*>(w);
            if (parts.buttonFace) continue;  // the button's own face
            e["k"] = "image";
            e["sprite"] = image->sprite;
            e["color"] = colorJson(image->color);
            e["a"] = hundredth(client::widgetOpacity(o, image->color.a));
            if (o.compareTag("Joystick")) e["joystick"] = true;
        } else if (parts.kind == WidgetKind::Slider) {
            auto* slider = static_cast<platform::Slider*>(w);
            e["k"] = "slider";
            e["value"] = hundredth(slider->value());
            e["color"] = colorJson(slider->color);
            e["a"] = hundredth(client::widgetOpacity(o, 1));
        } else if (parts.kind == WidgetKind::Input) {
            auto* input = static_cast<platform::TextInput*>(w);
            e["k"] = "input";
            e["text"] = input->text();
            e["placeholder"] = input->placeholder;
            e["limit"] = input->characterLimit;
            e["a"] = hundredth(client::widgetOpacity(o, 1));
            if (input->focused) e["focused"] = true;
        } else if (parts.kind == WidgetKind::List) {
            auto* list = static_cast<platform::TextList*>(w);
            e["k"] = "list";
            Json lines = Json::array();
            for (const auto& line : list->lines()) lines.push_back({{"text", line.text}, {"color", colorJson(line.color)}});
            e["lines"] = std::move(lines);
            e["a"] = hundredth(client::widgetOpacity(o, 1));
        } else {
            continue;  // a grid only places its children
        }
        out[std::to_string(widgetId(*w))] = std::move(e);
    }
    return out;
}

Json ScreenDescriber::describeWorld(platform::Device& device) {
    platform::Scene& scene = *device.activeScene();
    const platform::Terrain* terrain = nullptr;
    // The first terrain and world screen of an active object, as the scene would find them.
    const SceneParts& parts = partsOf(scene);
    // Handles to destroyed components read empty and are passed over. Null when none is active,
    // also for an empty list, as front() is named only for its type and never called.
    auto firstActive = [](const auto& refs) -> decltype(refs.front().get()) {
        for (const auto& r : refs)
            if (r && r->object().activeInHierarchy()) return r.get();
        return nullptr;
    };
    platform::TerrainComponent* tc = firstActive(parts.terrains);
    if (tc && tc->terrain) terrain = tc->terrain.get();
    const std::vector<Object*> avatars = scene.findAllWithTag(client::kAvatarTag);
    if (!terrain && avatars.empty()) return Json();  // a menu: no world to show

    Object* local = client::localAvatar(scene);
    platform::Camera* camera = platform::mainCamera(scene);
    const client::WorldView view = client::worldView(local, camera, terrain, avatars, firstActive(parts.screens));

    Json world = Json::object();
    world["view"] = {{"x", tenth(view.centre.x)}, {"z", tenth(view.centre.z)}, {"half", tenth(view.halfHeight)}};
    // `terrain` is set only from tc, so tc is not null here. The shared pointer is passed on
    // because describeGround remembers which terrain it described.
    if (terrain) describeGround(tc->terrain);

    describeThings(scene, local);
    return world;
}

// Sorts the scene's components into widgets, terrains and world screens once and keeps the lists,
// so that a frame does not cast each component anew.
const ScreenDescriber::SceneParts& ScreenDescriber::partsOf(platform::Scene& scene) {
    // A component added goes to the end of the scene's list; one destroyed leaves it, and its handle
    // reads empty. So when components were only added, only the new ones are looked at; after any
    // went, the whole list is.
    SceneParts& parts = sceneParts_;
    const auto& components = scene.components();
    const std::size_t count = components.size();
    // The same scene, no fewer components, and the last one seen still in its old position: then
    // whatever is new lies behind it.
    bool onlyAdded = parts.scene == &scene && count >= parts.count &&
                     (parts.count == 0 ? parts.last == nullptr : components[parts.count - 1] == parts.last);
    // Addresses can be reused, so equal pointers do not prove that nothing went. A handle that has
    // become empty does show it, and forces a full scan.
    for (std::size_t i = 0; onlyAdded && i < parts.widgets.size(); ++i) onlyAdded = static_cast<bool>(parts.widgets[i]);
    for (std::size_t i = 0; onlyAdded && i < parts.terrains.size(); ++i) onlyAdded = static_cast<bool>(parts.terrains[i]);
    for (std::size_t i = 0; onlyAdded && i < parts.screens.size(); ++i) onlyAdded = static_cast<bool>(parts.screens[i]);
    std::size_t from = parts.count;
    if (!onlyAdded) {
        parts = SceneParts{};
        parts.scene = &scene;
        from = 0;
        // A destroyed widget leads to this full scan, which makes it the moment to drop its cached
        // parts too.
        std::erase_if(widgetParts_, [](const auto& e) { return !e.second.widget; });
    }
    for (std::size_t i = from; i < count; ++i) {
        platform::Component* c = components[i];
        if (!c) continue;
        if (auto* w = dynamic_cast<platform::Widget*>(c)) parts.widgets.emplace_back(w);
        else if (auto* t = dynamic_cast<platform::TerrainComponent*>(c)) parts.terrains.emplace_back(t);
        else if (c->className() == kWorldScreenClass) parts.screens.emplace_back(c);
    }
    parts.count = count;
    parts.last = count ? components.back() : nullptr;
    return parts;
}

// The parts found for a widget are kept under its address. They hold while the handle still points
// to this widget, the number of components and the last one are the same, and no found part has
// died: a has flag that is true beside an empty handle means one did. In other cases they are
// looked up again.
const ScreenDescriber::WidgetParts& ScreenDescriber::partsOf(platform::Widget& w) {
    const Object& o = w.object();
    const auto& components = o.components();
    const platform::Component* last = components.empty() ? nullptr : components.back().get();
    WidgetParts& parts = widgetParts_[&w];
    if (parts.widget.get() == &w && parts.count == components.size() && parts.last == last &&
        parts.hasFollow == static_cast<bool>(parts.follow) && parts.hasTyping == static_cast<bool>(parts.typing) &&
        parts.hasFace == static_cast<bool>(parts.face))
        return parts;
    parts = WidgetParts{};
    parts.widget = &w;
    parts.count = components.size();
    parts.last = last;
    if (dynamic_cast<platform::Label*>(&w)) parts.kind = WidgetKind::Label;
    else if (dynamic_cast<platform::Button*>(&w)) parts.kind = WidgetKind::Button;
    else if (dynamic_cast<platform::Image*>(&w)) parts.kind = WidgetKind::Image;
    else if (dynamic_cast<platform::Slider*>(&w)) parts.kind = WidgetKind::Slider;
    else if (dynamic_cast<platform::TextInput*>(&w)) parts.kind = WidgetKind::Input;
    else if (dynamic_cast<platform::TextList*>(&w)) parts.kind = WidgetKind::List;
    parts.follow = o.get<platform::FollowTarget>();
    parts.typing = o.get<platform::Typewriter>();
    parts.face = o.get<platform::Image>();
    parts.hasFollow = static_cast<bool>(parts.follow);
    parts.hasTyping = static_cast<bool>(parts.typing);
    parts.hasFace = static_cast<bool>(parts.face);
    // This is true for the button widget itself as well, but describeWidgets reads it for images
    // alone.
    parts.buttonFace = o.get<platform::Button>() != nullptr;
    return parts;
}

namespace {

template <class T>
bool allAlive(const std::vector<platform::Ref<T>>& refs) {
    return std::all_of(refs.begin(), refs.end(), [](const auto& r) { return static_cast<bool>(r); });
}

// Whole tenths compare exactly, without float noise: 12.34 and 12.31 both give 123, so so small a
// step is not sent.
int tenths(double v) { return static_cast<int>(std::lround(v * 10)); }

}  // namespace

// One walk over the scene brings things_ up to date. For each active object it finds the kept
// Thing, renews its cached components if they changed, works out its Place and writes new JSON
// only when that differs from last time. Afterwards, what was listed but not shown in this walk is
// taken off the page.
void ScreenDescriber::describeThings(platform::Scene& scene, const Object* local) {
    // The number stamps what this walk shows, so that nothing has to be reset between walks.
    ++frame_;
    // Down the scene's trees: an inactive object's tree is not looked into, nor an avatar's, whose
    // parts the page draws as the animal.
    std::vector<Object*>& pending = pending_;
    const std::vector<Object*> roots = scene.roots();
    pending.assign(roots.begin(), roots.end());
    std::size_t met = 0;
    bool sameWalk = true;  // every object met where the last walk met it
    while (!pending.empty()) {
        Object* o = pending.back();
        pending.pop_back();
        if (!o || !o->activeInHierarchy()) continue;
        // Children go on the stack last to first, so the first child is met first. What matters to
        // walkOrder_ is that an unchanged scene is walked in the same order again.
        if (!o->compareTag(client::kAvatarTag))
            for (std::size_t i = o->childCount(); i-- > 0;) pending.push_back(o->child(i));
        bool fresh = false;
        // In a scene whose objects have not changed, the n-th object met is the n-th of the last
        // walk, which saves the search in the map.
        Thing* found = met < walkOrder_.size() && walkOrder_[met].first == o ? walkOrder_[met].second : nullptr;
        if (!found) {
            sameWalk = false;
            // walkOrder_ keeps pointers to the map's values, so the map has to leave its entries
            // in place when others are added.
            auto entry = thingsByObject_.try_emplace(o);
            found = &entry.first->second;
            fresh = entry.second;
            if (met < walkOrder_.size()) walkOrder_[met] = {o, found};
            else walkOrder_.emplace_back(o, found);
        }
        ++met;
        Thing& thing = *found;
        if (!fresh && thing.object.get() != o) {
            // A new object where a destroyed one was: the old one goes from the page.
            if (thing.listed) unlist(thing.id);
            fresh = true;
        }
        if (fresh) {
            thing = Thing{};
            thing.object = o;
            // A new id even at a known address, so the page sees a new thing and not the old one
            // moved.
            thing.id = nextId_++;
        }
        const int id = thing.id;

        Parts& parts = thing.parts;
        const auto& components = o->components();
        const platform::Component* last = components.empty() ? nullptr : components.back().get();
        // A dead collider has to be noticed here, because the loop further down uses the handles
        // without testing them.
        if (parts.count != components.size() || parts.last != last || (parts.hasLook && !parts.look) ||
            !allAlive(parts.colliders)) {
            parts = Parts{};
            parts.count = components.size();
            parts.last = last;
            parts.notAThing = o->get<platform::Widget>() || o->get<platform::Camera>() || o->get<platform::TerrainComponent>();
            parts.look = o->get<platform::Renderer>();
            parts.hasLook = static_cast<bool>(parts.look);
            for (auto* c : o->getAll<platform::Collider>()) {
                Shape shape = Shape::Other;
                if (dynamic_cast<platform::BoxCollider*>(c)) shape = Shape::Box;
                else if (dynamic_cast<platform::SphereCollider*>(c)) shape = Shape::Sphere;
                parts.colliders.emplace_back(c);
                parts.shapes.push_back(shape);
            }
            parts.walks = o->get<platform::NavMeshAgent>() != nullptr;
            parts.landmark = client::landmarkNamed(o->name());
        }
        // Such an object is passed over before it is stamped as shown. Its children are already on
        // the stack and are still visited.
        if (parts.notAThing) continue;

        // What the page is told of it, compared with what it was told last.
        Place now;
        std::string_view breedFrom, name, tag;
        if (o->compareTag(client::kAvatarTag)) {
            now.kind = o == local ? "me" : "player";
            breedFrom = o->name();
            now.heading = static_cast<int>(headingOf(*o));
            // What the animal is doing, on every player's copy alike: the mode travels with the
            // avatar's state to the other players.
            if (auto* movement = o->get<game::MovementModes>())
                now.pose = poseOf(movement->mode, movement->isStill, game::isFlyingBreed(o->name()));
        } else {
            platform::Renderer* look = parts.look.get();
            // Needs a renderer that is both enabled and marked visible; `look` may be null here,
            // but not where `visible` is true.
            const bool visible = look && look->enabled() && look->visible;
            bool solid = false, trigger = false;
            for (std::size_t i = 0; i < parts.colliders.size(); ++i) {
                platform::Collider* collider = parts.colliders[i].get();
                if (!collider->enabled()) continue;
                // A trigger neither makes the object solid nor gives it a size.
                if (collider->isTrigger) {
                    trigger = true;
                    continue;
                }
                // The size in the world: a box 2 wide under a scale of -1.5 gives 30 tenths, as a
                // mirrored scale must not make it negative. A sphere takes the larger of the x and
                // z scales. Of several boxes or several spheres, the last sets the size.
                const platform::Vec3 scale = o->lossyScale();
                if (parts.shapes[i] == Shape::Box) {
                    const auto* box = static_cast<const platform::BoxCollider*>(collider);
                    now.width = tenths(box->size.x * std::abs(scale.x));
                    now.depth = tenths(box->size.z * std::abs(scale.z));
                } else if (parts.shapes[i] == Shape::Sphere) {
                    const auto* sphere = static_cast<const platform::SphereCollider*>(collider);
                    now.radius = tenths(sphere->radius * std::max(std::abs(scale.x), std::abs(scale.z)));
                }
                solid = true;
            }
            // The first case that fits decides, so a landmark with a wall stays a landmark, and a
            // walker with a solid collider is "solid" and not "animal".
            if (parts.landmark != client::Landmark::None && (solid || trigger || visible)) {
                // Drawn as what it is, turned the way it stands (a barrier's wall runs its way).
                now.kind = landmarkKind(parts.landmark);
                now.heading = static_cast<int>(headingOf(*o));
            } else if (visible && !solid && parts.walks) {
                now.kind = "animal";
                // The texture names the breed when there is one, and the object's own name does
                // otherwise.
                breedFrom = look->texture.empty() ? std::string_view(o->name()) : std::string_view(look->texture);
                now.heading = static_cast<int>(headingOf(*o));
            } else if (solid) {
                now.kind = "solid";
            } else if (trigger || visible) {
                // A trigger that nothing draws is told to the page too.
                now.kind = "item";
            } else {
                continue;  // nothing to see: it goes from the page if it was there
            }
            name = o->name();
            if (!o->tag().empty() && o->tag() != "Untagged") tag = o->tag();
        }
        const platform::Vec3 p = o->position();
        now.x = tenths(p.x);
        now.z = tenths(p.z);
        // Stamped before the early way out below, or a thing that merely stood still would be
        // taken off the page at the end.
        thing.shown = frame_;
        Look& look = thing.look;
        // `listed` is part of the test because a thing that went and came back unchanged has to be
        // written again.
        if (thing.listed && look.place == now && look.breedFrom == breedFrom && look.name == name && look.tag == tag) continue;
        look.place = now;
        look.breedFrom = breedFrom;
        look.name = name;
        look.tag = tag;
        const Place& then = now;
        thing.listed = true;
        thingChanges_.insert(id);

        // Back from tenths to units: 123 becomes 12.3.
        Json e = {{"x", then.x / 10.0}, {"z", then.z / 10.0}, {"k", then.kind}};
        const std::string_view kind = then.kind;
        if (kind == "me" || kind == "player" || kind == "animal") {
            e["breed"] = breedOf(look.breedFrom);
            e["h"] = then.heading;
            if (!then.pose.empty()) e["pose"] = then.pose;
        } else if (then.heading != 0) {
            // A heading of 0 is left out, and drawPhoto reads a missing one as 0.
            e["h"] = then.heading;
        }
        // A size below zero means that no collider gave one.
        if (then.width >= 0) e["w"] = then.width / 10.0;
        if (then.depth >= 0) e["d"] = then.depth / 10.0;
        if (then.radius >= 0) e["radius"] = then.radius / 10.0;
        // The page draws a thing by what it is called ("Cage", "Checkpoint", "Coin", ...).
        if (kind != "me" && kind != "player") {
            e["name"] = look.name;
            if (!look.tag.empty()) e["tag"] = look.tag;
        }
        // The whole entry is replaced, so fields that no longer apply drop out. PageCopy later
        // finds the single fields that differ.
        things_[std::to_string(id)] = std::move(e);
    }
    // The length has to match too: if the last walk met A, B and C and this one only A and B, both
    // were where they were, yet C has to go.
    sameWalk = sameWalk && met == walkOrder_.size();
    walkOrder_.resize(met);
    // What was not shown this frame goes from the page. After the same walk as the last, only what
    // was met can be on the page (the rest went when it was last not met), and no object met before
    // has gone.
    if (sameWalk) {
        for (auto& [object, thing] : walkOrder_)
            if (thing->listed && thing->shown != frame_) {
                unlist(thing->id);
                thing->listed = false;
            }
        return;
    }
    // A destroyed object is forgotten.
    bool forgot = false;
    // The slower way, over all the known objects, because something may have gone that this walk
    // did not meet. An entry is unlisted before it is erased, while its id is still at hand.
    for (auto it = thingsByObject_.begin(); it != thingsByObject_.end();) {
        Thing& thing = it->second;
        if (thing.listed && thing.shown != frame_) {
            unlist(thing.id);
            thing.listed = false;
        }
        // An object that is alive but inactive keeps its entry, and so its id if it shows again.
        if (thing.object) {
            ++it;
        } else {
            it = thingsByObject_.erase(it);
            forgot = true;
        }
    }
    if (forgot) walkOrder_.clear();  // it may hold a thing forgotten just now
}

// The id is noted as changed, which lets PageCopy see that the thing is missing and send a null.
// Clearing `listed` is left to the caller.
void ScreenDescriber::unlist(int id) {
    things_.erase(std::to_string(id));
    thingChanges_.insert(id);
}

// Things still on the page are noted as changed before the tables are emptied. The id counter runs
// on, so a later world does not reuse their ids.
void ScreenDescriber::forgetThings() {
    for (const auto& [object, thing] : thingsByObject_)
        if (thing.listed) thingChanges_.insert(thing.id);
    thingsByObject_.clear();
    walkOrder_.clear();
    things_ = Json::object();
}

void ScreenDescriber::describeGround(const std::shared_ptr<const platform::Terrain>& terrain) {
    // A weak handle and not a bare address: once the terrain is gone it locks to null, and a new
    // terrain in the same memory is not taken for it. On a match the version that describe set to
    // 0 is restored, and the points are not sampled again.
    if (groundOf_.lock() == terrain) {
        groundVersion_ = lastGroundVersion_;
        return;
    }
    groundOf_ = terrain;
    groundVersion_ = lastGroundVersion_ = lastGroundVersion_ + 1;
    const platform::Terrain& t = *terrain;
    // Every n-th point, so the page gets at most kGroundPointsPerSide points a side.
    const int step = std::max(1, (std::max(t.columns(), t.rows()) + kGroundPointsPerSide - 1) / kGroundPointsPerSide);
    const int cols = (t.columns() - 1) / step + 1, rows = (t.rows() - 1) / step + 1;
    Json heights = Json::array(), areas = Json::array();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            heights.push_back(static_cast<int>(std::lround(t.sample(c * step, r * step) * 10)));  // decimetres
            // There is one cell fewer than points along a side, so a point on the far edge takes
            // the area of the last cell.
            areas.push_back(static_cast<int>(t.cellArea(std::min(c * step, t.columns() - 2), std::min(r * step, t.rows() - 2))));
        }
    const platform::Vec3 origin = t.origin();
    // The spacing grows with the step: cells of 2 with a step of 3 give 6. Anyone placing the
    // points relies on it.
    ground_ = {{"columns", cols}, {"rows", rows}, {"cell", t.cellSize() * static_cast<float>(step)},
               {"x", origin.x}, {"z", origin.z}, {"heights", std::move(heights)}, {"areas", std::move(areas)}};
    // A page that keeps a picture of the ground knows by this that it is another one.
    ground_["version"] = groundVersion_;
}

// has_ is the last description without things and ground; things_ and ground_ remember what the
// page was told of those two. The comparison comes before has_ takes over `next`.
Json PageCopy::update(Json next, ScreenDescriber& describer) {
    Json changes = changesBetween(has_, next);
    const bool hadWorld = has_.contains("world");
    has_ = std::move(next);
    const Json& screen = has_;
    const std::set<int> changed = describer.takeThingChanges();
    if (!screen.contains("world")) {
        ground_ = 0;  // the page let its world go, ground, things and all
        things_ = Json::object();
        return changes;
    }
    // Gives the patch a "world" to write into even when the view did not change and changesBetween
    // left it out.
    auto world = [&]() -> Json& {
        Json& w = changes["world"];
        if (!w.is_object()) w = Json::object();
        return w;
    };
    const Json& things = describer.things();
    if (!hadWorld) {
        // A world the page did not have is sent with all its things, so the list of changed ids is
        // not needed.
        world()["things"] = things;
        things_ = things;
    } else if (!changed.empty()) {
        // Only the fields that changed of a thing the page has (a walker's position, mostly).
        Json& patch = world()["things"];
        for (int id : changed) {
            const std::string key = std::to_string(id);
            auto now = things.find(key);
            auto had = things_.find(key);
            if (now == things.end()) {
                if (had == things_.end()) continue;  // came and went between two updates
                // Null tells the page to remove the thing.
                patch[key] = nullptr;
                things_.erase(had);
            } else if (had == things_.end()) {
                patch[key] = *now;
                things_[key] = *now;
            } else if (Json fields = changesBetween(*had, *now); !fields.empty()) {
                patch[key] = std::move(fields);
                *had = *now;
            }
        }
        // `patch` stays null until its first key, and a null "things" would tell the page to drop
        // them all. It is taken out again when nothing was written, and so is a "world" left
        // empty, so a still screen gives an empty update.
        if (patch.empty()) changes["world"].erase("things");
        if (changes["world"].empty()) changes.erase("world");
    }
    if (!hadWorld) ground_ = 0;
    // Versions are compared and not the points, so the large lists are sent once for each ground.
    // A world without ground has version 0.
    if (describer.groundVersion() != ground_) {
        const Json* ground = describer.ground();
        world()["ground"] = ground ? *ground : Json();
        ground_ = describer.groundVersion();
    }
    return changes;
}

// After this the next update compares with nothing and sends the whole screen again, things and
// ground included.
void PageCopy::forget() {
    has_ = Json::object();
    things_ = Json::object();
    ground_ = 0;
}

// From {a: 1, b: {c: 2, d: 3}} to {a: 1, b: {c: 4}} the patch is {b: {c: 4, d: null}}. Objects are
// compared field by field, while lists and plain values are replaced whole. Null stands for
// removal, so a description must not use null as a value.
Json changesBetween(const Json& before, const Json& after) {
    Json patch = Json::object();
    if (!before.is_object()) return after;
    for (auto it = after.begin(); it != after.end(); ++it) {
        auto old = before.find(it.key());
        if (old == before.end()) patch[it.key()] = *it;
        else if (*old == *it) continue;
        else if (old->is_object() && it->is_object()) patch[it.key()] = changesBetween(*old, *it);
        else patch[it.key()] = *it;
    }
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key())) patch[it.key()] = nullptr;
    return patch;
}

// The counterpart of changesBetween: applied to `before`, its patch gives `after`. A null removes
// the key, an object is merged into an object already there, and anything else replaces what was
// there.
void applyChanges(Json& target, const Json& patch) {
    if (!target.is_object()) target = Json::object();
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        if (it->is_null()) target.erase(it.key());
        else if (it->is_object() && target.contains(it.key()) && target[it.key()].is_object()) applyChanges(target[it.key()], *it);
        else target[it.key()] = *it;
    }
}

}  // namespace fw::web
