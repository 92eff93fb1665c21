#pragma once
// Each breed's attack and health factors, on the world screen's controller (where hunting reads
// them) and on the main menu's controller (which shows them as bars).

#include <string>

#include "platform/engine/component.h"

namespace fw::game {

class DinoPower : public platform::Behaviour<DinoPower> {
public:
    FW_COMPONENT(DinoPower)

    // By menu key ("Breed2Select") or avatar object name ("RaptorPrefab(Clone)"); 1.0 for any other.
    float DinoAttackPower(const std::string& name) const;
    float DinoHealthPower(const std::string& name) const;
};

}  // namespace fw::game
