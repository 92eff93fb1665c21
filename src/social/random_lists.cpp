/*
 * Gives the two word-list components their picks by handing the device's random source to the
 * shared word functions; neither component keeps state of its own.
 */
#include "social/random_lists.h"

#include "platform/engine/device.h"

namespace fw::game {

namespace {

constexpr std::string_view kPlayerNameKey = "PlayerName";

RandomRange deviceRange(platform::Device& device) {
    // The lambda keeps a reference to the device's random source, so it must not outlive the
    // device.
    return [&random = device.random()](std::int32_t min, std::int32_t maxExclusive) {
        return random.range(min, maxExclusive);
    };
}

}  // namespace

std::string_view RandomAdjList::pick() { return pickAdjective(deviceRange(device())); }
std::string RandomAdjList::roomName() { return generatedRoomName(deviceRange(device())); }

std::string_view RandomNameList::pick() { return pickName(deviceRange(device())); }
std::string RandomNameList::playerName() { return generatedPlayerName(deviceRange(device())); }

bool RandomNameList::CheckNameOK() {
    const bool ok = nameStartsLikeNameWord(device().plainPrefs().getText(kPlayerNameKey));
    if (ok) device().log().info("name ok");
    return ok;
}

}  // namespace fw::game
