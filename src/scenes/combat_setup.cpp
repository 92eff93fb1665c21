/*
 * Adds the hunting components to objects built elsewhere. Each function looks for a component
 * before adding it, so a repeated call leaves one of each. One works on an avatar template and the
 * other on a scene, and they share no state.
 */
#include "scenes/combat_setup.h"

#include "combat/dino_power.h"
#include "combat/fight.h"
#include "combat/fight2.h"
#include "platform/engine/device.h"
#include "platform/engine/ui.h"
#include "progression/xp_and_level_bank.h"
#include "world/game_controller.h"

namespace fw::scenes {

using namespace platform;

void equipCombat(Object& avatarTemplate) {
    if (!avatarTemplate.get<game::Fight2>()) avatarTemplate.add<game::Fight2>();
    Object* fight = avatarTemplate.findChild(game::kFightObjectName);
    if (fight && !fight->get<game::Fight>()) fight->add<game::Fight>();
}

void addCombat(Scene& scene) {
    // The world screen comes before the dialog box, which carries the same tag.
    Object* screen = nullptr;
    for (Component* c : scene.components())
        if (dynamic_cast<game::GameController*>(c)) {
            screen = &c->object();
            break;
        }
    // Reached only when no component in the scene is a GameController.
    if (!screen) screen = scene.findWithTag(game::kWorldScreenTag);
    if (!screen) {
        scene.device().log().error("no object tagged GameController: hunting has nowhere to keep its factors");
        return;
    }
    if (!screen->get<game::DinoPower>()) screen->add<game::DinoPower>();
    if (!screen->get<game::XPandLevelBank>()) {
        // Wiring happens only for a bank made here; one that was already present keeps its
        // references. A panel or label the scene lacks leaves its field at the default.
        auto& bank = screen->add<game::XPandLevelBank>();
        if (Object* p = scene.findIncludingInactive("popupPanel")) bank.popupPanel = p->get<PanelAnimation>();
        if (Object* p = scene.findIncludingInactive("popupPanel2")) bank.popupPanel2 = p->get<PanelAnimation>();
        if (Object* l = scene.findIncludingInactive("amountLabel")) bank.amountLabel = l->get<Label>();
    }
}

}  // namespace fw::scenes
