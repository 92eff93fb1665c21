/*
 * Compares the movement component's still flag and mode with remembered values on each fixed step
 * and switches audio sources when one differs. The mode picks one source by its fixed index, and
 * the play routine stops the other ground sources before starting it. Without a movement component
 * the steps do nothing.
 */
#include "world/avatar_sound.h"

#include "platform/engine/object.h"
#include "world/breeds.h"
#include "world/movement_modes.h"

namespace fw::game {

namespace {

bool quietMode(std::int32_t mode) {
    // Modes whose sound keeps playing while the animal stands.
    for (MoveMode m : {MoveMode::Eating, MoveMode::Kicking, MoveMode::Rearing, MoveMode::Dying, MoveMode::Roaring})
        if (mode == modeNumber(m)) return false;
    return true;
}

}  // namespace

// In Fast mode a flyer gets Fly (index 7) and a ground animal Run (index 2). A mode without a case
// gives nothing, and the caller then leaves the current sound alone.
std::optional<AvatarSource> sourceForMode(std::int32_t mode, bool flyingBreed) {
    switch (static_cast<MoveMode>(mode)) {
        case MoveMode::Slow: return AvatarSource::Walk;
        case MoveMode::Roaring: return AvatarSource::Roar;
        case MoveMode::Fast: return flyingBreed ? AvatarSource::Fly : AvatarSource::Run;
        case MoveMode::Dying: return AvatarSource::Die;
        case MoveMode::Eating: return AvatarSource::Eat;
        case MoveMode::Kicking: return AvatarSource::Kick;
        case MoveMode::Rearing: return AvatarSource::Rear;
        default: return std::nullopt;
    }
}

void AvatarSound::describe(platform::Operations<AvatarSound>& ops) {
    ops.field("movement", &AvatarSound::movement);
    ops.bind("PlayMoveSoundsOffline", &AvatarSound::PlayMoveSoundsOffline);
    ops.bind("StopMoveSoundsOffline", &AvatarSound::StopMoveSoundsOffline);
}

void AvatarSound::start() {
    movement = object().get<MovementModes>();
    if (movement) {
        lastStill_ = movement->isStill;
        lastMode_ = movement->mode;
    }
}

void AvatarSound::fixedUpdate() {
    if (!movement) return;
    // The flag is tested first, so when both change in one step the mode is picked up on a later
    // step.
    if (movement->isStill != lastStill_) {
        lastStill_ = movement->isStill;
        PlayMoveSoundsOffline();
    } else if (movement->mode != lastMode_) {
        lastMode_ = movement->mode;
        PlayMoveSoundsOffline();
    }
    // Runs after the play calls and on every step, so a source just started for Slow or Fast is
    // stopped again while the animal stands.
    if (movement->isStill && quietMode(movement->mode)) StopMoveSoundsOffline();
}

void AvatarSound::PlayMoveSoundsOffline() {
    if (!movement) return;
    auto source = sourceForMode(movement->mode, flyingBreed());
    if (!source) return;
    auto all = sources();
    const auto index = static_cast<std::size_t>(*source);
    // A flyer's flying sound replaces its running sound, which is then left alone.
    const auto untouched = *source == AvatarSource::Fly ? static_cast<std::size_t>(AvatarSource::Run) : index;
    // Covers indexes 0 to 6, so Fly at 7 is not stopped here. The size test keeps objects with
    // fewer sources in range.
    for (std::size_t i = 0; i < kGroundSourceCount && i < all.size(); ++i)
        if (i != index && i != untouched) all[i]->stop();
    if (index < all.size()) all[index]->play();
}

void AvatarSound::StopMoveSoundsOffline() {
    auto all = sources();
    // Flyers have an eighth source, so 8 are stopped instead of 7.
    const std::size_t count = flyingBreed() ? kGroundSourceCount + 1 : kGroundSourceCount;
    for (std::size_t i = 0; i < count && i < all.size(); ++i) all[i]->stop();
}

std::vector<platform::AudioSource*> AvatarSound::sources() const { return object().getAll<platform::AudioSource>(); }

bool AvatarSound::flyingBreed() const { return isFlyingBreed(object().name()); }

}  // namespace fw::game
