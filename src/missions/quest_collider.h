#pragma once
// The trigger volumes of the two mission givers, Dive ziz Iruro at the mission centre
// ("QuestCollider") and the vet Dav Oda ("QuestColliderStacey"): walking in offers the current
// mission, or points the player to the giver who has it.

#include <string>

#include "gamekit/dialog_box.h"
#include "missions/quest_details.h"
#include "missions/quest_parameters.h"
#include "platform/engine/component.h"
#include "platform/engine/media.h"
#include "platform/engine/ref.h"

namespace fw::game {

class QuestController;

// The givers' object names, which decide who speaks.
inline constexpr std::string_view kMainGiverObject = "QuestCollider";
inline constexpr std::string_view kVetObject = "QuestColliderStacey";

class QuestCollider : public platform::Behaviour<QuestCollider> {
public:
    FW_COMPONENT(QuestCollider)
    static void describe(platform::Operations<QuestCollider>& ops);

    platform::Ref<QuestController> missionController;
    platform::Ref<QuestParameters> missionTable;
    platform::Ref<platform::AudioSource> triggerSound;
    platform::Ref<DialogBox> dialogBox;

    // The entry of the current mission read at the last visit, and its three texts used here.
    QuestDetails details{};
    std::string giver;
    std::string offerText;
    std::string duvLine;

    void onTriggerEnter(platform::Collider& other) override;
};

}  // namespace fw::game
