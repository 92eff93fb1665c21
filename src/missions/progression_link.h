#pragma once
// What the missions ask of the progression, which sits above them: the wallet pays and shows coins,
// the unlocks are checked after a mission and show the coins it won, and a cage mission's cage is
// checked, opened and asked for its animal. The wallet, the level controller and the cages implement
// these; the mission controller finds them on the objects it holds and calls them typed.

#include <cstdint>

#include "platform/engine/object.h"

namespace fw::game {

class MissionWallet {
public:
    virtual ~MissionWallet() = default;
    // Adds coins and shows the new balance.
    virtual void payCoins(std::int32_t amount) = 0;
    // Shows the balance again after the profile's coins changed.
    virtual void refreshCoins() = 0;

protected:
    MissionWallet() = default;
    MissionWallet(const MissionWallet&) = default;
    MissionWallet& operator=(const MissionWallet&) = default;
};

class MissionUnlocks {
public:
    virtual ~MissionUnlocks() = default;
    // Opens what the story's progress has reached; `afterMission` after a completed story mission.
    virtual void unlockIfNeeded(bool afterMission) = 0;
    // The small pop-up with the coins a mission won.
    virtual void showCoinsWon(std::int32_t amount) = 0;

protected:
    MissionUnlocks() = default;
    MissionUnlocks(const MissionUnlocks&) = default;
    MissionUnlocks& operator=(const MissionUnlocks&) = default;
};

class MissionCages {
public:
    virtual ~MissionCages() = default;
    // Rebuilds the cages for the story's stage and selects cage `cage` (0: none).
    virtual void checkLevel(std::int32_t cage) = 0;
    // Keeps the rescue of cage `cage` and opens it.
    virtual void setRescued(std::int32_t cage) = 0;
    // The animal in the selected cage, or null.
    virtual platform::Object* cagedAnimal() const = 0;

protected:
    MissionCages() = default;
    MissionCages(const MissionCages&) = default;
    MissionCages& operator=(const MissionCages&) = default;
};

}  // namespace fw::game
