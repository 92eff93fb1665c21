#pragma once
// Spawning receivers: a signal spawns a template (through the scene's pool) at the receiver, or one
// copy at each child of the receiver, and signals again once what it spawned is gone; a signal
// destroys (or returns to the pool) a given object.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "scenekit/signal_sender.h"

namespace fw::game {

// Spawns `objectToSpawn` at its own position and rotation. While it has receivers to tell, it
// watches the copy and sends `onDestroyedSignals` once the copy is gone or deactivated.
class SpawnObject : public platform::Behaviour<SpawnObject> {
public:
    FW_COMPONENT(SpawnObject)
    static void describe(platform::Operations<SpawnObject>& ops);
    void describeInto(platform::OperationTable& table) const override;

    void awake() override;
    void update() override;

    platform::Ref<platform::Object> objectToSpawn;
    SignalSender onDestroyedSignals;
    platform::Ref<platform::Object> spawned;

    void OnSignal();
};

// Spawns one copy of `objectToSpawn` at each of its children in turn, `delayInBetween` seconds apart,
// then sends `onDestroyedSignals` once every copy is gone or deactivated.
class SpawnMultipleObjects : public platform::Behaviour<SpawnMultipleObjects> {
public:
    FW_COMPONENT(SpawnMultipleObjects)
    static void describe(platform::Operations<SpawnMultipleObjects>& ops);
    void describeInto(platform::OperationTable& table) const override;

    void awake() override;
    void update() override;

    platform::Ref<platform::Object> objectToSpawn;
    float delayInBetween = 0;
    SignalSender onDestroyedSignals;
    std::vector<platform::Ref<platform::Object>> spawned;

    void OnSignal();

private:
    platform::Sequence SpawnAtChildren();
};

// A receiver on checkpoint objects that takes the signal and does nothing with it, so that signals
// sent there still find a receiver.
class SpawnAtCheckpoint : public platform::Behaviour<SpawnAtCheckpoint> {
public:
    FW_COMPONENT(SpawnAtCheckpoint)
    static void describe(platform::Operations<SpawnAtCheckpoint>& ops);

    void OnSignal();
};

// Destroys `objectToDestroy` on a signal; a pooled object goes back to its cache instead.
class DestroyObject : public platform::Behaviour<DestroyObject> {
public:
    FW_COMPONENT(DestroyObject)
    static void describe(platform::Operations<DestroyObject>& ops);

    platform::Ref<platform::Object> objectToDestroy;

    void OnSignal();
};

}  // namespace fw::game
