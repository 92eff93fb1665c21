/*
 * Fetches a mission's texts and remembers the copy last handed out.
 */
#include "missions/quest_parameters.h"

namespace fw::game {

QuestDetails QuestParameters::GetQuestDetails(std::int32_t missionNumber) {
    lastDetails = missionDetails(missionNumber);
    return lastDetails;
}

}  // namespace fw::game
