/*
 * Carries an avatar's state between devices. On the sending side writeStream encodes a snapshot
 * gathered from the avatar's components; on the receiving side readStream decodes a record and
 * receive stores it as targets. update then applies those targets each frame, so a copy keeps
 * gliding between two records.
 */
#include "world/avatar_stream.h"

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "world/avatar_combat.h"
#include "world/avatar_motion.h"
#include "world/movement_modes.h"

namespace fw::game {

void AvatarStream::describe(platform::Operations<AvatarStream>& ops) {
    ops.field("targetPosition", &AvatarStream::targetPosition);
    ops.field("streamedMode", &AvatarStream::streamedMode);
    ops.field("streamedStill", &AvatarStream::streamedStill);
    ops.field("streamedHealth", &AvatarStream::streamedHealth);
    ops.field("streamedHunting", &AvatarStream::streamedHunting);
    ops.field("streamedMaxHealth", &AvatarStream::streamedMaxHealth);
}

bool AvatarStream::isOwnersCopy() const {
    const auto* view = object().get<platform::NetworkView>();
    // A copy without a network view counts as owned, so update leaves it alone.
    return !view || view->isMine();
}

AvatarState AvatarStream::currentState() const {
    const platform::Object& avatar = object();
    // Fields whose component is absent keep the defaults of AvatarState.
    AvatarState s;
    s.position = avatar.position();
    s.rotation = avatar.rotation();
    if (const auto* alignment = avatar.get<TerrainAlignment>()) s.rotation = alignment->appliedRotation;
    if (const auto* movement = avatar.get<MovementModes>()) {
        s.mode = movement->mode;
        s.isStill = movement->isStill;
        s.huntMode = movement->huntMode;
    }
    if (const auto* fight = avatar.get<AvatarHealth>()) {
        s.health = fight->currentHealth();
        s.maxHealth = fight->maximumHealth();
    }
    return s;
}

std::vector<std::uint8_t> AvatarStream::writeStream() { return encodeAvatarState(currentState()); }

void AvatarStream::readStream(const std::vector<std::uint8_t>& record) {
    auto state = decodeAvatarState(record);
    // A record that fails to decode is dropped whole, and the targets of the last good one stay in
    // force.
    if (!state) {
        device().log().warning("Avatar state of " + object().name() + " refused: " + state.error());
        return;
    }
    receive(*state);
}

void AvatarStream::receive(const AvatarState& state) {
    targetPosition = state.position;
    streamedMode = state.mode;
    streamedStill = state.isStill;
    targetRotation = state.rotation;
    streamedHealth = state.health;
    streamedHunting = state.huntMode;
    streamedMaxHealth = state.maxHealth;
}

void AvatarStream::update() {
    // Nothing is applied before a first record has placed the copy somewhere.
    if (isOwnersCopy() || targetPosition == platform::Vec3::zero()) return;
    platform::Object& avatar = object();
    // These values are written again every frame, so a local change to them on a remote copy lasts
    // until its next update at most.
    if (auto* movement = avatar.get<MovementModes>()) {
        movement->mode = streamedMode;
        movement->isStill = streamedStill;
        movement->huntMode = streamedHunting;
    }
    if (auto* fight = avatar.get<AvatarHealth>()) fight->setHealth(streamedHealth, streamedMaxHealth);
    if (platform::distance(avatar.position(), targetPosition) < kStreamJumpDistance) {
        // The share of the remaining way grows with frame time: a frame of 0.02 seconds gives 0.1,
        // so a copy 2 units behind moves 0.2 units and slows down as it gets closer.
        const float t = device().deltaTime() * kStreamFollowRate;
        avatar.setPosition(platform::lerp(avatar.position(), targetPosition, t));
        avatar.setRotation(platform::nlerp(avatar.rotation(), targetRotation, t));
    } else {
        avatar.setPosition(targetPosition);
        avatar.setRotation(targetRotation);
    }
}

}  // namespace fw::game
