#pragma once
// Animation receivers: a signal plays a named clip on the object's animation, or plays a clip
// forwards and back (a gate that opens and closes), turning round wherever the clip has got to.

#include <string>

#include "platform/engine/component.h"

namespace fw::platform {
struct AnimationState;
}

namespace fw::game {

class PlayAnimation : public platform::Behaviour<PlayAnimation> {
public:
    FW_COMPONENT(PlayAnimation)
    static void describe(platform::Operations<PlayAnimation>& ops);

    std::string clip = "MyAnimation";

    void OnSignal();
};

class PlayAnimationAndBack : public platform::Behaviour<PlayAnimationAndBack> {
public:
    FW_COMPONENT(PlayAnimationAndBack)
    static void describe(platform::Operations<PlayAnimationAndBack>& ops);

    std::string clip = "MyAnimation";
    // The speed of the next play; its sign flips after each play, so signals alternate direction.
    float speed = 1;

    void OnSignal();
    void OnPlay();
    void OnPlayReverse();

private:
    platform::AnimationState* clipState() const;
    void FixTime();
    void PlayWithSpeed();
};

}  // namespace fw::game
