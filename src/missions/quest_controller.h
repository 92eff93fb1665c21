#pragma once
// The mission controller of "Main1" (tag "QuestController"): offers the story mission stored in
// "CurrentQuest" when a giver's trigger is entered, starts the objective its table entry names, hears
// the objective scripts' reports, and ends the mission with success (20 coins, the next mission),
// failure or abandonment. The random-mission button offers replays and searches that pay coins
// without moving the story on.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gamekit/dialog_box.h"
#include "gamekit/gui_transition.h"
#include "missions/daily_restrictions.h"
#include "missions/mission_givers.h"
#include "missions/progression_link.h"
#include "missions/quest_details.h"
#include "missions/quest_parameters.h"
#include "platform/engine/component.h"
#include "platform/engine/media.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/ref.h"
#include "platform/engine/signal.h"
#include "platform/engine/ui.h"
#include "world/game_controller.h"
#include "world/game_manager.h"
#include "world/mission_link.h"

namespace fw::game {

// Coins a completed mission pays, story or random.
inline constexpr std::int32_t kMissionReward = 20;
// Zoom steps of the world camera while a mission runs and after it.
inline constexpr std::int32_t kMissionZoom = 5;
inline constexpr std::int32_t kTrailZoom = 6;
inline constexpr std::int32_t kRestZoom = 4;

// The remove-all notification: every mission object in the world listens while it exists, and
// firing it removes or hides them all. A copied controller starts with no listeners.
class RemovalNotice {
public:
    RemovalNotice() = default;
    RemovalNotice(const RemovalNotice&) {}
    RemovalNotice& operator=(const RemovalNotice&) { return *this; }

    [[nodiscard]] platform::Connection connect(std::function<void()> handler) {
        return signal_.connect(std::move(handler));
    }
    void fire() { signal_.emit(); }

private:
    platform::Signal<> signal_;
};

class QuestObjectives;

class QuestController : public platform::Behaviour<QuestController>, public MissionLink, public MakesWayForDialog {
public:
    FW_COMPONENT(QuestController)
    static void describe(platform::Operations<QuestController>& ops);

    // --- scene references -------------------------------------------------------------------------
    platform::Ref<platform::Object> wallet;  // carries the coin wallet, HorseShoeController
    platform::Ref<DialogBox> dialogBox;
    platform::Ref<GameManager> worldSession;
    RemovalNotice RemoveAllObjects;
    platform::Ref<platform::TextInput> skipToInput;
    std::vector<platform::Ref<platform::Object>> searchAreas;  // areas 0 to 14; children are places
    std::vector<platform::Ref<platform::Collider>> giverTriggers;
    platform::Ref<platform::Label> timerLabel;
    platform::Ref<platform::Image> timerSprite;
    platform::Ref<GameController> gameController;
    platform::Ref<platform::Object> obstacleCourses;  // child k - 1 is trail course k
    platform::Ref<platform::Object> touchCourses;     // child k - 1 is touch course k
    platform::Ref<platform::Object> missionHud;
    platform::Ref<platform::Object> chaseStarts;               // child i: where chaser i starts
    std::vector<platform::Ref<platform::Object>> goalSets;     // sets 1 to 10 at 0 to 9
    platform::Ref<QuestParameters> missionTable;
    std::vector<platform::Ref<platform::Object>> itemTemplates;    // item kinds 1 to 19 at 0 to 18
    std::vector<platform::Ref<platform::Object>> chaserTemplates;  // 1 to 6 at 0 to 5
    platform::Ref<platform::Object> levelController;  // carries LevelController
    platform::Ref<platform::AudioSource> dialogSound;
    platform::Ref<platform::AudioSource> successSound;
    platform::Ref<platform::AudioSource> failSound;
    platform::Ref<platform::AudioSource> eatSound;
    platform::Ref<DailyRestrictions> dailyCounter;
    platform::Ref<platform::Object> findPanel;    // child k - 1 is the picture of item kind k
    platform::Ref<platform::Object> touchMarker;  // follows the touch target; child 0 has a label
    platform::Ref<platform::Object> targetEffectTemplate;
    std::vector<platform::Ref<platform::Object>> rewardTemplates;  // touch rewards 1 to 3 at 0 to 2
    platform::Ref<platform::Object> analyticsReceiver;  // hears "QuestLog"
    platform::Ref<platform::Object> firstMissionHint;
    platform::Ref<platform::Object> cageController;  // carries CageController
    platform::Ref<GUITransition> transition;
    platform::Ref<platform::Object> blitzPoints;
    platform::Ref<platform::Object> coinTemplate;
    platform::Ref<platform::Object> treasureTemplate;
    platform::Ref<platform::Label> feedButtonLabel;
    platform::Ref<platform::Slider> feedProgress;
    platform::Ref<platform::Object> foodPictures;  // child k - 1 is food picture k

