#pragma once
// Ref<T>: a handle to a scene object or component that reads as empty once its target is destroyed.
// "If the avatar no longer exists" is `if (!avatar)`.

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fw::platform {

// Shared by an object or component and every handle to it; cleared when the target is destroyed.
struct Lifeline {
    bool alive = true;
};

[[noreturn]] inline void emptyRefDereferenced() {
    std::fputs("fatal: dereferenced an empty Ref (the object was destroyed or never set)\n", stderr);
    std::abort();
}

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            ptr_ = target;
            life_ = target->lifeline();
        }
    }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return alive() ? ptr_ : nullptr; }
    explicit operator bool() const { return alive(); }
    T* operator->() const {
        if (!alive()) emptyRefDereferenced();
        return ptr_;
    }
    T& operator*() const { return *operator->(); }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    bool alive() const { return ptr_ && life_ && life_->alive; }

    T* ptr_ = nullptr;
    std::shared_ptr<Lifeline> life_;
};

}  // namespace fw::platform
