#pragma once
// Timed sequences: a component method that returns Sequence is a coroutine that can wait.
//
//   Sequence Typewriter::Reveal() {
//       co_await seconds(1.5f);      // game time
//       co_await nextFrame();
//       co_await endOfFrame();       // after every lateUpdate of this frame
//       co_await until([&] { return done; });
//       co_await OtherSequence();    // runs another sequence to its end
//   }
//
// A sequence is started with Component::startSequence and runs at once up to its first wait. It is
// resumed by its device's scheduler and ends with its object: destroying or deactivating the object
// stops it. Every wait but endOfFrame lasts at least until the next frame.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace fw::platform {

class SequenceScheduler;

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until };

struct WaitSeconds { float seconds; };
struct WaitNextFrame {};
struct WaitEndOfFrame {};
struct WaitUntil { std::function<bool()> predicate; };

inline WaitSeconds seconds(float s) { return {s}; }
inline WaitNextFrame nextFrame() { return {}; }
inline WaitEndOfFrame endOfFrame() { return {}; }
inline WaitUntil until(std::function<bool()> predicate) { return {std::move(predicate)}; }

class [[nodiscard]] Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Wait {
        WaitKind kind = WaitKind::None;
        std::int64_t deadlineMicros = 0;
        std::uint64_t frame = 0;  // the frame in which the wait began
        std::function<bool()> predicate;
    };

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            if (auto parent = h.promise().parent) return parent;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    struct WaitAwaiter {
        promise_type& promise;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept { promise.wait = {}; }
    };

    struct ChildAwaiter;

    struct promise_type {
        SequenceScheduler* scheduler = nullptr;
        Handle parent;
        Handle child;
        Wait wait;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept {
            if (parent) parent.promise().child = nullptr;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        WaitAwaiter await_transform(WaitSeconds w);
        WaitAwaiter await_transform(WaitNextFrame);
        WaitAwaiter await_transform(WaitEndOfFrame);
        WaitAwaiter await_transform(WaitUntil w);
        ChildAwaiter await_transform(Sequence inner);
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // The sequence that is actually waiting: the deepest child being awaited.
    Handle innermost() const {
        Handle h = handle_;
        while (h && h.promise().child) h = h.promise().child;
        return h;
    }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    void destroy() {
        if (handle_) std::exchange(handle_, nullptr).destroy();
    }

    Handle handle_;
};

// What a sequence's waits need from the device: the game time and the frame number.
class SequenceScheduler {
public:
    virtual ~SequenceScheduler() = default;
    virtual std::int64_t nowMicros() const = 0;
    virtual std::uint64_t frameIndex() const = 0;
};

struct Sequence::ChildAwaiter {
    Sequence child;
    bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        auto& p = child.handle_.promise();
        p.parent = parent;
        p.scheduler = parent.promise().scheduler;
        parent.promise().child = child.handle_;
        return child.handle_;
    }
    void await_resume() noexcept {}
};

inline Sequence::ChildAwaiter Sequence::promise_type::await_transform(Sequence inner) {
    return ChildAwaiter{std::move(inner)};
}

inline std::int64_t secondsToMicros(double s) {
    return static_cast<std::int64_t>(s * 1e6 + (s >= 0 ? 0.5 : -0.5));
}

inline Sequence::WaitAwaiter Sequence::promise_type::await_transform(WaitSeconds w) {
    wait = {WaitKind::Seconds, scheduler->nowMicros() + secondsToMicros(w.seconds), scheduler->frameIndex(), {}};
    return {*this};
}
inline Sequence::WaitAwaiter Sequence::promise_type::await_transform(WaitNextFrame) {
    wait = {WaitKind::NextFrame, 0, scheduler->frameIndex(), {}};
    return {*this};
}
inline Sequence::WaitAwaiter Sequence::promise_type::await_transform(WaitEndOfFrame) {
    wait = {WaitKind::EndOfFrame, 0, scheduler->frameIndex(), {}};
    return {*this};
}
inline Sequence::WaitAwaiter Sequence::promise_type::await_transform(WaitUntil w) {
    wait = {WaitKind::Until, 0, scheduler->frameIndex(), std::move(w.predicate)};
    return {*this};
}

}  // namespace fw::platform
