#pragma once
// The avatar's fight trigger (its child "FightObject"): knows which other avatar it touches, lands the
// local avatar's kicks and rears on it, and keeps the opponent's health bar over the last opponent
// hit while that one hunts.

#include <cstdint>
#include <string>

#include "combat/fight2.h"
#include "platform/engine/component.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/ref.h"
#include "world/avatar_combat.h"
#include "world/movement_modes.h"

namespace fw::game {

inline constexpr std::string_view kFightObjectName = "FightObject";
inline constexpr std::string_view kOpponentBarTag = "OtherPlayerHealth";

class Fight : public platform::Behaviour<Fight>, public AvatarAttack {
public:
    FW_COMPONENT(Fight)
    static void describe(platform::Operations<Fight>& ops);

    std::string targetName;
    platform::Ref<platform::Object> targetAvatar;
    platform::Ref<platform::Object> trackedOpponent;
    std::int32_t trackedViewId = 0;
    platform::Ref<platform::Object> opponentBar;  // a bar whose child 0 is its slider

    platform::Ref<Fight2> health;
    platform::Ref<MovementModes> movement;
    platform::Ref<platform::Object> worldScreen;

    void start() override;
    void fixedUpdate() override;
    void onTriggerStay(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

    void InflictDamage();
    void attack() override { InflictDamage(); }

private:
    // The avatar whose fight trigger this is, when it counts as an opponent.
    platform::Object* opponentOf(platform::Collider& other) const;
    void releaseBar();
};

}  // namespace fw::game
