#pragma once
// The mission journal: the story so far, one entry per mission done, each headed by the mission's
// number and the character who gave it, with what they said when offering it.

#include <cstdint>
#include <string>
#include <string_view>

#include "missions/quest_parameters.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"

namespace fw::game {

// The setting that holds the address of the game's introduction video.
inline constexpr std::string_view kIntroVideoSetting = "introVideoUrl";

// The journal's text for a player whose story has reached mission `currentQuest`: missions 1 to
// currentQuest - 1. Empty at mission 1.
std::string journalText(QuestParameters* missionTable, std::int32_t currentQuest);

class StoryScript : public platform::Behaviour<StoryScript> {
public:
    FW_COMPONENT(StoryScript)
    static void describe(platform::Operations<StoryScript>& ops);

    platform::Ref<platform::Label> journalLabel;
    platform::Ref<QuestParameters> missionTable;

    // Bound to the control that opens the journal.
    void InitScript();
    // Bound to a button: opens the introduction video in the system browser.
    void IntroVideo();
};

}  // namespace fw::game
