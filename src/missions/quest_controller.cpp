/*
 * Takes a mission through an offer, a start and an ending. An offer, from QuestDialog or one of
 * the random ones, loads missionKind, the texts and the parameters; BeginQuest turns those fields
 * into a running objective, so an offer has to come first. The objective work is passed on to
 * QuestObjectives on the same object, and QuestCompleted or ForceEndQuest closes the mission. The
 * story position lives in the profile under "CurrentQuest", while currentMission is a working copy
 * that a replay overwrites; isRandomMission tells QuestCompleted whether the stored number moves
 * on.
 */
#include "missions/quest_controller.h"

#include <charconv>
#include <string_view>

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "missions/quest_objectives.h"
#include "profile/device_profile.h"

namespace fw::game {

namespace {

using platform::Value;

// --- texts shown to the player -----------------------------------------------------------------------

constexpr std::string_view kAllDoneTitle = "Missions";
constexpr std::string_view kAllDoneSubtitle = "More missions on the way.";
constexpr std::string_view kAllDoneBody = "Well done for rescuing all the Dinosaurs!";
constexpr std::string_view kMissionTitlePrefix = "Mission ";
// The 20 is plain text here and in the two bodies below, while the amount paid comes from
// kMissionReward, so a new reward means changing all four.
constexpr std::string_view kCompleted = "Completed Mission! Earned 20 Coins!";
constexpr std::string_view kSeeZadi = "Go to back Mission Center for next quest.";
constexpr std::string_view kQuestEnded = "Quest Ended";
constexpr std::string_view kKittensBody =
    "Complete this Random Mission to earn 20 Ruvo Divoz.\n\nCan you help search for the missing Compsognathus?";
constexpr std::string_view kReplayBody = "Complete this Random Mission to earn 20 Ruvo Divoz.";

// --- timings (seconds) ---------------------------------------------------------------------------

constexpr float kTitleSeconds = 20.0f;
constexpr float kMessageSeconds = 4.0f;
constexpr float kSeeZadiSeconds = 8.0f;
// Half a second longer than kMessageSeconds, so the hint is added after the completion message has
// had its 4 seconds.
constexpr float kSeeZadiDelay = 4.5f;
constexpr float kRandomQuestDelay = 0.5f;

// Missions up to this number are followed by the hint to go back to the mission centre.
constexpr std::int32_t kLastGuidedMission = 3;
// From this mission on, random missions are always replays.
constexpr std::int32_t kReplaysOnlyFrom = 30;
// Random searches go further afield after this mission.
constexpr std::int32_t kNearSearchUntil = 19;
// Goes into paramC of a random search: at story mission 19 the area is still 2, at 20 it becomes
// 4.
constexpr std::int32_t kNearSearchArea = 2;
constexpr std::int32_t kFarSearchArea = 4;
// Goes into paramA as the item kind. It is also the highest kind with a picture, so showFindImage
// accepts it and shows child 16.
constexpr std::int32_t kMissingCompsognathus = 17;
constexpr std::int32_t kFewestMissing = 2;
constexpr std::int32_t kMostMissing = 5;
// Item kinds with a picture in the find panel.
constexpr std::int32_t kLastPicturedItem = 17;


// The set-up operation of each objective kind, by kind number.
constexpr std::array<std::string_view, 8> kSetUpOperations{
    "", "FindObjects", "ChaseObjects", "ObstacleCourse", "TouchObjectiveCourse", "CageQuest", "CoinBlitz", "FeedAnimal"};

// The table's numbers are decimal text; anything else reads as 0.
std::int32_t parseSlot(const std::string& text) {
    // The parse must succeed and also stop at the very end of the text: "17" gives 17, but "17a"
    // stops after the 7 and gives 0. An empty text, a leading space or plus sign and a number too
    // large for 32 bits give 0 as well. Since 0 is no kind that BeginQuest sets up, an unreadable
    // kind calls no set-up.
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() ? value : 0;
}

}  // namespace

// Registers fields and operations under text names. kSetUpOperations and the invoke calls in this
// class use the same strings, so renaming a bound operation means changing them there too. The
// details and stepCaptions members are not registered; they are filled from the mission's entry
// when it is offered.
void QuestController::describe(platform::Operations<QuestController>& ops) {
    ops.field("wallet", &QuestController::wallet);
    ops.field("dialogBox", &QuestController::dialogBox);
    ops.field("worldSession", &QuestController::worldSession);
    ops.field("skipToInput", &QuestController::skipToInput);
    ops.field("searchAreas", &QuestController::searchAreas);
    ops.field("giverTriggers", &QuestController::giverTriggers);
    ops.field("timerLabel", &QuestController::timerLabel);
    ops.field("timerSprite", &QuestController::timerSprite);
    ops.field("gameController", &QuestController::gameController);
    ops.field("obstacleCourses", &QuestController::obstacleCourses);
    ops.field("touchCourses", &QuestController::touchCourses);
    ops.field("missionHud", &QuestController::missionHud);
    ops.field("chaseStarts", &QuestController::chaseStarts);
    ops.field("goalSets", &QuestController::goalSets);
    ops.field("missionTable", &QuestController::missionTable);
    ops.field("itemTemplates", &QuestController::itemTemplates);
    ops.field("chaserTemplates", &QuestController::chaserTemplates);
    ops.field("levelController", &QuestController::levelController);
    ops.field("dialogSound", &QuestController::dialogSound);
    ops.field("successSound", &QuestController::successSound);
    ops.field("failSound", &QuestController::failSound);
    ops.field("eatSound", &QuestController::eatSound);
    ops.field("dailyCounter", &QuestController::dailyCounter);
    ops.field("findPanel", &QuestController::findPanel);
    ops.field("touchMarker", &QuestController::touchMarker);
    ops.field("targetEffectTemplate", &QuestController::targetEffectTemplate);
    ops.field("rewardTemplates", &QuestController::rewardTemplates);
    ops.field("analyticsReceiver", &QuestController::analyticsReceiver);
    ops.field("firstMissionHint", &QuestController::firstMissionHint);
    ops.field("cageController", &QuestController::cageController);
    ops.field("transition", &QuestController::transition);
    ops.field("blitzPoints", &QuestController::blitzPoints);
    ops.field("coinTemplate", &QuestController::coinTemplate);
    ops.field("treasureTemplate", &QuestController::treasureTemplate);
    ops.field("feedButtonLabel", &QuestController::feedButtonLabel);
    ops.field("feedProgress", &QuestController::feedProgress);
    ops.field("foodPictures", &QuestController::foodPictures);

    ops.field("currentMission", &QuestController::currentMission);
    ops.field("missionKind", &QuestController::missionKind);
    ops.field("missionTitle", &QuestController::missionTitle);
    ops.field("missionText", &QuestController::missionText);
    ops.field("paramA", &QuestController::paramA);
    ops.field("paramB", &QuestController::paramB);
    ops.field("paramC", &QuestController::paramC);
    ops.field("paramD", &QuestController::paramD);
    ops.field("touchCourse", &QuestController::touchCourse);
    ops.field("touchReward", &QuestController::touchReward);
    ops.field("dialogCharacter", &QuestController::dialogCharacter);
    ops.field("isRandomMission", &QuestController::isRandomMission);
    ops.field("missionActive", &QuestController::missionActive);
    ops.field("timerRunning", &QuestController::timerRunning);
    ops.field("timerStart", &QuestController::timerStart);
    ops.field("currentArea", &QuestController::currentArea);
    ops.field("currentGoals", &QuestController::currentGoals);
    ops.field("currentChaser", &QuestController::currentChaser);
    ops.field("currentCourse", &QuestController::currentCourse);
    ops.field("currentTouchCourse", &QuestController::currentTouchCourse);
    ops.field("foundCount", &QuestController::foundCount);
    ops.field("chasedCount", &QuestController::chasedCount);
    ops.field("escapedCount", &QuestController::escapedCount);
    ops.field("checkpointCount", &QuestController::checkpointCount);
    ops.field("courseLength", &QuestController::courseLength);
    ops.field("touchStep", &QuestController::touchStep);
    ops.field("blitzScore", &QuestController::blitzScore);
    ops.field("touchActive", &QuestController::touchActive);
    ops.field("targetEffect", &QuestController::targetEffect);
    ops.field("eating", &QuestController::eating);
    ops.field("hasGoal", &QuestController::hasGoal);
    ops.field("goalPosition", &QuestController::goalPosition);
    ops.field("goalCount", &QuestController::goalCount);

    ops.bind("QuestDialog", &QuestController::QuestDialog);
    ops.bind("BeginQuest", &QuestController::BeginQuest);
    ops.bind("CloseDialog", &QuestController::CloseDialog);
    ops.bind("RandomQuest", &QuestController::RandomQuest);
    ops.bind("RandomQuestDelay", &QuestController::RandomQuestDelay);
    ops.bind("RandomQuestFindKittens", &QuestController::RandomQuestFindKittens);
    ops.bind("RandomQuestPreviousOnes", &QuestController::RandomQuestPreviousOnes);
    ops.bind("QuestCompleted", &QuestController::QuestCompleted);
    ops.bind("SeeZadi", &QuestController::SeeZadi);
    ops.bind("ForceEndQuest", &QuestController::ForceEndQuest);
    ops.bind("OutAll", &QuestController::OutAll);
    ops.bind("InAll", &QuestController::InAll);
    ops.bind("DeactivateFindImages", &QuestController::DeactivateFindImages);
    ops.bind("SkipTo", &QuestController::SkipTo);
    // The bound name differs from the method's because RemoveAllObjects is already the name of the
    // notification member that the method fires.
    ops.bind("RemoveAllObjects", &QuestController::FireRemoveAllObjects);
    ops.bind("FindObjects", &QuestController::FindObjects);
    ops.bind("ChaseObjects", &QuestController::ChaseObjects);
    ops.bind("ObstacleCourse", &QuestController::ObstacleCourse);
    ops.bind("TouchObjectiveCourse", &QuestController::TouchObjectiveCourse);
    ops.bind("CageQuest", &QuestController::CageQuest);
    ops.bind("CoinBlitz", &QuestController::CoinBlitz);
    ops.bind("FeedAnimal", &QuestController::FeedAnimal);
    ops.bind("Type1_Found", &QuestController::Type1_Found);
    ops.bind("Type2_Chased", &QuestController::Type2_Chased);
    ops.bind("Type3_Obstacle", &QuestController::Type3_Obstacle);
    ops.bind("Type3_Jump", &QuestController::Type3_Jump);
    ops.bind("Type4_Touched", &QuestController::Type4_Touched);
    ops.bind("Type5_Escaped", &QuestController::Type5_Escaped);
    ops.bind("Type6_BlitzCoinHit", &QuestController::Type6_BlitzCoinHit);
    ops.bind("Type6_BlitzTreasureHit", &QuestController::Type6_BlitzTreasureHit);
    ops.bind("Type7_PressedEat", &QuestController::Type7_PressedEat);
    ops.bind("Type7_CheckValue", &QuestController::Type7_CheckValue);
    ops.bind("CheckQuestFailed", &QuestController::CheckQuestFailed);
}

// --- lifecycle ---------------------------------------------------------------------------------------

void QuestController::awake() {
    // The lines below bring the scene to its state without a mission, whatever was left switched
    // on in it.
    missionActive = false;
    // Replaces a table set through the registered field with the one on this object. If the object
    // has none, the reference is null and the offers read missionDetails instead.
    missionTable = object().get<QuestParameters>();

    if (timerLabel) timerLabel->setEnabled(false);
    if (timerSprite) timerSprite->setEnabled(false);
    showHud(false);
    timerRunning = false;

    DeactivateFindImages();
    // DeactivateFindImages switches off the panel together with its pictures, so the panel alone
    // is switched on again. A picture then appears only when showFindImage picks it. The offers
    // repeat this pair of steps for the same reason.
    if (findPanel) findPanel->setActive(true);

    if (obstacleCourses)
        for (std::size_t i = 0; i < obstacleCourses->childCount(); ++i) obstacleCourses->child(i)->setActive(false);

    if (touchMarker) touchMarker->setActive(false);
    touchActive = false;
    isRandomMission = false;

    // Shown for a stored mission of 0 or 1, hidden from 2 on. BeginQuest also hides it as soon as
    // a mission starts.
    if (firstMissionHint) firstMissionHint->setActive(profileOf(device()).getInt("CurrentQuest") < 2);
}

void QuestController::start() {
    Profile profile = profileOf(device());
    device().log().info("QuestsToday: " + std::to_string(profile.getInt("QuestsToday")));
    // Has to come before unlockIfNeeded below, which looks for its component on levelController.
    // If no object carries the tag, the reference already held is kept.
    if (platform::Scene* scene = object().scene())
        if (platform::Object* screen = scene->findWithTag(kWorldScreenTag)) levelController = screen->ref();
    currentMission = profile.getInt("CurrentQuest");
    // The argument is false because no mission has just been completed; SkipTo passes false for
    // the same reason.
    unlockIfNeeded(false);
}

// --- the offer -----------------------------------------------------------------------------------------

void QuestController::QuestDialog(std::int32_t giver) {
    // Set first because takeDetails chooses the text by it. The random offers have no giver of
    // their own and speak as the one stored here last.
    dialogCharacter = giver;
    if (dailyCounter) dailyCounter->CheckProceed();
    Profile profile = profileOf(device());
    // Read again from the profile because a replay leaves its own number in currentMission.
    // Without this, the replayed mission would be offered as the story mission.
    currentMission = profile.getInt("CurrentQuest");

    DeactivateFindImages();
    if (findPanel) findPanel->setActive(true);

    // MaxQuests is the last mission on offer: if it is 30, mission 30 is still offered and 31
    // brings the closing message.
    if (profile.getInt("MaxQuests") < currentMission) {
        if (dialogBox)
            dialogBox->show(DialogKind::AllMissionsDone, giver, std::string(kAllDoneTitle), std::string(kAllDoneSubtitle),
                            std::string(kAllDoneBody));
    } else {
        details = missionTable ? missionTable->GetQuestDetails(currentMission) : missionDetails(currentMission);
        play(dialogSound);
        // Cancels a random offer that was shown but never started. Left true, completing this
        // story mission would pay the coins without moving "CurrentQuest" on.
        isRandomMission = false;
        takeDetails();
        if (dialogBox)
            dialogBox->show(DialogKind::LongChoice, giver, std::string(kMissionTitlePrefix) + std::to_string(currentMission),
                            missionTitle, missionText);
    }

    if (missionKind == static_cast<std::int32_t>(QuestKind::FindObjects)) showFindImage(paramA);
}

// Copies the entry into the working fields, so details and dialogCharacter must both be set before
// the call. With a speaker who is neither of the two givers, missionText keeps its earlier value.
void QuestController::takeDetails() {
    missionKind = parseSlot(details[QuestSlot::kind]);
    missionTitle = details[QuestSlot::title];
    if (dialogCharacter == kVetGiver.number) missionText = details[QuestSlot::duvLine];
    else if (dialogCharacter == kMainGiver.number) missionText = details[QuestSlot::offerText];
    paramA = parseSlot(details[QuestSlot::paramA]);
    paramB = parseSlot(details[QuestSlot::paramB]);
    paramC = parseSlot(details[QuestSlot::paramC]);
    paramD = parseSlot(details[QuestSlot::paramD]);
    touchCourse = parseSlot(details[QuestSlot::touchCourse]);
    touchReward = parseSlot(details[QuestSlot::touchReward]);
    // The captions fill consecutive slots, so caption 2 is read from slot captions + 2.
    for (std::size_t i = 0; i < kQuestCaptionCount; ++i) stepCaptions[i] = details[QuestSlot::captions + i];
}

// --- the start -----------------------------------------------------------------------------------------

void QuestController::BeginQuest() {
    if (firstMissionHint) firstMissionHint->setActive(false);
    if (dialogBox) dialogBox->DialogHide();
    // With the triggers off, walking into a giver during the mission cannot load another offer
    // over the fields the objective was started from. QuestCompleted and ForceEndQuest switch them
    // on again.
    setGiverTriggers(false);
    escapedCount = 0;
    showHud(true);
    blitzScore = 0;

    // The objective's own set-up; a kind this build cannot set up is logged by the call.
    const auto kind = static_cast<QuestKind>(missionKind);
    // Guards the array index below, as kSetUpOperations has entries 0 to 7 only. Kind 5 calls
    // "CageQuest", for example, while the 0 that parseSlot gives for unreadable text calls
    // nothing.
    const bool known = missionKind >= 1 && missionKind <= 7;
    if (kind == QuestKind::ChaseObjects || kind == QuestKind::CoinBlitz) setZoom(kMissionZoom);
    if (kind == QuestKind::ObstacleCourse) setZoom(kTrailZoom);
    if (known) call(kSetUpOperations[static_cast<std::size_t>(missionKind)]);
    // Searches get their zoom after the set-up, the three kinds above before it. A zoom written
    // during the FindObjects set-up is therefore overwritten, while one written by the other
    // set-ups stands.
    if (kind == QuestKind::FindObjects) setZoom(kMissionZoom);

    if (kind != QuestKind::TouchObjectiveCourse) describeFor(missionTitle, kTitleSeconds);
    // Set last, so missionRunning still answers false during the set-up and a ForceEndQuest made
    // from within it does nothing.
    missionActive = true;
}

void QuestController::CloseDialog() {
    // Only the box goes away. The offered kind, texts and parameters stay loaded, and the stored
    // story number is untouched.
    if (dialogBox) dialogBox->DialogHide();
}

// --- random missions -----------------------------------------------------------------------------------

void QuestController::RandomQuest() { invoke("RandomQuestDelay", kRandomQuestDelay); }

// Chooses by whether "RandQuest" is odd, and each random offer raises that count by one. Starting
// from 0, the first offer is a search, the next a replay, then a search again. From story mission
// 30 the count no longer matters.
void QuestController::RandomQuestDelay() {
    Profile profile = profileOf(device());
    const std::int32_t story = profile.getInt("CurrentQuest");
    // Below mission 3 there is no mission before the one just completed to replay: search instead.
    const bool canReplay = story - 1 > 1;
    if (canReplay && (story >= kReplaysOnlyFrom || profile.getInt("RandQuest") % 2 != 0)) RandomQuestPreviousOnes();
    else RandomQuestFindKittens();
}

// Makes up a mission that has no table entry. It sets the kind, the title, the text and the first
// three parameters; paramD, the captions, details and currentMission keep what the last offer left
// in them.
void QuestController::RandomQuestFindKittens() {
    Profile profile = profileOf(device());
    profile.setInt("RandQuest", profile.getInt("RandQuest") + 1);
    isRandomMission = true;
    DeactivateFindImages();
    if (findPanel) findPanel->setActive(true);
    missionKind = static_cast<std::int32_t>(QuestKind::FindObjects);
    // The upper bound is written one past kMostMissing, for a range that leaves its end out: the
    // counts run from 2 to 5.
    const std::int32_t missing = device().random().range(kFewestMissing, kMostMissing + 1);
    missionTitle = "Find " + std::to_string(missing) + " Missing Compsognathus";
    if (dialogCharacter == kMainGiver.number || dialogCharacter == kVetGiver.number) missionText = std::string(kKittensBody);
    paramB = missing;
    paramA = kMissingCompsognathus;
    paramC = profile.getInt("CurrentQuest") > kNearSearchUntil ? kFarSearchArea : kNearSearchArea;
    if (dialogBox) dialogBox->show(DialogKind::LongChoice, dialogCharacter, "", missionTitle, missionText);
    showFindImage(kMissingCompsognathus);
}

void QuestController::RandomQuestPreviousOnes() {
    Profile profile = profileOf(device());
    const std::int32_t story = profile.getInt("CurrentQuest");
    if (story - 1 <= 1) {
        // Nothing before the last completed mission: a replay would repeat the mission in progress.
        RandomQuestFindKittens();
        return;
    }
    isRandomMission = true;
    DeactivateFindImages();
    if (findPanel) findPanel->setActive(true);
    // Leaves out both the mission in progress and the one just completed: with story mission 6 the
    // draw is from 1 to 4, and with 3 only mission 1 remains.
    const std::int32_t replayed = device().random().range(1, story - 1);
    // Only the working copy changes. The story position stays in the profile, where the next
    // QuestDialog reads it back.
    currentMission = replayed;
    details = missionTable ? missionTable->GetQuestDetails(replayed) : missionDetails(replayed);
    play(dialogSound);
    // The kind is read ahead of takeDetails so that an unsuitable draw is dropped before the
    // title, text and parameters are replaced.
    missionKind = parseSlot(details[QuestSlot::kind]);
    const auto kind = static_cast<QuestKind>(missionKind);
    if (kind == QuestKind::CageQuest || kind == QuestKind::CoinBlitz || kind == QuestKind::FeedAnimal) {
        // Rescues, coin blitzes and feeding are never replayed: draw again.
        RandomQuestDelay();
        return;
    }
    // Raised only once a draw is accepted. A rejected draw goes back to RandomQuestDelay with the
    // old count, so a replay chosen there leads to another replay and does not tip over into a
    // search.
    profile.setInt("RandQuest", profile.getInt("RandQuest") + 1);
    takeDetails();
    if (dialogBox) dialogBox->show(DialogKind::LongChoice, dialogCharacter, "", missionTitle, std::string(kReplayBody));
    if (kind == QuestKind::FindObjects) showFindImage(paramA);
}

// --- the endings ---------------------------------------------------------------------------------------

void QuestController::QuestCompleted() {
    payCoins(kMissionReward);
    // A random mission ends inside this branch, so it pays but leaves "CurrentQuest", the daily
    // count, the unlocks and the analytics alone. Anything meant for story missions only belongs
    // below it.
    if (isRandomMission) {
        isRandomMission = false;
        describeFor(std::string(kCompleted), kMessageSeconds);
        showCoinsWon(kMissionReward);
        showHud(false);
        setZoom(kRestZoom);
        setGiverTriggers(true);
        play(successSound);
        touchActive = false;
        missionActive = false;
        if (currentTouchCourse) currentTouchCourse->setActive(false);
        return;
    }

    timerRunning = false;
    describeFor(std::string(kCompleted), kMessageSeconds);
    // Tested before the number is raised, so missions 1 to 3 bring the hint. After the increment
    // mission 3 would count as 4 and miss it.
    if (currentMission <= kLastGuidedMission) invoke("SeeZadi", kSeeZadiDelay);
    // Relies on currentMission being the story number, which QuestDialog ensures by reading it
    // from the profile at the offer. The analytics message at the end carries the raised number:
    // completing mission 4 reports 5.
    ++currentMission;
    // Saved before unlockIfNeeded runs, so the profile already names the new mission by then.
    profileOf(device()).setInt("CurrentQuest", currentMission);
    unlockIfNeeded(true);
    showHud(false);
    setGiverTriggers(true);
    setZoom(kRestZoom);
    if (dailyCounter) dailyCounter->AddQuestsToday();
    touchActive = false;
    missionActive = false;
    if (currentTouchCourse) currentTouchCourse->setActive(false);
    // Sent: whichever component of the receiver keeps the mission log answers.
    if (!analyticsReceiver || analyticsReceiver->sendMessage("QuestLog", {Value(currentMission)}) == 0)
        missingPart("mission analytics", "QuestLog");
}

void QuestController::SeeZadi() { describeFor(std::string(kSeeZadi), kSeeZadiSeconds); }

void QuestController::ForceEndQuest() {
    // An abandoned mission pays nothing and leaves "CurrentQuest" as it was, so the same story
    // mission is offered again. With no mission running the call changes nothing and shows no
    // message.
    if (!missionActive) return;
    describeFor(std::string(kQuestEnded), kMessageSeconds);
    setGiverTriggers(true);
    showHud(false);
    missionActive = false;
    isRandomMission = false;

    // What the running kind leaves in the world.
    switch (static_cast<QuestKind>(missionKind)) {
    case QuestKind::FindObjects:
    case QuestKind::ChaseObjects:
        FireRemoveAllObjects();
        break;
    case QuestKind::ObstacleCourse:
        if (currentCourse) currentCourse->setActiveWithChildren(false);
        if (timerLabel) timerLabel->setEnabled(false);
        if (timerSprite) timerSprite->setEnabled(false);
        timerRunning = false;
        setZoom(kRestZoom);
        break;
    case QuestKind::TouchObjectiveCourse:
        if (touchMarker) touchMarker->setActive(false);
        touchActive = false;
        if (targetEffect) targetEffect->destroy();
        if (currentTouchCourse) currentTouchCourse->setActive(false);
        break;
    case QuestKind::CoinBlitz:
        // The countdown goes with the blitz: left running, it would end the abandoned blitz later,
        // and the next blitz or trail would start from its old deadline.
        if (timerLabel) timerLabel->setEnabled(false);
        if (timerSprite) timerSprite->setEnabled(false);
        timerRunning = false;
        break;
    default:
        // Rescues and feeding leave nothing.
        break;
    }
}

// --- the screen ----------------------------------------------------------------------------------------

void QuestController::OutAll() {
    // Reached through dialogOpened when the dialog box opens; InAll is its counterpart for
    // closing.
    if (transition) transition->Out<1>();
}

void QuestController::InAll() {
    if (transition) transition->In<1>();
}

void QuestController::DeactivateFindImages() {
    if (findPanel) findPanel->setActiveWithChildren(false);
}

void QuestController::SkipTo() {
    if (!skipToInput) return;
    const std::string& text = skipToInput->text();
    std::int32_t number = 0;
    // The whole text must be a number, as in parseSlot, but a failure here stops the skip and does
    // not turn into 0. Input such as "12x" or an empty box leaves currentMission and the profile
    // as they were.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size()) {
        device().log().warning("SkipTo: '" + text + "' is not a mission number.");
        return;
    }
    currentMission = number;
    profileOf(device()).setInt("CurrentQuest", number);
    unlockIfNeeded(false);
}

