#pragma once
// Signals: a scene object that notices something (a volume entered, a lock opened, a spawned object
// gone) fires a SignalSender, which names receiver objects and the operation to run on each, after an
// optional delay. Both records are plain scene data set by the scene builder.

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/operations.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"

namespace fw::game {

// One receiver of a signal: the object, the operation to run on it, and how long to wait first.
struct ReceiverItem {
    platform::Ref<platform::Object> receiver;
    std::string action = "OnSignal";
    float delay = 0;

    // Waits `delay` seconds (at least until the next frame), then sends `action` to every component
    // of the receiver. Runs as a sequence of the sending component, so it ends with the sender.
    platform::Sequence SendWithDelay(platform::Component& sender) const;
};

struct SignalSender {
    bool onlyOnce = false;
    std::vector<ReceiverItem> receivers;
    bool hasFired = false;

    // Starts every receiver's delayed send on `sender`, the component firing the signal.
    void SendSignals(platform::Component& sender);
};

// Publishes a SignalSender member under `name` as a list of its receiver objects: copies of a
// template then keep their receivers inside the copy, and tools can read who a signal reaches.
// Components with signals call it from describeInto, after their own describe().
template <typename T>
void publishSignals(platform::OperationTable& table, std::string name, SignalSender T::*member) {
    platform::FieldEntry e;
    e.name = std::move(name);
    e.kind = platform::FieldKind::ObjectList;
    e.objects = [member](const platform::Component& c) {
        std::vector<platform::Object*> out;
        for (const auto& r : (static_cast<const T&>(c).*member).receivers) out.push_back(r.receiver.get());
        return out;
    };
    e.remap = [member](platform::Component& c, const platform::CloneMap& map) {
        for (auto& r : (static_cast<T&>(c).*member).receivers)
            if (platform::Object* to = map.object(r.receiver.get())) r.receiver = platform::Ref<platform::Object>(to);
    };
    table.addField(std::move(e));
}

}  // namespace fw::game
