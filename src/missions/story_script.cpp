/*
 * Builds the text of the mission journal and shows it, and opens the introduction video.
 * InitScript reads the player's current mission from the device profile, has journalText assemble
 * the entries, then writes the result to the label, so the text is rebuilt on each call.
 * IntroVideo works on its own, from a device setting.
 */
#include "missions/story_script.h"

#include <algorithm>

#include "missions/mission_givers.h"
#include "missions/quest_details.h"
#include "platform/engine/device.h"
#include "profile/device_profile.h"

namespace fw::game {

namespace {

constexpr std::string_view kMainGiverHeading = " - Dive ziz Iruro\n\n";
constexpr std::string_view kVetHeading = " - Dav Oda\n\n";
constexpr std::string_view kEntryEnd = "\n\n\n";

}  // namespace

std::string journalText(QuestParameters* missionTable, std::int32_t currentQuest) {
    std::string text;
    // The story has no entries past its last mission, whatever a tampered profile says.
    const std::int32_t end = std::min(currentQuest, kStoryMissionCount + 1);
    // Mission currentQuest itself is left out: at 4 the entries are 1, 2 and 3, and at 1 or below
    // the loop never runs.
    for (std::int32_t n = 1; n < end; ++n) {
        const QuestDetails details = missionTable ? missionTable->GetQuestDetails(n) : missionDetails(n);
        text += "Quest " + std::to_string(n);
        // Every giver other than the main one gets the second heading, with the text from the
        // duvLine slot.
        if (details[QuestSlot::giver] == kMainGiver.letter) {
            text += kMainGiverHeading;
            text += details[QuestSlot::offerText];
        } else {
            text += kVetHeading;
            text += details[QuestSlot::duvLine];
        }
        text += kEntryEnd;
    }
    return text;
}

void StoryScript::describe(platform::Operations<StoryScript>& ops) {
    ops.field("journalLabel", &StoryScript::journalLabel);
    ops.field("missionTable", &StoryScript::missionTable);
    ops.bind("InitScript", &StoryScript::InitScript);
    ops.bind("IntroVideo", &StoryScript::IntroVideo);
}

void StoryScript::InitScript() {
    const std::int32_t current = profileOf(device()).getInt("CurrentQuest");
    const std::string text = journalText(missionTable.get(), current);
    if (journalLabel) journalLabel->text = text;
}

void StoryScript::IntroVideo() {
    platform::Device& d = device();
    const std::string& url = d.setting(kIntroVideoSetting);
    if (url.empty()) d.log().warning("No address is set for " + std::string(kIntroVideoSetting) + ".");
    else if (!d.browser().open(url)) d.log().warning("The browser could not open " + url);
}

}  // namespace fw::game