void QuestController::FireRemoveAllObjects() { RemoveAllObjects.fire(); }

// --- helpers -------------------------------------------------------------------------------------------

void QuestController::showFindImage(std::int32_t kind) {
    // Kinds count from 1 and children from 0, so kind 3 shows child 2. The lower bound also
    // protects the cast, because kind 0 would become a huge unsigned index. Kinds above 17 show
    // nothing. A picture that is already on stays on, so callers clear the panel first.
    if (!findPanel || kind < 1 || kind > kLastPicturedItem) return;
    if (platform::Object* picture = findPanel->child(static_cast<std::size_t>(kind - 1))) picture->setActive(true);
}

void QuestController::setGiverTriggers(bool enabled) {
    for (auto& trigger : giverTriggers)
        if (trigger) trigger->setEnabled(enabled);
}

void QuestController::showHud(bool shown) {
    if (missionHud) missionHud->setActive(shown);
}

void QuestController::describeFor(const std::string& text, float seconds) {
    // Without a game controller the text is dropped silently, whereas a missing wallet or level
    // controller is logged.
    if (gameController) gameController->DescriptionAdd(text, seconds);
}

void QuestController::setZoom(std::int32_t zoom) {
    // The earlier zoom is not remembered, which is why the endings go back to the fixed kRestZoom.
    if (gameController) gameController->zoom = zoom;
}

