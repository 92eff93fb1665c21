/*
 * Turns the physics callbacks into two edge signals: one when the list of occupants goes from
 * empty to filled, one when it empties again. Both handlers work on that one list, and the
 * component's enabled flag follows it.
 */
#include "scenekit/trigger_on_presence.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/engine/physics_system.h"

namespace fw::game {

using platform::Collider;
using platform::Object;
using platform::OperationTable;
using platform::Operations;
using platform::Ref;

void TriggerOnPresence::describe(Operations<TriggerOnPresence>& ops) {
    ops.field("objects", &TriggerOnPresence::objects);
}

void TriggerOnPresence::describeInto(OperationTable& table) const {
    Behaviour::describeInto(table);
    publishSignals(table, "enterSignals", &TriggerOnPresence::enterSignals);
    publishSignals(table, "exitSignals", &TriggerOnPresence::exitSignals);
}

void TriggerOnPresence::awake() {
    setEnabled(false);
    objects.clear();
}

void TriggerOnPresence::onTriggerEnter(Collider& other) {
    // Other trigger volumes overlapping this one are not things standing in it.
    if (other.isTrigger) return;
    // Taken before the append, because afterwards the list is never empty.
    bool wasEmpty = objects.empty();
    objects.emplace_back(&other.object());
    if (wasEmpty) {
        enterSignals.SendSignals(*this);
        setEnabled(true);
    }
}

void TriggerOnPresence::onTriggerExit(Collider& other) {
    if (other.isTrigger) return;
    // Only the first match is erased. An object with two solid colliders inside is listed twice
    // and counts as present until both have left.
    auto it = std::find_if(objects.begin(), objects.end(),
                           [&](const Ref<Object>& o) { return o.get() == &other.object(); });
    if (it == objects.end()) return;
    objects.erase(it);
    if (objects.empty()) {
        exitSignals.SendSignals(*this);
        setEnabled(false);
    }
}

}  // namespace fw::game
