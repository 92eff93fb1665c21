/*
 * Drives the avatar's mode number from button events, keys, measured speed and timers. A press
 * reaches an operation, which checks that the avatar is local and the action allowed, sets the
 * mode and, for a timed action, starts a sequence that later sets the next mode and brings the
 * hidden button back. MeasureVelocity samples the position at the end of a frame, and fixedUpdate
 * turns its speedSquared into the isStill flag that eating, roaring and attacking consult. Unlocks
 * and the hunting state live in the device profile, and huntMode mirrors the latter.
 */
#include "world/movement_modes.h"

#include <algorithm>

#include "gamekit/dialog_box.h"
#include "gamekit/game_state.h"
#include "net/network_names.h"
#include "net/remote_calls.h"
#include "platform/engine/device.h"
#include "platform/engine/network_view.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "profile/device_profile.h"
#include "world/avatar_animation.h"
#include "world/avatar_parts.h"
#include "world/breeds.h"
#include "world/game_controller.h"
#include "world/game_manager.h"
#include "world/mission_link.h"

namespace fw::game {

namespace {

using platform::Object;
using platform::Ref;

constexpr std::string_view kRunLabel = "Run";
constexpr std::string_view kFlyLabel = "Fly";
constexpr std::string_view kTrotLabel = "Trot";
constexpr std::string_view kWalkLabel = "Walk";
constexpr std::string_view kHuntingOn = "Hunting\nON";
constexpr std::string_view kHuntingOff = "Hunting\nOFF";

constexpr std::string_view kGoHunting = "Go Hunting.";
constexpr std::string_view kHuntingOffDescription = "Hunting Off.";
constexpr std::string_view kSlowDownKick = "Slow Down!";  // also the eat refusal
constexpr std::string_view kSlowDownRear = "Slow down!";
constexpr std::string_view kNoFood = "No food here.";
constexpr std::string_view kHealthAdded = "Health Added.";
constexpr std::string_view kMustHunt = "Must be in HUNT MODE to Heal";
constexpr std::string_view kNoRoarWhileRunning = "Can not attack while Running.";
constexpr std::string_view kHunted = "You were Hunted!";

constexpr std::string_view kLockedTitle = "Locked";
constexpr std::string_view kLevelUpNeeded = "Level Up Needed";
constexpr std::string_view kRunLocked = "You must level up before being able to Run!";
constexpr std::string_view kKickLocked = "You must level up before being able to Kick!\nUnlock it now with Crystals.";
constexpr std::string_view kRearLocked = "You must level up before being able to Rear!\nUnlock it now with Crystals.";
constexpr std::int32_t kRunLockedIcon = 2;
constexpr std::int32_t kCrystalUnlockIcon = 4;
constexpr std::int32_t kKickPrice = 18;
constexpr std::int32_t kRearPrice = 25;

constexpr std::int32_t kEatHealth = 3;
// The first-move hint waits until the player has had a moment in the world.
constexpr std::int64_t kFirstMoveDelayMicros = 2'000'000;
// The same 45 seconds as kHuntMinimumSeconds, in microseconds because it is compared with
// nowMicros readings. The two constants are separate, so a change to one has to be made in the
// other.
constexpr std::int64_t kHuntMinimumMicros = 45'000'000;

constexpr std::string_view kErrorSoundTag = "AudioWood";
constexpr std::string_view kJoystickTag = "Joystick";

constexpr std::int32_t mode(MoveMode m) { return modeNumber(m); }

std::string text(std::string_view s) { return std::string(s); }

}  // namespace

// In Slow and Fast the label names the mode that a press leads to, not the current one: Slow gives
// "Run" or "Fly", Fast gives "Walk". The empty result for the remaining modes tells
// UpdateMoveModeLabel to keep the text.
std::string moveModeLabelText(std::int32_t m, bool flyingBreed) {
    if (m == mode(MoveMode::Slow)) return text(flyingBreed ? kFlyLabel : kRunLabel);
    if (m == mode(MoveMode::Trot)) return text(kTrotLabel);
    if (m == mode(MoveMode::Fast)) return text(kWalkLabel);
    return {};
}

void MovementModes::describe(platform::Operations<MovementModes>& ops) {
    ops.field("mode", &MovementModes::mode);
    ops.field("previousMode", &MovementModes::previousMode);
    ops.field("selectedMode", &MovementModes::selectedMode);
    ops.field("isStill", &MovementModes::isStill);
    ops.field("foodHere", &MovementModes::foodHere);
    ops.field("noLand", &MovementModes::noLand);
    ops.field("huntMode", &MovementModes::huntMode);
    ops.field("huntStart", &MovementModes::huntStart);
    ops.field("lastPosition", &MovementModes::lastPosition);
    ops.field("velocity", &MovementModes::velocity);
    ops.field("speedSquared", &MovementModes::speedSquared);
    ops.field("errorSound", &MovementModes::errorSound);
    ops.field("worldScreen", &MovementModes::worldScreen);
    ops.field("worldManager", &MovementModes::worldManager);
    ops.field("missionController", &MovementModes::missionController);
    ops.field("healthSlider", &MovementModes::healthSlider);
    ops.field("moveModeLabel", &MovementModes::moveModeLabel);
    ops.field("huntLabel", &MovementModes::huntLabel);
    ops.field("sendButton", &MovementModes::sendButton);
    ops.field("jumpButton", &MovementModes::jumpButton);
    ops.field("eatButton", &MovementModes::eatButton);
    ops.field("kickButton", &MovementModes::kickButton);
    ops.field("rearButton", &MovementModes::rearButton);
    ops.field("sleepButton", &MovementModes::sleepButton);
    ops.field("speedUpButton", &MovementModes::speedUpButton);

    ops.bind("SpeedUpSelected", &MovementModes::SpeedUpSelected);
    ops.bind("JumpSelected", &MovementModes::JumpSelected);
    ops.bind("EatSelected", &MovementModes::EatSelected);
    ops.bind("KickSelected", &MovementModes::KickSelected);
    ops.bind("RearSelected", &MovementModes::RearSelected);
    ops.bind("SleepSelected", &MovementModes::SleepSelected);
    ops.bind("Die", &MovementModes::Die);
    ops.bind("EnableActionButtons", &MovementModes::EnableActionButtons);
    ops.bind("DisableActionButtons", &MovementModes::DisableActionButtons);
    ops.bind("UpdateMoveModeLabel", &MovementModes::UpdateMoveModeLabel);
    ops.bind("UpdateLevelProperty", &MovementModes::UpdateLevelProperty);
}

// --- lifecycle ---------------------------------------------------------------------------------------

void MovementModes::awake() { createdAtMicros_ = device().nowMicros(); }

// References come first because the subscription and the label need them. The local part is last:
// only the device that drives this avatar resets the hunt and publishes a level, while the copies
// still need their references and velocity samples.
void MovementModes::start() {
    findReferences();
    subscribeButtons();
    mode = modeNumber(MoveMode::Slow);
    UpdateMoveModeLabel();
    isStill = true;
    // Has to be set before MeasureVelocity starts, or its first sample would span the way from the
    // default position to the spawn point and report a false burst of speed.
    lastPosition = object().position();
    startSequence(MeasureVelocity());
    if (isLocal()) {
        // A stored 1 from an earlier session would make the first press try to end a hunt instead
        // of starting one, so the profile and huntMode are both brought to 0.
        profileOf(device()).setInt("Hunt", 0);
        huntMode = 0;
        UpdateLevelProperty();
    }
}

// A tag that finds nothing leaves its reference null; the users below test for that, so a scene
// can do without some of these objects.
void MovementModes::findReferences() {
    const Object& self = object();
    if (Object* wood = findTagged(self, kErrorSoundTag)) errorSound = wood->get<platform::AudioSource>();
    worldScreen = findTagged(self, kWorldScreenTag);
    worldManager = findTagged(self, kWorldManagerTag);
    missionController = findTagged(self, kMissionControllerTag);
    if (isLocal()) healthSlider = findTagged(self, "HealthSlider");
    if (Object* label = findTagged(self, "MoveModeLabel")) moveModeLabel = label->getInChildren<platform::Label>(true);
    // Offline play leaves huntLabel null: fixedUpdate then skips the countdown, and JumpSelected
    // still toggles the hunt but writes no text.
    if (!device().state<GameState>().OfflinePlay)
        if (Object* label = findTagged(self, "HuntLabel")) huntLabel = label->getInChildren<platform::Label>(true);
    sendButton = findTagged(self, "SendButton");
    jumpButton = findTagged(self, "JumpButton");
    eatButton = findTagged(self, "EatButton");
    kickButton = findTagged(self, "KickButton");
    rearButton = findTagged(self, "RearButton");
    sleepButton = findTagged(self, "SleepButton");
    speedUpButton = findTagged(self, "SpeedUpButton");
}

// One handler serves the six buttons and goes by the event, not by the button that sent it. Copies
// of other players subscribe too, but their presses end at the isLocal check in the operation.
void MovementModes::subscribeButtons() {
    for (const Ref<Object>& button : {speedUpButton, jumpButton, eatButton, sleepButton, kickButton, rearButton}) {
        if (!button) continue;
        auto* action = button->get<ButtonAction>();
        if (!action) continue;
        Ref<MovementModes> self(this);
        // The connection is stored so that onDestroy can cut it, and the captured Ref is tested
        // before use, so a press that comes after this component is gone does nothing.
        buttonConnections_.add(action->pressed().connect([self](ButtonEvent e) {
            if (!self) return;
            switch (e) {
                case ButtonEvent::SpeedUpSelected: self->SpeedUpSelected(); break;
                case ButtonEvent::JumpSelected: self->JumpSelected(); break;
                case ButtonEvent::EatSelected: self->EatSelected(); break;
                case ButtonEvent::SleepSelected: self->SleepSelected(); break;
                case ButtonEvent::KickSelected: self->KickSelected(); break;
                case ButtonEvent::RearSelected: self->RearSelected(); break;
                case ButtonEvent::SpeedDownSelected:
                case ButtonEvent::Clicked: break;
            }
        }));
    }
}

void MovementModes::onDestroy() { buttonConnections_.clear(); }

// Keys are handled before stillness is worked out, so an action started by a key is judged by the
// isStill of the previous step, while a mode it sets is already seen by the landing check of this
// step.
void MovementModes::fixedUpdate() {
    // The copies of other players take their mode and still flag from the state stream.
    if (!isLocal()) return;
    platform::Device& d = device();
    const std::int64_t now = d.nowMicros();

    // 1. The hunting countdown: the seconds until hunting may be switched off again.
    if (huntMode == 1 && huntLabel) {
        // With a hunt started at 10 s the end is 55 s; at 30.5 s the remaining 24.5 s are cut to
        // whole seconds and the label shows 24.
        const std::int64_t end = huntStartMicros_ + kHuntMinimumMicros;
        // During the last second the label reads "0". That text then serves as the marker that the
        // countdown has just run out, so "Hunting ON" is written once and not at each step.
        if (now <= end) huntLabel->text = std::to_string((end - now) / 1'000'000);
        else if (huntLabel->text == "0") huntLabel->text = text(kHuntingOn);
    }

    // 2. Keys (a fixed step sees each press once, however many steps a frame runs).
    const auto& input = d.input();
    if (input.getKeyDown("x")) SpeedUpSelected();
    if (input.getKeyDown("r")) RearSelected();
    if (input.getKeyDown("k")) KickSelected();

    // 3. Stillness, and the landing of a flyer that stops.
    if (speedSquared < kStillSpeedSquared) {
        isStill = true;
        // Switching to Landing makes this condition false on the next step, so one stop starts one
        // LandingTimer. A flyer that attacked while standing also comes through here, because
        // AttackTimer leaves it in Fast.
        if (flyingBreed() && mode == modeNumber(MoveMode::Fast)) {
            mode = modeNumber(MoveMode::Landing);
            startSequence(LandingTimer());
        }
    } else if (mode == modeNumber(MoveMode::Dying)) {
        // A dying avatar counts as still even while its body is moving, so it neither looks like a
        // walker nor triggers the first-move hint.
        isStill = true;
    } else {
        isStill = false;
        auto profile = profileOf(d);
        // The key is stored in the profile, so MovedFirst is not called again in later sessions as
        // long as the key stays there.
        if (!profile.has("Moved") && now - createdAtMicros_ >= kFirstMoveDelayMicros) {
            profile.setInt("Moved", 1);
            if (auto* screen = worldScreenOf()) screen->MovedFirst();
        }
    }
}

GameController* MovementModes::worldScreenOf() const { return worldScreen ? worldScreen->get<GameController>() : nullptr; }

GameManager* MovementModes::worldManagerOf() const { return worldManager ? worldManager->get<GameManager>() : nullptr; }

// --- timed parts -------------------------------------------------------------------------------------

platform::Sequence MovementModes::MeasureVelocity() {
    // Runs on the local avatar and on copies alike. Moving 0.01 units in a 0.02 s frame is a speed
    // of 0.5 and a squared speed of 0.25, just above the 0.2 limit for standing still; comparing
    // squares saves a square root.
    while (true) {
        co_await platform::endOfFrame();
        const float dt = device().deltaTime();
        // A frame without elapsed time would divide by zero. lastPosition is left alone, so any
        // movement in that frame is counted in the next sample.
        if (dt <= 0) continue;
        const platform::Vec3 position = object().position();
        velocity = (lastPosition - position) / dt;
        speedSquared = velocity.sqrLength();
        if (speedSquared > kMovingSpeedSquared) applyClipSpeedFactors();
        lastPosition = position;
    }
}

// Any health was already added by EatSelected at the press; this part reports it, plays the effect
// and ends the action. The mode goes to Slow whatever it was before eating.
platform::Sequence MovementModes::EatTimer() {
    co_await platform::seconds(kEatSeconds);
    showButton(eatButton, true);
    describeToPlayer(object(), text(huntMode == 1 ? kHealthAdded : kMustHunt));
    if (auto* screen = worldScreenOf()) screen->EatFX();
    mode = modeNumber(MoveMode::Slow);
    UpdateMoveModeLabel();
}

// Shared by kick and rear. Both buttons return together because attack hides both, and the avatar
// leaves the attack in Fast, not in previousMode.
platform::Sequence MovementModes::AttackTimer(float seconds) {
    co_await platform::seconds(seconds);
    showButton(kickButton, true);
    showButton(rearButton, true);
    mode = modeNumber(MoveMode::Fast);
    UpdateMoveModeLabel();
}

platform::Sequence MovementModes::RoarTimer(float seconds) {
    co_await platform::seconds(seconds);
    showButton(sleepButton, true);
    mode = modeNumber(MoveMode::Slow);
    UpdateMoveModeLabel();
}

platform::Sequence MovementModes::LandingTimer() {
    co_await platform::seconds(kLandingSeconds);
    mode = modeNumber(MoveMode::Slow);
    UpdateMoveModeLabel();
}

// --- operations --------------------------------------------------------------------------------------

void MovementModes::SpeedUpSelected() {
    if (!isLocal()) return;
    std::int32_t next = modeNumber(MoveMode::Slow);
    // A press in any mode other than Slow leads back to Slow, so slowing down needs no unlock;
    // only the step from Slow to Fast asks the profile for "CanGallop".
    if (mode == modeNumber(MoveMode::Slow)) {
        if (profileOf(device()).getInt("CanGallop") == 0) {
            if (DialogBox* box = DialogBox::of(object()))
                box->show(DialogKind::Message, kRunLockedIcon, text(kLockedTitle), text(kLevelUpNeeded), text(kRunLocked));
            if (MissionLink* missions = missionLinkOn(missionController.get())) missions->closeFindPictures();
            playErrorSound();
            return;
        }
        next = modeNumber(MoveMode::Fast);
    }
    mode = next;
    // The timed actions change mode but not selectedMode, which therefore keeps the last choice
    // made with this button or its key.
    selectedMode = next;
    UpdateMoveModeLabel();
}

// Toggles hunting. Switching on works at once; switching off is ignored without a message until
// the minimum time has passed, the moment at which the countdown label has run out.
void MovementModes::JumpSelected() {
    if (!isLocal()) return;
    auto profile = profileOf(device());
    const std::int64_t now = device().nowMicros();
    if (profile.getInt("Hunt") == 1) {
        if (now - huntStartMicros_ >= kHuntMinimumMicros) {
            profile.setInt("Hunt", 0);
            if (huntLabel) huntLabel->text = text(kHuntingOff);
            describeToPlayer(object(), text(kHuntingOffDescription));
            if (auto* manager = worldManagerOf()) manager->PlayMusicLoop();
        }
    } else {
        profile.setInt("Hunt", 1);
        if (huntLabel) huntLabel->text = text(kHuntingOn);
        // The microsecond reading drives the minimum time and the countdown; huntStart records the
        // same moment on the device's seconds clock for readers of the published field.
        huntStartMicros_ = now;
        huntStart = device().time();
        describeToPlayer(object(), text(kGoHunting));
        if (auto* manager = worldManagerOf()) manager->PlayBlitz();
    }
    // Read back from the profile so that the two agree in all three outcomes: switched on,
    // switched off, or still 1 because the press came too early.
    huntMode = profile.getInt("Hunt");

    // Every copy of this avatar refreshes its health display.
    auto* view = object().get<platform::NetworkView>();
    platform::RoomClient& room = device().room();
    // The call needs a joined room and a view with an id. Without them only this copy's health
    // display is refreshed.
    if (view && room.inRoom() && view->viewId() != platform::kNoView)
        sendRemoteCall(room, "UpdateHealthDisplayDelay", {}, view->viewId(), device().log());
    else if (AvatarHealth* fight = health())
        fight->showHealthSoon();
}

// The checks run in order, so a moving avatar away from food hears only about its speed. Eating
// itself is allowed outside a hunt, but then it adds no health.
void MovementModes::EatSelected() {
    if (!isLocal()) return;
    if (!isStill) return refuse(text(kSlowDownKick));
    if (!foodHere) return refuse(text(kNoFood));
    // Eating again during a meal must not store Eating as the mode that came before it.
    if (mode != modeNumber(MoveMode::Eating)) previousMode = mode;
    mode = modeNumber(MoveMode::Eating);
    showButton(eatButton, false);
    startSequence(EatTimer());
    if (huntMode != 1) return;
    if (AvatarHealth* fight = health()) {
        const std::int32_t current = fight->currentHealth();
        const std::int32_t maximum = fight->maximumHealth();
        // With a maximum of 100, health 50 becomes 53 and 98 becomes 100. At full health nothing
        // is written and the display is not refreshed.
        if (current < maximum) {
            // Eating heals up to the maximum, never past it.
            fight->setHealth(std::min(current + kEatHealth, maximum), maximum);
            fight->showHealth();
        }
    }
}

void MovementModes::KickSelected() { attack(true); }

void MovementModes::RearSelected() { attack(false); }

// Common path of kick and rear, from button or key. The unlock is checked before stillness, so a
// locked attack offers its purchase even to a moving avatar.
void MovementModes::attack(bool kick) {
    if (!isLocal()) return;
    if (profileOf(device()).getInt(kick ? "CanKick" : "CanRear") == 0) {
        if (DialogBox* box = DialogBox::of(object())) {
            box->show(DialogKind::CrystalUnlock, kCrystalUnlockIcon, text(kLockedTitle), text(kLevelUpNeeded),
                      text(kick ? kKickLocked : kRearLocked));
            // Follows show so that the dialog just opened gets its price and the name of what is
            // bought: 18 with "kick", or 25 with "rear".
            box->GemCostAndIdentify(kick ? kKickPrice : kRearPrice, kick ? "kick" : "rear");
        }
        if (MissionLink* missions = missionLinkOn(missionController.get())) missions->closeFindPictures();
        playErrorSound();
        return;
    }
    if (!isStill && !mayAttackWhileMoving(object().name())) return refuse(text(kick ? kSlowDownKick : kSlowDownRear));
    // Only a walking, trotting or running animal attacks: a press during another action is ignored.
    if (mode < 0 || mode > modeNumber(MoveMode::Fast)) return;
    // Reached only after every check has passed, so a refused or ignored press never starts an
    // attack on the fight child.
    if (Object* trigger = object().child(kFightChild))
        if (auto* fight = trigger->get<AvatarAttack>()) fight->attack();
    previousMode = mode;
    mode = modeNumber(kick ? MoveMode::Kicking : MoveMode::Rearing);
    // Hiding the buttons stops further taps; the keys still arrive here, and the mode check above
    // drops them because Kicking (6) and Rearing (7) are greater than Fast (3).
    showButton(kickButton, false);
    showButton(rearButton, false);
    // Kick and rear are both timed by the kick clip: a clip of 1.2 s gives a wait of 1.1 s.
    startSequence(AttackTimer(actionClipLength(false) - kActionClipMargin));
}

// Starts the roar. It plays the clip itself, whereas attack and EatSelected set the mode and play
// no clip directly. Repeating it keeps the earlier previousMode, as in EatSelected.
void MovementModes::SleepSelected() {
    if (!isLocal()) return;
    if (!isStill) return refuse(text(kNoRoarWhileRunning));
    if (mode != modeNumber(MoveMode::Roaring)) previousMode = mode;
    mode = modeNumber(MoveMode::Roaring);
    showButton(sleepButton, false);
    if (Object* model = modelOf(object()))
        if (auto* anim = model->get<AvatarAnimation>())
            if (auto* clips = model->get<platform::Animation>()) clips->play(anim->roarClip);
    startSequence(RoarTimer(actionClipLength(true) - kActionClipMargin));
}

void MovementModes::Die() {
    if (!isLocal()) return;
    describeToPlayer(object(), text(kHunted));
    if (Object* joystick = findTagged(object(), kJoystickTag)) joystick->setActive(false);
    showButton(kickButton, false);
    showButton(rearButton, false);
    isStill = true;
    // Dying (14) lies above Fast, so attack ignores presses in this mode, and fixedUpdate holds
    // isStill at true.
    mode = modeNumber(MoveMode::Dying);
}

void MovementModes::EnableActionButtons() {
    if (!isLocal()) return;
    // The roar button is not in this group; SleepSelected hides it and RoarTimer shows it. The
    // list holds pointers so that the references are not copied.
    for (const auto* b : {&speedUpButton, &rearButton, &eatButton, &kickButton, &jumpButton}) showButton(*b, true);
}

void MovementModes::DisableActionButtons() {
    if (!isLocal()) return;
    for (const auto* b : {&speedUpButton, &rearButton, &eatButton, &kickButton, &jumpButton}) showButton(*b, false);
}

void MovementModes::UpdateMoveModeLabel() {
    if (!isLocal() || !moveModeLabel) return;
    std::string label = moveModeLabelText(mode, flyingBreed());
    // Eating, for example, has no text of its own, so "Run" stays on the label during a meal begun
    // in Slow.
    if (!label.empty()) moveModeLabel->text = std::move(label);
}

// Publishes the level as it stands in the profile at the time of the call.
void MovementModes::UpdateLevelProperty() {
    if (!isLocal()) return;
    device().room().setLocalProperty(std::string(kPlayerLevelProperty),
                                     platform::Value(profileOf(device()).getInt("CurrentLevel")));
}

// --- helpers -----------------------------------------------------------------------------------------

bool MovementModes::isLocal() const { return isLocalAvatar(object()); }

bool MovementModes::flyingBreed() const { return isFlyingBreed(object().name()); }

void MovementModes::refuse(const std::string& description) {
    describeToPlayer(object(), description);
    playErrorSound();
}

void MovementModes::playErrorSound() {
    if (errorSound) errorSound->play();
}

void MovementModes::showButton(const Ref<Object>& button, bool shown) {
    if (button) button->setActive(shown);
}

// Called by MeasureVelocity for each sample above 0.1, so a model or clip that turns up later
// still gets its factor. Setting the same factors again changes nothing, and a missing model or
// unknown breed ends it quietly.
void MovementModes::applyClipSpeedFactors() {
    Object* model = modelOf(object());
    auto* anim = model ? model->get<platform::Animation>() : nullptr;
    if (!anim) return;
    auto breed = breedOfObjectName(object().name());
    if (!breed) return;
    for (const ClipSpeed& c : clipSpeeds(*breed))
        if (auto* s = anim->state(c.clip)) s->speed = c.factor;
}

float MovementModes::actionClipLength(bool roar) const {
    Object* model = modelOf(object());
    auto* anim = model ? model->get<AvatarAnimation>() : nullptr;
    if (!anim) return 0;
    return anim->clipLength(roar ? anim->roarClip : anim->kickClip);
}

AvatarHealth* MovementModes::health() const { return object().get<AvatarHealth>(); }

}  // namespace fw::game