void QuestController::play(const platform::Ref<platform::AudioSource>& sound) {
    if (sound) sound->play();
}

void QuestController::missingPart(std::string_view what, std::string_view operation) {
    device().log().warning("QuestController: no " + std::string(what) + " in the scene, " + std::string(operation) +
                           " not called.");
}

void QuestController::unlockIfNeeded(bool afterMission) {
    // The component is looked up on levelController at every call. A missing object and a missing
    // component both give null and end in the same warning, so the ending of a mission carries on
    // without its unlocks.
    if (auto* unlocks = levelController ? levelController->get<MissionUnlocks>() : nullptr)
        unlocks->unlockIfNeeded(afterMission);
    else
        missingPart("level controller", "UnlockIfNeeded");
}

void QuestController::payCoins(std::int32_t amount) {
    // With no purse to pay into, the reward is reported in the log and the rest of the ending
    // still runs. The operation named in that warning is not the name of the method called here.
    if (auto* purse = wallet ? wallet->get<MissionWallet>() : nullptr) purse->payCoins(amount);
    else missingPart("wallet", "AddHorseShoes");
}

void QuestController::showCoinsWon(std::int32_t amount) {
    // Used by the random ending only; the story ending calls unlockIfNeeded(true) in its place.
    if (auto* unlocks = levelController ? levelController->get<MissionUnlocks>() : nullptr) unlocks->showCoinsWon(amount);
    else missingPart("level controller", "ShowHorseshoesWon");
}


