/*
 * Animates avatar models, with one component for the avatar this device controls and another for
 * the copies of other players. On the local avatar, update measures velocity from the change in
 * position and plays the clip of the current mode. From that velocity fixedUpdate sets the idle
 * weight and chooses a movement clip, and lateUpdate twists the bones using the clip weights. The
 * remote component measures nothing and goes by the mode and still flag in MovementModes. Both
 * apply the same local-avatar test with opposite results, so they do not animate the same copy at
 * once.
 */
#include "world/avatar_animation.h"

#include <cmath>

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "world/avatar_parts.h"
#include "world/game_controller.h"
#include "world/movement_modes.h"

namespace fw::game {

namespace {

using platform::Quat;
using platform::Vec3;

constexpr int kMoveLayer = 1;
// The idle clip is put on this layer too, which leaves it out of the syncing of the movement
// clips.
constexpr int kActionLayer = 2;
// The clip already playing wins unless another is clearly closer.
constexpr float kCurrentClipDiscount = 0.9f;
// The die clip hands over to the dead mode this long before it ends.
constexpr float kDieClipMargin = 0.05f;
// This rate, the idle rate and the twist rate are multiplied by the frame time to give the share
// of the remaining gap closed in one step: a rate of 10 over 0.02 seconds closes a fifth of it.
constexpr float kLiftRate = 3.0f;
constexpr float kIdleWeightRate = 10.0f;
constexpr float kTwistRate = 10.0f;
constexpr float kLegsReturnDegreesPerSecond = 520.0f;
constexpr float kMaxTwistDegrees = 80.0f;

constexpr std::int32_t mode(MoveMode m) { return modeNumber(m); }

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// Moves a flying model's local height towards h.
void liftModel(platform::Object& model, float height, float dt) {
    // The target's x and z are zero, so a model that sits off to the side is also drawn back to
    // its parent's vertical axis.
    model.setLocalPosition(platform::lerp(model.localPosition(), Vec3{0, height, 0}, dt * kLiftRate));
}

}  // namespace

// Has to run again after a change to velocity: the choice of clip reads the derived speed and
// angle, while the leg twist reads velocity itself.
void MoveAnimation::prepare() {
    Vec3 v = flat(velocity);
    speed = v.length();
    angle = platform::heading(v);
}

int chooseMoveAnimation(const std::vector<MoveAnimation>& clips, float moveAngle, float speed, int current) {
    int chosen = -1;
    float lowest = 0;
    for (int i = 0; i < static_cast<int>(clips.size()); ++i) {
        const MoveAnimation& m = clips[static_cast<std::size_t>(i)];
        // One degree of heading weighs as much as one unit of speed. At heading 0 and speed 5, a
        // clip with angle 0 and speed 2 costs 3, and one with angle 0 and speed 6 costs 1. If the
        // first is already playing its cost drops to 2.7, which still loses.
        float cost = std::fabs(platform::deltaAngle(moveAngle, m.angle)) + std::fabs(speed - m.speed);
        if (i == current) cost *= kCurrentClipDiscount;
        // The test for a negative index lets the first clip in at whatever cost, since lowest
        // holds no real cost until then.
        if (chosen < 0 || cost < lowest) {
            chosen = i;
            lowest = cost;
        }
    }
    return chosen;
}

// The match is exact and case-sensitive. Callers pass the name of the model object, so renaming
// that object takes away its lift.
bool isFlyingModel(std::string_view modelName) { return modelName == "Ptero" || modelName == "Dimo"; }

void setModelVisible(platform::Object& model, bool visible) {
    model.forEachInTree([visible](platform::Object& o) {
        for (auto* r : o.getAll<platform::Renderer>()) r->visible = visible;
    });
}

// --- AvatarAnimation -------------------------------------------------------------------------------

void AvatarAnimation::describe(platform::Operations<AvatarAnimation>& ops) {
    ops.field("idleClip", &AvatarAnimation::idleClip);
    ops.field("eatClip", &AvatarAnimation::eatClip);
    ops.field("kickClip", &AvatarAnimation::kickClip);
    ops.field("rearClip", &AvatarAnimation::rearClip);
    ops.field("dieClip", &AvatarAnimation::dieClip);
    ops.field("roarClip", &AvatarAnimation::roarClip);
    ops.field("landClip", &AvatarAnimation::landClip);
    ops.field("maxIdleSpeed", &AvatarAnimation::maxIdleSpeed);
    ops.field("minWalkSpeed", &AvatarAnimation::minWalkSpeed);
    ops.field("idleWeight", &AvatarAnimation::idleWeight);
    ops.field("localVelocity", &AvatarAnimation::localVelocity);
    ops.field("speed", &AvatarAnimation::speed);
    ops.field("moveAngle", &AvatarAnimation::moveAngle);
    ops.field("best", &AvatarAnimation::best);
    ops.field("lowerBodyDelta", &AvatarAnimation::lowerBodyDelta);
    ops.field("lowerBodyForward", &AvatarAnimation::lowerBodyForward);
    ops.field("lowerBodyTarget", &AvatarAnimation::lowerBodyTarget);
    ops.field("rootBone", &AvatarAnimation::rootBone);
    ops.field("upperBodyBone", &AvatarAnimation::upperBodyBone);
    ops.field("worldScreen", &AvatarAnimation::worldScreen);
    ops.field("movement", &AvatarAnimation::movement);
    ops.field("remoteAnimation", &AvatarAnimation::remoteAnimation);
    // The name must stay the same as the string that update passes to isInvoking and invoke,
    // because the delayed call finds the method by it.
    ops.bind("ChangeMoveMode", &AvatarAnimation::ChangeMoveMode);
}

platform::Animation* AvatarAnimation::animation() const { return object().get<platform::Animation>(); }

// A model without a parent stands in for its own avatar, so the result is not null.
platform::Object* AvatarAnimation::avatar() const { return object().parent() ? object().parent() : &object(); }

bool AvatarAnimation::controlsThisCopy() const { return isLocalAvatar(*avatar()); }

void AvatarAnimation::start() {
    platform::Object* body = avatar();
    worldScreen = platform::findTagged(object(), kWorldScreenTag);
    movement = body->get<MovementModes>();
    remoteAnimation = object().get<RemoteAnimation>();
    // Without this the first update would measure a jump from the zero position and report a huge
    // speed.
    lastPosition_ = body->position();
    lowerBodyTarget = body->forward();
    lowerBodyForward = lowerBodyTarget;
    for (auto& m : moveAnimations) m.prepare();
    if (controlsThisCopy()) setUpClips();
}

void AvatarAnimation::setUpClips() {
    platform::Animation* anim = animation();
    if (!anim) return;
    for (const auto& m : moveAnimations)
        if (auto* s = anim->state(m.clip)) {
            s->layer = kMoveLayer;
            s->enabled = true;
        }
    // Comes after the loop, once the movement clips are on the layer to be synced.
    anim->syncLayer(kMoveLayer);
    const bool flying = isFlyingModel(object().name());
    for (const std::string* clip : {&idleClip, &eatClip, &kickClip, &rearClip, &dieClip, &roarClip})
        if (auto* s = anim->state(*clip)) s->layer = kActionLayer;
    if (flying)
        if (auto* s = anim->state(landClip)) s->layer = kActionLayer;
    // The die and roar clips are left out here; update starts them with play when their mode
    // arrives.
    for (const std::string* clip : {&idleClip, &eatClip, &kickClip, &rearClip})
        if (auto* s = anim->state(*clip)) s->enabled = true;
    if (flying)
        if (auto* s = anim->state(landClip)) s->enabled = true;
}

void AvatarAnimation::update() {
    if (!controlsThisCopy() || !movement) return;
    platform::Object* body = avatar();
    const float dt = device().deltaTime();
    // A frame of zero length would divide by zero. Skipping it also keeps the old position, so any
    // movement is counted in the next frame that has a length.
    if (dt > 0) {
        Vec3 position = body->position();
        worldVelocity_ = (position - lastPosition_) / dt;
        // The inverse rotation turns world velocity into the avatar's own frame, so travel in the
        // direction it faces has heading 0 whichever way that is. Flattening drops climbing and
        // falling from the speed.
        localVelocity = flat(body->rotation().inverse() * worldVelocity_);
        speed = localVelocity.length();
        moveAngle = platform::heading(localVelocity);
        lastPosition_ = position;
    }

    const std::int32_t m = movement->mode;
    // Standing still or leaving the fast mode sends the model back down to 0. Rising from the
    // ground with a 0.02 second frame, the first step is 0.24 of the 4 units.
    if (isFlyingModel(object().name()))
        liftModel(object(), m == mode(MoveMode::Fast) && !movement->isStill ? kLocalFlightHeight : 0.0f, dt);

    platform::Animation* anim = animation();
    if (!anim) return;
    // This branch runs on each frame spent dying, so it checks for a pending call before
    // scheduling one. A 2 second clip hands over after 1.95 seconds.
    if (m == mode(MoveMode::Dying)) {
        if (auto* die = anim->state(dieClip)) die->wrap = platform::WrapMode::Once;
        anim->play(dieClip);
        // The die clip runs once; so does its hand-over to the dead mode.
        if (!isInvoking("ChangeMoveMode")) invoke("ChangeMoveMode", clipLength(dieClip) - kDieClipMargin);
    } else if (m == mode(MoveMode::Eating)) {
        anim->play(eatClip);
    } else if (m == mode(MoveMode::Kicking)) {
        anim->crossFade(kickClip);
    } else if (m == mode(MoveMode::Rearing)) {
        anim->crossFade(rearClip);
    } else if (m == mode(MoveMode::Landing)) {
        anim->play(landClip);
    } else if (m == mode(MoveMode::Dead)) {
        // No branch here shows the model again, so leaving the dead mode is not enough to make it
        // visible.
        setModelVisible(object(), false);
    } else if (m == mode(MoveMode::Roaring)) {
        anim->play(roarClip);
    } else if ((m == mode(MoveMode::Slow) || m == mode(MoveMode::Fast)) && movement->isStill) {
        // While the avatar moves in these modes nothing is played here, as fixedUpdate picks the
        // movement clip.
        anim->crossFade(idleClip);
    }
}

void AvatarAnimation::fixedUpdate() {
    if (!controlsThisCopy() || !movement) return;
    const std::int32_t m = movement->mode;
    // In these three modes update plays an action clip; returning early keeps a movement clip from
    // being faded in against it and leaves the idle weight as it was.
    if (m == mode(MoveMode::Eating) || m == mode(MoveMode::Kicking) || m == mode(MoveMode::Rearing)) return;
    platform::Animation* anim = animation();
    const float dt = device().deltaTime();

    // With the default limits of 0.5 and 2, a speed of 0.5 gives a target of 1, 1.25 gives 0.5,
    // and 2 gives 0.
    float idleTarget = 1.0f - platform::inverseLerp(maxIdleSpeed, minWalkSpeed, speed);
    idleWeight = platform::lerp(idleWeight, idleTarget, dt * kIdleWeightRate);
    if (anim)
        if (auto* idle = anim->state(idleClip)) idle->weight = idleWeight;

    if (speed > 0) {
        best = chooseMoveAnimation(moveAnimations, moveAngle, speed, best);
        if (anim && best >= 0) {
            const std::string& clip = moveAnimations[static_cast<std::size_t>(best)].clip;
            // A jump switches to the clip at once instead of blending into it.
            if (m == mode(MoveMode::Jump)) anim->play(clip);
            else anim->crossFade(clip);
        }
    } else {
        // Forgetting the clip means none is favoured when the avatar next sets off.
        best = -1;
    }
}

void AvatarAnimation::lateUpdate() {
    if (!controlsThisCopy()) return;
    platform::Object* body = avatar();
    const float dt = device().deltaTime();
    const Vec3 forward = body->forward();
    platform::Animation* anim = animation();

    if (speed > maxIdleSpeed) {
        Vec3 blended;
        for (const auto& m : moveAnimations) {
            const platform::AnimationState* s = anim ? anim->state(m.clip) : nullptr;
            const float weight = s ? s->weight : 0.0f;
            // Only clips moving within 90 degrees of the real travel count. One still fading out
            // in the opposite direction would otherwise cancel part of the blend and spoil its
            // heading.
            if (weight != 0 && platform::dot(m.velocity, localVelocity) > 0) blended += m.velocity * weight;
        }
        const Vec3 worldBlend = body->rotation() * blended;
        // The twist makes up the difference between where the blended clips head and where the
        // avatar really goes. If the clips head to 0 and the travel to 30, 30 degrees are wanted,
        // and a 0.02 second frame takes the twist from 0 to 6.
        const float wanted = platform::deltaAngle(platform::heading(worldBlend), platform::heading(worldVelocity_));
        lowerBodyDelta = platform::lerpAngle(lowerBodyDelta, wanted, dt * kTwistRate);
        lowerBodyTarget = forward;
        lowerBodyForward = Quat::angleAxis(lowerBodyDelta, Vec3::up()) * lowerBodyTarget;
    } else {
        // At idle speed the legs keep their own world direction and turn towards the target at a
        // fixed rate, at most 10.4 degrees in 0.02 seconds.
        const float toward = platform::moveTowardsAngle(platform::heading(lowerBodyForward), platform::heading(lowerBodyTarget),
                                                        kLegsReturnDegreesPerSecond * dt);
        lowerBodyForward = Quat::euler(0, toward, 0) * Vec3::forward();
        // Measured against the body's present facing, so an avatar turning on the spot twists away
        // from its planted legs.
        lowerBodyDelta = platform::deltaAngle(platform::heading(forward), platform::heading(lowerBodyForward));
        // Up to 80 degrees the legs stay planted. Beyond that the present facing becomes their
        // target, and they catch up over the next frames.
        if (std::fabs(lowerBodyDelta) > kMaxTwistDegrees) lowerBodyTarget = forward;
    }
    // The legs follow the way of travel while the upper body keeps facing forward.
    if (rootBone) rootBone->setLocalRotation(Quat::angleAxis(lowerBodyDelta, Vec3::up()));
    // The opposite angle cancels the root's twist, which relies on this bone lying below the root
    // bone.
    if (upperBodyBone) upperBodyBone->setLocalRotation(Quat::angleAxis(-lowerBodyDelta, Vec3::up()));
}

// Setting the mode is enough, as update hides the model when it next sees it.
void AvatarAnimation::ChangeMoveMode() {
    if (movement) movement->mode = mode(MoveMode::Dead);
}

// Clips are addressed by position, so the order of moveAnimations matters. A call before start
// also holds, because start derives speed and angle from the velocity set here.
void AvatarAnimation::setReferenceSpeeds(float trotSpeed, float walkSpeed) {
    if (!moveAnimations.empty()) {
        moveAnimations[0].velocity = {0, 0, trotSpeed};
        moveAnimations[0].prepare();
    }
    if (moveAnimations.size() > 1) {
        moveAnimations[1].velocity = {0, 0, walkSpeed};
        moveAnimations[1].prepare();
    }
}

float AvatarAnimation::clipLength(std::string_view clip) const {
    const platform::Animation* anim = animation();
    const platform::AnimationState* s = anim ? anim->state(clip) : nullptr;
    return s ? s->length : 0.0f;
}

// --- RemoteAnimation --------------------------------------------------------------------------------

void RemoteAnimation::describe(platform::Operations<RemoteAnimation>& ops) {
    ops.field("idleClip", &RemoteAnimation::idleClip);
    ops.field("walkClip", &RemoteAnimation::walkClip);
    ops.field("runClip", &RemoteAnimation::runClip);
    ops.field("eatClip", &RemoteAnimation::eatClip);
    ops.field("kickClip", &RemoteAnimation::kickClip);
    ops.field("rearClip", &RemoteAnimation::rearClip);
    ops.field("dieClip", &RemoteAnimation::dieClip);
    ops.field("roarClip", &RemoteAnimation::roarClip);
    ops.field("landClip", &RemoteAnimation::landClip);
    ops.field("movement", &RemoteAnimation::movement);
}

platform::Animation* RemoteAnimation::animation() const { return object().get<platform::Animation>(); }

void RemoteAnimation::start() {
    platform::Object* body = object().parent() ? object().parent() : &object();
    movement = body->get<MovementModes>();
}

void RemoteAnimation::fixedUpdate() {
    if (!movement) return;
    platform::Object* body = object().parent() ? object().parent() : &object();
    if (isLocalAvatar(*body)) return;
    platform::Animation* anim = animation();
    if (!anim) return;
    const float dt = device().deltaTime();
    const bool flying = isFlyingModel(object().name());
    const std::int32_t m = movement->mode;
    // Compared before lastMode_ is overwritten, so it is true only on the first step that sees a
    // new mode.
    const bool modeChanged = m != lastMode_;
    lastMode_ = m;

    if (!movement->isStill) {
        if (m == mode(MoveMode::Kicking)) {
            anim->play(kickClip);
        } else if (m == mode(MoveMode::Rearing)) {
            anim->play(rearClip);
        } else if (m == mode(MoveMode::Slow)) {
            anim->crossFade(walkClip);
        } else if (m == mode(MoveMode::Fast)) {
            anim->crossFade(runClip);
            if (flying) liftModel(object(), kRemoteFlightHeight, dt);
        }
        // Dying, eating and the other still modes are handled below, so a copy flagged as moving
        // does not reach them.
        return;
    }

    // Idle is asked for first, and the branch for the mode then asks for its own clip.
    anim->crossFade(idleClip);
    if (flying) liftModel(object(), 0.0f, dt);
    if (m == mode(MoveMode::Dying)) {
        // Once: the copy starts the clip when the mode arrives and lets it run out.
        if (auto* die = anim->state(dieClip)) die->wrap = platform::WrapMode::Once;
        // Once the clip has run out and the mode is unchanged, both tests fail; calling play
        // regardless would start the death over.
        if (modeChanged || anim->isPlaying(dieClip)) anim->play(dieClip);
    } else if (m == mode(MoveMode::Eating)) {
        anim->play(eatClip);
    } else if (m == mode(MoveMode::Kicking)) {
        anim->play(kickClip);
    } else if (m == mode(MoveMode::Rearing)) {
        anim->play(rearClip);
    } else if (m == mode(MoveMode::Dead)) {
        setModelVisible(object(), false);
    } else if (m == mode(MoveMode::Roaring)) {
        anim->play(roarClip);
    } else if (m == mode(MoveMode::Landing) && flying) {
        anim->play(landClip);
    }
}

}  // namespace fw::game
