/*
 * Turns a story mission number into the 17 texts that describe that mission. The data is a
 * compile-time table with one row per mission, and texts used by several rows are named constants.
 * missionDetails fills every slot with "0" first and then, for a number the table covers, writes
 * the row over it, with its numbers as decimal text. Rows are found by position alone, so a
 * static_assert ties each position to its mission number. Nothing here changes after start-up, so
 * calls may come in any order.
 */
#include "missions/quest_details.h"
#include "missions/mission_givers.h"

#include <algorithm>

namespace fw::game {

namespace {

// What Dav Oda, the vet, says at her shop during each stage of the story. The first two differ only
// in "I'm" and "I am".
constexpr std::string_view kDuvLine1 =
    "Hi there, I'm Dav Oda. I run this little vet shop and take care of the sick animals. I might "
    "need some help from you later, please drop by again sometime!";
constexpr std::string_view kDuvLine2 =
    "Hi there, I am Dav Oda. I run this little vet shop and take care of the sick animals. I might "
    "need some help from you later, please drop by again sometime!";
// First used by mission 16, then by the later rescues, key searches and touch courses.
constexpr std::string_view kDuvLine3 =
    "Thank you! Good job! Bellas paw is better now, I managed to heal it in no time!\n\nGo back to "
    "your rescue work now, I can handle it from here I think. Oh, and someone did tell me that the "
    "keys to some of the animal cages may be buried near some trees. Make sure you tell Zadi!";
constexpr std::string_view kDuvLine4 =
    "You found him! Thank you so much. I will make sure he gets re-united with his owner. Can you "
    "help me find Mikki the kitten? She must be lost somewhere in the woods!";
// All the chase missions use this line, and no other kind does.
constexpr std::string_view kDuvLine5 =
    "Thank you! I fixed him up no problems! Can you please chase Tinky and Pinky and their friends "
    "and bring them to me, too?";

// Seven missions share this title and its offer text, so an edit here changes all of them.
constexpr std::string_view kCoinBlitzTitle = "Collect Ruvo Divoz";
// The nine chase missions share this title; what tells them apart is the offer text and the goal
// set in paramD.
constexpr std::string_view kChaseTitle = "Chase the Compsognathus";
// Serves both as the mission title and as the caption of the first touch step, so the two can't
// drift apart.
constexpr std::string_view kStoreEggsTitle = "Store the eggs (touch)";

constexpr std::string_view kCoinBlitzOffer =
    "Collect as many Ruvo Divoz as you can before time runs out!";
constexpr std::string_view kStoreEggsOffer = "Find a safe place to store the eggs.";
constexpr std::string_view kFreeTriceratopsOffer =
    "Set it free. You will then be able to play as the Triceratops.";
constexpr std::string_view kFreeIguanadonOffer =
    "Set it free. You will then be able to play as the Iguanadon.";
constexpr std::string_view kChaseAwayOffer = "Chase the Compsognathus dinosaurs away.";
// Missions 32 and 45 use this text, each straight after a mission with kChaseAwayOffer, which is
// why it speaks of a few more.
constexpr std::string_view kChaseFewMoreOffer =
    "A few more Compsognathus dinosaurs to chase away.";

using Captions = std::array<std::string_view, kQuestCaptionCount>;

// The egg-storing touch courses caption only their first step; the next three are blank.
constexpr Captions kStoreEggsCaptions{kStoreEggsTitle, "", "", "", "0", "0"};

// Every story mission is given by Dive ziz Iruro at the mission centre.

constexpr QuestKind kFind = QuestKind::FindObjects;
// Chase rows use all four parameters: chaser kind, how many are released, how many must be chased,
// and goal set. With 4, 4, 3, 1 four chasers run and three are needed, so the first escape already
// loses the mission.
constexpr QuestKind kChase = QuestKind::ChaseObjects;
// Trail rows hold the time limit in seconds and the course number counted from 1. Mission 2 with
// 80, 1 allows 80 seconds for the first course.
constexpr QuestKind kTrail = QuestKind::ObstacleCourse;
// Touch rows leave paramA to paramD at 0 and are described by touchCourse and touchReward instead.
constexpr QuestKind kTouch = QuestKind::TouchObjectiveCourse;
// paramA is the number handed to the cage controller. It has to agree with the feed row for the
// same animal: missions 4 and 5 both use 1.
constexpr QuestKind kRescue = QuestKind::CageQuest;
// Coin rows hold the time limit in seconds, a figure that governs the coins laid out and the odds
// of a treasure, and the highest number of treasures. Mission 7 has 20, 50 and 4.
constexpr QuestKind kCoins = QuestKind::CoinBlitz;
// paramA is the cage number, as in rescue rows. paramB picks the food picture, counted from 1, and
// equals the item kind gathered beforehand: mission 9 collects item kind 2 and mission 10 feeds
// with picture 2.
constexpr QuestKind kFeed = QuestKind::FeedAnimal;

// A row only views string constants that live as long as the program, so the table needs no
// allocation and can be checked while compiling. The meaning of paramA to paramD depends on the
// kind, and a parameter that the kind doesn't use is 0.
struct Mission {
    // Read only by the compile-time check; missionDetails doesn't copy it into a slot.
    std::int32_t number;
    QuestKind kind;
    // For kFind this is the item kind, counted from 1, and paramB is how many to place and find.
    std::int32_t paramA;
    std::int32_t paramB;
    // For kFind this is the search area, which counts from 0, unlike item kinds, courses and goal
    // sets. Mission 1 with 8, 2, 0 places two items of kind 8 in the first area.
    std::int32_t paramC;
    std::int32_t paramD;
    // Counted from 1; 0 in every row that isn't a touch course.
    std::int32_t touchCourse;
    // Number of the reward template, counted from 1, that is spawned at each touched step; 0
    // spawns none.
    std::int32_t touchReward;
    // Chosen row by row, not derived from the kind: missions 12 and 16 are both trails but have
    // different lines.
    std::string_view duvLine;
    const Captions* captions;  // nullptr: all six "0"
    std::string_view title;
    std::string_view offerText;
};

// Columns: number, kind, paramA..paramD, touchCourse, touchReward, duvLine, captions, title, offer.
// Mission 33's title says "6x" while it places and counts 4 coconuts: the text stays as published.
constexpr std::array<Mission, kStoryMissionCount> kMissions{{
    {1, kFind, 8, 2, 0, 0, 0, 0, kDuvLine1, nullptr, "Gather Food (2x Ancient Coconut)",
     "Welcome to Zevi Zureza! Here you will learn new skills and set other dinosaurs free. "
     "Remember, when you set a Dinosaur free, you can play as them as well!\n\nStart by gathering "
     "some food. Collect 2 Ancient Coconuts."},
    {2, kTrail, 80, 1, 0, 0, 0, 0, kDuvLine2, nullptr, "Explore the Island",
     "Follow the trail and explore the secrets of Zevi Zureza!"},
    {3, kFind, 10, 1, 1, 0, 0, 0, kDuvLine1, nullptr, "Find the first Shelter",
     "Your shelter is where you go to feed and gather with your dinosaur pack. Find your first "
     "shelter on the island."},
    {4, kFeed, 1, 8, 0, 0, 0, 0, kDuvLine2, nullptr, "Feed the caged Parasaur",
     "Feed the caged Parasaur the ancient coconuts. They will help keep it alive."},
    {5, kRescue, 1, 0, 0, 0, 0, 0, kDuvLine2, nullptr, "Rescue the Parasaur",
     "Set the Parasaur free. You will then be able to play as the Parasaur."},
    {6, kFind, 8, 5, 2, 0, 0, 0, kDuvLine2, nullptr, "Gather Food (5x Ancient Coconut)",
     "Collect Ancient Coconuts from the Island."},
    {7, kCoins, 20, 50, 4, 0, 0, 0, kDuvLine2, nullptr, kCoinBlitzTitle,
     kCoinBlitzOffer},
    {8, kTrail, 80, 10, 0, 0, 0, 0, kDuvLine2, nullptr, "Explore the second Shelter",
     "Follow the track to find the second shelter on the other side of the Jungle!"},
    {9, kFind, 2, 6, 2, 0, 0, 0, kDuvLine2, nullptr, "Collect 6x Dino Meat for the Dilo",
     "Collect dino meat for the Dilo to keep it alive."},
    {10, kFeed, 2, 2, 0, 0, 0, 0, kDuvLine2, nullptr, "Feed the Dilo",
     "Feed the Dilo to keep it alive."},
    {11, kRescue, 2, 0, 0, 0, 0, 0, kDuvLine2, nullptr, "Rescue the Dilo",
     "Rescue the Dilo and set if free! You will then be able to play as the Dilo."},
    {12, kTrail, 50, 2, 0, 0, 0, 0, kDuvLine2, nullptr, "Follow the trail",
     "Follow the trail to find a caged Triceratops."},
    {13, kFind, 3, 6, 4, 0, 0, 0, kDuvLine2, nullptr, "Gather 6 Ancient Pineapples",
     "Gather 6 Ancient Pineapples for the Triceratops."},
    {14, kFeed, 3, 3, 0, 0, 0, 0, kDuvLine2, nullptr, "Feed the Triceratops",
     "Feed the Triceratops."},
    {15, kCoins, 30, 70, 4, 0, 0, 0, kDuvLine2, nullptr, kCoinBlitzTitle,
     kCoinBlitzOffer},
    {16, kTrail, 35, 3, 0, 0, 0, 0, kDuvLine3, nullptr, "Complete the Trail.",
     "Keep building your speed and agility."},
    {17, kRescue, 3, 0, 0, 0, 0, 0, kDuvLine3, nullptr, "Rescue the Triceratops!",
     kFreeTriceratopsOffer},
    {18, kFind, 1, 10, 4, 0, 0, 0, kDuvLine4, nullptr, "Find 10x Dino Eggs",
     "Find 10 Dino Eggs which have been abandoned by their mothers."},
    {19, kTouch, 0, 0, 0, 0, 1, 1, kDuvLine3, &kStoreEggsCaptions, kStoreEggsTitle,
     kStoreEggsOffer},
    {20, kFind, 12, 1, 2, 0, 0, 0, kDuvLine3, nullptr, "Find the ancient key to the Arctic Area",
     "Find the ancient key that will unlock the arctic area."},
    {21, kTrail, 38, 4, 0, 0, 0, 0, kDuvLine3, nullptr, "Explore Arctic Area",
     "Explore the mysteries of the Arctic!"},
    {22, kCoins, 30, 70, 4, 0, 0, 0, kDuvLine2, nullptr, kCoinBlitzTitle,
     kCoinBlitzOffer},
    {23, kChase, 4, 4, 3, 1, 0, 0, kDuvLine5, nullptr, kChaseTitle,
     "Chase away the Compsognathus dinosaurs!"},
    {24, kChase, 4, 4, 3, 2, 0, 0, kDuvLine5, nullptr, kChaseTitle,
     "Even more Compsognathus dinosaurs to chase away."},
    {25, kFind, 1, 12, 4, 0, 0, 0, kDuvLine4, nullptr, "Find 12x Dino Eggs",
     "Find 12 Dino Eggs which have been abandoned by their mothers."},
    {26, kTouch, 0, 0, 0, 0, 2, 1, kDuvLine3, &kStoreEggsCaptions, kStoreEggsTitle,
     kStoreEggsOffer},
    {27, kFind, 8, 4, 4, 0, 0, 0, kDuvLine4, nullptr, "Find 4x Ancient Coconuts",
     "Find 4 Ancient Coconuts for the Iguanadon."},
    {28, kFeed, 1, 8, 0, 0, 0, 0, kDuvLine2, nullptr, "Feed the Iguanadon",
     "Feed the Iguanadon."},
    {29, kRescue, 1, 0, 0, 0, 0, 0, kDuvLine3, nullptr, "Rescue the Iguanadon!",
     kFreeIguanadonOffer},
    {30, kCoins, 20, 70, 6, 0, 0, 0, kDuvLine2, nullptr, kCoinBlitzTitle,
     kCoinBlitzOffer},
    {31, kChase, 4, 4, 3, 2, 0, 0, kDuvLine5, nullptr, kChaseTitle,
     kChaseAwayOffer},
    {32, kChase, 4, 4, 3, 1, 0, 0, kDuvLine5, nullptr, kChaseTitle,
     kChaseFewMoreOffer},
    {33, kFind, 8, 4, 4, 0, 0, 0, kDuvLine4, nullptr, "Find 6x Ancient Coconuts",
     "Find 4 Ancient Coconuts for the next Iguanadon."},
    {34, kFeed, 2, 8, 0, 0, 0, 0, kDuvLine2, nullptr, "Feed the Iguanadon",
     "Feed the Ancient Coconuts to the Iguanadon."},
    {35, kFind, 4, 6, 4, 0, 0, 0, kDuvLine4, nullptr, "Find 6x Ancient Pomagranates",
     "Find 6 Ancient Pomagranates for the Iguanadon. It did not eat all of the Ancient Coconuts!"},
    {36, kFeed, 2, 4, 0, 0, 0, 0, kDuvLine2, nullptr, "Feed the Iguanadon",
     "Feed the Ancient Pomagranates to the Iguanadon."},
    {37, kRescue, 2, 0, 0, 0, 0, 0, kDuvLine3, nullptr, "Rescue the Iguanadon!",
     kFreeIguanadonOffer},
    {38, kCoins, 20, 70, 6, 0, 0, 0, kDuvLine2, nullptr, kCoinBlitzTitle,
     kCoinBlitzOffer},
    {39, kFind, 12, 1, 4, 0, 0, 0, kDuvLine3, nullptr, "Find the ancient key to the Rocky Lands",
     "Find the ancient key that will unlock the Rocky Lands area."},
    {40, kTrail, 58, 5, 0, 0, 0, 0, kDuvLine3, nullptr, "Explore Rocky Lands",
     "Explore the mysteries of the Rocky Lands!"},
    {41, kFind, 10, 1, 6, 0, 0, 0, kDuvLine2, nullptr, "Find the Shelter",
     "Find the shelter in the Rocky Lands!"},
    {42, kFind, 1, 15, 7, 0, 0, 0, kDuvLine4, nullptr, "Find 15x Dino Eggs",
     "Find 15 Dino Eggs which have been abandoned by their mothers."},
    {43, kTouch, 0, 0, 0, 0, 3, 1, kDuvLine3, &kStoreEggsCaptions, kStoreEggsTitle,
     kStoreEggsOffer},
    {44, kChase, 4, 4, 3, 2, 0, 0, kDuvLine5, nullptr, kChaseTitle,
     kChaseAwayOffer},
    {45, kChase, 4, 4, 3, 1, 0, 0, kDuvLine5, nullptr, kChaseTitle,
     kChaseFewMoreOffer},
    {46, kChase, 4, 4, 3, 2, 0, 0, kDuvLine5, nullptr, kChaseTitle,
     "Lastly, some more Compsognathus dinosaurs to chase away!"},
    {47, kCoins, 20, 70, 6, 0, 0, 0, kDuvLine2, nullptr, kCoinBlitzTitle,
     kCoinBlitzOffer},
    {48, kFind, 4, 12, 7, 0, 0, 0, kDuvLine4, nullptr, "Find 12x Ancient Pomagranates",
     "Find 12 Ancient Pomagranates for the Triceratops."},
    {49, kFeed, 1, 4, 0, 0, 0, 0, kDuvLine2, nullptr, "Feed the Triceratops",
     "Feed the Ancient Pomagranates to the Triceratops."},
    {50, kRescue, 1, 0, 0, 0, 0, 0, kDuvLine3, nullptr, "Rescue the Triceratops!",
     kFreeTriceratopsOffer},
    {51, kFind, 2, 15, 7, 0, 0, 0, kDuvLine4, nullptr, "Find 15x Dino Meats",
     "Find 15 Dino Meats for the Anky."},
    {52, kFeed, 2, 2, 0, 0, 0, 0, kDuvLine2, nullptr, "Feed the Anky",
     "Feed the Dino Meat to the Anky."},
    {53, kRescue, 2, 0, 0, 0, 0, 0, kDuvLine3, nullptr, "Rescue the Anky!",
     "Set it free. You will then be able to play as the Anky."},
    {54, kCoins, 20, 70, 6, 0, 0, 0, kDuvLine2, nullptr, kCoinBlitzTitle,
     kCoinBlitzOffer},
    {55, kChase, 4, 4, 3, 2, 0, 0, kDuvLine5, nullptr, kChaseTitle,
     kChaseAwayOffer},
    {56, kFind, 2, 4, 7, 0, 0, 0, kDuvLine4, nullptr, "Find 4x Dino Meats",
     "That may not be enough. Find 4 more Dino Meats for the Allosaur."},
    {57, kFeed, 3, 2, 0, 0, 0, 0, kDuvLine2, nullptr, "Feed the Allosaur",
     "Feed the Dino Meat to the Allosaur."},
    {58, kRescue, 3, 0, 0, 0, 0, 0, kDuvLine3, nullptr, "Rescue the Allosaur!",
     "Set it free. You will then be able to play as the Allosaur."},
    {59, kChase, 4, 4, 3, 2, 0, 0, kDuvLine5, nullptr, kChaseTitle,
     "Chase the Compsognathus dinosaurs away!"},
    {60, kFind, 12, 1, 7, 0, 0, 0, kDuvLine3, nullptr,
     "Find the ancient key to the Erupting Volcano",
     "Find the ancient key that will unlock the Erupting Volcano area."},
}};

// Compares each row's number with its index plus one. If the row at index 4 held 6 instead of 5,
// the result would be false and the build would stop. A missing row is caught too, since the array
// would pad its end with rows numbered 0.
constexpr bool numberedInOrder() {
    for (std::size_t i = 0; i < kMissions.size(); ++i)
        if (kMissions[i].number != static_cast<std::int32_t>(i + 1)) return false;
    return true;
}
static_assert(numberedInOrder(), "the mission table is indexed by mission number");

}  // namespace

// Returns an array of owned strings, so the caller may keep or change it without touching the
// table.
QuestDetails missionDetails(std::int32_t missionNumber) {
    QuestDetails details;
    // Must come before the range check and the row: it is the whole answer for an unknown number,
    // and it supplies the six captions of a row that has none.
    details.fill("0");
    if (missionNumber < 1 || missionNumber > kStoryMissionCount) return details;

    // The range check above keeps the subtraction at 0 or more; mission 0 would otherwise wrap to
    // a huge index. Mission 60 reads index 59, the last row.
    const Mission& m = kMissions[static_cast<std::size_t>(missionNumber - 1)];
    // Stored as the enum's number, so a touch course gives "4". Renumbering QuestKind would change
    // this text.
    details[QuestSlot::kind] = std::to_string(static_cast<std::int32_t>(m.kind));
    details[QuestSlot::title] = m.title;
    details[QuestSlot::offerText] = m.offerText;
    details[QuestSlot::paramA] = std::to_string(m.paramA);
    details[QuestSlot::paramB] = std::to_string(m.paramB);
    details[QuestSlot::paramC] = std::to_string(m.paramC);
    details[QuestSlot::paramD] = std::to_string(m.paramD);
    // The same giver for every row, which is why the table has no column for it.
    details[QuestSlot::giver] = kMainGiver.letter;
    details[QuestSlot::duvLine] = m.duvLine;
    details[QuestSlot::touchCourse] = std::to_string(m.touchCourse);
    details[QuestSlot::touchReward] = std::to_string(m.touchReward);
    // The six captions fill slots 11 to 16, exactly up to the end of the array. A larger
    // kQuestCaptionCount needs more slots as well, or this copy would run past the end.
    if (m.captions)
        std::copy(m.captions->begin(), m.captions->end(), details.begin() + QuestSlot::captions);
    return details;
}

}  // namespace fw::game
