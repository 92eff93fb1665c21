#pragma once
// How the avatar's components reach the parts of the game they only meet by name: the world screen,
// the world manager, the mission controller and the avatar's combat components. Each is found by tag
// or class name and spoken to through its named operations and published fields; when it is not in
// the scene, nothing happens.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/signal.h"
#include "platform/engine/value.h"

namespace fw::game {

// Tags of the shared scene objects the avatar talks to.
inline constexpr std::string_view kWorldScreenTag = "GameController";
inline constexpr std::string_view kWorldManagerTag = "ObservedGameController";
inline constexpr std::string_view kMissionControllerTag = "QuestController";
inline constexpr std::string_view kPlayerTag = "Player";

// Classes of other parts whose fields the avatar reads or writes.
inline constexpr std::string_view kWorldScreenClass = "GameController";
inline constexpr std::string_view kWorldManagerClass = "GameManager";
inline constexpr std::string_view kHealthClass = "Fight2";

// Where the avatar's template puts its parts.
inline constexpr std::size_t kNameTagChild = 2;
inline constexpr std::size_t kModelChild = 3;
inline constexpr std::size_t kModelCameraChild = 0;
inline constexpr std::size_t kFirstTrailChild = 5;
inline constexpr std::size_t kTrailCount = 5;
inline constexpr std::size_t kFightChild = 10;

// The first active object with this tag in the object's scene, or null.
platform::Object* findTagged(const platform::Object& self, std::string_view tag);

// A published field of a component, read as a Value; nothing when the class has no such field.
std::optional<platform::Value> readField(const platform::Component& component, std::string_view field);
// A number field (int or float) read as a float.
std::optional<float> readNumber(const platform::Component& component, std::string_view field);
// Writes a published field; false when there is no such field or the value has the wrong type.
// An int field given a float, or a float field given an int, takes the number.
bool writeField(platform::Component& component, std::string_view field, const platform::Value& value);

// The avatar this component's object belongs to: the nearest object up the tree tagged "Player",
// or the object itself when there is none.
platform::Object& avatarOf(platform::Object& object);

// Whether this copy of an avatar is driven by this device: offline every avatar is; online the one
// whose network view is this device's own (an avatar without a view counts as local).
bool isLocalAvatar(const platform::Object& avatar);

// The avatar's model (child 3), or null.
platform::Object* modelOf(const platform::Object& avatar);

// The world screen's description line (`DescriptionAdd`).
void describeToPlayer(const platform::Object& self, const std::string& text);

// Subscriptions a component holds. A copied component (a template's copy) starts with none: the
// originals subscribed, not the copy.
struct ConnectionList {
    std::vector<platform::Connection> list;
    ConnectionList() = default;
    ConnectionList(const ConnectionList&) {}
    ConnectionList& operator=(const ConnectionList&) { return *this; }
    void add(platform::Connection c) { list.push_back(std::move(c)); }
    void clear() { list.clear(); }
};

}  // namespace fw::game