// --- per objective kind --------------------------------------------------------------------------------

QuestObjectives* QuestController::objectives() {
    // Looked up afresh for each call and logged here when absent, so the forwarding methods below
    // need only a null test and do nothing without it.
    auto* o = object().get<QuestObjectives>();
    if (!o) device().log().warning("QuestController: no objectives beside the controller, the objective is not run.");
    return o;
}

// BeginQuest reaches this and the six set-ups that follow by name, through kSetUpOperations, so no
// direct call to them appears here. A new set-up needs an entry in that array, a bound name and a
// wider range check in BeginQuest.
void QuestController::FindObjects() {
    if (QuestObjectives* o = objectives()) o->FindObjects();
}
void QuestController::ChaseObjects() {
    if (QuestObjectives* o = objectives()) o->ChaseObjects();
}
void QuestController::ObstacleCourse() {
    if (QuestObjectives* o = objectives()) o->ObstacleCourse();
}
void QuestController::TouchObjectiveCourse() {
    if (QuestObjectives* o = objectives()) o->TouchObjectiveCourse();
}
void QuestController::CageQuest() {
    if (QuestObjectives* o = objectives()) o->CageQuest();
}
void QuestController::CoinBlitz() {
    if (QuestObjectives* o = objectives()) o->CoinBlitz();
}
void QuestController::FeedAnimal() {
    if (QuestObjectives* o = objectives()) o->FeedAnimal();
}
// The digit in the names of these reports is the kind's index in kSetUpOperations: Type1 goes with
// "FindObjects" at 1, Type7 with "FeedAnimal" at 7. None of them looks at missionActive or
// missionKind, so whether a late report counts is up to QuestObjectives.
void QuestController::Type1_Found() {
    if (QuestObjectives* o = objectives()) o->Type1_Found();
}
void QuestController::Type2_Chased() {
    if (QuestObjectives* o = objectives()) o->Type2_Chased();
}
void QuestController::Type3_Obstacle() {
    if (QuestObjectives* o = objectives()) o->Type3_Obstacle();
}
void QuestController::Type3_Jump() {
    if (QuestObjectives* o = objectives()) o->Type3_Jump();
}
void QuestController::Type4_Touched() {
    if (QuestObjectives* o = objectives()) o->Type4_Touched();
}
void QuestController::Type5_Escaped() {
    if (QuestObjectives* o = objectives()) o->Type5_Escaped();
}
void QuestController::Type6_BlitzCoinHit() {
    if (QuestObjectives* o = objectives()) o->Type6_BlitzCoinHit();
}
void QuestController::Type6_BlitzTreasureHit() {
    if (QuestObjectives* o = objectives()) o->Type6_BlitzTreasureHit();
}
void QuestController::Type7_PressedEat() {
    if (QuestObjectives* o = objectives()) o->Type7_PressedEat();
}
void QuestController::Type7_CheckValue() {
    if (QuestObjectives* o = objectives()) o->Type7_CheckValue();
}
// Carries no kind number, unlike the reports above. The verdict is left to QuestObjectives, and
// nothing in the controller's state changes on the way there.
void QuestController::CheckQuestFailed() {
    if (QuestObjectives* o = objectives()) o->CheckQuestFailed();
}

}  // namespace fw::game
