#pragma once
// The device's scheduler: delayed calls of named operations and running sequences, each tied to the
// component that started it and ended with its object.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"

namespace fw::platform {

class Component;
class Object;

class Scheduler {
public:
    // --- delayed calls ---
    void invoke(Component& target, std::string_view operation, std::int64_t dueMicros,
                std::int64_t repeatMicros, std::uint64_t frame);
    void cancel(const Component& target, std::string_view operation);
    void cancelAll(const Component& target);
    bool isInvoking(const Component& target, std::string_view operation) const;
    // Runs every call due at `now` that was made before frame `frame`, in due order, then call order.
    void runDueCalls(std::int64_t now, std::uint64_t frame);

    // --- sequences ---
    void start(Component& owner, Sequence sequence, SequenceScheduler& clock);
    // Stops the sequences of a component, or of every component on an object.
    void stopAll(const Component& owner);
    void stopAllOn(const Object& object);
    // Resumes sequences whose wait is over. `endOfFrame` selects the end-of-frame waits.
    void resumeSequences(std::int64_t now, std::uint64_t frame, bool endOfFrame);
    std::size_t runningSequences() const;

private:
    struct Call {
        Ref<Component> target;
        std::string operation;
        std::int64_t due;
        std::int64_t repeat;  // 0: once
        std::uint64_t frame;  // the frame in which the call was made
        std::uint64_t order;
        bool cancelled = false;
    };
    struct Running {
        Ref<Component> owner;
        const Object* object;
        Sequence sequence;
        bool cancelled = false;
        bool running = false;
    };
    bool ready(const Sequence::Wait& wait, std::int64_t now, std::uint64_t frame, bool endOfFrame) const;
    void sweep();

    std::vector<Call> calls_;
    std::uint64_t nextOrder_ = 0;
    std::vector<std::unique_ptr<Running>> sequences_;
    int resuming_ = 0;
};

}  // namespace fw::platform
