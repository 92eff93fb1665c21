#pragma once
// The avatar's health in a hunt, on every copy of every avatar: the owner's copy takes the hits,
// dies at zero, shares its experience out among its hunters and respawns; every copy colours its
// name tag by health; the attacker's copy receives its share and shows a level-up.

#include <cstdint>
#include <map>
#include <string>

#include "combat/dino_power.h"
#include "combat/hunt_rules.h"
#include "platform/engine/component.h"
#include "platform/engine/network_view.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"
#include "platform/engine/ui.h"
#include "progression/xp_and_level_bank.h"
#include "world/avatar_combat.h"
#include "world/movement_modes.h"

namespace fw::game {

inline constexpr float kFirstHealthShowSeconds = 0.5f;
inline constexpr float kHitHealthShowSeconds = 0.25f;
inline constexpr float kDelayedHealthShowSeconds = 0.5f;
inline constexpr float kRespawnSeconds = 1.5f;
inline constexpr float kExperienceShownSeconds = 1.5f;
// A share of experience is taken only from a player this avatar hit within this many seconds, and
// only once for each of that player's deaths: no one else can raise this player's experience.
inline constexpr float kExperienceWindowSeconds = 30.0f;

class Fight2 : public platform::Behaviour<Fight2>, public AvatarHealth {
public:
    FW_COMPONENT(Fight2)
    static void describe(platform::Operations<Fight2>& ops);

    // State (on other players' copies, health and maximum arrive through the state stream).
    std::int32_t health = 0;
    std::int32_t maxHealth = 0;
    bool alive = true;
    HitLog hitLog = emptyHitLog();

    // References found when the copy starts.
    platform::Ref<platform::Label> nameTag;
    platform::Ref<platform::NetworkView> view;
    platform::Ref<MovementModes> movement;
    platform::Ref<platform::Object> chat;
    platform::Ref<platform::Object> worldScreen;
    platform::Ref<DinoPower> dinoPower;
    platform::Ref<XPandLevelBank> xpBank;
    // The owner's copy only.
    platform::Ref<platform::Object> healthSlider;
    platform::Ref<platform::Object> xpSlider;
    platform::Ref<platform::Object> playerLevel;
    platform::Ref<platform::Object> attackLabel;

    void start() override;

    // What the avatar's movement and state stream see of it.
    std::int32_t currentHealth() const override { return health; }
    std::int32_t maximumHealth() const override { return maxHealth; }
    void setHealth(std::int32_t current, std::int32_t maximum) override {
        health = current;
        maxHealth = maximum;
    }
    void showHealth() override { ShowHealth(); }
    void showHealthSoon() override { UpdateHealthDisplayDelay(); }

    std::int32_t CalculateMaxHealth(std::int32_t level);
    std::int32_t CalculateDamage(const std::string& attackerAvatarName, std::int32_t level) const;
    void ShowHealth();
    void UpdateHealthDisplay() { ShowHealth(); }
    void UpdateXPandLevelandAttack();
    void HandOutXP();
    void Respawn();

    // Messages from other players.
    void TakeDamageRPC(std::string victimName, std::string attackerName, std::string attackerAvatarName,
                       std::int32_t attackerView, std::int32_t level);
    void HuntingWarning();
    void UpdateHealthDisplayDelay();
    void DisplayHuntedMsg(std::string victimName);
    void AddXP(std::int32_t amount);

    // The attacker's side of a hunt: a hit on another player's avatar was sent, and whether that
    // player's share of experience, just arrived, is one this avatar has earned (it then has it).
    void noteHitOn(platform::ActorNumber victim);
    bool acceptExperienceFrom(platform::ActorNumber sender);

    // The hunt level of the breed being played on this device.
    std::int32_t currentLevel();
    bool isOwnersCopy() const;
    bool hunting() const;

private:
    // Players hit, with the device time of the last hit on each.
    std::map<platform::ActorNumber, float> recentVictims_;

    platform::Sequence ShowExperience(std::int32_t amount, std::int32_t levelBefore);
    void findReferences();
    void findWidgets();
    void publishLevel(std::int32_t level);
    void setHealthLabel();
    bool online() const;
};

}  // namespace fw::game
