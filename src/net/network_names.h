#pragma once
// How players and rooms are named on the room service, the same on every peer.

#include <cstddef>
#include <string>
#include <string_view>

namespace fw::game {

// Given to the room service when connecting; peers of another version never meet.
inline constexpr std::string_view kGameVersion = "v1.0";

// A network name is the player's 12-digit identity ("ID") followed at once by the display name
// ("PlayerName"). Names are compared whole; they are shown without the identity.
inline constexpr std::size_t kIdentityLength = 12;

std::string networkName(std::string_view id, std::string_view playerName);
// The network name as players see it: without its first 12 characters.
std::string displayName(std::string_view networkName);

// Every room of this game ends in " DINO"; a room counts as the game's when its last four
// characters are "DINO".
inline constexpr std::string_view kRoomSuffix = " DINO";
bool isGameRoom(std::string_view roomName);
// "The" + adjective + "Room" + " DINO": with "Volcano", "TheVolcanoRoom DINO".
std::string generatedRoomName(std::string_view adjective);

// Player properties: the hunt level the owner writes for others to show, and a key the game reads
// but never writes.
inline constexpr std::string_view kPlayerLevelProperty = "PlayerLevel";
inline constexpr std::string_view kTempProperty = "Temp";

}  // namespace fw::game
