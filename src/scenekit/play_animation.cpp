/*
 * Plays a named clip on the object's animation when signalled. PlayAnimation simply starts it;
 * PlayAnimationAndBack drives the clip's state directly, first putting its time in range with
 * FixTime and then applying the signed speed in PlayWithSpeed.
 */
#include "scenekit/play_animation.h"

#include <cmath>

#include "platform/engine/media.h"
#include "platform/engine/object.h"

namespace fw::game {

using platform::Animation;
using platform::AnimationState;
using platform::Operations;

// --- PlayAnimation -----------------------------------------------------------------------------------

void PlayAnimation::describe(Operations<PlayAnimation>& ops) {
    ops.bind("OnSignal", &PlayAnimation::OnSignal);
    ops.field("clip", &PlayAnimation::clip);
}

void PlayAnimation::OnSignal() {
    if (auto* animation = object().get<Animation>()) animation->play(clip);
}

// --- PlayAnimationAndBack ----------------------------------------------------------------------------

void PlayAnimationAndBack::describe(Operations<PlayAnimationAndBack>& ops) {
    ops.bind("OnSignal", &PlayAnimationAndBack::OnSignal);
    ops.bind("OnPlay", &PlayAnimationAndBack::OnPlay);
    ops.bind("OnPlayReverse", &PlayAnimationAndBack::OnPlayReverse);
    ops.field("clip", &PlayAnimationAndBack::clip);
    ops.field("speed", &PlayAnimationAndBack::speed);
}

void PlayAnimationAndBack::OnSignal() {
    FixTime();
    PlayWithSpeed();
}

void PlayAnimationAndBack::OnPlay() {
    FixTime();
    // Forces the direction whatever the earlier flips left, keeping the rate: 2 or -2 becomes 2.
    // PlayWithSpeed then leaves -2, so a following OnSignal plays backwards.
    speed = std::fabs(speed);
    PlayWithSpeed();
}

void PlayAnimationAndBack::OnPlayReverse() {
    FixTime();
    speed = -std::fabs(speed);
    PlayWithSpeed();
}

// Null when the object has no animation; both callers also check for a missing state.
AnimationState* PlayAnimationAndBack::clipState() const {
    auto* animation = object().get<Animation>();
    return animation ? animation->state(clip) : nullptr;
}

// A time inside the clip is kept, so a clip at 0.4 turns round there, while an overshoot such as
// 1.3 is pulled back to 1.
void PlayAnimationAndBack::FixTime() {
    AnimationState* state = clipState();
    if (!state) return;
    // A clip that finished rests at time 0; played backwards it has to start from its end.
    if (speed < 0 && state->time == 0) state->setNormalizedTime(1);
    else state->setNormalizedTime(platform::clamp01(state->normalizedTime()));
}

void PlayAnimationAndBack::PlayWithSpeed() {
    if (AnimationState* state = clipState()) {
        state->speed = speed;
        state->weight = 1;
        state->enabled = true;
    }
    // The sign flips even when no state was found, so the direction still alternates with the
    // signals.
    speed = -speed;
}

}  // namespace fw::game
