#pragma once
// The mission table's component, beside the mission controller: hands out a mission's 17 texts.

#include <cstdint>

#include "missions/quest_details.h"
#include "platform/engine/component.h"

namespace fw::game {

class QuestParameters : public platform::Behaviour<QuestParameters> {
public:
    FW_COMPONENT(QuestParameters)

    // A fresh copy of mission n's texts, also kept in `lastDetails`. Never fails: numbers outside the
    // story give 17 "0".
    QuestDetails GetQuestDetails(std::int32_t missionNumber);

    QuestDetails lastDetails{};
};

}  // namespace fw::game
