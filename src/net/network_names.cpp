/*
 * Joins and splits network names, and builds and recognises room names, by text alone.
 */
#include "net/network_names.h"

namespace fw::game {

std::string networkName(std::string_view id, std::string_view playerName) {
    std::string name(id);
    name += playerName;
    return name;
}

std::string displayName(std::string_view networkName) {
    // Tested first because substr throws when it starts past the end; a bare identity of 12
    // characters also gives empty text.
    if (networkName.size() <= kIdentityLength) return {};
    return std::string(networkName.substr(kIdentityLength));
}

bool isGameRoom(std::string_view roomName) { return roomName.ends_with("DINO"); }

std::string generatedRoomName(std::string_view adjective) {
    std::string name = "The";
    name += adjective;
    name += "Room";
    name += kRoomSuffix;
    return name;
}

}  // namespace fw::game
