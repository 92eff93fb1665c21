/*
 * Runs when the local player's avatar enters a giver's trigger. It reads the entry of the
 * controller's current mission and compares the entry's giver letter with the name of this object.
 * The mission is then offered through QuestController::QuestDialog, or a message sends the player
 * to the other giver.
 */
#include "missions/quest_collider.h"

#include "missions/mission_givers.h"
#include "missions/quest_controller.h"
#include "platform/engine/object.h"
#include "platform/engine/physics_system.h"
#include "world/avatar_parts.h"

namespace fw::game {

namespace {

constexpr std::string_view kSeeVet = "See Dav Oda for Missions";
constexpr std::string_view kSeeMainGiver = "See Zadi for Missions";

}  // namespace

void QuestCollider::describe(platform::Operations<QuestCollider>& ops) {
    ops.field("missionController", &QuestCollider::missionController);
    ops.field("missionTable", &QuestCollider::missionTable);
    ops.field("triggerSound", &QuestCollider::triggerSound);
    ops.field("dialogBox", &QuestCollider::dialogBox);
    ops.field("giver", &QuestCollider::giver);
    ops.field("offerText", &QuestCollider::offerText);
    ops.field("duvLine", &QuestCollider::duvLine);
}

void QuestCollider::onTriggerEnter(platform::Collider& other) {
    platform::Object& entering = other.object();
    // Only this device's own avatar visits a giver; other players' avatars walk through.
    if (!entering.compareTag(kPlayerTag) || !isLocalAvatar(entering)) return;
    // Without a controller there is no mission to look up, so the visit stays silent too.
    if (!missionController) return;

    const std::int32_t mission = missionController->currentMission;
    details = missionTable ? missionTable->GetQuestDetails(mission) : missionDetails(mission);
    if (triggerSound) triggerSound->play();
    giver = details[QuestSlot::giver];
    offerText = details[QuestSlot::offerText];
    duvLine = details[QuestSlot::duvLine];

    const std::string& name = object().name();
    if (name == kMainGiverObject) {
        // Only the vet's letter sends the player away; any other letter in the entry offers the
        // mission here.
        if (giver == kVetGiver.letter) {
            // QuestDialog clears the pictures itself, but this branch does not call it.
            missionController->DeactivateFindImages();
            if (dialogBox) dialogBox->show(DialogKind::Message, kMainGiver.number, "", std::string(kSeeVet), offerText);
        } else {
            missionController->QuestDialog(kMainGiver.number);
        }
    } else if (name == kVetObject) {
        if (giver == kMainGiver.letter) {
            missionController->DeactivateFindImages();
            if (dialogBox) dialogBox->show(DialogKind::Message, kVetGiver.number, "", std::string(kSeeMainGiver), duvLine);
        } else {
            // The number passed on decides which of the entry's texts takeDetails picks.
            missionController->QuestDialog(kVetGiver.number);
        }
    }
}

}  // namespace fw::game
