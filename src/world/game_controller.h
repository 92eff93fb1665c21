#pragma once
// The world screen (tag "GameController"): the heads-up display of "Main1". It owns the description
// line that tells the player what just happened, the red flash when hurt, the first-move hint, the
// camera zoom, photos, the quit flow, the idle time-out and what happens when the app is sent to the
// background. The overlay state that stops the avatar while a list or dialog is open lives in the
// device's GameState; the world screen resets it when it starts.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/media.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"

namespace fw::game {

// The world screen's tag: the avatar's and the fight's components find it by this.
inline constexpr std::string_view kWorldScreenTag = "GameController";

// Zoom steps of the following camera: its distance factor is zoom x 0.4.
inline constexpr std::int32_t kStartZoom = 4;
inline constexpr std::int32_t kMinZoom = 2;
inline constexpr std::int32_t kMaxZoom = 6;
// Seconds without a reset of the idle timer before the player is sent back to the menu.
inline constexpr float kIdleSeconds = 800.0f;

class GameController : public platform::Behaviour<GameController> {
public:
    FW_COMPONENT(GameController)
    static void describe(platform::Operations<GameController>& ops);

    std::int32_t zoom = kStartZoom;
    std::int32_t zoomStep = 1;
    bool keyboardMode = false;
    // While set, sending the app to the background does not leave the world.
    bool keepOpen = false;
    // Game time (seconds) of the last reset of the idle timer.
    float lastActivity = 0;

    // Scene references.
    std::vector<platform::Ref<platform::Object>> debugWidgets;  // four
    platform::Ref<platform::Object> firstMoveHint;
    platform::Ref<platform::Object> descriptionLabel;  // a label with a typewriter
    std::vector<platform::Ref<platform::Object>> hurtWidgets;  // panels that flash in and out
    platform::Ref<platform::AudioSource> eatSound;
    platform::Ref<platform::AudioSource> shutterSound;
    platform::Ref<platform::Object> uiRoot;
    platform::Ref<platform::Object> dialogBox;
    platform::Ref<platform::Object> quitOverlay;
    platform::Ref<platform::Object> transition;  // the screen's panel groups
    platform::Ref<platform::Object> keyHidden;   // hidden by the key "q"

    void start() override;
    void fixedUpdate() override;
    void onApplicationPause(bool paused) override;

    void DescriptionAdd(std::string text, float seconds);
    void DescriptionOff();
    void DescriptionOffInvoked();
    void RedHurt();
    void MovedFirst();
    void EatFX();
    void HideDebug();
    void EnableKeyboard();
    void ZoomIn();
    void ZoomOut();
    void TakePhoto();
    void UIRootOn();
    void Quit();
    void ActuallyQuit();
    void ResetIdleTimer();
    void KeepOpenTrue();
    void KeepOpenFalse();

    // The description line's text, "" when there is no label.
    std::string description() const;

private:
    platform::Sequence HurtFlash();
    platform::Sequence PhotoSaved();
    void leaveWorld(std::string_view scene);
    void setJoystickShown(bool shown);

    bool leaving_ = false;
    platform::Ref<platform::Object> hiddenJoystick_;
    // The input activity last seen: any change means the player did something.
    std::uint64_t seenActivity_ = 0;
};

// Puts a line on the world screen's description line (the screen of the scene `self` is in), if
// the scene has one.
void describeToPlayer(const platform::Object& self, const std::string& text);

}  // namespace fw::game
