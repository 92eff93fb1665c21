#pragma once
// The mission controller's companion that counts the story missions completed on each day of the
// trusted clock ("QuestsToday", for the day stored in "LastDatePassed").

#include <cstdint>

#include "platform/engine/component.h"

namespace fw::game {

class DailyRestrictions : public platform::Behaviour<DailyRestrictions> {
public:
    FW_COMPONENT(DailyRestrictions)
    static void describe(platform::Operations<DailyRestrictions>& ops);

    // Stores today as the counted day when the profile has none yet.
    void awake() override;

    // The new-day check: on a day other than the stored one the count goes back to 0 (the stored day
    // stays). Always lets the player go on.
    bool CheckProceed();
    // One more mission done today; returns the day's count.
    std::int32_t AddQuestsToday();

private:
    // The same two, as named operations (they have no result there).
    void CheckProceedByName();
    void AddQuestsTodayByName();
};

}  // namespace fw::game
