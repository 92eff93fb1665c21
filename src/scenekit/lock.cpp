/*
 * Keeps a one-way locked flag and gates signals on a set of such flags. A Lock clears its flag on
 * the first signal and fires unlockedSignal; a LockedThing looks at its locks afresh whenever it
 * is signalled and remembers nothing between signals.
 */
#include "scenekit/lock.h"

#include <algorithm>

namespace fw::game {

using platform::OperationTable;
using platform::Operations;

void Lock::describe(Operations<Lock>& ops) {
    ops.bind("OnSignal", &Lock::OnSignal);
    ops.field("locked", &Lock::locked);
}

void Lock::describeInto(OperationTable& table) const {
    Behaviour::describeInto(table);
    publishSignals(table, "unlockedSignal", &Lock::unlockedSignal);
}

void Lock::OnSignal() {
    if (!locked) return;
    // Cleared before sending, so that a LockedThing among the receivers already finds this lock
    // open.
    locked = false;
    unlockedSignal.SendSignals(*this);
}

void LockedThing::describe(Operations<LockedThing>& ops) {
    ops.bind("OnSignal", &LockedThing::OnSignal);
    ops.field("locks", &LockedThing::locks);
}

void LockedThing::describeInto(OperationTable& table) const {
    Behaviour::describeInto(table);
    publishSignals(table, "conditionalSignal", &LockedThing::conditionalSignal);
}

void LockedThing::OnSignal() {
    // A lock that no longer exists can never be opened, so it no longer holds the thing shut.
    bool anyLocked = std::any_of(locks.begin(), locks.end(), [](const auto& l) { return l && l->locked; });
    // An empty list counts as open, so the signal passes straight through.
    if (!anyLocked) conditionalSignal.SendSignals(*this);
}

}  // namespace fw::game
