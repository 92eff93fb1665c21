/*
 * Turns the profile's "CurrentQuest" number into opened breeds and lands. Each check walks the
 * schedule and applies every step already reached: a breed is stored in the profile, a land has
 * its barrier lowered in the scene. A step reached exactly brings the success dialog, while other
 * checks after the first bring the coin pop-up until the story is done; checkCount, shared by the
 * check and the dialog, keeps these apart. Later stages such as panel slides, music volume and
 * cage rebuilding are scheduled by name, so they depend on the strings bound in describe.
 */
#include "progression/level_controller.h"

#include <array>

#include "platform/engine/device.h"
#include "platform/engine/scene.h"
#include "profile/device_profile.h"
#include "profile/profile_keys.h"
#include "progression/cage_controller.h"
#include "world/avatar_parts.h"
#include "world/avatar_network.h"
#include "world/movement_modes.h"

namespace fw::game {

namespace {

using platform::Value;

// --- texts shown to the player -----------------------------------------------------------------------

constexpr std::string_view kParasaurText =
    "Congratulations! You can now play as a Parasaur.\n\nYou can change your Dino any time from the Main Menu!";
constexpr std::string_view kGreyDiloText =
    "You can now play as a Grey Dilo!\n\nYou can change your Dino any time from the Main Menu!";
constexpr std::string_view kTriceratopsText =
    "You can now play as a Triceratops!\n\nYou can change your Dino any time from the Main Menu!";
constexpr std::string_view kArcticText = "You can now enter the Arctic Land";
// "a Iguanadon" is how the game has always greeted both Iguanodons.
constexpr std::string_view kIguanodonText =
    "You can now play as a Iguanadon!\n\nYou can change your Dino any time from the Main Menu!";
constexpr std::string_view kRockyText = "You can now enter the Rocky Lands";
constexpr std::string_view kAnkyText =
    "You can now play as an Anky!\n\nYou can change your Dino any time from the Main Menu!";
constexpr std::string_view kAllosaurText =
    "You can now play as an Allosaur!\n\nYou can change your Dino any time from the Main Menu!";
constexpr std::string_view kVolcanoText = "You can now enter the Erupting Volcano";

constexpr std::string_view kWellDone = "Well done!";
constexpr std::string_view kUnlocked = "Unlocked!";
constexpr std::string_view kLocked = "Locked";
constexpr std::string_view kLevelUpNeeded = "Level Up Needed";
constexpr std::string_view kLevelUpFirst = "You must level up before entering this area!";
constexpr std::string_view kOpenEarly =
    "This area opens when you reach a higher level. You can unlock it right now with Crystals!";
constexpr std::string_view kAmountPrefix = "+ ";

constexpr std::int32_t kSuccessIcon = 3;
constexpr std::int32_t kLockedIcon = 2;
constexpr std::int32_t kOfferIcon = 4;

// --- timings --------------------------------------------------------------------------------------

constexpr float kCagesAfterSuccessSeconds = 5.0f;
constexpr float kCagesAfterCheckSeconds = 0.5f;
constexpr float kMusicLoweredSeconds = 3.5f;
// Subtracted when the dialog opens and added back later, so both places must use this one value.
constexpr float kMusicDip = 0.5f;
// Every slide waits this long on top of its scheduled time. Counted from the start of the pop-up,
// the first panel enters at 0.01 s and the second at 0.21 s; the second leaves at 1.21 s and the
// first at 1.51 s.
constexpr float kPanelDelaySeconds = 0.01f;
constexpr float kSecondPanelSeconds = 0.2f;
constexpr float kSecondPanelShownSeconds = 1.0f;
constexpr float kFirstPanelShownSeconds = 1.5f;

// The closed lands' signs, offers and prices.
constexpr std::array<ClosedLandInfo, 3> kLands{{
    {ClosedLand::Arctic, "Arctic Land", "arctic", 100, "ShadowCreekUnlocked"},
    {ClosedLand::Rocky, "Rocky Land", "rock", 400, "DryLandsUnlocked"},
    {ClosedLand::Volcano, "Erupting\nVolcano", "volcano", 800, "SnowLandsUnlocked"},
}};

// The mission numbers at which the story opens the three lands; the volcano's is the end of the story.
constexpr std::int32_t kArcticFrom = 21;
constexpr std::int32_t kRockyFrom = 40;
constexpr std::int32_t kVolcanoFrom = 61;

// The land in a breed step is only a filler, as it is read only when the breed is 0. A breed the
// table lacks gets 0 as its start, which any mission number from 0 up satisfies.
UnlockStep breedStep(BreedId breed, std::string_view text) {
    const Breed* b = findBreed(breed);
    return {breed, ClosedLand::Arctic, b ? b->unlockedFromQuest : 0, text};
}
// Breed 0 is what marks the step as a land for apply and for the end-of-story test.
UnlockStep landStep(ClosedLand land, std::int32_t from, std::string_view text) { return {0, land, from, text}; }

void play(const platform::Ref<platform::AudioSource>& sound) {
    if (sound) sound->play();
}

}  // namespace

// The enum value is the index, so the rows of kLands must stand in the order of ClosedLand.
const ClosedLandInfo& closedLandInfo(ClosedLand land) { return kLands[static_cast<std::size_t>(land)]; }

// The comparison is exact, including the line break inside the volcano's name. The pointer leads
// into a constant table and stays valid for the whole run.
const ClosedLandInfo* closedLandBySign(std::string_view signName) {
    for (const ClosedLandInfo& info : kLands)
        if (info.signName == signName) return &info;
    return nullptr;
}

// The span views a function-local static, so it remains valid after the return. The breed table is
// consulted once, on the first call.
std::span<const UnlockStep> unlockSchedule() {
    // Immutable once built: the breed steps take their mission numbers from the breed table.
    static const std::array<UnlockStep, 11> schedule{{
        breedStep(8, kParasaurText),
        breedStep(24, kGreyDiloText),
        breedStep(12, kTriceratopsText),
        landStep(ClosedLand::Arctic, kArcticFrom, kArcticText),
        breedStep(6, kIguanodonText),
        breedStep(7, kIguanodonText),
        landStep(ClosedLand::Rocky, kRockyFrom, kRockyText),
        breedStep(13, kTriceratopsText),
        breedStep(3, kAnkyText),
        breedStep(10, kAllosaurText),
        landStep(ClosedLand::Volcano, kVolcanoFrom, kVolcanoText),
    }};
    return schedule;
}

void LevelController::describe(platform::Operations<LevelController>& ops) {
    ops.field("arcticBarrier", &LevelController::arcticBarrier);
    ops.field("volcanoBarrier", &LevelController::volcanoBarrier);
    ops.field("rockyBarrier", &LevelController::rockyBarrier);
    ops.field("dialogBox", &LevelController::dialogBox);
    ops.field("clickSound", &LevelController::clickSound);
    ops.field("areaSign", &LevelController::areaSign);
    ops.field("popupPanel", &LevelController::popupPanel);
    ops.field("popupPanel2", &LevelController::popupPanel2);
    ops.field("amountLabel", &LevelController::amountLabel);
    ops.field("cages", &LevelController::cages);
    ops.field("coinSound", &LevelController::coinSound);
    ops.field("successSound", &LevelController::successSound);
    ops.field("music", &LevelController::music);
    ops.field("checkCount", &LevelController::checkCount);

    ops.bind("UnlockIfNeeded", &LevelController::UnlockIfNeeded);
    ops.bind("ShowSuccessDialog", &LevelController::ShowSuccessDialog);
    ops.bind("ShowHorseshoesWon", &LevelController::ShowHorseshoesWon);
    ops.bind("ShowHorseshoesWon2", &LevelController::ShowHorseshoesWon2);
    ops.bind("MoveOut", &LevelController::MoveOut);
    ops.bind("MoveOut2", &LevelController::MoveOut2);
    ops.bind("CheckLevelDelay", &LevelController::CheckLevelDelay);
    ops.bind("HighVolumeAgain", &LevelController::HighVolumeAgain);
    // The names without arguments go to the private forms that supply the panel themselves, since
    // the public sequences need one passed in.
    ops.bind("AnimateIn", &LevelController::animateInFirst);
    ops.bind("AnimateIn2", &LevelController::animateInSecond);
    ops.bind("AnimateOut", &LevelController::animateOutFirst);
    ops.bind("AnimateOut2", &LevelController::animateOutSecond);
    ops.bind("LockedAreaClicked", &LevelController::LockedAreaClicked);
    ops.bind("RemoveAllUnlocked", &LevelController::RemoveAllUnlocked);
}

// --- lifecycle -------------------------------------------------------------------------------------

void LevelController::awake() {
    RemoveAllUnlocked();
    // Running, kicking and rearing are always open in the world; the flags stay for profiles that
    // bought them early with crystals.
    Profile profile = profileOf(device());
    profile.setInt("CanGallop", 1);
    profile.setInt("CanRear", 1);
    profile.setInt("CanKick", 1);
    // Starting from 0 keeps the first check of this world from showing the pop-up, whatever value
    // the field was given in the scene.
    checkCount = 0;
}

// --- the schedule ----------------------------------------------------------------------------------

void LevelController::UnlockIfNeeded(bool showDialogs) {
    // Lands bought with crystals are handled apart from the schedule, because their opening
    // depends on a stored key and not on the mission number.
    RemoveAllUnlocked();
    const std::int32_t q = profileOf(device()).getInt("CurrentQuest");

    // Every step that holds is applied on every check; only the step reached exactly congratulates.
    bool storyDone = false;
    for (const UnlockStep& step : unlockSchedule()) {
        // At mission 21 the arctic step holds and congratulates. Steps with a lower start are
        // applied again without a dialog, and the rocky step, from 40, is skipped.
        if (q < step.from) continue;
        apply(step);
        // The volcano step holds from mission 61 on, so every later check also skips the coin
        // pop-up.
        if (step.breed == 0 && step.land == ClosedLand::Volcano) storyDone = true;
        if (showDialogs && q == step.from) {
            ShowSuccessDialog(0, std::string(step.congratulation));
            // Comes in addition to the half-second rebuild that every check schedules below.
            invoke("CheckLevelDelay", kCagesAfterSuccessSeconds);
        }
    }
    // A congratulation resets the count, so a story mission shows the dialog or the pop-up, never both.
    if (!storyDone && checkCount > 0) {
        // Only displays the amount; no coins are added to the profile here.
        ShowHorseshoesWon(kStoryMissionCoins);
        play(coinSound);
    }
    invoke("CheckLevelDelay", kCagesAfterCheckSeconds);

    // The loop above has already applied each step whose start is at or below the mission number.
    // This pass therefore only matters for a breed whose start in the table lies above 150.
    if (q >= kUnlockEverything)
        for (const UnlockStep& step : unlockSchedule()) apply(step);
    // Counted last, so the pop-up test sees earlier checks only. The world's first check sees 0
    // and stays quiet, and the second sees 1 and may show the coins. After a congratulation the
    // count goes from 0 to 1 here, so the next ordinary mission shows them again.
    ++checkCount;
}

void LevelController::ShowSuccessDialog(std::int32_t /*unused*/, const std::string& text) {
    play(successSound);
    // Lowered by a difference and not set to a fixed level, so the volume before the dialog need
    // not be remembered: 0.8 drops to 0.3 and returns to 0.8 after 3.5 seconds.
    if (music) music->volume -= kMusicDip;
    invoke("HighVolumeAgain", kMusicLoweredSeconds);
    showDialog(DialogKind::Message, kSuccessIcon, kWellDone, kUnlocked, text);

    // Name tags show the level again, and this player publishes theirs for the others.
    if (platform::Scene* scene = object().scene()) {
        for (platform::Object* player : scene->findAllWithTag(kPlayerTag)) {
            if (auto* tag = player->get<AvatarNetwork>()) tag->RefreshNameTag();
            // Every player's name tag is refreshed, but the level property is published only for
            // the avatar this device controls.
            if (auto* modes = player->get<MovementModes>(); modes && isLocalAvatar(*player))
                modes->UpdateLevelProperty();
        }
    }
    checkCount = 0;
}

// --- the coin pop-up ---------------------------------------------------------------------------------

void LevelController::ShowHorseshoesWon(std::int32_t amount) {
    if (amountLabel) amountLabel->text = std::string(kAmountPrefix) + std::to_string(amount);
    startSequence(AnimateIn(popupPanel));
    invoke("ShowHorseshoesWon2", kSecondPanelSeconds);
    invoke("MoveOut", kFirstPanelShownSeconds);
}

void LevelController::ShowHorseshoesWon2() {
    startSequence(AnimateIn2(popupPanel2));
    // Scheduled from here and not from ShowHorseshoesWon, so the second panel's time on screen
    // counts from its own entry.
    invoke("MoveOut2", kSecondPanelShownSeconds);
}

void LevelController::MoveOut() { startSequence(AnimateOut(popupPanel)); }
void LevelController::MoveOut2() { startSequence(AnimateOut2(popupPanel2)); }

// As in the three sequences below, the panel is held by value across the wait and tested only
// afterwards, because it may be destroyed while the sequence is suspended.
platform::Sequence LevelController::AnimateIn(platform::Ref<platform::PanelAnimation> panel) {
    co_await platform::seconds(kPanelDelaySeconds);
    if (panel) panel->playIn();
}
platform::Sequence LevelController::AnimateIn2(platform::Ref<platform::PanelAnimation> panel) {
    co_await platform::seconds(kPanelDelaySeconds);
    if (panel) panel->playIn();
}
platform::Sequence LevelController::AnimateOut(platform::Ref<platform::PanelAnimation> panel) {
    co_await platform::seconds(kPanelDelaySeconds);
    if (panel) panel->playOut();
}
platform::Sequence LevelController::AnimateOut2(platform::Ref<platform::PanelAnimation> panel) {
    co_await platform::seconds(kPanelDelaySeconds);
    if (panel) panel->playOut();
}

// --- scheduled ---------------------------------------------------------------------------------------

void LevelController::CheckLevelDelay() {
    // The cages are rebuilt for the new mission number, with none selected.
    CageController* cageController = cages ? cages->get<CageController>() : nullptr;
    if (!cageController) {
        device().log().warning("LevelController: no CageController in the scene; the cages are not rebuilt.");
        // Only the cages miss out: the unlocks themselves were already stored or applied by the
        // check that scheduled this call.
        return;
    }
    cageController->CheckLevel(0);
}

void LevelController::HighVolumeAgain() {
    if (music) music->volume += kMusicDip;
}

// --- the closed lands --------------------------------------------------------------------------------

void LevelController::LockedAreaClicked() {
    play(clickSound);
    std::string signName;
    if (areaSign)
        if (platform::Object* name = areaSign->child(0))
            if (auto* label = name->getInChildren<platform::Label>(true)) signName = label->text;

    const ClosedLandInfo* land = closedLandBySign(signName);
    if (!land) {
        showDialog(DialogKind::Message, kLockedIcon, kLocked, kLevelUpNeeded, std::string(kLevelUpFirst));
        return;
    }
    showDialog(DialogKind::CrystalUnlock, kOfferIcon, kLocked, kLevelUpNeeded, std::string(kOpenEarly));
    // Called after the dialog is shown, to give the row its price and offer, for instance 100 and
    // "arctic". The wallet's UnlockWithGems reads both back from the row, so the offer must be one
    // its table knows. The reference is tested again because showDialog only warns when it is
    // unset.
    if (dialogBox) dialogBox->GemCostAndIdentify(land->crystals, std::string(land->offer));
}

void LevelController::RemoveAllUnlocked() {
    const Profile profile = profileOf(device());
    // Needs exactly 1, the value the crystal purchase stores. Nothing in this class raises a
    // barrier again, so repeating the pass on each check changes nothing for lands already open.
    for (const ClosedLandInfo& info : kLands)
        if (profile.getInt(info.storedKey) == 1) lower(info.land);
}

// --- helpers -----------------------------------------------------------------------------------------

void LevelController::apply(const UnlockStep& step) {
    // A breed's unlock is kept in the profile, but a land reached by story only loses its barrier
    // in the current scene. That is why the whole schedule has to be walked again in each new
    // world.
    if (step.breed != 0) profileOf(device()).setInt(breedUnlockKey(step.breed), 1);
    else lower(step.land);
}

void LevelController::lower(ClosedLand land) {
    // Each land's second barrier, where it has one, hangs under its first.
    const platform::Ref<platform::Object>& barrier =
        land == ClosedLand::Arctic ? arcticBarrier : land == ClosedLand::Rocky ? rockyBarrier : volcanoBarrier;
    if (barrier) barrier->setActiveWithChildren(false);
}

void LevelController::showDialog(DialogKind kind, std::int32_t icon, std::string_view title, std::string_view subtitle,
                                 const std::string& body) {
    // A missing dialog box costs only the message: callers carry on, so ShowSuccessDialog still
    // refreshes the name tags and resets the count.
    if (!dialogBox) {
        device().log().warning("LevelController: no dialog box in the scene for \"" + std::string(title) + "\".");
        return;
    }
    dialogBox->show(kind, icon, std::string(title), std::string(subtitle), body);
}

}  // namespace fw::game
