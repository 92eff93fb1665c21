#pragma once
// The per-kind half of the mission controller: it sits on the "QuestController" object next to
// `QuestController` and works on that controller's fields. When a mission starts it sets up the
// objective in the world (items to find, chasers, a trail, a touch course, a cage, a coin blitz, an
// animal to feed); it counts what the objects in the world and the mission controls report; every
// physics step it runs the countdown, shows the touch marker near its target and fills the feeding
// bar; and it ends a chase, a trail or a coin blitz when it fails or its time is up. Its operations
// are called through the controller's table, which answers for them.

#include <cstdint>
#include <string>
#include <string_view>

#include "missions/quest_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace fw::game {

// Objective kinds with what they place or count, by the mission table's numbers.
inline constexpr std::int32_t kLastItemKind = 19;
inline constexpr std::int32_t kLastChaserKind = 6;
inline constexpr std::int32_t kLastGoalSet = 10;
inline constexpr std::int32_t kLastSearchArea = 14;
inline constexpr std::int32_t kLastTouchReward = 3;
// Food picture 11 is the medicine: that animal is healed, not fed.
inline constexpr std::int32_t kHealingPicture = 11;
// How far (units) the avatar may be from a touch target for its marker to show.
inline constexpr float kTouchMarkerRange = 20.0f;

class QuestObjectives : public platform::Behaviour<QuestObjectives> {
public:
    FW_COMPONENT(QuestObjectives)
    static void describe(platform::Operations<QuestObjectives>& ops);

    // The controller whose fields this works on (the one on the same object when not set).
    platform::Ref<QuestController> missionController;

    void awake() override;
    void fixedUpdate() override;

    // --- set-ups, one per objective kind --------------------------------------------------------------
    void FindObjects();
    void ChaseObjects();
    void ObstacleCourse();
    void TouchObjectiveCourse();
    void CageQuest();
    void CoinBlitz();
    void FeedAnimal();

    // --- progress ------------------------------------------------------------------------------------
    void Type1_Found();
    void Type2_Chased();
    void Type3_Obstacle();
    void Type3_Jump();
    void Type4_Touched();
    void Type5_Escaped();
    void Type6_BlitzCoinHit();
    void Type6_BlitzTreasureHit();
    void Type7_PressedEat();
    void Type7_CheckValue();
    // Ends a chase, a trail or a coin blitz that can no longer be won or whose time is up.
    void CheckQuestFailed();

private:
    QuestController* controller() const;
    bool healing() const;
    void say(const std::string& text, float seconds);
    void startCountdown();
    void stopCountdown();
    void endTrail();
    // Common ending of a chase or a trail that failed.
    void failMission();
    platform::Object* spawn(const platform::Ref<platform::Object>& original, platform::Vec3 position);
    // The touch course's step `step`, or null.
    platform::Object* touchTarget(std::int32_t step) const;
    void pointMarkerAt(platform::Object* target);
    void placeTargetEffect(platform::Object* target);
    // The cage controller's animal of the mission in progress (null when there is none).
    platform::Object* activeCagedAnimal() const;
    // The cages the mission works with; logs, naming `operation`, when the scene has none.
    MissionCages* cagesOf(std::string_view operation);
    // Keeps the controller's goal (where to head, and the count) up to date.
    void publishGoal();
};

}  // namespace fw::game
