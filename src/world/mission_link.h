#pragma once
// What the world asks of the mission controller (tag "QuestController"), which lives above it: the
// missions implement this, the world's components find it by tag and call it typed.

#include <cstdint>
#include <string_view>

#include "platform/engine/object.h"

namespace fw::game {

inline constexpr std::string_view kMissionControllerTag = "QuestController";

class MissionLink {
public:
    virtual ~MissionLink() = default;
    // Whether a mission runs now, and its objective kind (0 when none runs).
    virtual bool missionRunning() const = 0;
    virtual std::int32_t runningMissionKind() const = 0;
    // Closes the find panel's pictures: a dialog or a refusal takes their place.
    virtual void closeFindPictures() = 0;

protected:
    MissionLink() = default;
    MissionLink(const MissionLink&) = default;
    MissionLink& operator=(const MissionLink&) = default;
};

// The mission controller on `holder`, or null when there is none.
inline MissionLink* missionLinkOn(const platform::Object* holder) {
    return holder ? holder->get<MissionLink>() : nullptr;
}

}  // namespace fw::game
