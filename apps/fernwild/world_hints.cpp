/*
 * Chooses the sign, style and legend text for a world object by testing its tag and name against
 * an ordered table. The first entry that fits wins, so moving entries can change what an object is
 * drawn as. An object that fits none gets null.
 */
#include "fernwild/world_hints.h"

#include <array>

namespace fw::client {

namespace {
using M = WorldHint::Match;
// Order decides between overlapping names: one containing both "Coin" and "Treasure" is a coin,
// since that entry comes first.
constexpr std::array kHints{
    WorldHint{M::NameContains, "QuestCollider", U'!', {Hue::Yellow, Hue::Default, kBold}, "missions offered"},
    WorldHint{M::Landmark, {}, U'@', {Hue::Yellow, Hue::Default, kBold}, "mission giver", true, Landmark::MissionGiver},
    WorldHint{M::Landmark, {}, U'@', {Hue::Yellow, Hue::Default, kBold}, "", true, Landmark::Vet},
    WorldHint{M::NameContains, "WildDino", U'w', {Hue::Red, Hue::Default, kBold}, "wild dinosaur", true},
    WorldHint{M::NameContains, "Cage", U'H', {Hue::Magenta, Hue::Default, kBold}, "cage"},
    WorldHint{M::NameContains, "Checkpoint", U'o', {Hue::Cyan, Hue::Default, kBold}, "checkpoint"},
    WorldHint{M::Landmark, {}, U'#', {Hue::Red, Hue::Default, kPlain}, "barrier", false, Landmark::Barrier},
    WorldHint{M::NameContains, "Coin", U'$', {Hue::Yellow, Hue::Default, kPlain}, "coin"},
    WorldHint{M::NameContains, "Treasure", U'$', {Hue::Yellow, Hue::Default, kBold}, "treasure"},
    WorldHint{M::NameContains, "Food", U'%', {Hue::Green, Hue::Default, kBold}, "food"},
};
}  // namespace

std::span<const WorldHint> worldHints() { return kHints; }

const WorldHint* hintFor(std::string_view tag, std::string_view name) {
    const Landmark landmark = landmarkNamed(name);
    for (const auto& hint : kHints) {
        // The check against None keeps an ordinary object from matching a landmark entry that was
        // left without its landmark.
        bool hit = hint.match == M::Tag        ? tag == hint.text
                   : hint.match == M::Name     ? name == hint.text
                   : hint.match == M::Landmark ? landmark != Landmark::None && landmark == hint.landmark
                                               : name.find(hint.text) != std::string_view::npos;
        if (hit) return &hint;
    }
    return nullptr;
}

}  // namespace fw::client
