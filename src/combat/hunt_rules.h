#pragma once
// The rules of a hunt that do not depend on any scene: each breed's attack and health factors,
// maximum health and damage from the hunt level, the log of hits a victim keeps and how its
// experience is shared out among the hunters at its death.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/ui.h"

namespace fw::game {

struct DinoFactors {
    std::string_view menuKey;     // the main menu's model key ("Breed2Select")
    std::string_view avatarName;  // the spawned avatar's object name ("RaptorPrefab(Clone)")
    float attack;
    float health;
};

// One row per defined breed, in breed order. Peers compute each other's damage from this table: every
// value matters.
inline constexpr std::array<DinoFactors, 25> kDinoFactors{{
    {"Breed1Select", "DiloPrefab(Clone)", 1.0f, 1.0f},
    {"Breed2Select", "RaptorPrefab(Clone)", 1.5f, 1.2f},
    {"Breed3Select", "AnkyPrefab(Clone)", 2.0f, 1.25f},
    {"Breed4Select", "StegosaurusPrefab(Clone)", 2.0f, 2.9f},
    {"Breed5Select", "StegosaurusPrefab2(Clone)", 2.0f, 2.0f},
    {"Breed6Select", "IguaPrefab(Clone)", 1.4f, 1.7f},
    {"Breed7Select", "IguaPrefab2(Clone)", 1.4f, 1.7f},
    {"Breed8Select", "ParasaurPrefab(Clone)", 1.05f, 1.5f},
    {"Breed9Select", "SaberPrefab(Clone)", 2.0f, 1.5f},
    {"Breed10Select", "AllosaurusPrefab(Clone)", 2.0f, 1.45f},
    {"Breed11Select", "AllosaurusPrefab2(Clone)", 2.0f, 1.45f},
    {"Breed12Select", "TricerPrefab(Clone)", 1.3f, 2.0f},
    {"Breed13Select", "TricerPrefab2(Clone)", 1.3f, 2.0f},
    {"Breed14Select", "TrexPrefab(Clone)", 2.0f, 1.8f},
    {"Breed15Select", "TrexPrefab2(Clone)", 2.0f, 1.8f},
    {"Breed16Select", "SpinoPrefab(Clone)", 3.0f, 2.2f},
    {"Breed17Select", "SpinoPrefab2(Clone)", 3.0f, 2.5f},
    {"Breed18Select", "PteroPrefab(Clone)", 1.3f, 1.3f},
    {"Breed19Select", "PteroPrefab2(Clone)", 1.3f, 1.3f},
    {"Breed20Select", "DiplodocusPrefab(Clone)", 2.0f, 3.0f},
    {"Breed21Select", "AlloBigPrefab(Clone)", 2.0f, 2.0f},
    {"Breed22Select", "AlloBigPrefab2(Clone)", 2.0f, 1.0f},
    {"Breed23Select", "MammothPrefab(Clone)", 2.0f, 1.6f},
    {"Breed24Select", "DiloPrefab2(Clone)", 1.0f, 1.0f},
    {"Breed25Select", "DimoPrefab(Clone)", 1.5f, 1.5f},
}};

// Looked up by menu key or avatar object name; any other name gives 1.0.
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
