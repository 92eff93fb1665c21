#pragma once
// Records the story's progress with the analytics service: each mission number reached is a level
// reached, described "QuestReached".

#include <cstdint>
#include <string_view>

#include "platform/engine/component.h"

namespace fw::game {

inline constexpr std::string_view kLevelReachedEvent = "level_reached";
inline constexpr std::string_view kQuestReached = "QuestReached";

class QuestAnalytics : public platform::Behaviour<QuestAnalytics> {
public:
    FW_COMPONENT(QuestAnalytics)
    static void describe(platform::Operations<QuestAnalytics>& ops);

    // The mission number the story has reached.
    void QuestLog(std::int32_t mission);
};

}  // namespace fw::game
