#pragma once
// The rules of a hunt that do not depend on any scene: what each breed's attack and health factors
// (kept in the breed table) make of maximum health and damage from the hunt level, the log of hits a victim keeps and how its
// experience is shared out among the hunters at its death.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/ui.h"

namespace fw::game {

// The breed table's factors, looked up by menu key ("Breed2Select") or avatar object name
// ("RaptorPrefab(Clone)"); any other name gives 1.0.
float dinoAttackFactor(std::string_view name);
float dinoHealthFactor(std::string_view name);

// trunc(2 x level + 10 x health factor of the avatar's own object name).
std::int32_t maxHealthFor(std::int32_t level, std::string_view ownAvatarName);
// trunc(level + 2 x trunc(attack factor of the attacker's avatar name)).
std::int32_t damageFor(std::int32_t level, std::string_view attackerAvatarName);

// Hunt levels run 1..10 (0 for a breed with broken experience); a hit claiming another level is
// refused, since a negative one would heal and a huge one kill at once.
inline constexpr std::int32_t kLowestHuntLevel = 0;
inline constexpr std::int32_t kHighestHuntLevel = 10;
bool plausibleHuntLevel(std::int32_t level);
// No share can exceed the largest maximum health there is: the top level with the top factor.
std::int32_t largestExperienceShare();

// The victim's log of hits: the attackers' view ids, 0 for an empty slot and kPaidSlot once that
// attacker has had its share.
inline constexpr std::size_t kHitLogSize = 120;
inline constexpr std::int32_t kPaidSlot = 999999;
using HitLog = std::vector<std::int32_t>;

HitLog emptyHitLog();
// Writes the view id into the first empty slot; false (nothing recorded) when the log is full.
bool recordHit(HitLog& log, std::int32_t attackerView);

struct ExperienceShare {
    std::int32_t view = 0;
    std::int32_t amount = 0;
};

// Pays every attacker on the log whose view still exists, in log order, marking its slots paid:
// trunc(hits x maxHealth / (120 - empty - paid)), counting the slots paid earlier in the same pass.
std::vector<ExperienceShare> shareExperience(HitLog& log, std::int32_t maxHealth,
                                             const std::function<bool(std::int32_t)>& viewExists);

// Health / maximum health (0 when there is no maximum yet).
float healthRatio(std::int32_t health, std::int32_t maxHealth);
// The name tag's colour at that ratio: green when healthy, through orange, to red (channels kept
// within 0..1, as health can fall below 0).
platform::Color healthColour(float ratio);

}  // namespace fw::game
