#pragma once
// The story's mission table: what each of the 60 missions asks, says and counts, as the 17 texts
// that the mission controller, the mission givers and the journal read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fw::game {

inline constexpr std::int32_t kStoryMissionCount = 60;
inline constexpr std::size_t kQuestDetailSlots = 17;
inline constexpr std::size_t kQuestCaptionCount = 6;

// Every slot is text; numbers are decimal and read back by the mission controller. "0" is unset.
using QuestDetails = std::array<std::string, kQuestDetailSlots>;

// Slot positions. Peers and stored journals never see these; the mission controller reads them.
struct QuestSlot {
    enum : std::size_t {
        kind = 0,
        title = 1,
        offerText = 2,
        paramA = 3,
        paramB = 4,
        paramC = 5,
        paramD = 6,
        giver = 7,
        duvLine = 8,
        touchCourse = 9,
        touchReward = 10,
        captions = 11,  // the first of six touch-course step captions
    };
};

// Objective kinds in the `kind` slot.
enum class QuestKind : std::int32_t {
    None = 0,
    FindObjects = 1,
    ChaseObjects = 2,
    ObstacleCourse = 3,
    TouchObjectiveCourse = 4,
    CageQuest = 5,
    CoinBlitz = 6,
    FeedAnimal = 7,
};

// The 17 texts of mission n. Numbers outside 1..60 (0, or 61 once the story is done) give 17 "0".
QuestDetails missionDetails(std::int32_t missionNumber);

}  // namespace fw::game
