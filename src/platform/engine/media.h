#pragma once
// Animation clips, audio sources, particle emitters, materials and cameras: the state a renderer
// draws and a test reads. Nothing here makes a sound or a picture; it keeps time and flags.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace fw::platform {

class Scene;

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct AnimationState {
    std::string name;
    float length = 1.0f;  // seconds
    float speed = 1.0f;
    float weight = 0.0f;
    int layer = 0;
    bool enabled = false;
    float time = 0.0f;  // seconds into the clip; may run past the length for looping clips
    WrapMode wrap = WrapMode::Loop;

    float normalizedTime() const { return length > 0 ? time / length : 0.0f; }
    void setNormalizedTime(float t) { time = t * length; }
};

// Clip states by name on an animated model: play, cross-fade, speeds, weights, layers.
class Animation : public Behaviour<Animation> {
public:
    FW_COMPONENT(Animation)
    static void describe(Operations<Animation>& ops);

    void update() override;

    AnimationState& addClip(std::string name, float length, WrapMode wrap = WrapMode::Loop, int layer = 0);
    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    bool hasClip(std::string_view name) const { return state(name) != nullptr; }

    // Plays a clip at full weight, stopping the others of its layer. False for an unknown clip.
    bool play(std::string_view name);
    // Fades the clip in over `fadeSeconds` and the others of its layer out.
    bool crossFade(std::string_view name, float fadeSeconds = 0.3f);
    bool isPlaying(std::string_view name) const;
    bool isPlaying() const;
    void stop();
    void stop(std::string_view name);
    // Keeps the clips of a layer at the same normalised time.
    void syncLayer(int layer);
    const std::vector<AnimationState>& states() const { return states_; }
    // The clip that plays at the highest weight on layer 0, or "".
    std::string currentClip() const;

    bool playAutomatically = true;
    std::string defaultClip;

    void start() override;

private:
    struct Fade {
        float target;
        float rate;  // weight per second
    };
    std::vector<AnimationState> states_;
    std::map<std::string, Fade> fades_;
    std::vector<int> syncedLayers_;
};

struct AudioClip {
    std::string name;
    float length = 1.0f;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

inline AudioClipRef makeClip(std::string name, float length) {
    return std::make_shared<AudioClip>(AudioClip{std::move(name), length});
}

// A sound source on an object: a clip, playing or not, and the time into it.
class AudioSource : public Behaviour<AudioSource> {
public:
    FW_COMPONENT(AudioSource)
    static void describe(Operations<AudioSource>& ops);

    void onEnable() override;
    void update() override;

    AudioClipRef clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    void play();
    void playOneShot(const AudioClipRef& oneShot);
    void stop();
    void pause() { paused_ = true; }
    bool isPlaying() const { return playing_ && !paused_; }
    float time() const { return time_; }
    void setTime(float t) { time_ = t; }
    // How many times play() or playOneShot() ran: lets tests see a sound that already ended.
    int playCount() const { return playCount_; }
    std::string clipName() const { return clip ? clip->name : std::string(); }

private:
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    float oneShotLeft_ = 0;
    int playCount_ = 0;
};

// A particle system, reduced to what the game switches: emitting or not.
class ParticleEmitter : public Behaviour<ParticleEmitter> {
public:
    FW_COMPONENT(ParticleEmitter)
    static void describe(Operations<ParticleEmitter>& ops);

    bool emitting = false;
    float rate = 10;  // particles per second, for renderers
    void play() { emitting = true; }
    void stop() { emitting = false; }
};

// The look of an object: visible or not, a colour and its material's main texture offset.
class Renderer : public Behaviour<Renderer> {
public:
    FW_COMPONENT(Renderer)
    static void describe(Operations<Renderer>& ops);

    bool visible = true;
    std::string texture;
    Vec2 textureOffset;
    Vec3 color = Vec3::one();
    float alpha = 1.0f;
};

// A camera. The device's main camera is the first enabled one on an active object tagged
// "MainCamera".
class Camera : public Behaviour<Camera> {
public:
    FW_COMPONENT(Camera)
    static void describe(Operations<Camera>& ops);

    float fieldOfView = 60.0f;
    float orthographicSize = 20.0f;  // half the height of the view from above, in metres
    int depth = 0;
};

Camera* mainCamera(const Scene& scene);

}  // namespace fw::platform
