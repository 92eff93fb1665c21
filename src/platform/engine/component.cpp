/*
 * Connects a component to its object and its device. Operations, delayed calls and sequences are
 * passed on to the device and its scheduler, with the component itself as the owner. Those paths
 * go through the owning object, so they need an attached component; setEnabled and
 * isActiveAndEnabled test for the object themselves.
 */
#include "platform/engine/component.h"

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace fw::platform {

Device& Component::device() const { return object_->device(); }

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // Stored even when no hook may run yet, so a component that is detached or not yet awake keeps
    // the setting.
    enabled_ = enabled;
    if (!object_ || !object_->scene() || destroyed_ || !awoken_) return;
    // enableCalled_ keeps the hooks in pairs: enabling on an inactive object runs nothing, and
    // disabling it again then skips onDisable too. The flag changes before the hook runs, so an
    // onEnable that calls setEnabled(false) still gets its onDisable.
    if (enabled && object_->activeInHierarchy() && !enableCalled_) {
        enableCalled_ = true;
        onEnable();
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->scene() && object_->activeInHierarchy();
}

const OperationTable& Component::operations() const { return device().operationsFor(*this); }

CallStatus Component::call(std::string_view operation, const Values& args) {
    return device().call(*this, operation, args);
}

bool Component::hasOperation(std::string_view operation) const {
    return operations().find(operation) != nullptr;
}

void Component::invoke(std::string_view operation, float delaySeconds) {
    // A repeat of 0 makes this a single call.
    invokeRepeating(operation, delaySeconds, 0);
}

void Component::invokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds) {
    Device& d = device();
    // The name is checked now, so a wrong one is logged where it was asked for and nothing is
    // scheduled.
    if (!hasOperation(operation)) {
        d.log().error(std::string("Trying to invoke method ") + std::string(className()) + "." +
                      std::string(operation) + " couldn't be called.");
        return;
    }
    // The due time is absolute game time: at 2,000,000 microseconds, a delay of 0.5 s falls due at
    // 2,500,000. A negative repeat counts as 0.
    d.scheduler().invoke(*this, operation, d.nowMicros() + secondsToMicros(delaySeconds),
                         repeatSeconds > 0 ? secondsToMicros(repeatSeconds) : 0, d.frameIndex());
}

void Component::cancelInvoke(std::string_view operation) { device().scheduler().cancel(*this, operation); }
void Component::cancelInvoke() { device().scheduler().cancelAll(*this); }
bool Component::isInvoking(std::string_view operation) const {
    return device().scheduler().isInvoking(*this, operation);
}

void Component::startSequence(Sequence sequence) {
    if (!sequence.valid()) return;
    Device& d = device();
    if (!object_->scene() || !object_->activeInHierarchy()) {
        d.log().warning(std::string("Coroutine couldn't be started because the game object '") +
                        object_->name() + "' is inactive!");
        return;
    }
    d.scheduler().start(*this, std::move(sequence), d);
}

void Component::stopAllSequences() { device().scheduler().stopAll(*this); }

void Component::destroyObject() { object_->destroy(); }

void startSequenceOn(Component& component, Sequence sequence) { component.startSequence(std::move(sequence)); }

}  // namespace fw::platform
