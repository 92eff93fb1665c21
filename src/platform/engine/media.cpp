/*
 * Advances animation and sound state by the device's frame time. Animation keeps its clips in
 * states_ and the weight changes under way in fades_, keyed by clip name. play(), crossFade() and
 * stop() edit both; update() then moves clip times, applies the fades and lines up synced layers,
 * in that order. AudioSource follows the same pattern, with flags set by its calls and time moved
 * in update().
 */
#include "platform/engine/media.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/device.h"
#include "platform/engine/scene.h"

namespace fw::platform {

void Animation::describe(Operations<Animation>& ops) {
    ops.field("playAutomatically", &Animation::playAutomatically);
    ops.field("defaultClip", &Animation::defaultClip);
}

void Animation::start() {
    // A clip that something else started before start() ran is left alone rather than replaced by
    // the default.
    if (playAutomatically && !defaultClip.empty() && !isPlaying()) play(defaultClip);
}

// Adding a known name changes its length, wrap and layer in place and leaves time, weight, speed
// and enabled as they were. A new name grows the vector, which can move the states, so don't keep
// a reference or a state() pointer across a later addClip().
AnimationState& Animation::addClip(std::string name, float length, WrapMode wrap, int layer) {
    if (auto* s = state(name)) {
        s->length = length;
        s->wrap = wrap;
        s->layer = layer;
        return *s;
    }
    AnimationState s;
    s.name = std::move(name);
    s.length = length;
    s.wrap = wrap;
    s.layer = layer;
    states_.push_back(std::move(s));
    return states_.back();
}

AnimationState* Animation::state(std::string_view name) {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimationState* Animation::state(std::string_view name) const {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animation::play(std::string_view name) {
    AnimationState* target = state(name);
    if (!target) return false;
    for (auto& s : states_) {
        // Layers are independent: only clips on the target's own layer are cut off.
        if (&s == target || s.layer != target->layer) continue;
        s.enabled = false;
        s.weight = 0;
        s.time = 0;
        fades_.erase(s.name);
    }
    // Playing a clip that already plays keeps its time; a stopped clip starts from its beginning
    // (or from its end when it runs backwards).
    if (!target->enabled) target->time = target->speed < 0 ? target->length : 0;
    target->enabled = true;
    target->weight = 1;
    fades_.erase(target->name);
    return true;
}

bool Animation::crossFade(std::string_view name, float fadeSeconds) {
    AnimationState* target = state(name);
    if (!target) return false;
    // A zero or negative duration has no usable rate, so the switch happens at once.
    if (fadeSeconds <= 0) return play(name);
    float rate = 1.0f / fadeSeconds;
    for (auto& s : states_) {
        if (&s == target || s.layer != target->layer || !s.enabled) continue;
        // Fades start from the current weight, not from 1. With a 0.5 s fade the rate is 2 per
        // second, so a clip already down to 0.5 is out after 0.25 s.
        fades_[s.name] = {0.0f, rate};
    }
    // A clip that is still running, perhaps on its way out, keeps its time and weight and turns
    // round without a jump.
    if (!target->enabled) {
        target->time = target->speed < 0 ? target->length : 0;
        target->weight = 0;
    }
    target->enabled = true;
    fades_[target->name] = {1.0f, rate};
    return true;
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationState* s = state(name);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s.enabled; });
}

void Animation::stop() {
    for (auto& s : states_) {
        s.enabled = false;
        s.weight = 0;
        s.time = 0;
    }
    fades_.clear();
}

void Animation::stop(std::string_view name) {
    if (auto* s = state(name)) {
        s->enabled = false;
        s->weight = 0;
        s->time = 0;
        fades_.erase(s->name);
    }
}

void Animation::syncLayer(int layer) {
    if (std::find(syncedLayers_.begin(), syncedLayers_.end(), layer) == syncedLayers_.end())
        syncedLayers_.push_back(layer);
}

std::string Animation::currentClip() const {
    const AnimationState* best = nullptr;
    for (auto& s : states_)
        if (s.enabled && s.layer == 0 && (!best || s.weight > best->weight)) best = &s;
    return best ? best->name : std::string();
}

void Animation::update() {
    float dt = device().deltaTime();
    for (auto& s : states_) {
        if (!s.enabled) continue;
        s.time += dt * s.speed;
        // A Once clip can end at either end, since a negative speed runs it below 0. Loop and
        // PingPong times are left to run on unwrapped.
        if (s.wrap == WrapMode::Once && (s.time >= s.length || s.time < 0)) {
            s.enabled = false;
            s.weight = 0;
            s.time = 0;
            fades_.erase(s.name);
        } else if (s.wrap == WrapMode::ClampForever) {
            s.time = std::clamp(s.time, 0.0f, s.length);
        }
    }
    for (auto it = fades_.begin(); it != fades_.end();) {
        AnimationState* s = state(it->first);
        // A fade whose clip has stopped is dropped here, so it can't move the weight of a disabled
        // clip.
        if (!s || !s->enabled) {
            it = fades_.erase(it);
            continue;
        }
        float step = it->second.rate * dt;
        // Clamping to the target makes the equality test below exact: at rate 2 and a 0.1 s frame,
        // 0.9 becomes 1, not 1.1.
        if (s->weight < it->second.target) s->weight = std::min(it->second.target, s->weight + step);
        else s->weight = std::max(it->second.target, s->weight - step);
        if (s->weight == it->second.target) {
            // Reaching zero weight is what ends a faded-out clip; until then it counts as playing.
            if (s->weight == 0) {
                s->enabled = false;
                s->time = 0;
            }
            it = fades_.erase(it);
        } else {
            ++it;
        }
    }
    // Runs after the fades, so a clip that just faded out can't lead. The heaviest clip sets the
    // phase: at 1.5 s of 2 s it gives 0.75, which puts a 4 s clip at 3 s.
    for (int layer : syncedLayers_) {
        const AnimationState* lead = nullptr;
        for (auto& s : states_)
            if (s.enabled && s.layer == layer && (!lead || s.weight > lead->weight)) lead = &s;
        if (!lead) continue;
        float t = lead->normalizedTime();
        for (auto& s : states_)
            if (s.enabled && s.layer == layer && &s != lead) s.setNormalizedTime(t);
    }
}

void AudioSource::describe(Operations<AudioSource>& ops) {
    ops.field("volume", &AudioSource::volume);
    ops.field("loop", &AudioSource::loop);
    ops.field("playOnAwake", &AudioSource::playOnAwake);
    ops.field("mute", &AudioSource::mute);
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

// Keeps time_, so calling it after pause() resumes the clip; stop() is what rewinds.
void AudioSource::play() {
    if (!clip) return;
    playing_ = true;
    paused_ = false;
    ++playCount_;
}

void AudioSource::playOneShot(const AudioClipRef& oneShot) {
    if (!oneShot) return;
    // A one-shot plays over the current clip without changing it.
    oneShotLeft_ = std::max(oneShotLeft_, oneShot->length);
    ++playCount_;
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::update() {
    float dt = device().deltaTime();
    // Counted down before the early return, because a one-shot runs on while the main clip is
    // stopped or paused.
    if (oneShotLeft_ > 0) oneShotLeft_ = std::max(0.0f, oneShotLeft_ - dt);
    if (!playing_ || paused_ || !clip) return;
    time_ += dt * pitch;
    if (time_ >= clip->length) {
        // The remainder carries the overshoot into the next round: 2.1 s into a 2 s clip becomes
        // 0.1 s. A zero length would make fmod return NaN, so such a clip stops even when looping.
        if (loop && clip->length > 0) time_ = std::fmod(time_, clip->length);
        else stop();
    }
}

void ParticleEmitter::describe(Operations<ParticleEmitter>& ops) {
    ops.field("emitting", &ParticleEmitter::emitting);
}

void Renderer::describe(Operations<Renderer>& ops) {
    ops.field("visible", &Renderer::visible);
    ops.field("texture", &Renderer::texture);
}

void Camera::describe(Operations<Camera>& ops) { ops.field("fieldOfView", &Camera::fieldOfView); }

Camera* mainCamera(const Scene& scene) {
    for (Object* o : scene.findAllWithTag("MainCamera"))
        if (auto* c = o->get<Camera>(); c && c->enabled()) return c;
    return nullptr;
}

}  // namespace fw::platform
