/*
 * Runs the objective of the current mission on a QuestController, which holds the parameters,
 * counters, timer and scene objects that these methods share. The set-up method for the mission's
 * kind prepares the scene. The Type methods then record progress, and those that find the
 * objective met lead to QuestCompleted. Meanwhile fixedUpdate shows the clock, calls
 * CheckQuestFailed when it runs out, moves the touch marker and the feeding bar along, and
 * publishes the goal to head for. Several helpers use missionController untested, so it must be
 * checked before they are called.
 */
#include "missions/quest_objectives.h"

#include <numeric>
#include <vector>

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/operations.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/scene.h"
#include "missions/objective_scripts.h"
#include "profile/device_profile.h"
#include "world/random_clip_players.h"

namespace fw::game {

namespace {

using platform::Object;
using platform::Ref;
using platform::Value;
using platform::Vec3;

constexpr std::string_view kFailed = "Failed Quest";
constexpr std::string_view kWellDone = "Well Done!";
constexpr std::string_view kGoodJump = "Good Jump!";
constexpr std::string_view kFeed = "Feed";
constexpr std::string_view kHeal = "Heal";
constexpr std::string_view kEating = "Eating...";
constexpr std::string_view kHealing = "Healing...";

constexpr float kMessageSeconds = 4.0f;
constexpr float kCaptionSeconds = 20.0f;
// Delay in seconds between the animal's escape and the completion of the mission.
constexpr float kRescueCompletesAfter = 5.0f;
// Chaser speeds: 4.6 plus a tenth of a whole number from -10 to 9.
constexpr float kChaserSpeed = 4.6f;
constexpr std::int32_t kChaserSpeedSpread = 10;
// A treasure is worth ten coins, since a coin adds 1 to the same score.
constexpr std::int32_t kTreasurePoints = 10;
// The feeding bar moves towards half a bar further, at half the step time: a quarter bar a second.
constexpr float kFeedReach = 0.5f;
constexpr float kFeedRate = 0.5f;

constexpr std::int32_t kind(QuestKind k) { return static_cast<std::int32_t>(k); }

// Element `number` - 1 of a list kept from 1, or an empty reference.
template <typename T>
Ref<T> numbered(const std::vector<Ref<T>>& list, std::int32_t number) {
    // The lower bound is tested first, because a 0 or negative number would turn into a huge
    // unsigned index. With three entries, 1 to 3 are valid and 0 or 4 gives an empty reference.
    if (number < 1 || static_cast<std::size_t>(number) > list.size()) return {};
    return list[static_cast<std::size_t>(number - 1)];
}

// Callers pass a number counted from 1 less one, so an unset 0 arrives as -1 and gives nullptr
// instead of a huge index.
Object* childAt(const Ref<Object>& holder, std::int32_t index) {
    if (!holder || index < 0) return nullptr;
    return holder->child(static_cast<std::size_t>(index));
}

// A missing holder counts as empty, so loops over its children simply don't run.
std::int32_t childCountOf(const Ref<Object>& holder) {
    return holder ? static_cast<std::int32_t>(holder->childCount()) : 0;
}

}  // namespace

void QuestObjectives::describe(platform::Operations<QuestObjectives>& ops) {
    ops.field("missionController", &QuestObjectives::missionController);
}

void QuestObjectives::awake() {
    // A controller that is already set is kept; otherwise the one on the same object is used.
    if (!missionController) missionController = Ref<QuestController>(object().get<QuestController>());
}

// Entry check for the set-up and progress methods: they return at once on nullptr, and the log
// tells why nothing happened.
QuestController* QuestObjectives::controller() const {
    if (!missionController) {
        device().log().warning("QuestObjectives: no mission controller, the objective is not run.");
        return nullptr;
    }
    return missionController.get();
}

// A feed mission whose food picture is kHealingPicture counts as healing. It changes the button
// texts and leaves out the eating animation and sound.
bool QuestObjectives::healing() const { return missionController && missionController->paramB == kHealingPicture; }

// --- set-ups -------------------------------------------------------------------------------------------

void QuestObjectives::FindObjects() {
    QuestController* c = controller();
    if (!c) return;
    // Clears the pictures of an earlier search before the loop below turns on the one for this
    // item.
    c->DeactivateFindImages();
    if (c->findPanel) c->findPanel->setActive(true);
    c->foundCount = 0;

    // paramC is used as an index directly, without subtracting one. It has to pass both the fixed
    // limit and the actual size of the list before currentArea changes.
    if (c->paramC >= 0 && c->paramC <= kLastSearchArea && static_cast<std::size_t>(c->paramC) < c->searchAreas.size())
        c->currentArea = c->searchAreas[static_cast<std::size_t>(c->paramC)];
    if (!c->currentArea) {
        device().log().error("FindObjects: no search area " + std::to_string(c->paramC) + ".");
        return;
    }

    // The places in a random order, each order equally likely.
    const std::int32_t places = childCountOf(c->currentArea);
    std::vector<std::int32_t> order(static_cast<std::size_t>(places));
    std::iota(order.begin(), order.end(), 0);
    // Each pass swaps position i with a random one from i to the end. With 4 places there are 4,
    // 3, 2 and 1 choices, so 24 equally likely orders. Drawing from the whole list each time would
    // make some orders likelier than others.
    for (std::int32_t i = 0; i < places; ++i)
        std::swap(order[static_cast<std::size_t>(i)],
                  order[static_cast<std::size_t>(device().random().range(i, places))]);

    if (c->paramA < 1 || c->paramA > kLastItemKind) return;
    Ref<Object> item = numbered(c->itemTemplates, c->paramA);
    // Walks the shuffled order from its start, so every item gets a place of its own and no place
    // is used twice.
    for (std::int32_t i = 0; i < c->paramB; ++i) {
        if (i >= places) {
            // The mission asks for more items than the area has places: it gets one per place.
            device().log().error("FindObjects: search area " + std::to_string(c->paramC) + " has only " +
                                 std::to_string(places) + " places for " + std::to_string(c->paramB) + " items.");
            break;
        }
        spawn(item, c->currentArea->child(static_cast<std::size_t>(order[static_cast<std::size_t>(i)]))->position());
        // The panel's children follow the item kinds: kind 8 lights child 7. As this sits inside
        // the loop, no picture appears when there is nothing to place.
        if (Object* picture = childAt(c->findPanel, c->paramA - 1)) picture->setActive(true);
    }
}

void QuestObjectives::ChaseObjects() {
    QuestController* c = controller();
    if (!c) return;
    c->chasedCount = 0;
    // A number outside the limits, or an empty entry, leaves the current chaser as it is; the goal
    // set below works the same way.
    if (c->paramA >= 1 && c->paramA <= kLastChaserKind)
        if (Ref<Object> chaser = numbered(c->chaserTemplates, c->paramA)) c->currentChaser = chaser;
    if (c->paramD >= 1 && c->paramD <= kLastGoalSet)
        if (Ref<Object> goals = numbered(c->goalSets, c->paramD)) c->currentGoals = goals;

    // Chaser i runs from start i to goal i, so both lists need at least paramB children. The loop
    // stops at the first missing pair, keeping the chasers already released.
    for (std::int32_t i = 0; i < c->paramB; ++i) {
        Object* from = childAt(c->chaseStarts, i);
        Object* to = childAt(c->currentGoals, i);
        if (!from || !to) {
            device().log().error("ChaseObjects: no start or goal for chaser " + std::to_string(i + 1) + ".");
            break;
        }
        Object* chaser = spawn(c->currentChaser, from->position());
        if (!chaser) break;
        if (auto* agent = chaser->get<platform::NavMeshAgent>()) {
            agent->setDestination(to->position());
            const std::int32_t r = device().random().range(-kChaserSpeedSpread, kChaserSpeedSpread);
            // The draw runs from -10 to 9, so speeds lie between 3.6 and 5.5. The conversion to
            // float comes before the division, which would otherwise drop the tenths.
            agent->agent.speed = kChaserSpeed + static_cast<float>(r) / 10.0f;
        }
    }
}

void QuestObjectives::ObstacleCourse() {
    QuestController* c = controller();
    if (!c) return;
    if (Object* course = childAt(c->obstacleCourses, c->paramB - 1)) c->currentCourse = course->ref();
    if (!c->currentCourse) {
        device().log().error("ObstacleCourse: no trail course " + std::to_string(c->paramB) + ".");
        return;
    }
    c->currentCourse->setActiveWithChildren(true);
    c->checkpointCount = 0;
    // Every child of the course counts as one checkpoint or jump, so a child that never reports
    // would keep the trail from ending. The clock isn't started here but by Type3_Obstacle.
    c->courseLength = childCountOf(c->currentCourse);
}

void QuestObjectives::TouchObjectiveCourse() {
    QuestController* c = controller();
    if (!c) return;
    c->touchStep = 0;
    say(c->stepCaptions[0], kCaptionSeconds);
    if (Object* course = childAt(c->touchCourses, c->touchCourse - 1)) c->currentTouchCourse = course->ref();
    if (!c->currentTouchCourse) {
        device().log().error("TouchObjectiveCourse: no touch course " + std::to_string(c->touchCourse) + ".");
        return;
    }
    c->currentTouchCourse->setActive(true);
    // One caption per step: a course never has more steps than captions.
    c->courseLength = std::min(childCountOf(c->currentTouchCourse), static_cast<std::int32_t>(kQuestCaptionCount));
    // touchTarget checks the step against courseLength and looks in currentTouchCourse, so both
    // must be set before this call.
    Object* first = touchTarget(0);
    pointMarkerAt(first);
    // Only allows the marker to be shown; fixedUpdate turns it on once the player is close enough
    // to the target.
    c->touchActive = true;
    placeTargetEffect(first);
}

void QuestObjectives::CageQuest() {
    QuestController* c = controller();
    if (!c) return;
    if (auto* cages = cagesOf("CheckLevel")) cages->checkLevel(c->paramA);
    if (c->worldSession) c->worldSession->rescueStarted = false;
}

void QuestObjectives::CoinBlitz() {
    QuestController* c = controller();
    if (!c) return;
    if (c->missionHud) c->missionHud->setActive(false);
    if (c->worldSession) c->worldSession->PlayBlitz();
    // The blitz clock starts with the set-up, while a trail's clock waits for a checkpoint. A
    // clock that is already running isn't restarted.
    if (!c->timerRunning) startCountdown();

    std::int32_t treasures = 0;
    std::int32_t coins = 0;
    const std::int32_t points = childCountOf(c->blitzPoints);
    for (std::int32_t i = 0; i < points; ++i) {
        const Vec3 at = c->blitzPoints->child(static_cast<std::size_t>(i))->position();
        // A place past the mission's count has nothing to draw from: it never holds a treasure.
        const bool treasure = i < c->paramB && device().random().range(i, c->paramB) == i;
        // Once paramC treasures are out, a place that drew a treasure falls through to the coin
        // branch.
        if (treasure && treasures < c->paramC) {
            spawn(c->treasureTemplate, at);
            ++treasures;
        } else if (coins <= c->paramB) {
            spawn(c->coinTemplate, at);
            ++coins;
        }
    }
}

void QuestObjectives::FeedAnimal() {
    QuestController* c = controller();
    if (!c) return;
    if (auto* cages = cagesOf("CheckLevel")) cages->checkLevel(c->paramA);
    if (c->foodPictures) {
        // All pictures go off first, so the one from an earlier feeding doesn't stay beside the
        // new one.
        for (std::size_t i = 0; i < c->foodPictures->childCount(); ++i) c->foodPictures->child(i)->setActive(false);
        if (Object* picture = childAt(c->foodPictures, c->paramB - 1)) picture->setActive(true);
    }
    if (c->feedProgress) c->feedProgress->setValue(0);
    if (c->feedButtonLabel) c->feedButtonLabel->text = std::string(healing() ? kHeal : kFeed);
}

// --- progress ------------------------------------------------------------------------------------------

void QuestObjectives::Type1_Found() {
    QuestController* c = controller();
    if (!c) return;
    ++c->foundCount;
    say("Found " + std::to_string(c->foundCount) + "/" + std::to_string(c->paramB) + " objects", kMessageSeconds);
    if (c->foundCount >= c->paramB) {
        device().log().info("won quest");
        // The counter is cleared before QuestCompleted, so anything that call sets in motion
        // already sees 0.
        c->foundCount = 0;
        c->QuestCompleted();
    }
}

void QuestObjectives::Type2_Chased() {
    QuestController* c = controller();
    if (!c) return;
    ++c->chasedCount;
    say("Chased " + std::to_string(c->chasedCount) + "/" + std::to_string(c->paramC) + " objects", kMessageSeconds);
    // The target is paramC, not the number released. With 4 released and 3 needed, one chaser can
    // still be running at this point, hence the call to FireRemoveAllObjects before completion.
    if (c->chasedCount >= c->paramC) {
        c->FireRemoveAllObjects();
        c->chasedCount = 0;
        c->QuestCompleted();
    }
}

void QuestObjectives::Type3_Obstacle() {
    QuestController* c = controller();
    if (!c) return;
    // The first checkpoint starts the clock; later ones find it running and leave it alone.
    if (!c->timerRunning) startCountdown();
    ++c->checkpointCount;
    if (c->checkpointCount == c->courseLength) endTrail();
}

void QuestObjectives::Type3_Jump() {
    QuestController* c = controller();
    if (!c) return;
    // Jumps and checkpoints share one counter, so either kind can be the last step of the trail. A
    // jump doesn't start the clock.
    ++c->checkpointCount;
    say(std::string(kGoodJump), kMessageSeconds);
    if (c->checkpointCount == c->courseLength) endTrail();
}

void QuestObjectives::Type4_Touched() {
    QuestController* c = controller();
    if (!c) return;
    // After the last step touchStep equals courseLength and touchTarget gives nullptr, so a late
    // touch can't complete the mission twice.
    Object* current = touchTarget(c->touchStep);
    if (!current) return;  // no course in progress
    // The reward appears where the touched target stands, so it must be spawned before touchStep
    // moves on.
    if (c->touchReward >= 1 && c->touchReward <= kLastTouchReward)
        spawn(numbered(c->rewardTemplates, c->touchReward), current->position());
    ++c->touchStep;
    if (c->touchStep >= c->courseLength) {
        c->QuestCompleted();
        if (c->touchMarker) c->touchMarker->setActive(false);
        if (c->targetEffect) c->targetEffect->destroy();
        if (c->currentTouchCourse) c->currentTouchCourse->setActive(false);
        return;
    }
    // The index is in range because touchStep is below courseLength here, and the set-up limits
    // courseLength to the number of captions.
    say(c->stepCaptions[static_cast<std::size_t>(c->touchStep)], kCaptionSeconds);
    Object* next = touchTarget(c->touchStep);
    pointMarkerAt(next);
    // The old effect goes first, because placeTargetEffect overwrites the only reference to it
    // kept here.
    if (c->targetEffect) c->targetEffect->destroy();
    placeTargetEffect(next);
}

void QuestObjectives::Type5_Escaped() {
    QuestController* c = controller();
    if (!c) return;
    // Scheduled by name, so the text must match the controller's operation. The cage controller is
    // told at once, without the delay.
    c->invoke("QuestCompleted", kRescueCompletesAfter);
    if (auto* cages = cagesOf("SetRescued")) cages->setRescued(c->paramA);
}

void QuestObjectives::Type6_BlitzCoinHit() {
    // Hits only add to the score. The blitz has no target count: it ends when the clock runs out.
    if (QuestController* c = controller()) c->blitzScore += 1;
}

void QuestObjectives::Type6_BlitzTreasureHit() {
    if (QuestController* c = controller()) c->blitzScore += kTreasurePoints;
}

void QuestObjectives::Type7_PressedEat() {
    QuestController* c = controller();
    if (!c) return;
    // Lets fixedUpdate fill the bar; nothing is added to the bar here.
    c->eating = true;
    if (c->feedButtonLabel) c->feedButtonLabel->text = std::string(healing() ? kHealing : kEating);
    if (healing()) return;
    if (Object* animal = activeCagedAnimal())
        if (auto* idle = animal->getInChildren<RandomIdleScript>()) idle->Eat();
    if (c->eatSound) c->eatSound->play();
}

void QuestObjectives::Type7_CheckValue() {
    QuestController* c = controller();
    // Only a bar that reads exactly 1 completes the feeding; any other value returns without
    // effect.
    if (!c || !c->feedProgress || c->feedProgress->value() != 1.0f) return;
    // Stops fixedUpdate from moving the bar any further before the mission is completed.
    c->eating = false;
    c->QuestCompleted();
    if (healing()) return;
    if (Object* animal = activeCagedAnimal())
        if (auto* idle = animal->getInChildren<RandomIdleScript>()) idle->PlaySequence();
    if (c->eatSound) c->eatSound->stop();
}

void QuestObjectives::CheckQuestFailed() {
    QuestController* c = controller();
    if (!c) return;
    switch (static_cast<QuestKind>(c->missionKind)) {
    case QuestKind::ChaseObjects:
        // Enough chasers can still be caught.
        if (c->escapedCount < c->paramB - c->paramC) return;
        failMission();
        break;
    case QuestKind::ObstacleCourse:
        failMission();
        break;
    case QuestKind::CoinBlitz: {
        // The blitz's time is up: it always ends well, with what was collected.
        ++c->currentMission;
        // The number is raised first, so the profile stores the next mission and the finished
        // blitz isn't offered again.
        profileOf(device()).setInt("CurrentQuest", c->currentMission);
        c->FireRemoveAllObjects();
        if (c->dailyCounter) c->dailyCounter->AddQuestsToday();
        // Also disables the timer label, which is what fixedUpdate tests. With the label still on,
        // the next physics step would end the blitz again and pay a second time.
        stopCountdown();
        for (auto& trigger : c->giverTriggers)
            if (trigger) trigger->setEnabled(true);
        c->timerRunning = false;
        if (c->gameController) c->gameController->zoom = kRestZoom;
        if (c->missionHud) c->missionHud->setActive(false);
        c->missionActive = false;
        say(std::string(kWellDone), kMessageSeconds);
        if (c->successSound) c->successSound->play();
        // Copied once so that the amount shown and the amount paid are the same.
        const std::int32_t won = c->blitzScore;
        if (c->levelController) {
            if (auto* unlocks = c->levelController->get<MissionUnlocks>()) unlocks->showCoinsWon(won);
            else device().log().warning("QuestObjectives: no level controller, ShowHorseshoesWon not called.");
        }
        if (c->wallet) {
            if (auto* purse = c->wallet->get<MissionWallet>()) purse->payCoins(won);
            else device().log().warning("QuestObjectives: no wallet, AddHorseShoes not called.");
        }
        if (c->worldSession) c->worldSession->PlayMusicLoop();
        // Cleared only after the payment. CoinBlitz doesn't reset the score itself, so the next
        // blitz relies on this line to start from 0.
        c->blitzScore = 0;
        break;
    }
    // The other kinds have no way to fail here, so the call does nothing for them.
    default:
        break;
    }
}

// --- every physics step --------------------------------------------------------------------------------

void QuestObjectives::fixedUpdate() {
    if (!missionController) return;
    QuestController& c = *missionController;

    // The label's enabled state doubles as the sign that a countdown is on, so without a label no
    // time limit is applied.
    if (c.timerLabel && c.timerLabel->enabled()) {
        // With paramA 20, a start at 100 and the time now 112.4, 7.6 seconds remain and the label
        // shows 7. The fraction is cut off, so 0 is on show during the last second.
        const float remaining = static_cast<float>(c.paramA) - (device().time() - c.timerStart);
        if (remaining >= 0) c.timerLabel->text = std::to_string(static_cast<std::int32_t>(remaining));
        else CheckQuestFailed();
    }

    if (c.touchActive && c.touchMarker && c.worldSession && c.worldSession->localAvatar) {
        auto* follow = c.touchMarker->get<platform::FollowTarget>();
        Object* target = touchTarget(c.touchStep);
        // Needs a follow target as well as a current step, so after the last step the marker isn't
        // turned on again. Moving out of range doesn't hide it.
        if (follow && follow->target && target &&
            platform::distance(c.worldSession->localAvatar->position(), target->position()) < kTouchMarkerRange) {
            c.touchMarker->setActive(true);
            if (Object* caption = c.touchMarker->child(0))
                if (auto* label = caption->get<platform::Label>())
                    label->text = c.stepCaptions[static_cast<std::size_t>(c.touchStep)];
        }
    }

    if (c.eating && c.feedProgress) {
        const float value = c.feedProgress->value();
        // Each step adds half a bar times half the step time. A step of 0.02 seconds adds 0.005,
        // so an empty bar needs about 200 steps, or 4 seconds, to fill.
        c.feedProgress->setValue(platform::lerp(value, value + kFeedReach, device().fixedDeltaTime() * kFeedRate));
    }
    publishGoal();
}

// Works out afresh in every physics step where the player should head and which count goes with
// it. It reads missionController untested, which fixedUpdate has already checked.
void QuestObjectives::publishGoal() {
    QuestController& c = *missionController;
    platform::Scene* scene = object().scene();
    Object* avatar = c.worldSession ? c.worldSession->localAvatar.get() : nullptr;
    // Without a player avatar, distances are measured from the controller's own object.
    const Vec3 from = avatar ? avatar->position() : c.object().position();
    const Object* goal = nullptr;
    auto consider = [&](const Object* candidate) {
        // Inactive objects are passed over. On equal distances the candidate found first stays.
        if (!candidate || !candidate->activeInHierarchy()) return;
        if (!goal || platform::distance(from, candidate->position()) < platform::distance(from, goal->position()))
            goal = candidate;
    };
    // The argument only carries the component type; it is a null pointer and is never followed.
    auto nearestOf = [&](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        if (scene)
            for (T* t : scene->template findAllComponents<T>()) consider(&t->object());
    };
    auto counted = [](std::int32_t done, std::int32_t of) { return std::to_string(done) + "/" + std::to_string(of); };
    std::string count;
    // The giver is set directly, not through consider, so it is the goal even while its object is
    // inactive.
    if (!c.missionActive) {
        // The main giver offers the next mission.
        if (!c.giverTriggers.empty() && c.giverTriggers.front()) goal = &c.giverTriggers.front()->object();
    } else {
        switch (static_cast<QuestKind>(c.missionKind)) {
            case QuestKind::FindObjects:
                nearestOf(static_cast<FindObjectCollision*>(nullptr));
                count = counted(c.foundCount, c.paramB);
                break;
            case QuestKind::ChaseObjects:
                nearestOf(static_cast<ChaseObjectCollision*>(nullptr));
                count = counted(c.chasedCount, c.paramC);
                break;
            case QuestKind::ObstacleCourse:
                // The first checkpoint still to pass: its marker is still out.
                if (c.currentCourse)
                    for (std::size_t i = 0; i < c.currentCourse->childCount() && !goal; ++i) {
                        Object* step = c.currentCourse->child(i);
                        // Only children with an ObstaclePathCollision count as checkpoints here.
                        // The first child's own first child is the marker, and while that is
                        // active the step is still ahead. The loop ends at the first such step in
                        // course order, not at the nearest.
                        Object* ring = step && step->get<ObstaclePathCollision>() ? step->child(0) : nullptr;
                        if (ring && ring->child(0) && ring->child(0)->activeSelf()) consider(step);
                    }
                count = counted(c.checkpointCount, c.courseLength);
                break;
            case QuestKind::TouchObjectiveCourse:
                consider(touchTarget(c.touchStep));
                count = counted(c.touchStep, c.courseLength);
                break;
            case QuestKind::CoinBlitz: nearestOf(static_cast<BlitzCollision*>(nullptr)); break;
            case QuestKind::CageQuest:
            case QuestKind::FeedAnimal: consider(activeCagedAnimal()); break;
            default: break;
        }
    }
    // goalPosition keeps its last value when there is no goal, so readers must test hasGoal first.
    // The count is emptied in that case.
    c.hasGoal = goal != nullptr;
    if (goal) c.goalPosition = goal->position();
    c.goalCount = goal ? count : std::string();
}

// --- helpers -------------------------------------------------------------------------------------------

void QuestObjectives::say(const std::string& text, float seconds) {
    // Without a controller or game controller the message is dropped silently and the mission
    // carries on.
    if (missionController && missionController->gameController)
        missionController->gameController->DescriptionAdd(text, seconds);
}

void QuestObjectives::startCountdown() {
    QuestController& c = *missionController;
    // The start time is taken before the label is enabled, since fixedUpdate computes the
    // remaining time from it as soon as the label is on.
    c.timerStart = device().time();
    if (c.timerLabel) c.timerLabel->setEnabled(true);
    if (c.timerSprite) c.timerSprite->setEnabled(true);
    c.timerRunning = true;
}

// Leaves timerRunning as it is; failMission and the end of a blitz clear it themselves.
void QuestObjectives::stopCountdown() {
    QuestController& c = *missionController;
    if (c.timerLabel) c.timerLabel->setEnabled(false);
    if (c.timerSprite) c.timerSprite->setEnabled(false);
}

void QuestObjectives::endTrail() {
    QuestController& c = *missionController;
    c.FireRemoveAllObjects();
    stopCountdown();
    c.QuestCompleted();
}

void QuestObjectives::failMission() {
    QuestController& c = *missionController;
    // Of the kinds that fail through here, only the trail runs against a clock, so the timer and
    // zoom are left alone for a chase.
    const bool trail = c.missionKind == kind(QuestKind::ObstacleCourse);
    say(std::string(kFailed), kMessageSeconds);
    c.FireRemoveAllObjects();
    if (trail) stopCountdown();
    // With the triggers back on, the mission can be taken again. currentMission isn't raised, so
    // it is the same one, whereas a finished blitz moves on.
    for (auto& trigger : c.giverTriggers)
        if (trigger) trigger->setEnabled(true);
    if (trail) {
        c.timerRunning = false;
        if (c.gameController) c.gameController->zoom = kRestZoom;
    }
    if (c.missionHud) c.missionHud->setActive(false);
    if (c.failSound) c.failSound->play();
    c.missionActive = false;
}

// Returns nullptr after logging when the template or the scene is missing, so callers that use the
// new object must test it.
Object* QuestObjectives::spawn(const Ref<Object>& original, Vec3 position) {
    platform::Scene* scene = object().scene();
    if (!original || !scene) {
        device().log().error("QuestObjectives: a mission object's template is missing.");
        return nullptr;
    }
    return &scene->instantiate(*original, position, platform::Quat::identity());
}

// Gives nullptr for a step at or past courseLength, even if the course object has more children.
// That null is how the callers recognise that no step is left.
Object* QuestObjectives::touchTarget(std::int32_t step) const {
    if (!missionController || step >= missionController->courseLength) return nullptr;
    return childAt(missionController->currentTouchCourse, step);
}

void QuestObjectives::pointMarkerAt(Object* target) {
    if (!missionController || !missionController->touchMarker) return;
    // A null target empties the reference, which also keeps fixedUpdate from showing the marker.
    if (auto* follow = missionController->touchMarker->get<platform::FollowTarget>())
        follow->target = target ? target->ref() : Ref<Object>();
}

void QuestObjectives::placeTargetEffect(Object* target) {
    // Without a template the course runs with no effect, and targetEffect is left unchanged.
    if (!target || !missionController->targetEffectTemplate) return;
    if (Object* effect = spawn(missionController->targetEffectTemplate, target->position()))
        missionController->targetEffect = effect->ref();
}

Object* QuestObjectives::activeCagedAnimal() const {
    if (!missionController || !missionController->cageController) return nullptr;
    auto* cages = missionController->cageController->get<MissionCages>();
    return cages ? cages->cagedAnimal() : nullptr;
}

// The operation name is used only in the warning. Callers test the result, so a scene without
// cages skips the call and goes on with the rest of the method.
MissionCages* QuestObjectives::cagesOf(std::string_view operation) {
    QuestController& c = *missionController;
    if (auto* cages = c.cageController ? c.cageController->get<MissionCages>() : nullptr) return cages;
    device().log().warning("QuestObjectives: no cage controller in the scene, " + std::string(operation) +
                           " not called.");
    return nullptr;
}

}  // namespace fw::game
