#pragma once
// How avatars sound: every copy of an avatar plays the source of its current mode from a fixed set
// of audio sources on the avatar object (walk, roar, run, die, eat, kick, rear, and fly for flyers),
// switching when its still flag or its mode changes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/media.h"
#include "platform/engine/ref.h"

namespace fw::game {

class MovementModes;

// The avatar's audio sources, by their place in the fixed order.
enum class AvatarSource : std::size_t { Walk = 0, Roar, Run, Die, Eat, Kick, Rear, Fly };
inline constexpr std::size_t kGroundSourceCount = 7;

// The source a mode plays, or nothing for a mode that changes no sound.
std::optional<AvatarSource> sourceForMode(std::int32_t mode, bool flyingBreed);

class AvatarSound : public platform::Behaviour<AvatarSound> {
public:
    FW_COMPONENT(AvatarSound)
    static void describe(platform::Operations<AvatarSound>& ops);

    platform::Ref<MovementModes> movement;

    void start() override;
    void fixedUpdate() override;

    // Plays the current mode's source and stops the other ground sources.
    void PlayMoveSoundsOffline();
    // Stops every movement sound.
    void StopMoveSoundsOffline();

private:
    std::vector<platform::AudioSource*> sources() const;
    bool flyingBreed() const;

    bool lastStill_ = true;
    std::int32_t lastMode_ = 0;
};

}  // namespace fw::game
