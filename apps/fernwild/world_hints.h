#pragma once
// The one place where the terminal knows anything about the game's content: how to draw a world
// object, chosen by its tag or its object name. Everything not listed here is drawn from engine
// types alone (colliders, renderers, avatars).

#include <span>
#include <string_view>

#include "fernwild/cell_grid.h"

namespace fw::client {

// The tag every avatar carries; its object name starts with its breed ("TrexPrefab(Clone)").
inline constexpr std::string_view kAvatarTag = "Player";

struct WorldHint {
    enum class Match { Tag, NameContains };
    Match match;
    std::string_view text;
    char32_t glyph;
    Style style;
    std::string_view meaning;  // for the help overlay's legend
};

std::span<const WorldHint> worldHints();

// The hint for an object with this tag and name, or null.
const WorldHint* hintFor(std::string_view tag, std::string_view name);

// An object with a visible renderer and no hint: an item.
inline constexpr char32_t kItemGlyph = U'*';
inline constexpr Style kItemStyle{Hue::Magenta, Hue::Default, kBold};
// A solid collider's footprint.
inline constexpr char32_t kSolidGlyph = U'#';
inline constexpr Style kSolidStyle{Hue::White, Hue::Default, kDim};

}  // namespace fw::client
