/*
 * Spawns and removes objects through Spawner when signalled, and reports when spawned copies have
 * gone. The two spawning classes use their own enabled flag as the watching state: awake switches
 * it off, a spawn switches it on, and update switches it off again after firing
 * onDestroyedSignals. Copies are polled in update, not tracked through callbacks, so the report
 * comes on a later frame than the removal.
 */
#include "scenekit/spawn_object.h"

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "scenekit/spawner.h"

namespace fw::game {

using platform::Object;
using platform::OperationTable;
using platform::Operations;
using platform::Ref;
using platform::Sequence;

namespace {
// A pooled copy is deactivated rather than destroyed, so an empty reference alone would miss it. A
// copy under a deactivated parent counts as gone too.
bool gone(const Ref<Object>& o) { return !o || !o->activeInHierarchy(); }
}  // namespace

// --- SpawnObject -------------------------------------------------------------------------------------

void SpawnObject::describe(Operations<SpawnObject>& ops) {
    ops.bind("OnSignal", &SpawnObject::OnSignal);
    ops.field("objectToSpawn", &SpawnObject::objectToSpawn);
    ops.field("spawned", &SpawnObject::spawned);
}

void SpawnObject::describeInto(OperationTable& table) const {
    Behaviour::describeInto(table);
    publishSignals(table, "onDestroyedSignals", &SpawnObject::onDestroyedSignals);
}

// Enabled only while it watches a copy.
void SpawnObject::awake() { setEnabled(false); }

void SpawnObject::update() {
    if (!gone(spawned)) return;
    onDestroyedSignals.SendSignals(*this);
    // Switched off after firing, so one spawn gives one report instead of one every frame.
    setEnabled(false);
}

// A new signal replaces the reference, so the watch follows the latest copy. With no receivers to
// tell, the component is not enabled here.
void SpawnObject::OnSignal() {
    if (!objectToSpawn) return;
    spawned = Ref<Object>(Spawner::Spawn(device(), *objectToSpawn, object().position(), object().rotation()));
    if (!onDestroyedSignals.receivers.empty()) setEnabled(true);
}

// --- SpawnMultipleObjects ----------------------------------------------------------------------------

void SpawnMultipleObjects::describe(Operations<SpawnMultipleObjects>& ops) {
    ops.bind("OnSignal", &SpawnMultipleObjects::OnSignal);
    ops.field("objectToSpawn", &SpawnMultipleObjects::objectToSpawn);
    ops.field("delayInBetween", &SpawnMultipleObjects::delayInBetween);
    ops.field("spawned", &SpawnMultipleObjects::spawned);
}

void SpawnMultipleObjects::describeInto(OperationTable& table) const {
    Behaviour::describeInto(table);
    publishSignals(table, "onDestroyedSignals", &SpawnMultipleObjects::onDestroyedSignals);
}

// Enabled only once every copy is out, to watch them go.
void SpawnMultipleObjects::awake() {
    setEnabled(false);
    spawned.clear();
}

// Looks at the front copy alone, so a later one that goes first stays listed until those before it
// are gone. Three copies vanishing together take three updates to clear, and the signal goes out
// on the fourth.
void SpawnMultipleObjects::update() {
    if (spawned.empty()) {
        onDestroyedSignals.SendSignals(*this);
        setEnabled(false);
    } else if (gone(spawned.front())) {
        spawned.erase(spawned.begin());  // one a frame
    }
}

void SpawnMultipleObjects::OnSignal() { startSequence(SpawnAtChildren()); }

Sequence SpawnMultipleObjects::SpawnAtChildren() {
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        Object* at = object().child(i);
        if (objectToSpawn && at)
            spawned.emplace_back(Spawner::Spawn(device(), *objectToSpawn, at->position(), at->rotation()));
        // The wait also follows the last child. With three children and 0.5 s, copies appear 0,
        // 0.5 and 1.0 s after the first and watching starts at 1.5 s. A child passed over without
        // a copy still costs its wait.
        co_await platform::seconds(delayInBetween);
    }
    // Enabling earlier could let update find the list empty between two copies and report too
    // soon. With no children the list is empty at once, and the next update sends the signal.
    setEnabled(true);
}

// --- SpawnAtCheckpoint -------------------------------------------------------------------------------

void SpawnAtCheckpoint::describe(Operations<SpawnAtCheckpoint>& ops) {
    ops.bind("OnSignal", &SpawnAtCheckpoint::OnSignal);
}

void SpawnAtCheckpoint::OnSignal() {}

// --- DestroyObject -----------------------------------------------------------------------------------

void DestroyObject::describe(Operations<DestroyObject>& ops) {
    ops.bind("OnSignal", &DestroyObject::OnSignal);
    ops.field("objectToDestroy", &DestroyObject::objectToDestroy);
}

void DestroyObject::OnSignal() {
    // A pooled object is merely deactivated by this, which gone() also accepts, so a SpawnObject
    // watching it still reports.
    if (objectToDestroy) Spawner::Destroy(device(), *objectToDestroy);
}

}  // namespace fw::game
