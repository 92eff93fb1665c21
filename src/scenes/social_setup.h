#pragma once
// What "Main1" holds for playing together: the chat windows and partner list, the player list with
// its friend, request and biography panels, and the missions with a friend with their list, their
// display and the hidden objects' pictures. The components sit on the world manager's object and
// on a scene view of their own.

#include "frontend/dialog_layout.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace fw::scenes {

struct SocialWiring {
    platform::Object* manager = nullptr;      // the world manager's object, tagged "ObservedGameController"
    platform::Object* hud = nullptr;          // the heads-up display's panel
    platform::Object* uiRoot = nullptr;
    platform::Object* transitions = nullptr;  // carries GUITransition
    platform::Object* questController = nullptr;
    platform::Object* screen = nullptr;       // the world screen, GameController
    const game::DialogLayout* dialog = nullptr;
};

// Call on a built "Main1" once the world screen, the missions and the wallet are there.
void addSocial(platform::Scene& scene, const SocialWiring& wiring);

}  // namespace fw::scenes
