#pragma once
// Sound receivers: a signal plays a clip on an audio source, or plays a sound forwards and back (a
// door that creaks open and shut), and a trigger volume that plays its sound when entered.

#include "platform/engine/component.h"
#include "platform/engine/media.h"
#include "platform/engine/ref.h"

namespace fw::platform {
class Collider;
}

namespace fw::game {

// Plays `sound` (or the source's own clip) on a signal.
class PlaySound : public platform::Behaviour<PlaySound> {
public:
    FW_COMPONENT(PlaySound)
    static void describe(platform::Operations<PlaySound>& ops);

    void awake() override;

    platform::Ref<platform::AudioSource> audioSource;
    platform::AudioClipRef sound;

    void OnSignal();
};

// Plays `sound` and `soundReverse` in turn. A sound interrupted halfway plays back from the matching
// point of the other clip, so the two halves join up however quickly the signals come.
class PlaySoundAndBack : public platform::Behaviour<PlaySoundAndBack> {
public:
    FW_COMPONENT(PlaySoundAndBack)
    static void describe(platform::Operations<PlaySoundAndBack>& ops);

    void awake() override;

    platform::Ref<platform::AudioSource> audioSource;
    platform::AudioClipRef sound;
    platform::AudioClipRef soundReverse;
    // The audible part of each clip, without a silent tail; 0 takes the shorter clip's length.
    float lengthWithoutTrailing = 0;
    bool back = false;
    float normalizedTime = 0;

    void OnSignal();
    void OnPlay();
    void OnPlayReverse();

private:
    void FixTime();
    void PlayWithDirection();
};

// Plays the object's audio source when anything enters its trigger volume; by default only once.
class PlaySoundOnTrigger : public platform::Behaviour<PlaySoundOnTrigger> {
public:
    FW_COMPONENT(PlaySoundOnTrigger)
    static void describe(platform::Operations<PlaySoundOnTrigger>& ops);

    void onTriggerEnter(platform::Collider& other) override;

    bool onlyPlayOnce = true;
    bool playedOnce = false;
};

}  // namespace fw::game
