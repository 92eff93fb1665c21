/*
 * Binds QuestLog under its text name so that it can be reached as a message, and sends the mission
 * number as decimal text.
 */
#include "missions/quest_analytics.h"

#include <string>

#include "platform/engine/device.h"

namespace fw::game {

void QuestAnalytics::describe(platform::Operations<QuestAnalytics>& ops) {
    ops.bind("QuestLog", &QuestAnalytics::QuestLog);
}

void QuestAnalytics::QuestLog(std::int32_t mission) {
    device().analytics().event(std::string(kLevelReachedEvent),
                               {{"level", std::to_string(mission)}, {"description", std::string(kQuestReached)}});
}

}  // namespace fw::game
