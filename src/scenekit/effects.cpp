/*
 * Small per-object behaviours that need little from one another: two act when a signal calls
 * OnSignal, the others work from the frame callbacks. The signal receivers look up their emitter
 * or renderer at the time of the signal and do nothing if the object has none.
 */
#include "scenekit/effects.h"

#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/object.h"

namespace fw::game {

using platform::Operations;
using platform::Vec3;

namespace {
// How long an effect lives, in seconds.
constexpr float kEffectLifetime = 4.0f;
}  // namespace

void EmitParticles::describe(Operations<EmitParticles>& ops) { ops.bind("OnSignal", &EmitParticles::OnSignal); }

void EmitParticles::OnSignal() {
    if (auto* emitter = object().get<platform::ParticleEmitter>()) emitter->play();
}

void ShiftUV::describe(Operations<ShiftUV>& ops) { ops.bind("OnSignal", &ShiftUV::OnSignal); }

void ShiftUV::OnSignal() {
    if (auto* renderer = object().get<platform::Renderer>()) renderer->textureOffset += offsetVector;
}

void StaticFollower::describe(Operations<StaticFollower>& ops) {
    ops.field("target", &StaticFollower::target);
    ops.field("relativePos", &StaticFollower::relativePos);
}

void StaticFollower::awake() {
    // Own position minus the target's: an object at x = 5 with its target at x = 2 stores 3, which
    // lateUpdate adds back. Without a target the field keeps its value.
    if (target) relativePos = object().position() - target->position();
}

void StaticFollower::lateUpdate() {
    if (target) object().setPosition(target->position() + relativePos);
}

void ParticleMove::describe(Operations<ParticleMove>& ops) { ops.field("speed", &ParticleMove::speed); }

void ParticleMove::update() {
    platform::Object& self = object();
    // The step is per frame and not scaled by elapsed time: 0.1 at 60 frames a second is 6 units a
    // second.
    self.translate(self.rotation() * Vec3{0, 0, -speed});
}

void DestroyEffect::describe(Operations<DestroyEffect>& ops) { ops.field("startTime", &DestroyEffect::startTime); }

// Overwrites a value set through the field, so the lifetime counts from start.
void DestroyEffect::start() { startTime = device().time(); }

void DestroyEffect::update() {
    if (device().time() > startTime + kEffectLifetime) destroyObject();
}

}  // namespace fw::game
