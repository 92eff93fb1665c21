/*
 * Builds the list of objects a room will accept from the breed table, so defining a breed is
 * enough to admit its avatar, and multiplies out the room's object bound.
 */
#include "world/room_rules.h"

#include "net/network_names.h"
#include "world/breeds.h"

namespace fw::game {

void applyGameRoomRules(platform::RoomServerConfig& config) {
    // Clearing first lets a second call replace the list instead of extending it.
    config.spawnableTemplates.clear();
    for (const Breed& b : allBreeds())
        if (b.defined()) config.spawnableTemplates.emplace_back(b.templateName());
    config.maxObjectsPerPlayer = kNetworkObjectsPerPlayer;
    config.maxObjectsPerRoom = platform::kMaxPlayersPerRoom * kNetworkObjectsPerPlayer;
    config.propertyKeys = {std::string(kPlayerLevelProperty), std::string(kTempProperty)};
}

}  // namespace fw::game