    // --- state ------------------------------------------------------------------------------------
    std::int32_t currentMission = 0;
    QuestDetails details{};
    std::int32_t missionKind = 0;
    std::string missionTitle;
    std::string missionText;
    std::int32_t paramA = 0;
    std::int32_t paramB = 0;
    std::int32_t paramC = 0;
    std::int32_t paramD = 0;
    std::int32_t touchCourse = 0;
    std::int32_t touchReward = 0;
    std::array<std::string, kQuestCaptionCount> stepCaptions{};
    std::int32_t dialogCharacter = 0;
    bool isRandomMission = false;
    bool missionActive = false;
    bool timerRunning = false;
    float timerStart = 0;
    platform::Ref<platform::Object> currentArea;
    platform::Ref<platform::Object> currentGoals;
    platform::Ref<platform::Object> currentChaser;
    platform::Ref<platform::Object> currentCourse;
    platform::Ref<platform::Object> currentTouchCourse;
    std::int32_t foundCount = 0;
    std::int32_t chasedCount = 0;
    std::int32_t escapedCount = 0;
    std::int32_t checkpointCount = 0;
    std::int32_t courseLength = 0;
    std::int32_t touchStep = 0;
    std::int32_t blitzScore = 0;
    bool touchActive = false;
    platform::Ref<platform::Object> targetEffect;
    bool eating = false;
    // Where the player should head now, for screens that point the way: the nearest thing the
    // mission asks for, or the mission giver while no mission runs; and the mission's count of it
    // ("1/2", "" when it counts nothing). Kept by the objectives every physics step.
    bool hasGoal = false;
    platform::Vec3 goalPosition;
    std::string goalCount;

    // --- lifecycle --------------------------------------------------------------------------------
    void awake() override;
    void start() override;

    // --- operations -------------------------------------------------------------------------------
    void QuestDialog(std::int32_t giver);
    void BeginQuest();
    void CloseDialog();
    void RandomQuest();
    void RandomQuestDelay();
    void RandomQuestFindKittens();
    void RandomQuestPreviousOnes();
    void QuestCompleted();
    void SeeZadi();
    void ForceEndQuest();
    void OutAll();
    void InAll();
    void DeactivateFindImages();

    // While the dialog box is open the mission panels are out of its way.
    void dialogOpened() override { OutAll(); }
    void dialogClosed() override { InAll(); }

    // What the world asks of the missions.
    bool missionRunning() const override { return missionActive; }
    std::int32_t runningMissionKind() const override { return missionKind; }
    void closeFindPictures() override { DeactivateFindImages(); }
    void SkipTo();
    // Fires the remove-all notification.
    void FireRemoveAllObjects();

    // --- per objective kind: set-ups and progress reports ---------------------------------------
    // The work is done by QuestObjectives beside the controller on its object; the controller
    // answers for it, so that buttons, the objective scripts and the cages speak to one table.
    void FindObjects();
    void ChaseObjects();
    void ObstacleCourse();
    void TouchObjectiveCourse();
    void CageQuest();
    void CoinBlitz();
    void FeedAnimal();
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
    void CheckQuestFailed();

private:
    // The per-kind half on this object, or null (logged).
    QuestObjectives* objectives();
    // Takes the kind, title, parameters and captions of `details`; the text by the giver.
    void takeDetails();
    // Shows the find panel's picture of item kind `kind` (1 to 17).
    void showFindImage(std::int32_t kind);
    void setGiverTriggers(bool enabled);
    void showHud(bool shown);
    void describeFor(const std::string& text, float seconds);
    void setZoom(std::int32_t zoom);
    void play(const platform::Ref<platform::AudioSource>& sound);
    // Logs that a part of the world the controller needs is not in the scene.
    void missingPart(std::string_view what, std::string_view operation);
    void unlockIfNeeded(bool afterMission);
    void payCoins(std::int32_t amount);
    void showCoinsWon(std::int32_t amount);
};

}  // namespace fw::game
