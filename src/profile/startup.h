#pragma once
// The components that run before any menu: the preloader of the first scene, the start-up of
// "Initialise" (first-run and every-start profile values, then onboarding or the menu), its splash
// panels, and the reset scene that erases the profile and starts over.

#include <string>

#include "gamekit/dialog_box.h"
#include "gamekit/gui_transition.h"
#include "platform/engine/component.h"
#include "platform/engine/device.h"
#include "platform/engine/ui.h"

namespace fw::game {

// What start-up writes on every start (first-run values only where absent); the scenario runner's
// shortcuts past the menus write the same.
void writeStartUpValues(platform::Device& device);

// A shortcut past the start and the menus, for tools and development: writes what start-up writes
// on every start and, where they are absent, the values the menus write before play ("HorseBreed" 1,
// "CurrentQuest" 1, "CurrentLevel" 0, "OnlineMode" 1).
void writePlayValues(platform::Device& device);

// The build's first scene: waits until the next scenes are available, showing how far they are.
class Preloader : public platform::Behaviour<Preloader> {
public:
    FW_COMPONENT(Preloader)
    static void describe(platform::Operations<Preloader>& ops);

    void update() override;

    // The progress label ("Loading: 100%"), drawn in the preloader's text style.
    platform::Ref<platform::Object> progressLabel;
};

// "Initialise": writes the values every start needs and, 4 s later, leaves for onboarding or the
// menu, unless the profile fails its tamper check.
class StartUp : public platform::Behaviour<StartUp> {
public:
    FW_COMPONENT(StartUp)
    static void describe(platform::Operations<StartUp>& ops);

    void start() override;

    void LoadNext();
    // Bound to the start-again button shown when the profile fails its check: asks first, in the
    // dialog box, saying what will be lost.
    void StartAgain();
    // The dialog's answers: erase the profile and start as new, or keep it.
    void EraseAndStartAgain();
    void KeepProfile();

    // The three labels that tell the player the saved game failed its check and how to start again.
    platform::Ref<platform::Object> problemTitle;
    platform::Ref<platform::Object> problemBody;
    platform::Ref<platform::Object> problemHint;
    // Shown with the labels: loads the reset scene.
    platform::Ref<platform::Object> startAgainButton;
    // Asks before anything is erased.
    platform::Ref<DialogBox> dialogBox;

private:
    bool profileIntact();
};

// The splash panels of "Initialise".
class Splash : public platform::Behaviour<Splash> {
public:
    FW_COMPONENT(Splash)
    static void describe(platform::Operations<Splash>& ops);

    void start() override;
    void MoveSplash();
    void MoveSplash2();

    // The panel-transition controller whose groups 1 to 3 hold the splash panels.
    platform::Ref<platform::Object> transition;

private:
    GUITransition* splashPanels() const;
};

// "Reset": erases both halves of the profile and starts the game as on a new device.
class ProfileReset : public platform::Behaviour<ProfileReset> {
public:
    FW_COMPONENT(ProfileReset)
    void start() override;
};

}  // namespace fw::game
