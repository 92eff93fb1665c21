#pragma once
// A presence volume: the first solid body to walk in sends `enterSignals`; when the last one has
// left, `exitSignals`. Enabled while anything is inside.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "scenekit/signal_sender.h"

namespace fw::platform {
class Collider;
}

namespace fw::game {

class TriggerOnPresence : public platform::Behaviour<TriggerOnPresence> {
public:
    FW_COMPONENT(TriggerOnPresence)
    static void describe(platform::Operations<TriggerOnPresence>& ops);
    void describeInto(platform::OperationTable& table) const override;

    void awake() override;
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

    SignalSender enterSignals;
    SignalSender exitSignals;
    // What is inside, once per solid collider that entered.
    std::vector<platform::Ref<platform::Object>> objects;
};

}  // namespace fw::game
