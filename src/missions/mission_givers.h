#pragma once
// The two mission givers of the story: Dive ziz Iruro, the main giver, and Dav Oda, the vet. Each
// is known by a number - the argument of the mission controller's QuestDialog, and the icon the
// dialog shows while the giver speaks - and by the letter the mission table writes in its giver
// column for the one who hands out that mission.

#include <cstdint>
#include <string_view>

#include "gamekit/dialog_box.h"

namespace fw::game {

struct MissionGiver {
    std::int32_t number;
    std::string_view letter;
};

inline constexpr MissionGiver kMainGiver{kIconMissionGiver, "M"};
inline constexpr MissionGiver kVetGiver{kIconVet, "S"};

}  // namespace fw::game
