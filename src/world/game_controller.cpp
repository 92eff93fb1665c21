/*
 * Drives the screen laid over the world: the description line, the hurt flash, zoom, photos and
 * the ways out of the world. Each fixed step turns key presses into calls to the zoom methods and
 * feeds the idle timer, while the other methods are bound by name in describe. Work that has to
 * wait either goes through invoke with a bound name or runs as a sequence. Every exit, whether by
 * quitting, idling or going to the background, passes the shared flag leaving_, so only the first
 * one loads a scene. Other components reach the description line through describeToPlayer, which
 * finds this screen by its tag.
 */
#include "world/game_controller.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "gamekit/dialog_box.h"
#include "gamekit/game_state.h"
#include "gamekit/gui_transition.h"
#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "profile/device_profile.h"

namespace fw::game {

namespace {

using platform::Object;
using platform::Ref;

constexpr std::string_view kMenuScene = "Connect";
constexpr std::string_view kStartScene = "Initialise";
constexpr std::string_view kJoystickTag = "Joystick";

constexpr std::string_view kPhotoAlbum = "Fernwild";
constexpr std::string_view kPhotoDescription = "A Fernwild Adventure";
constexpr std::string_view kPhotoTitle = "Success";
constexpr std::string_view kPhotoHeading = "Screenshot saved";
constexpr std::string_view kPhotoText = "You can find it in your photo gallery!";
constexpr std::int32_t kPhotoDialogIcon = 4;
constexpr float kPhotoSeconds = 1.5f;

constexpr std::string_view kTookPhoto = "took_photo";
constexpr std::string_view kQuitToMenu = "quit_to_menu";

constexpr float kDescriptionOffSeconds = 4.0f;
// How long a described line is asked to stay; the screen keeps it until the next line.
constexpr float kDescribedSeconds = 3.0f;
// The hurt flash: in after 0.1 s, out after 0.6 s, each movement 0.01 s after it is asked for.
constexpr float kHurtInSeconds = 0.1f;
constexpr float kHurtOutSeconds = 0.6f;
constexpr float kPanelDelay = 0.01f;

bool offline(platform::Device& device) { return device.state<GameState>().OfflinePlay; }

// "A Fernwild Adventure 2027-01-04 10.00.00": the photo's file name, by the device's clock.
std::string photoName(const platform::WallClock& clock) {
    using namespace std::chrono;
    // Shifting the clock by the offset before splitting it makes the date local too: 23:30 with an
    // offset of 60 minutes becomes 00:30 of the next day.
    const auto local = clock.now() + minutes(clock.utcOffsetMinutes());
    const auto day = floor<days>(local);
    const year_month_day date(day);
    // What is left after local midnight, cut to whole seconds, is the time of day.
    const hh_mm_ss time(floor<seconds>(local - day));
    char stamp[32];
    // Zero padding makes the names sort by time, and the dots avoid colons, which some file
    // systems refuse. A four-digit year gives 19 characters, well within the buffer.
    std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02u %02d.%02d.%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return std::string(kPhotoDescription) + " " + stamp;
}

}  // namespace

// The names are a contract: invoke uses "DescriptionOffInvoked" and "UIRootOn" as strings further
// down, so renaming one means changing both places.
void GameController::describe(platform::Operations<GameController>& ops) {
    ops.bind("DescriptionAdd", &GameController::DescriptionAdd);
    ops.bind("DescriptionOff", &GameController::DescriptionOff);
    ops.bind("DescriptionOffInvoked", &GameController::DescriptionOffInvoked);
    ops.bind("RedHurt", &GameController::RedHurt);
    ops.bind("MovedFirst", &GameController::MovedFirst);
    ops.bind("EatFX", &GameController::EatFX);
    ops.bind("HideDebug", &GameController::HideDebug);
    ops.bind("EnableKeyboard", &GameController::EnableKeyboard);
    ops.bind("ZoomIn", &GameController::ZoomIn);
    ops.bind("ZoomOut", &GameController::ZoomOut);
    ops.bind("TakePhoto", &GameController::TakePhoto);
    ops.bind("UIRootOn", &GameController::UIRootOn);
    ops.bind("Quit", &GameController::Quit);
    ops.bind("ActuallyQuit", &GameController::ActuallyQuit);
    ops.bind("ResetIdleTimer", &GameController::ResetIdleTimer);
    ops.bind("KeepOpenTrue", &GameController::KeepOpenTrue);
    ops.bind("KeepOpenFalse", &GameController::KeepOpenFalse);

    ops.field("zoom", &GameController::zoom);
    ops.field("zoomStep", &GameController::zoomStep);
    ops.field("keyboardMode", &GameController::keyboardMode);
    ops.field("keepOpen", &GameController::keepOpen);
    ops.field("lastActivity", &GameController::lastActivity);
    ops.field("debugWidgets", &GameController::debugWidgets);
    ops.field("firstMoveHint", &GameController::firstMoveHint);
    ops.field("descriptionLabel", &GameController::descriptionLabel);
    ops.field("hurtWidgets", &GameController::hurtWidgets);
    ops.field("eatSound", &GameController::eatSound);
    ops.field("shutterSound", &GameController::shutterSound);
    ops.field("uiRoot", &GameController::uiRoot);
    ops.field("dialogBox", &GameController::dialogBox);
    ops.field("quitOverlay", &GameController::quitOverlay);
    ops.field("transition", &GameController::transition);
    ops.field("keyHidden", &GameController::keyHidden);
}

void GameController::start() {
    platform::Device& d = device();
    keepOpen = false;
    lastActivity = d.time();
    // Takes the current count as the baseline, so input from before this screen does not look like
    // new activity on the first step.
    seenActivity_ = d.input().activity();
    // The world keeps running while the app is in the background: the engine never stops a device's
    // frames on its own, so there is nothing to switch here.
    Profile profile = profileOf(d);
    if (profile.getInt("DebugHide") == 1) HideDebug();
    // The overlay state belongs to the device and not to this scene, so a value left from an
    // earlier visit would otherwise still hold the avatar.
    d.state<GameState>().OverlayState = Overlay::None;
    zoom = kStartZoom;
    zoomStep = 1;
    keyboardMode = false;
    // Only the presence of the key counts, not its value.
    if (profile.has("Moved") && firstMoveHint) firstMoveHint->setActive(false);
}

void GameController::fixedUpdate() {
    platform::Device& d = device();
    platform::Input& input = d.input();
    if (input.getKeyDown("o")) ZoomOut();
    if (input.getKeyDown("p")) ZoomIn();
    // Whatever the player does, in any client, keeps the world open: a key, a touch, the stick, a
    // click, typing.
    if (input.held() || input.activity() != seenActivity_) {
        seenActivity_ = input.activity();
        // This comes before the idle check, so a step with input measures no idle time and cannot
        // send the player away.
        ResetIdleTimer();
    }
    // Measured either way, so a clock that jumps back cannot keep the player in the world forever.
    if (std::fabs(d.time() - lastActivity) > kIdleSeconds) leaveWorld(kMenuScene);
    if (input.getKeyDown("q") && keyHidden) keyHidden->setActive(false);
}

void GameController::onApplicationPause(bool paused) {
    platform::Device& d = device();
    // Offline play has no connection to give up, and keepOpen lets the player leave the app
    // briefly without losing the world.
    if (!paused || offline(d) || keepOpen || leaving_) return;
    // Set before the disconnect, so that a call to leaveWorld from here on finds the exit already
    // taken.
    leaving_ = true;
    d.room().disconnect();
    // Outside a frame the load happens at once and this component is gone afterwards: nothing may
    // follow it here.
    d.loadScene(kStartScene);
}

// The duration is accepted for the callers' sake but has no effect. The text is replaced before
// the typewriter restarts, so the restart applies to the new line.
void GameController::DescriptionAdd(std::string text, float /*seconds*/) {
    if (!descriptionLabel) return;
    if (auto* label = descriptionLabel->get<platform::Label>()) label->text = std::move(text);
    if (auto* typewriter = descriptionLabel->get<platform::Typewriter>()) typewriter->restart();
}

void describeToPlayer(const platform::Object& self, const std::string& text) {
    // In a scene without a world screen the line is simply not shown.
    if (platform::Object* screen = platform::findTagged(self, kWorldScreenTag))
        if (auto* controller = screen->get<GameController>()) controller->DescriptionAdd(text, kDescribedSeconds);
}

// Clears whatever line is shown when the four seconds are over, including one added in the
// meantime.
void GameController::DescriptionOff() { invoke("DescriptionOffInvoked", kDescriptionOffSeconds); }

void GameController::DescriptionOffInvoked() {
    if (!descriptionLabel) return;
    if (auto* label = descriptionLabel->get<platform::Label>()) label->text.clear();
}

void GameController::RedHurt() { startSequence(HurtFlash()); }

// The waits add up, so the second is only the difference: the panels come in after 0.1 + 0.01 =
// 0.11 s and go out 0.5 s later, at about 0.61 s.
platform::Sequence GameController::HurtFlash() {
    co_await platform::seconds(kHurtInSeconds + kPanelDelay);
    for (auto& widget : hurtWidgets)
        if (widget)
            if (auto* panel = widget->get<platform::PanelAnimation>()) panel->playIn();
    co_await platform::seconds(kHurtOutSeconds - kHurtInSeconds);
    // The references are tested again because a widget may have gone during the wait.
    for (auto& widget : hurtWidgets)
        if (widget)
            if (auto* panel = widget->get<platform::PanelAnimation>()) panel->playOut();
}

void GameController::MovedFirst() {
    if (firstMoveHint) firstMoveHint->setActive(false);
}

void GameController::EatFX() {
    if (eatSound) eatSound->play();
}

void GameController::HideDebug() {
    for (auto& widget : debugWidgets)
        if (widget) widget->setActive(false);
}

void GameController::EnableKeyboard() { keyboardMode = true; }

// With a step of 1, which start sets, the zoom goes 4, 3, 2 and stays there. The limits rely on
// that step, because the check comes before the subtraction.
void GameController::ZoomIn() {
    if (zoom > kMinZoom) zoom -= zoomStep;
}

// With a step of 1 the last accepted value is 5, which becomes 6, the maximum.
void GameController::ZoomOut() {
    if (zoom <= kMaxZoom - 1) zoom += zoomStep;
}

// Hiding searches by tag and keeps a reference; showing uses that reference and does not search
// again. Showing without an earlier hide does nothing.
void GameController::setJoystickShown(bool shown) {
    if (!shown) {
        platform::Scene* scene = object().scene();
        if (Object* joystick = scene ? scene->findWithTag(kJoystickTag) : nullptr) {
            joystick->setActive(false);
            hiddenJoystick_ = joystick->ref();
        }
        return;
    }
    if (hiddenJoystick_) hiddenJoystick_->setActive(true);
    // Dropped once used, so a later show does not switch on a joystick that something else has
    // hidden since.
    hiddenJoystick_.reset();
}

// The joystick and the UI are switched off before the screenshot is requested.
void GameController::TakePhoto() {
    platform::Device& d = device();
    setJoystickShown(false);
    if (uiRoot) uiRoot->setActive(false);
    if (auto saved = d.screenshots().save(std::string(kPhotoAlbum), photoName(d.wallClock())); !saved)
        d.log().warning("The photo could not be saved: " + saved.error());
    if (shutterSound) shutterSound->play();
    d.analytics().event(std::string(kTookPhoto));
    // This is what brings the joystick and the UI back; without it both would stay hidden.
    invoke("UIRootOn", kPhotoSeconds);
}

void GameController::UIRootOn() {
    setJoystickShown(true);
    if (uiRoot) uiRoot->setActive(true);
    // The dialog is optional, so this check stands after the UI has been restored.
    if (!dialogBox) return;
    if (DialogBox* box = dialogBox->get<DialogBox>())
        box->show(DialogKind::Message, kPhotoDialogIcon, std::string(kPhotoTitle), std::string(kPhotoHeading),
                  std::string(kPhotoText));
}

// Only asks: the world is left by ActuallyQuit. The overlay is activated before its panel is told
// to play in.
void GameController::Quit() {
    if (quitOverlay) {
        quitOverlay->setActive(true);
        // The overlay may slide: its "No" sends it out again.
        if (auto* panel = quitOverlay->get<platform::PanelAnimation>()) panel->playIn();
    }
    if (GUITransition* panels = transition ? transition->get<GUITransition>() : nullptr) panels->Out<1>();
    device().analytics().event(std::string(kQuitToMenu));
}

void GameController::ActuallyQuit() { leaveWorld(kMenuScene); }

void GameController::ResetIdleTimer() { lastActivity = device().time(); }

// The flag matters only to onApplicationPause; the idle time-out still applies while it is set.
void GameController::KeepOpenTrue() { keepOpen = true; }

void GameController::KeepOpenFalse() { keepOpen = false; }

std::string GameController::description() const {
    if (!descriptionLabel) return {};
    auto* label = descriptionLabel->get<platform::Label>();
    return label ? label->text : std::string();
}

// Shared by the idle time-out and the confirmed quit. The idle check may call this again on later
// steps until the new scene takes over, and leaving_ turns those calls away.
void GameController::leaveWorld(std::string_view scene) {
    if (leaving_) return;
    leaving_ = true;
    platform::Device& d = device();
    // Gives up only the room, unlike the pause handler, which drops the whole connection.
    if (!offline(d) && d.room().inRoom()) d.room().leaveRoom();
    d.loadScene(scene);
}

}  // namespace fw::game
