#pragma once
// How the runner finds things in a device's active scene without knowing the game's C++ types: by
// name, tag and class name, and through the fields each component class publishes beside its named
// operations.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/operations.h"
#include "scenario.h"

namespace fw::sim {

// An object found, or why there is none. `hard` marks a mistake in the scenario (an unknown device
// or class), as opposed to an object that is simply not there now.
struct Found {
    platform::Object* object = nullptr;
    std::string why;
    bool hard = false;
};

// Where another device's avatar is: that device's actor number, or why it has none.
using ActorLookup = std::function<std::optional<platform::ActorNumber>(const std::string& device, std::string& why)>;

// The object an ObjectRef names on a device; with activeOnly, only objects active in the hierarchy.
Found findObject(platform::Device& device, const ObjectRef& ref, bool activeOnly, const ActorLookup& actors);

// The first component of a class in the active scene (builder order), inactive objects included
// when asked.
platform::Component* findComponent(platform::Device& device, const std::string& className, bool includeInactive);
// Whether the device knows the class at all: in its scene, in a template, or met before.
bool classKnown(platform::Device& device, const std::string& className);

// A published field of a component, or null.
const platform::FieldEntry* fieldOf(platform::Device& device, const platform::Component& component,
                                    const std::string& field);
// The first component in the object's tree (depth first) that publishes the field.
platform::Component* componentWithField(platform::Device& device, platform::Object& tree, const std::string& field,
                                        const platform::FieldEntry** entry = nullptr);

// The local avatar: the "Player" whose network view is this device's (in offline play, any).
platform::Object* localAvatar(platform::Device& device);
// The copy of the avatar owned by an actor.
platform::Object* avatarOf(platform::Device& device, platform::ActorNumber actor);

// The text of the label or text input on the object, or on its first descendant that has one.
std::optional<std::string> labelText(platform::Object& object);

// "the scene Main1" / "no scene": for messages.
std::string sceneName(platform::Device& device);

}  // namespace fw::sim
