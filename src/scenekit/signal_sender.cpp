/*
 * Delivers a signal to a list of receivers by starting one delayed sequence per entry on the
 * sending component. When its wait ends, a sequence sends the named operation to the receiver, or
 * logs a warning if that object is gone.
 */
#include "scenekit/signal_sender.h"

#include "platform/engine/device.h"

namespace fw::game {

using platform::Component;
using platform::Object;
using platform::Ref;
using platform::Sequence;

Sequence ReceiverItem::SendWithDelay(Component& sender) const {
    // Copied before the first wait: the scene may edit the sender's list while this one waits.
    Ref<Object> target = receiver;
    std::string operation = action;
    co_await platform::seconds(delay);
    if (target) {
        target->sendMessage(operation);
        co_return;
    }
    sender.device().log().warning("No receiver of signal \"" + operation + "\" on object " +
                                  sender.object().name() + " (" + std::string(sender.className()) + ")");
}

void SignalSender::SendSignals(Component& sender) {
    if (hasFired && onlyOnce) return;
    for (const ReceiverItem& r : receivers) {
        // The sequences run on the sender, so an inactive one cannot start them; an error is
        // logged per receiver instead.
        if (sender.object().activeInHierarchy()) {
            sender.startSequence(r.SendWithDelay(sender));
        } else {
            std::string target = r.receiver ? r.receiver->name() : std::string();
            sender.device().log().error("Could not start " + r.action + " on " + target +
                                        " since the GO is inactive.");
        }
    }
    // Set even if the list was empty or the sender inactive, so an onlyOnce signal is spent by
    // that call too.
    hasFired = true;
}

}  // namespace fw::game
