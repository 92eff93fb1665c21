#pragma once
// The two word-list components: room adjectives (lobby and quick play) and name words (onboarding).
// They draw from the device's random source and never draw a list's last entry.

#include <span>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "social/random_words.h"

namespace fw::game {

class RandomAdjList : public platform::Behaviour<RandomAdjList> {
public:
    FW_COMPONENT(RandomAdjList)

    std::span<const std::string_view> words() const { return randomAdjectives(); }
    std::string_view pick();
    // "TheVolcanoRoom".
    std::string roomName();
};

class RandomNameList : public platform::Behaviour<RandomNameList> {
public:
    FW_COMPONENT(RandomNameList)

    std::span<const std::string_view> words() const { return randomNames(); }
    std::string_view pick();
    // "Razor-Fang".
    std::string playerName();
    // Whether the stored "PlayerName" begins with the first three characters of a name word.
    bool CheckNameOK();
};

}  // namespace fw::game
