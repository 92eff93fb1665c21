/*
 * Two components that keep an animal moving by playing clips one after another in random order. In
 * both, playCurrent starts the clip at index, draws the next index and sets waiting_; update calls
 * it again when the animation has gone quiet. start has to run first, since it finds the animation
 * and adds the clips to it. MenuAnimalScript has a second list for attacks, with PlayAttack and
 * PlaySequence setting its attacking flag.
 */
#include "world/random_clip_players.h"

#include "platform/engine/device.h"
#include "platform/engine/object.h"

namespace fw::game {

namespace {

// The menu animal that shows its attack when the menu opens.
constexpr std::string_view kAttackingMenuAnimal = "dinoLT2";

// Stores what it finds in the caller's reference, so update and the operations can use it later
// without another search.
platform::Animation* resolve(platform::Ref<platform::Animation>& animation, platform::Object& self) {
    if (!animation) animation = self.getInChildren<platform::Animation>(true);
    return animation.get();
}

void addClips(platform::Animation& anim, const std::vector<IdleClip>& clips) {
    for (const auto& c : clips) anim.addClip(c.name, c.length);
}

}  // namespace

// --- RandomIdleScript ----------------------------------------------------------------------------------

void RandomIdleScript::describe(platform::Operations<RandomIdleScript>& ops) {
    ops.field("animation", &RandomIdleScript::animation);
    ops.field("index", &RandomIdleScript::index);
    ops.bind("PlaySequence", &RandomIdleScript::PlaySequence);
    ops.bind("StopSequence", &RandomIdleScript::StopSequence);
    ops.bind("Eat", &RandomIdleScript::Eat);
}

void RandomIdleScript::start() {
    platform::Animation* anim = resolve(animation, object());
    if (!anim) return;
    addClips(*anim, clips);
    if (!eatClip.name.empty()) anim->addClip(eatClip.name, eatClip.length);
    // The first clip is always the first in the list; chance decides from the second one on.
    index = 0;
    playCurrent();
}

void RandomIdleScript::update() {
    if (waiting_ && animation && !animation->isPlaying()) playCurrent();
}

void RandomIdleScript::playCurrent() {
    waiting_ = false;
    platform::Animation* anim = animation.get();
    if (!anim || clips.empty()) return;
    // The remainder keeps an index set from outside within the list: 7 with three clips selects
    // clip 1.
    const auto& clip = clips[static_cast<std::size_t>(index) % clips.size()];
    // A looping clip would never stop playing, and update would wait for its end forever.
    if (auto* s = anim->state(clip.name)) s->wrap = platform::WrapMode::Once;
    anim->play(clip.name);
    // Drawn now for the next round. The clip just started can be drawn again.
    index = device().random().range(0, static_cast<std::int32_t>(clips.size()));
    waiting_ = true;
}

void RandomIdleScript::PlaySequence() {
    index = 0;
    playCurrent();
}

void RandomIdleScript::StopSequence() {
    // Without this, update would find the animation silent after the stop and start the next clip.
    waiting_ = false;
    if (animation) animation->stop();
}

void RandomIdleScript::Eat() {
    // waiting_ is left as it is, so a running sequence goes on once the eating clip has ended, and
    // a stopped one stays stopped.
    if (animation) animation->crossFade(eatClip.name);
}

// --- MenuAnimalScript ----------------------------------------------------------------------------------

void MenuAnimalScript::describe(platform::Operations<MenuAnimalScript>& ops) {
    ops.field("animation", &MenuAnimalScript::animation);
    ops.field("index", &MenuAnimalScript::index);
    ops.field("attacking", &MenuAnimalScript::attacking);
    ops.bind("PlaySequence", &MenuAnimalScript::PlaySequence);
    ops.bind("PlayAttack", &MenuAnimalScript::PlayAttack);
}

void MenuAnimalScript::start() {
    platform::Animation* anim = resolve(animation, object());
    if (!anim) return;
    addClips(*anim, normalClips);
    addClips(*anim, attackClips);
    // Both branches start playback themselves, so the clips of both lists have to be added before
    // this point.
    if (object().name() == kAttackingMenuAnimal) PlayAttack();
    else PlaySequence();
}

void MenuAnimalScript::update() {
    if (waiting_ && animation && !animation->isPlaying()) playCurrent();
}

void MenuAnimalScript::playCurrent() {
    waiting_ = false;
    platform::Animation* anim = animation.get();
    const auto& list = current();
    if (!anim || list.empty()) return;
    const auto& clip = list[static_cast<std::size_t>(index) % list.size()];
    if (auto* s = anim->state(clip.name)) s->wrap = platform::WrapMode::Once;
    // Blends from the previous clip, where RandomIdleScript switches with play.
    anim->crossFade(clip.name);
    index = device().random().range(0, static_cast<std::int32_t>(list.size()));
    waiting_ = true;
}

void MenuAnimalScript::PlaySequence() {
    attacking = false;
    index = 0;
    playCurrent();
}

void MenuAnimalScript::PlayAttack() {
    attacking = true;
    // Starts from the first clip again, because an index drawn earlier belonged to whichever list
    // was playing then.
    index = 0;
    playCurrent();
}

}  // namespace fw::game
