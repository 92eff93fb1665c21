/*
 * Exposes both references as named fields and moves the object at once on entry, ignoring which
 * collider came in; with either reference unset, entering does nothing.
 */
#include "world/teleport_trigger.h"

#include "platform/engine/object.h"

namespace fw::game {

void TeleportTrigger::describe(platform::Operations<TeleportTrigger>& ops) {
    ops.field("objectToMove", &TeleportTrigger::objectToMove);
    ops.field("target", &TeleportTrigger::target);
}

void TeleportTrigger::onTriggerEnter(platform::Collider& /*other*/) {
    if (objectToMove && target) objectToMove->setPosition(target->position());
}

}  // namespace fw::game
