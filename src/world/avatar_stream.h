#pragma once
// The avatar's part of the room's state stream: the owner's copy sends its position, mode, still
// flag, rotation, health, hunting flag and maximum health; every other copy stores what arrives and
// follows it, gliding when near and jumping when 4 units or more away.

#include <cstdint>
#include <vector>

#include "net/avatar_state.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/network_view.h"

namespace fw::game {

// A copy this far from its streamed position or farther jumps there instead of gliding.
inline constexpr float kStreamJumpDistance = 4.0f;
inline constexpr float kStreamFollowRate = 5.0f;

class AvatarStream : public platform::Behaviour<AvatarStream>, public platform::StreamObserved {
public:
    FW_COMPONENT(AvatarStream)
    static void describe(platform::Operations<AvatarStream>& ops);

    // What the last record said (on the copies of other players).
    platform::Vec3 targetPosition;
    platform::Quat targetRotation;
    std::int32_t streamedMode = 0;
    bool streamedStill = false;
    std::int32_t streamedHealth = 0;
    std::int32_t streamedHunting = 0;
    std::int32_t streamedMaxHealth = 0;

    void update() override;

    std::vector<std::uint8_t> writeStream() override;
    void readStream(const std::vector<std::uint8_t>& record) override;

    // The record this copy would send now.
    AvatarState currentState() const;
    // Stores a record as the copy's targets (applied from the next frame on).
    void receive(const AvatarState& state);

private:
    bool isOwnersCopy() const;
};

}  // namespace fw::game
