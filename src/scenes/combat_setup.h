#pragma once
// Hunting's part of the avatars and of "Main1": the health component on each avatar template and
// the fight component on its "FightObject" child; the breed factors and the experience bank on the
// world screen's controller.

#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace fw::scenes {

// Adds what an avatar template lacks of the combat components. Idempotent. Logs nothing and adds
// only the health component when the template has no "FightObject" child.
void equipCombat(platform::Object& avatarTemplate);

// Call on a built "Main1": puts the breed factors and (when missing) the experience bank, wired to
// the coin pop-up, on the object tagged "GameController". Logs an error and adds nothing when there
// is none.
void addCombat(platform::Scene& scene);

}  // namespace fw::scenes
