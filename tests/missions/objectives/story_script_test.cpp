/*
 * Checks the text the journal builds from the mission table and the button that opens the
 * introduction video. Each journal test compares the whole text, so order, headings and blank
 * lines all count. The video test relies on the device's recording browser, which keeps the opened
 * addresses in a list.
 */
#include "missions/story_script.h"

#include <gtest/gtest.h>

#include "missions/quest_details.h"
#include "support/device_frames.h"
#include "platform/services/browser.h"
#include "profile/device_profile.h"

namespace fw::game {
namespace {

using platform::Object;
using platform::Scene;

// Rebuilds one entry independently: heading, blank line, offer text, then three line breaks that
// separate it from the next.
std::string entry(std::int32_t n) {
    return "Quest " + std::to_string(n) + " - Dive ziz Iruro\n\n" + missionDetails(n)[QuestSlot::offerText] + "\n\n\n";
}

struct JournalCase {
    std::int32_t currentQuest;
    std::int32_t entries;
};

class Journal : public ::testing::TestWithParam<JournalCase> {};

TEST_P(Journal, ListsEveryMissionBeforeTheCurrentOne) {
    StoryScript* script = nullptr;
    platform::Label* label = nullptr;
    auto d = platform::testing::deviceWithScene([&](Scene& s) {
        Object& screen = s.create("Journal");
        label = &s.create("JournalText", &screen).add<platform::Label>();
        // Old text that InitScript must replace, not extend.
        label->text = "stale";
        script = &screen.add<StoryScript>();
        script->journalLabel = label;
    });
    profileOf(*d).setInt("CurrentQuest", GetParam().currentQuest);
    script->InitScript();

    std::string expected;
    for (std::int32_t n = 1; n <= GetParam().entries; ++n) expected += entry(n);
    EXPECT_EQ(label->text, expected);
}

// The current mission is not listed, so 4 gives entries 1 to 3. Past the story's end the list
// stops at 60, however large the stored number.
INSTANTIATE_TEST_SUITE_P(StoryStages, Journal,
                         ::testing::Values(JournalCase{1, 0}, JournalCase{4, 3}, JournalCase{61, 60},
                                           JournalCase{1000000000, 60}),
                         [](const auto& test) { return "Quest" + std::to_string(test.param.currentQuest); });

TEST(Journal, EntriesAreHeadedByNumberAndGiver) {
    const std::string text = journalText(nullptr, 2);
    EXPECT_EQ(text.rfind("Quest 1 - Dive ziz Iruro\n\nWelcome to Zevi Zureza!", 0), 0u);
    EXPECT_TRUE(text.ends_with("Collect 2 Ancient Coconuts.\n\n\n"));
}

TEST(Journal, TheIntroductionVideoOpensTheAddressSetForIt) {
    StoryScript* script = nullptr;
    auto d = platform::testing::deviceWithScene([&](Scene& s) { script = &s.create("Journal").add<StoryScript>(); });
    auto& browser = dynamic_cast<platform::RecordingBrowser&>(d->browser());
    // Without an address nothing opens and the log names the missing setting; once it is set, the
    // same call opens it.
    script->IntroVideo();
    EXPECT_TRUE(browser.opened.empty());
    EXPECT_TRUE(d->log().contains("introVideoUrl"));
    d->setSetting(std::string(kIntroVideoSetting), "https://example.org/intro");
    script->IntroVideo();
    EXPECT_EQ(browser.opened, std::vector<std::string>{"https://example.org/intro"});
}

}  // namespace
}  // namespace fw::game
