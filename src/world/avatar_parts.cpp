/*
 * Finds the avatar an object belongs to by climbing its parents, and decides from offline play or
 * network ownership whether this device drives it.
 */
#include "world/avatar_parts.h"

#include "gamekit/game_state.h"
#include "platform/engine/device.h"
#include "platform/engine/network_view.h"

namespace fw::game {

platform::Object& avatarOf(platform::Object& object) {
    // The walk starts at the object itself, so an avatar is its own result.
    for (platform::Object* o = &object; o; o = o->parent())
        if (o->compareTag(kPlayerTag)) return *o;
    return object;
}

bool isLocalAvatar(const platform::Object& avatar) {
    if (avatar.device().state<GameState>().OfflinePlay) return true;
    const auto* view = avatar.get<platform::NetworkView>();
    return !view || view->isMine();
}

platform::Object* modelOf(const platform::Object& avatar) { return avatar.child(kModelChild); }

}  // namespace fw::game
