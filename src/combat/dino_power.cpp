/*
 * Forwards both lookups to the free functions in hunt_rules, so the component stores no factors.
 */
#include "combat/dino_power.h"

#include "combat/hunt_rules.h"

namespace fw::game {

float DinoPower::DinoAttackPower(const std::string& name) const { return dinoAttackFactor(name); }
float DinoPower::DinoHealthPower(const std::string& name) const { return dinoHealthFactor(name); }

}  // namespace fw::game
