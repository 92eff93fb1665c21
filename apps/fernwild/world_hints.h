#pragma once
// The one place where the terminal knows anything about the game's content: how to draw a world
// object, chosen by its tag or its object name. Everything not listed here is drawn from engine
// types alone (colliders, renderers, avatars).

#include <span>
#include <string_view>

#include "fernwild/cell_grid.h"
#include "fernwild/screen_reading.h"

namespace fw::client {

struct WorldHint {
    // A landmark is found as every client finds it (screen_reading.h); the rest by tag or name.
    enum class Match { Tag, Name, NameContains, Landmark };
    Match match;
    std::string_view text;
    char32_t glyph;
    Style style;
    std::string_view meaning;  // for the help overlay's legend
    // A character: one mark where it stands, never a footprint of its body.
    bool character = false;
    Landmark landmark = Landmark::None;  // the one this hint draws, when it matches a landmark
};

std::span<const WorldHint> worldHints();

// The hint for an object with this tag and name, or null.
const WorldHint* hintFor(std::string_view tag, std::string_view name);

// An object with a visible renderer and no hint: an item.
inline constexpr char32_t kItemGlyph = U'*';
inline constexpr Style kItemStyle{Hue::Magenta, Hue::Default, kBold};
// An animal of the island that is not a player (it walks on its own): the first letter of its look.
inline constexpr Style kAnimalStyle{Hue::Magenta, Hue::Default, kBold};
// The on-screen joystick's tag: drawn as a small marker, not as a box over the map.
inline constexpr std::string_view kJoystickTag = "Joystick";
// A solid collider's footprint.
inline constexpr char32_t kSolidGlyph = U'#';
inline constexpr Style kSolidStyle{Hue::White, Hue::Default, kDim};

}  // namespace fw::client
