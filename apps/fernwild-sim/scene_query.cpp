/*
 * Resolves a scenario's object references against a device's active scene, searching afresh on
 * each call and keeping nothing between calls. findObject is the main path: it switches on the
 * form of the reference, uses the smaller searches for components, fields and avatars, and returns
 * either an object or a message saying why there is none. The scene loops here share one test that
 * skips null objects and those already asked to be destroyed. When a class isn't found in the
 * scene, classKnown decides whether the miss is a scenario mistake or just an object that isn't
 * there now.
 */
#include "scene_query.h"

#include "gamekit/game_state.h"
#include "platform/engine/network_view.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "sim_text.h"

namespace fw::sim {

using namespace platform;

namespace {

// An object whose destruction has been requested counts as gone, even if the scene still lists it.
bool live(const Object* o) { return o && !o->destroyRequested(); }

bool counts(const Object* o, bool activeOnly) { return live(o) && (!activeOnly || o->activeInHierarchy()); }

// Template names, where the template library can list them.
template <typename Library>
bool templateHasClass(Library& library, const std::string& className) {
    // The requires test depends on the template parameter, so a library without names() compiles
    // and gives false; in a plain function it would be a compile error.
    if constexpr (requires { library.names(); }) {
        for (const auto& name : library.names()) {
            Object* root = library.find(name);
            if (!root) continue;
            bool found = false;
            // The walk isn't cut short here, so found is kept once set and the remaining objects
            // skip the lookup.
            root->forEachInTree([&](Object& o) { found = found || o.getByClass(className) != nullptr; });
            if (found) return true;
        }
    }
    return false;
}

// An object's own components are tried before its children, and each child's whole subtree before
// the next child. On a miss, entry is left as the caller set it.
Component* firstWithField(Device& device, Object& o, const std::string& field, const FieldEntry** entry) {
    for (const auto& c : o.components()) {
        if (!c) continue;
        if (const FieldEntry* f = fieldOf(device, *c, field)) {
            if (entry) *entry = f;
            return c.get();
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (Component* c = firstWithField(device, *o.child(i), field, entry)) return c;
    return nullptr;
}

}  // namespace

std::string sceneName(Device& device) {
    return device.activeScene() ? "scene " + device.activeScene()->name() : "no scene";
}

Component* findComponent(Device& device, const std::string& className, bool includeInactive) {
    Scene* scene = device.activeScene();
    return scene ? scene->findComponentByClass(className, includeInactive) : nullptr;
}

// Inactive components count too, and the templates are walked only when the scene and the device
// both say no.
bool classKnown(Device& device, const std::string& className) {
    if (findComponent(device, className, true)) return true;
    if (device.knowsClass(className)) return true;
    return templateHasClass(device.templates(), className);
}

const FieldEntry* fieldOf(Device& device, const Component& component, const std::string& field) {
    return device.operationsFor(component).field(field);
}

Component* componentWithField(Device& device, Object& tree, const std::string& field, const FieldEntry** entry) {
    return firstWithField(device, tree, field, entry);
}

// With two live Players, A (not ours) and B (ours), B is returned although A comes first. If
// neither is ours, the result is A in offline play and null otherwise.
Object* localAvatar(Device& device) {
    Scene* scene = device.activeScene();
    if (!scene) return nullptr;
    Object* any = nullptr;
    for (Object* o : scene->objects()) {
        if (!live(o) || !o->compareTag("Player")) continue;
        if (!any) any = o;
        if (auto* view = o->get<NetworkView>(); view && view->isMine()) return o;
    }
    return device.state<game::GameState>().OfflinePlay ? any : nullptr;
}

Object* avatarOf(Device& device, ActorNumber actor) {
    Scene* scene = device.activeScene();
    // Without the kNoActor test, a view whose owner is kNoActor would match.
    if (!scene || actor == kNoActor) return nullptr;
    for (Object* o : scene->objects()) {
        if (!live(o) || !o->compareTag("Player")) continue;
        if (auto* view = o->get<NetworkView>(); view && view->ownerActor() == actor) return o;
    }
    return nullptr;
}

// A label wins over a text input on the same object, and both win over descendants. An empty text
// is still a result and ends the search; nullopt means neither was found.
std::optional<std::string> labelText(Object& object) {
    if (auto* label = object.get<Label>()) return label->text;
    if (auto* input = object.get<TextInput>()) return input->text();
    for (std::size_t i = 0; i < object.childCount(); ++i)
        if (auto text = labelText(*object.child(i))) return text;
    return std::nullopt;
}

Found findObject(Device& device, const ObjectRef& ref, bool activeOnly, const ActorLookup& actors) {
    Found out;
    Scene* scene = device.activeScene();
    const std::string where = sceneName(device);
    const std::string which = activeOnly ? "no active object " : "no object ";
    switch (ref.form) {
        case ObjectRef::Form::Name:
        case ObjectRef::Form::Tag: {
            bool byTag = ref.form == ObjectRef::Form::Tag;
            if (scene)
                for (Object* o : scene->objects())
                    if (counts(o, activeOnly) && (byTag ? o->tag() == ref.first : o->name() == ref.first)) {
                        out.object = o;
                        return out;
                    }
            out.why = (byTag ? which + "tagged " + quote(ref.first) : which + quote(ref.first)) + " in " + where;
            return out;
        }
        case ObjectRef::Form::Component: {
            if (scene)
                for (Object* o : scene->objects())
                    if (counts(o, activeOnly) && o->getByClass(ref.first)) {
                        out.object = o;
                        return out;
                    }
            // Checked only after the search fails, to choose between a hard error and an ordinary
            // miss.
            if (!classKnown(device, ref.first)) {
                out.why = "unknown class " + ref.first + " (no component of that class on device " + device.name() + ")";
                out.hard = true;
                return out;
            }
            out.why = which + "with a " + ref.first + " in " + where;
            return out;
        }
        case ObjectRef::Form::Field: {
            // Only the first component of the class is consulted, inactive ones included; if its
            // field is empty, later components of that class aren't tried.
            Component* c = findComponent(device, ref.first, true);
            if (!c) {
                if (!classKnown(device, ref.first)) {
                    out.why = "unknown class " + ref.first + " (no component of that class on device " + device.name() + ")";
                    out.hard = true;
                } else {
                    out.why = "no " + ref.first + " in " + where;
                }
                return out;
            }
            const FieldEntry* f = fieldOf(device, *c, ref.second);
            if (!f) {
                out.why = ref.first + " has no field " + ref.second;
                out.hard = true;
                return out;
            }
            if (f->kind != FieldKind::ObjectRef && f->kind != FieldKind::ComponentRef) {
                out.why = ref.first + "." + ref.second + " does not hold an object";
                out.hard = true;
                return out;
            }
            Object* o = f->object(*c);
            // Activity is left out of this test so that an inactive object gets its own message
            // below, with its name.
            if (!counts(o, false)) {
                out.why = ref.first + "." + ref.second + " holds no object";
                return out;
            }
            if (activeOnly && !o->activeInHierarchy()) {
                out.why = "the object in " + ref.first + "." + ref.second + " (" + quote(o->name()) + ") is not active";
                return out;
            }
            out.object = o;
            return out;
        }
        case ObjectRef::Form::Avatar: {
            Object* o = nullptr;
            if (ref.first == device.name()) {
                o = localAvatar(device);
                if (!o) out.why = "no local avatar (an object tagged \"Player\" with this device's network view) in " + where;
            } else {
                std::string why;
                bool hard = false;
                auto actor = actors ? actors(ref.first, why) : std::nullopt;
                if (!actor) {
                    // The hard flag rests on the wording of the lookup's message: it must begin
                    // with "unknown device", so a change to that text has to be made here too.
                    hard = why.starts_with("unknown device");
                    out.why = why;
                    out.hard = hard;
                    return out;
                }
                o = avatarOf(device, *actor);
                if (!o) out.why = "no avatar of " + ref.first + " (actor " + std::to_string(*actor) + ") on " + device.name();
            }
            if (o && activeOnly && !o->activeInHierarchy()) {
                out.why = "the avatar " + ref.written + " is not active";
                return out;
            }
            // The object may still be null here, in which case the reason was set above.
            out.object = o;
            return out;
        }
    }
    // Reached only if the form is none of the cases above; the result then has neither object nor
    // reason.
    return out;
}

}  // namespace fw::sim
