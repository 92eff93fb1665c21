#pragma once
// Builds a scene's dialog box: the panel with its five icons, three labels, the clipping panel
// around the body and the 19 button children, laid out on the 1280 x 720 canvas. Every scene that
// shows dialogs makes one with buildDialogBox() and binds the buttons it uses.

#include <array>
#include <string>

#include "gamekit/dialog_box.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"

namespace fw::game {

struct DialogLayout {
    platform::Object* root = nullptr;  // carries the DialogBox; stays active while the panel moves
    DialogBox* box = nullptr;
    // Button child i of the button group (child 15 is the crystal-unlock row, itself a button).
    std::array<platform::Button*, kDialogButtonCount> buttons{};

    platform::Button& button(int i) const { return *buttons.at(static_cast<std::size_t>(i)); }
    // Replaces the default caption of button child i ("OK", "Yes", "No", ...).
    void setCaption(int i, std::string caption) const;
};

// Creates the dialog box under `parent` (a root when null). The dialog starts closed; the caller
// binds the buttons and, in the world scene, sets the box's questController.
DialogLayout buildDialogBox(platform::Scene& scene, platform::Object* parent = nullptr);

// Which of the four places along the bottom of the dialog button child i takes; kCenteredSlot is
// the middle. The kinds never show two buttons in one place.
inline constexpr int kCenteredSlot = -1;
int dialogButtonSlot(int button);
// A button child's place on the canvas.
platform::Rect dialogButtonRect(int button);

}  // namespace fw::game
