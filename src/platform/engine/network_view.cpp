/*
 * Ties an object to a view id in the device and the room. awake() or assign() registers the view,
 * and an owned view also gives the room a callback that produces its state; receive() is the other
 * end, feeding records to the object's component. onDestroy() undoes the registration.
 */
#include "platform/engine/network_view.h"

#include "platform/engine/device.h"
#include "platform/engine/object.h"

namespace fw::platform {

void NetworkView::describe(Operations<NetworkView>& ops) {
    ops.field("viewID", &NetworkView::viewId_);
    ops.field("isMine", &NetworkView::mine_);
}

void NetworkView::awake() {
    // Id 0 means no identity yet; assign() can register the view later.
    if (viewId_ != 0) {
        device().registerView(*this);
        registered_ = true;
        registerStream();
    }
}

void NetworkView::onDestroy() {
    if (!registered_) return;
    Device& d = device();
    d.unregisterView(*this);
    // Only the owner's copy withdraws the stream source and, while in a room, destroys the view
    // there.
    if (mine_ && owner_ != kNoActor) {
        d.room().setStreamSource(viewId_, {});
        if (d.room().inRoom()) d.room().destroy(viewId_);
    }
}

void NetworkView::assign(std::int32_t viewId, std::int32_t ownerActor, bool mine) {
    Device& d = device();
    // Must come before viewId_ changes, while the view still carries the id it was registered
    // under.
    if (registered_) d.unregisterView(*this);
    viewId_ = viewId;
    owner_ = ownerActor;
    mine_ = mine;
    registered_ = false;
    if (viewId_ != 0 && object().scene()) {
        d.registerView(*this);
        registered_ = true;
        registerStream();
    }
}

void NetworkView::registerStream() {
    if (!mine_ || owner_ == kNoActor) return;
    // The callback can outlive the object, so it tests a Ref and yields an empty record once the
    // object is gone.
    Ref<Object> self(&object());
    device().room().setStreamSource(viewId_, [self]() -> std::vector<std::uint8_t> {
        if (!self) return {};
        // The first StreamObserved component wins here and in receive(), so the copies need the
        // same one in front.
        for (const auto& c : self->components())
            if (auto* observed = dynamic_cast<StreamObserved*>(c.get())) return observed->writeStream();
        return {};
    });
}

void NetworkView::rpc(const std::string& name, const Values& args, CallTarget target) {
    RoomClient& room = device().room();
    if (room.inRoom()) {
        room.rpc(name, args, target, viewId_);
        return;
    }
    // Offline play: there are no peers, and every call lands on this device.
    object().sendMessage(name, args);
}

void NetworkView::receive(const std::vector<std::uint8_t>& record) {
    if (mine_) return;  // only the owner streams a view
    for (const auto& c : object().components())
        if (auto* observed = dynamic_cast<StreamObserved*>(c.get())) {
            observed->readStream(record);
            return;
        }
}

}  // namespace fw::platform
