#pragma once
// What the avatar's own components need of its fight: its health, kept by combat on every copy of
// every avatar, and its attack, made by the fight trigger (child 10). Combat lives above the world,
// so the world declares what it needs here and combat's components implement it.

#include <cstdint>

namespace fw::game {

class AvatarHealth {
public:
    virtual ~AvatarHealth() = default;
    virtual std::int32_t currentHealth() const = 0;
    virtual std::int32_t maximumHealth() const = 0;
    // Sets health and maximum as they are, without showing them (the state stream from the owner).
    virtual void setHealth(std::int32_t health, std::int32_t maximum) = 0;
    // Shows the health on the name tag and the bars now, or a moment later.
    virtual void showHealth() = 0;
    virtual void showHealthSoon() = 0;

protected:
    AvatarHealth() = default;
    AvatarHealth(const AvatarHealth&) = default;
    AvatarHealth& operator=(const AvatarHealth&) = default;
};

class AvatarAttack {
public:
    virtual ~AvatarAttack() = default;
    // A kick or a rear: hurts the animal in reach, if any.
    virtual void attack() = 0;

protected:
    AvatarAttack() = default;
    AvatarAttack(const AvatarAttack&) = default;
    AvatarAttack& operator=(const AvatarAttack&) = default;
};

}  // namespace fw::game
