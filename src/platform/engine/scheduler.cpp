/*
 * Keeps two lists, calls to run by name at a due time and coroutines that pause between frames,
 * and advances both when its owner passes in the time and frame number. Cancelling only sets a
 * flag, so either list can be changed from inside a running call or sequence. Flagged calls are
 * erased at the end of runDueCalls. Flagged sequences are destroyed by sweep, which waits until
 * resuming_ is back to 0.
 */
#include "platform/engine/scheduler.h"

#include <algorithm>

#include "platform/engine/component.h"
#include "platform/engine/device.h"
#include "platform/engine/object.h"

namespace fw::platform {

// Nothing is merged: invoking the same operation twice queues two entries, and cancel flags both.
void Scheduler::invoke(Component& target, std::string_view operation, std::int64_t dueMicros,
                       std::int64_t repeatMicros, std::uint64_t frame) {
    calls_.push_back({Ref<Component>(&target), std::string(operation), dueMicros, repeatMicros, frame,
                      nextOrder_++});
}

void Scheduler::cancel(const Component& target, std::string_view operation) {
    for (auto& c : calls_)
        if (c.target.get() == &target && c.operation == operation) c.cancelled = true;
}

void Scheduler::cancelAll(const Component& target) {
    for (auto& c : calls_)
        if (c.target.get() == &target) c.cancelled = true;
}

bool Scheduler::isInvoking(const Component& target, std::string_view operation) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.cancelled && c.target.get() == &target && c.operation == operation;
    });
}

void Scheduler::runDueCalls(std::int64_t now, std::uint64_t frame) {
    // Calls made during a call are kept for a later frame: a delay of 0 runs in the next frame.
    for (;;) {
        Call* next = nullptr;
        for (auto& c : calls_) {
            // A call stamped with this frame is skipped, which also makes the loop end: a
            // repeating call is restamped below and cannot be picked twice in one pass.
            if (c.cancelled || !c.target || c.due > now || c.frame >= frame) continue;
            if (!next || c.due < next->due || (c.due == next->due && c.order < next->order)) next = &c;
        }
        if (!next) break;
        // Copied out because the call may invoke again, and growing calls_ would leave next
        // dangling.
        Ref<Component> target = next->target;
        std::string operation = next->operation;
        if (next->repeat > 0) {
            // Steps from the old due time, not from now, so late calls catch up one per frame:
            // with due 100, repeat 50 and now 230, it runs once and is due at 150 in the next
            // frame.
            next->due += next->repeat;
            next->frame = frame;
            next->order = nextOrder_++;
        } else {
            // Flagged before the call, so isInvoking no longer counts this entry while the
            // operation runs.
            next->cancelled = true;
        }
        target->call(operation, {});
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled || !c.target; });
}

void Scheduler::start(Component& owner, Sequence sequence, SequenceScheduler& clock) {
    // Must precede the first resume, since the awaits read the time and frame through this
    // pointer.
    sequence.handle().promise().scheduler = &clock;
    auto entry = std::make_unique<Running>();
    entry->owner = Ref<Component>(&owner);
    entry->object = &owner.object();
    entry->sequence = std::move(sequence);
    Running& r = *entry;
    sequences_.push_back(std::move(entry));
    // Runs at once, up to its first wait.
    ++resuming_;
    r.running = true;
    r.sequence.handle().resume();
    r.running = false;
    --resuming_;
    if (r.sequence.done()) r.cancelled = true;
    if (resuming_ == 0) sweep();
}

void Scheduler::stopAll(const Component& owner) {
    for (auto& r : sequences_)
        if (r->owner.get() == &owner) r->cancelled = true;
    // A sequence may stop itself, and its frame cannot be destroyed while it is executing.
    if (resuming_ == 0) sweep();
}

void Scheduler::stopAllOn(const Object& object) {
    for (auto& r : sequences_)
        if (r->object == &object) r->cancelled = true;
    if (resuming_ == 0) sweep();
}

std::size_t Scheduler::runningSequences() const {
    return static_cast<std::size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                                  [](auto& r) { return !r->cancelled && r->owner; }));
}

bool Scheduler::ready(const Sequence::Wait& wait, std::int64_t now, std::uint64_t frame, bool endOfFrame) const {
    switch (wait.kind) {
        case WaitKind::EndOfFrame: return endOfFrame;
        case WaitKind::Seconds: return !endOfFrame && frame > wait.frame && now >= wait.deadlineMicros;
        case WaitKind::NextFrame: return !endOfFrame && frame > wait.frame;
        // The predicate is not evaluated in the frame the wait began; an empty one counts as met.
        case WaitKind::Until: return !endOfFrame && frame > wait.frame && (!wait.predicate || wait.predicate());
        case WaitKind::None: return !endOfFrame;
    }
    return false;
}

void Scheduler::resumeSequences(std::int64_t now, std::uint64_t frame, bool endOfFrame) {
    // Each sequence is resumed at most once per pass; sequences started during the pass wait for the
    // next one.
    std::vector<Running*> snapshot;
    snapshot.reserve(sequences_.size());
    for (auto& r : sequences_) snapshot.push_back(r.get());
    ++resuming_;
    for (Running* r : snapshot) {
        if (r->cancelled) continue;
        if (!r->owner) {
            r->cancelled = true;
            continue;
        }
        // Only the deepest child is resumed; when it finishes, its final awaiter passes control to
        // the parent within the same resume.
        auto h = r->sequence.innermost();
        if (!h || h.done()) {
            r->cancelled = true;
            continue;
        }
        if (!ready(h.promise().wait, now, frame, endOfFrame)) continue;
        r->running = true;
        h.resume();
        r->running = false;
        // Asks the outer sequence, because h may be a child whose frame is already gone.
        if (r->sequence.done()) r->cancelled = true;
    }
    --resuming_;
    if (resuming_ == 0) sweep();
}

void Scheduler::sweep() {
    // Destroying a coroutine frame may run destructors that stop other sequences: detach first.
    std::vector<std::unique_ptr<Running>> dead;
    for (auto& r : sequences_)
        if (r->cancelled || !r->owner) dead.push_back(std::move(r));
    // The moved-out null entries must go before dead is cleared, as those destructors may walk
    // sequences_ again.
    std::erase(sequences_, nullptr);
    dead.clear();
}

}  // namespace fw::platform
