#pragma once
// The avatar's record in the room's state stream: what the owner's copy sends each time it is
// sampled, and what the other copies follow. Values in the game's order: position, movement mode,
// standing still, rotation, health, hunting, maximum health.
//
// The usual record is 16 bytes: mode, flags and health exact, position to the millimetre within
// 1048 m of the origin, rotation within 0.05 degrees. Anything outside that (a far position, a mode
// above 31, health outside -256..255, a hunting value other than 0 or 1) is sent in a longer record
// that keeps every value exactly.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/result.h"

namespace fw::game {

struct AvatarState {
    platform::Vec3 position;
    std::int32_t mode = 0;
    bool isStill = false;
    platform::Quat rotation;
    std::int32_t health = 0;
    std::int32_t huntMode = 0;
    std::int32_t maxHealth = 0;

    friend bool operator==(const AvatarState&, const AvatarState&) = default;
};

inline constexpr std::size_t kCompactAvatarStateBytes = 16;
inline constexpr std::size_t kFullAvatarStateBytes = 46;

std::vector<std::uint8_t> encodeAvatarState(const AvatarState& state);
// Refuses records of another length or form, and non-finite values.
platform::Result<AvatarState> decodeAvatarState(std::span<const std::uint8_t> bytes);

}  // namespace fw::game
