#pragma once
// An avatar and its parts: the object tagged "Player" that carries an animal, where its template
// puts the name tag, the model and the fight trigger, and whether this device drives it.

#include <cstddef>
#include <string_view>

#include "platform/engine/object.h"

namespace fw::game {

inline constexpr std::string_view kPlayerTag = "Player";

// Where the avatar's template puts its parts.
inline constexpr std::size_t kNameTagChild = 2;
inline constexpr std::size_t kModelChild = 3;
inline constexpr std::size_t kModelCameraChild = 0;
inline constexpr std::size_t kFirstTrailChild = 5;
inline constexpr std::size_t kTrailCount = 5;
inline constexpr std::size_t kFightChild = 10;

// The avatar this component's object belongs to: the nearest object up the tree tagged "Player",
// or the object itself when there is none.
platform::Object& avatarOf(platform::Object& object);

// Whether this copy of an avatar is driven by this device: offline every avatar is; online the one
// whose network view is this device's own (an avatar without a view counts as local).
bool isLocalAvatar(const platform::Object& avatar);

// The avatar's model (child 3), or null.
platform::Object* modelOf(const platform::Object& avatar);

}  // namespace fw::game
