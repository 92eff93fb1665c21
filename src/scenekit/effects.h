#pragma once
// Small effect components: receivers that start particles or scroll a texture, and helpers that
// move an effect along, keep an object at a fixed offset from another, or remove a spent effect.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace fw::game {

// Starts the object's particle emitter on a signal.
class EmitParticles : public platform::Behaviour<EmitParticles> {
public:
    FW_COMPONENT(EmitParticles)
    static void describe(platform::Operations<EmitParticles>& ops);

    void OnSignal();
};

// Scrolls the object's main texture by `offsetVector` on each signal.
class ShiftUV : public platform::Behaviour<ShiftUV> {
public:
    FW_COMPONENT(ShiftUV)
    static void describe(platform::Operations<ShiftUV>& ops);

    platform::Vec2 offsetVector;

    void OnSignal();
};

// Keeps the object at the offset from `target` it had when created; its rotation is its own.
class StaticFollower : public platform::Behaviour<StaticFollower> {
public:
    FW_COMPONENT(StaticFollower)
    static void describe(platform::Operations<StaticFollower>& ops);

    void awake() override;
    void lateUpdate() override;

    platform::Ref<platform::Object> target;
    platform::Vec3 relativePos;
};

// Moves the object backwards (along its local -z) by `speed` units every frame.
class ParticleMove : public platform::Behaviour<ParticleMove> {
public:
    FW_COMPONENT(ParticleMove)
    static void describe(platform::Operations<ParticleMove>& ops);

    void update() override;

    float speed = 0.1f;
};

// Removes a spent effect: the object is destroyed once it has been running for more than 4 s.
class DestroyEffect : public platform::Behaviour<DestroyEffect> {
public:
    FW_COMPONENT(DestroyEffect)
    static void describe(platform::Operations<DestroyEffect>& ops);

    void start() override;
    void update() override;

    float startTime = 0;
};

}  // namespace fw::game
