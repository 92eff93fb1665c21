#pragma once
// What this game asks of a room server beyond the service's own bounds: the only objects a player's
// game creates on the others' is its own avatar, and the only player properties it writes or reads
// are the hunt level and one key it only reads. A server that knows this refuses everything else,
// so no player can fill another's game with copies or a room with data.

#include "platform/room/room_server_core.h"

namespace fw::game {

// Live objects one player has on the room: the avatar.
inline constexpr std::size_t kNetworkObjectsPerPlayer = 1;

// Sets the game's templates, object bounds and property keys into a server configuration.
void applyGameRoomRules(platform::RoomServerConfig& config);

}  // namespace fw::game
