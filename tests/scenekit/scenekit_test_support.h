#pragma once
// Small components the scene-kit tests wire signals to and from.

#include <cstdint>
#include <vector>

#include "platform/engine/device.h"
#include "support/device_frames.h"
#include "scenekit/signal_sender.h"

namespace fw::game::testing {

using platform::testing::deviceWithScene;
using platform::testing::frames;

// A receiver that notes the frame of every signal it gets.
struct Probe : platform::Behaviour<Probe> {
    FW_COMPONENT(Probe)
    static void describe(platform::Operations<Probe>& ops) {
        ops.bind("OnSignal", &Probe::OnSignal);
        ops.bind("OnPlay", &Probe::OnPlay);
    }
    std::vector<std::uint64_t> signalFrames;
    int plays = 0;
    void OnSignal() { signalFrames.push_back(device().frameIndex()); }
    void OnPlay() { ++plays; }
    int signals() const { return static_cast<int>(signalFrames.size()); }
};

// A sender: fires its signal from its own update when asked to, as scene components do.
struct Firer : platform::Behaviour<Firer> {
    FW_COMPONENT(Firer)
    void describeInto(platform::OperationTable& table) const override {
        Behaviour::describeInto(table);
        publishSignals(table, "signal", &Firer::signal);
    }
    SignalSender signal;
    bool fireInUpdate = false;
    std::uint64_t firedInFrame = 0;
    void update() override {
        if (!fireInUpdate) return;
        fireInUpdate = false;
        firedInFrame = device().frameIndex();
        signal.SendSignals(*this);
    }
};

inline ReceiverItem to(platform::Object& receiver, std::string action = "OnSignal", float delay = 0) {
    ReceiverItem r;
    r.receiver = platform::Ref<platform::Object>(&receiver);
    r.action = std::move(action);
    r.delay = delay;
    return r;
}

}  // namespace fw::game::testing
