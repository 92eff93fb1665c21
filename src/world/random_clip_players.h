#pragma once
// Animals that idle by themselves: the island's non-player animals and caged animals play their
// clips in a random order (RandomIdleScript), and the animals shown in the menus do the same with a
// normal and an attack list, blending from clip to clip (MenuAnimalScript).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/media.h"
#include "platform/engine/ref.h"

namespace fw::game {

// A clip the player adds to its model's animation.
struct IdleClip {
    std::string name;
    float length = 1.0f;
};

class RandomIdleScript : public platform::Behaviour<RandomIdleScript> {
public:
    FW_COMPONENT(RandomIdleScript)
    static void describe(platform::Operations<RandomIdleScript>& ops);

    // The model's animation (its own object's, or the first below it, when not set).
    platform::Ref<platform::Animation> animation;
    std::vector<IdleClip> clips;
    IdleClip eatClip;
    std::int32_t index = 0;

    void start() override;
    void update() override;

    void PlaySequence();
    void StopSequence();
    void Eat();

private:
    void playCurrent();
    bool waiting_ = false;
};

class MenuAnimalScript : public platform::Behaviour<MenuAnimalScript> {
public:
    FW_COMPONENT(MenuAnimalScript)
    static void describe(platform::Operations<MenuAnimalScript>& ops);

    platform::Ref<platform::Animation> animation;
    std::vector<IdleClip> normalClips;
    std::vector<IdleClip> attackClips;
    std::int32_t index = 0;
    bool attacking = false;

    void start() override;
    void update() override;

    void PlaySequence();
    void PlayAttack();

private:
    const std::vector<IdleClip>& current() const { return attacking ? attackClips : normalClips; }
    void playCurrent();
    bool waiting_ = false;
};

}  // namespace fw::game
