/*
 * Plays sounds through an audio source, on a signal or on entry to a trigger volume.
 * PlaySoundAndBack keeps its place across two clips: FixTime turns the source's current state into
 * a fraction of the forward clip, and PlayWithDirection picks the clip for the wanted direction,
 * starts it at the matching point and flips the direction for the next signal.
 */
#include "scenekit/play_sound.h"

#include <algorithm>

#include "platform/engine/object.h"

namespace fw::game {

using platform::AudioSource;
using platform::Operations;
using platform::Ref;

// --- PlaySound ---------------------------------------------------------------------------------------

void PlaySound::describe(Operations<PlaySound>& ops) {
    ops.bind("OnSignal", &PlaySound::OnSignal);
    ops.field("audioSource", &PlaySound::audioSource);
}

void PlaySound::awake() {
    // A source set beforehand wins over the object's own. If neither exists, OnSignal does
    // nothing.
    if (!audioSource) audioSource = Ref<AudioSource>(object().get<AudioSource>());
}

void PlaySound::OnSignal() {
    if (!audioSource) return;
    if (sound) audioSource->clip = sound;
    audioSource->play();
}

// --- PlaySoundAndBack --------------------------------------------------------------------------------

void PlaySoundAndBack::describe(Operations<PlaySoundAndBack>& ops) {
    ops.bind("OnSignal", &PlaySoundAndBack::OnSignal);
    ops.bind("OnPlay", &PlaySoundAndBack::OnPlay);
    ops.bind("OnPlayReverse", &PlaySoundAndBack::OnPlayReverse);
    ops.field("audioSource", &PlaySoundAndBack::audioSource);
    ops.field("lengthWithoutTrailing", &PlaySoundAndBack::lengthWithoutTrailing);
    ops.field("back", &PlaySoundAndBack::back);
    ops.field("normalizedTime", &PlaySoundAndBack::normalizedTime);
}

void PlaySoundAndBack::awake() {
    if (!audioSource) audioSource = Ref<AudioSource>(object().get<AudioSource>());
    if (lengthWithoutTrailing == 0) {
        // The shorter length fits inside both clips, so a position worked out from it exists in
        // either: 2.0 s and 1.6 s give 1.6 s.
        if (sound && soundReverse) lengthWithoutTrailing = std::min(sound->length, soundReverse->length);
        else if (sound || soundReverse) lengthWithoutTrailing = (sound ? sound : soundReverse)->length;
    }
}

void PlaySoundAndBack::OnSignal() {
    // FixTime has to come first: it reads the clip and playing time that PlayWithDirection is
    // about to replace.
    FixTime();
    PlayWithDirection();
}

void PlaySoundAndBack::OnPlay() {
    FixTime();
    back = false;
    PlayWithDirection();
}

void PlaySoundAndBack::OnPlayReverse() {
    FixTime();
    back = true;
    PlayWithDirection();
}

void PlaySoundAndBack::FixTime() {
    // normalizedTime ends up as how far along the forward clip the sound is: 1 once a clip has
    // finished, the playing point while one still sounds.
    if (!audioSource || !audioSource->clip) return;
    normalizedTime = 1;
    if (audioSource->isPlaying() && lengthWithoutTrailing > 0)
        normalizedTime = platform::clamp01(audioSource->time() / lengthWithoutTrailing);
    // The reverse clip runs from the other end. With a length of 2 s, a reverse clip at 0.5 s
    // gives 0.25 and then 0.75, so the forward clip resumes at 1.5 s. A finished reverse clip
    // gives 0, the forward clip's beginning.
    if (audioSource->clip == soundReverse) normalizedTime = 1 - normalizedTime;
}

void PlaySoundAndBack::PlayWithDirection() {
    if (!audioSource) return;
    if (back) {
        audioSource->clip = soundReverse;
        // Mirrors the forward fraction: a finished forward clip (1) starts the reverse at 0 s, and
        // one stopped at 0.25 of 2 s starts it at 1.5 s.
        audioSource->setTime((1 - normalizedTime) * lengthWithoutTrailing);
    } else {
        audioSource->clip = sound;
        audioSource->setTime(normalizedTime * lengthWithoutTrailing);
    }
    audioSource->play();
    back = !back;
}

// --- PlaySoundOnTrigger ------------------------------------------------------------------------------

void PlaySoundOnTrigger::describe(Operations<PlaySoundOnTrigger>& ops) {
    ops.field("onlyPlayOnce", &PlaySoundOnTrigger::onlyPlayOnce);
    ops.field("playedOnce", &PlaySoundOnTrigger::playedOnce);
}

void PlaySoundOnTrigger::onTriggerEnter(platform::Collider&) {
    if (playedOnce && onlyPlayOnce) return;
    if (auto* source = object().get<AudioSource>()) source->play();
    // Recorded on every play, also when onlyPlayOnce is off, so switching that on later silences a
    // trigger already entered.
    playedOnce = true;
}

}  // namespace fw::game
