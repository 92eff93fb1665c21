/*
 * Checks the mission table by asking missionDetails for records and comparing their slots, which
 * hold text even where the content is a number. Some tests pin exact wordings of chosen missions;
 * others sweep from 1 to kStoryMissionCount and check what must hold over the whole story, such as
 * the count of each kind. An unset slot reads "0", and a number outside the story gives a record
 * made of nothing else. Each test works on its own copy of a record, so it may overwrite a slot
 * before comparing.
 */
#include "missions/quest_details.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace fw::game {
namespace {

constexpr std::string_view kVet1 =
    "Hi there, I'm Dav Oda. I run this little vet shop and take care of the sick animals. I might "
    "need some help from you later, please drop by again sometime!";
constexpr std::string_view kVet5 =
    "Thank you! I fixed him up no problems! Can you please chase Tinky and Pinky and their friends "
    "and bring them to me, too?";

TEST(MissionTable, FirstMissionGathersTwoCoconuts) {
    const QuestDetails d = missionDetails(1);
    EXPECT_EQ(d[QuestSlot::kind], "1");
    EXPECT_EQ(d[QuestSlot::title], "Gather Food (2x Ancient Coconut)");
    EXPECT_EQ(d[QuestSlot::offerText],
              "Welcome to Zevi Zureza! Here you will learn new skills and set other dinosaurs free. "
              "Remember, when you set a Dinosaur free, you can play as them as well!\n\nStart by "
              "gathering some food. Collect 2 Ancient Coconuts.");
    EXPECT_EQ(d[QuestSlot::paramA], "8");
    EXPECT_EQ(d[QuestSlot::paramB], "2");
    EXPECT_EQ(d[QuestSlot::paramC], "0");
    EXPECT_EQ(d[QuestSlot::paramD], "0");
    EXPECT_EQ(d[QuestSlot::giver], "M");
    EXPECT_EQ(d[QuestSlot::duvLine], kVet1);
    // Slot names are plain indices, so the loop covers touchCourse and whatever follows it up to
    // the end of the record, including slots added there later.
    for (std::size_t slot = QuestSlot::touchCourse; slot < kQuestDetailSlots; ++slot)
        EXPECT_EQ(d[slot], "0") << "slot " << slot;
}

TEST(MissionTable, SlotsOfChosenMissions) {
    struct Case {
        std::int32_t mission;
        std::size_t slot;
        std::string_view text;
    };
    // The comparison is exact, so a change of spelling or punctuation in one of these table texts
    // has to be made here too.
    const Case cases[] = {
        {2, QuestSlot::paramA, "80"},
        {2, QuestSlot::duvLine, "Hi there, I am Dav Oda. I run this little vet shop and take care of "
                                "the sick animals. I might need some help from you later, please drop "
                                "by again sometime!"},
        {7, QuestSlot::offerText, "Collect as many Ruvo Divoz as you can before time runs out!"},
        {11, QuestSlot::offerText,
         "Rescue the Dilo and set if free! You will then be able to play as the Dilo."},
        {16, QuestSlot::title, "Complete the Trail."},
        {16, QuestSlot::duvLine,
         "Thank you! Good job! Bellas paw is better now, I managed to heal it in no time!\n\nGo back "
         "to your rescue work now, I can handle it from here I think. Oh, and someone did tell me "
         "that the keys to some of the animal cages may be buried near some trees. Make sure you "
         "tell Zadi!"},
        {18, QuestSlot::duvLine,
         "You found him! Thank you so much. I will make sure he gets re-united with his owner. Can "
         "you help me find Mikki the kitten? She must be lost somewhere in the woods!"},
        {23, QuestSlot::duvLine, kVet5},
        {23, QuestSlot::paramD, "1"},
        {24, QuestSlot::paramD, "2"},
        {28, QuestSlot::title, "Feed the Iguanadon"},
        {33, QuestSlot::title, "Find 6x Ancient Coconuts"},
        {33, QuestSlot::paramB, "4"},
        {35, QuestSlot::offerText, "Find 6 Ancient Pomagranates for the Iguanadon. It did not eat "
                                   "all of the Ancient Coconuts!"},
        {40, QuestSlot::paramA, "58"},
        {56, QuestSlot::title, "Find 4x Dino Meats"},
        {56, QuestSlot::paramB, "4"},
        {56, QuestSlot::paramC, "7"},
        {56, QuestSlot::offerText, "That may not be enough. Find 4 more Dino Meats for the Allosaur."},
        {60, QuestSlot::title, "Find the ancient key to the Erupting Volcano"},
        {60, QuestSlot::paramA, "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(missionDetails(c.mission)[c.slot], c.text) << "mission " << c.mission << " slot " << c.slot;
}

TEST(MissionTable, NumbersOutsideTheStoryGiveAllZeros) {
    // 0 and 61 lie directly beside the valid range of 1 to 60, which catches an off-by-one at
    // either end. INT32_MIN would overflow in code that subtracts 1 before checking the range.
    for (std::int32_t n : {0, 61, -1, 1000, INT32_MIN}) {
        const QuestDetails d = missionDetails(n);
        for (std::size_t slot = 0; slot < kQuestDetailSlots; ++slot)
            EXPECT_EQ(d[slot], "0") << "mission " << n << " slot " << slot;
    }
}

TEST(MissionTable, EggStoringMissionsDifferOnlyInTheirCourse) {
    const QuestDetails first = missionDetails(19);
    EXPECT_EQ(first[QuestSlot::kind], "4");
    EXPECT_EQ(first[QuestSlot::touchReward], "1");
    EXPECT_EQ(first[QuestSlot::offerText], "Find a safe place to store the eggs.");
    const std::string_view captions[] = {"Store the eggs (touch)", "", "", "", "0", "0"};
    // Captions lie side by side from QuestSlot::captions on, so adding k reaches the k-th. The
    // array above needs at least kQuestCaptionCount entries, or the loop reads past its end.
    for (std::size_t k = 0; k < kQuestCaptionCount; ++k)
        EXPECT_EQ(first[QuestSlot::captions + k], captions[k]) << "caption " << k;

    const std::map<std::int32_t, std::string> courses{{19, "1"}, {26, "2"}, {43, "3"}};
    for (const auto& [mission, course] : courses) {
        QuestDetails d = missionDetails(mission);
        EXPECT_EQ(d[QuestSlot::touchCourse], course);
        // Evens out the one slot that may differ, then compares the whole record. For mission 26
        // the course "2" becomes "1", after which any other difference from mission 19 fails the
        // test.
        d[QuestSlot::touchCourse] = first[QuestSlot::touchCourse];
        EXPECT_EQ(d, first) << "mission " << mission;
    }
}

TEST(MissionTable, KindsOverTheStory) {
    std::map<std::string, int> byKind;
    // operator[] starts a missing kind at 0 before the increment, so an unexpected kind shows up
    // as an additional key and breaks the equality below.
    for (std::int32_t n = 1; n <= kStoryMissionCount; ++n) ++byKind[missionDetails(n)[QuestSlot::kind]];
    // The counts add up to the 60 missions of the story: 18 + 9 + 6 + 3 + 8 + 7 + 9. Changing one
    // mission's kind therefore moves two of these numbers.
    const std::map<std::string, int> expected{{"1", 18}, {"2", 9}, {"3", 6}, {"4", 3},
                                              {"5", 8},  {"6", 7}, {"7", 9}};
    EXPECT_EQ(byKind, expected);
}

TEST(MissionTable, EveryStoryMissionHasItsGiverTextsAndAVetLine) {
    std::set<std::string> vetLines;
    for (std::int32_t n = 1; n <= kStoryMissionCount; ++n) {
        const QuestDetails d = missionDetails(n);
        EXPECT_EQ(d[QuestSlot::giver], "M") << n;
        EXPECT_NE(d[QuestSlot::title], "0") << n;
        EXPECT_NE(d[QuestSlot::offerText], "0") << n;
        // The set drops repeats, so its size is the number of different vet lines over the whole
        // story. One changed letter in a mission that shares its line with others would make a
        // sixth.
        vetLines.insert(d[QuestSlot::duvLine]);
    }
    EXPECT_EQ(vetLines.size(), 5u);
}

TEST(MissionTable, RepeatedMissionsShareTheirOffer) {
    const std::vector<std::vector<std::int32_t>> groups{
        {7, 15, 22, 30, 38, 47, 54}, {17, 50}, {29, 37}, {31, 44, 55}, {32, 45}, {19, 26, 43}};
    // Comparing with the first of the group ties its missions together without repeating the text
    // here.
    for (const auto& group : groups)
        for (std::int32_t n : group)
            EXPECT_EQ(missionDetails(n)[QuestSlot::offerText], missionDetails(group.front())[QuestSlot::offerText])
                << "mission " << n;
    // Mission 59 ends in an exclamation mark where 31 ends in a full stop, so 59 cannot join the
    // group of 31, 44 and 55.
    EXPECT_EQ(missionDetails(59)[QuestSlot::offerText], "Chase the Compsognathus dinosaurs away!");
    EXPECT_EQ(missionDetails(31)[QuestSlot::offerText], "Chase the Compsognathus dinosaurs away.");
}

}  // namespace
}  // namespace fw::game
