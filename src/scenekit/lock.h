#pragma once
// Locks: a Lock opens on its first signal and tells its receivers; a LockedThing passes a signal on
// only once every one of its locks is open.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "scenekit/signal_sender.h"

namespace fw::game {

class Lock : public platform::Behaviour<Lock> {
public:
    FW_COMPONENT(Lock)
    static void describe(platform::Operations<Lock>& ops);
    void describeInto(platform::OperationTable& table) const override;

    bool locked = true;
    SignalSender unlockedSignal;

    void OnSignal();
};

class LockedThing : public platform::Behaviour<LockedThing> {
public:
    FW_COMPONENT(LockedThing)
    static void describe(platform::Operations<LockedThing>& ops);
    void describeInto(platform::OperationTable& table) const override;

    std::vector<platform::Ref<Lock>> locks;
    SignalSender conditionalSignal;

    void OnSignal();
};

}  // namespace fw::game
