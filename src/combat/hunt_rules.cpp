/*
 * Holds the arithmetic of a hunt as free functions without state of their own: breed factors,
 * maximum health, damage, experience shares and health colours. Factors are found by name and feed
 * the health and damage formulas. The caller owns the hit log, which recordHit fills and
 * shareExperience marks as paid.
 */
#include "combat/hunt_rules.h"

#include <algorithm>
#include <optional>

#include "world/breeds.h"

namespace fw::game {

namespace {

// Tries the name as a chooser id, then as an object name. An unknown or undefined breed gives
// null, which the callers turn into a factor of 1.0.
const Breed* findFactors(std::string_view name) {
    if (name.empty()) return nullptr;
    std::optional<BreedId> id = breedOfChooserId(name);
    if (!id) id = breedOfObjectName(name);
    const Breed* breed = id ? findBreed(*id) : nullptr;
    return breed && breed->defined() ? breed : nullptr;
}

std::int32_t truncated(float v) { return static_cast<std::int32_t>(v); }

}  // namespace

float dinoAttackFactor(std::string_view name) {
    const Breed* f = findFactors(name);
    return f ? f->attackFactor : 1.0f;
}

float dinoHealthFactor(std::string_view name) {
    const Breed* f = findFactors(name);
    return f ? f->healthFactor : 1.0f;
}

std::int32_t maxHealthFor(std::int32_t level, std::string_view ownAvatarName) {
    // Level 5 with factor 1.5 gives 10 + 15 = 25.
    return truncated(2.0f * static_cast<float>(level) + 10.0f * dinoHealthFactor(ownAvatarName));
}

std::int32_t damageFor(std::int32_t level, std::string_view attackerAvatarName) {
    // The factor is cut to a whole number before doubling: 1.5 counts as 1.
    const float wholeFactor = static_cast<float>(truncated(dinoAttackFactor(attackerAvatarName)));
    // Level 5 with factor 1.5 gives 5 + 2 * 1 = 7.
    return truncated(static_cast<float>(level) + 2.0f * wholeFactor);
}

bool plausibleHuntLevel(std::int32_t level) { return level >= kLowestHuntLevel && level <= kHighestHuntLevel; }

std::int32_t largestExperienceShare() {
    float top = 0;
    for (const Breed& b : allBreeds())
        if (b.defined()) top = std::max(top, b.healthFactor);
    // Repeats the formula of maxHealthFor at its upper end; change both together, or AddXP would
    // refuse valid shares.
    return truncated(2.0f * static_cast<float>(kHighestHuntLevel) + 10.0f * top);
}

HitLog emptyHitLog() { return HitLog(kHitLogSize, 0); }

bool recordHit(HitLog& log, std::int32_t attackerView) {
    // Zero marks a free slot, so a view id of 0 would not count as a hit.
    auto slot = std::find(log.begin(), log.end(), 0);
    if (slot == log.end()) return false;
    *slot = attackerView;
    return true;
}

std::vector<ExperienceShare> shareExperience(HitLog& log, std::int32_t maxHealth,
                                             const std::function<bool(std::int32_t)>& viewExists) {
    std::vector<ExperienceShare> shares;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::int32_t v = log[i];
        if (v == 0 || v == kPaidSlot || !viewExists(v)) continue;
        // Counted before the slots are marked. With slots 7, 7, 9 and a maximum of 30, view 7 gets
        // 2 * 30 / 3 = 20.
        const auto hits = std::count(log.begin(), log.end(), v);
        const auto empty = std::count(log.begin(), log.end(), 0);
        const auto paid = std::count(log.begin(), log.end(), kPaidSlot);
        // Marks all of this view's slots, so later turns of the loop skip them.
        std::replace(log.begin(), log.end(), v, kPaidSlot);
        // The divisor is at least `hits`, as v's own slots are neither empty nor paid yet.
        const auto divisor = static_cast<std::int64_t>(kHitLogSize) - empty - paid;
        shares.push_back({v, static_cast<std::int32_t>(static_cast<std::int64_t>(hits) * maxHealth / divisor)});
    }
    return shares;
}

float healthRatio(std::int32_t health, std::int32_t maxHealth) {
    if (maxHealth <= 0) return 0;
    return static_cast<float>(health) / static_cast<float>(maxHealth);
}

platform::Color healthColour(float ratio) {
    // Red is full from half health down: ratio 0.75 gives red 0.5 and green 0.75, ratio 0.25 gives
    // red 1 and green 0.25.
    const float red = std::clamp(2.0f * (1.0f - ratio), 0.0f, 1.0f);
    const float green = std::clamp(ratio, 0.0f, 1.0f);
    return {red, green, 0.0f, 1.0f};
}

}  // namespace fw::game
