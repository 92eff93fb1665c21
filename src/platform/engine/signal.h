#pragma once
// Signal<Args...>: a typed engine event. Its owner keeps the Signal (the publisher) to itself and hands
// out its ConnectionPoint; listeners connect there and get a Connection; destroying or resetting the
// Connection disconnects them. Emitting is safe while listeners connect or disconnect
// (a listener added during an emit is first called by the next emit).

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fw::platform {

class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            reset();
            disconnect_ = std::exchange(other.disconnect_, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { reset(); }

    void reset() {
        if (disconnect_) std::exchange(disconnect_, nullptr)();
    }
    bool connected() const { return static_cast<bool>(disconnect_); }

private:
    std::function<void()> disconnect_;
};

// Subscriptions a component holds. A copied component (a template's copy) starts with none: the
// originals subscribed, not the copy.
struct ConnectionList {
    std::vector<Connection> list;
    ConnectionList() = default;
    ConnectionList(const ConnectionList&) {}
    ConnectionList& operator=(const ConnectionList&) { return *this; }
    ConnectionList(ConnectionList&&) = default;
    ConnectionList& operator=(ConnectionList&&) = default;
    void add(Connection c) { list.push_back(std::move(c)); }
    void clear() { list.clear(); }
};

// The public side of a signal: where listeners connect. An owner keeps its Signal private and hands
// this out, so only the owner emits.
template <typename... Args>
class ConnectionPoint {
public:
    using Listener = std::function<void(Args...)>;

    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    [[nodiscard]] Connection connect(Listener listener) {
        std::uint64_t id = ++slots_->nextId;
        slots_->entries.push_back({id, std::move(listener)});
        std::weak_ptr<Slots> weak = slots_;
        return Connection([weak, id] {
            if (auto slots = weak.lock()) {
                for (auto& e : slots->entries)
                    if (e.id == id) e.listener = nullptr;
                slots->dirty = true;
            }
        });
    }

    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (auto& e : slots_->entries) n += e.listener ? 1 : 0;
        return n;
    }

protected:
    ConnectionPoint() : slots_(std::make_shared<Slots>()) {}
    ~ConnectionPoint() = default;

    struct Entry {
        std::uint64_t id;
        Listener listener;
    };
    struct Slots {
        std::vector<Entry> entries;
        std::uint64_t nextId = 0;
        int emitting = 0;
        bool dirty = false;
    };
    std::shared_ptr<Slots> slots_;
};

// The owner's side: the publisher, which emits to everyone connected at its connection point.
template <typename... Args>
class Signal : public ConnectionPoint<Args...> {
public:
    Signal() = default;

    ConnectionPoint<Args...>& point() { return *this; }

    void emit(Args... args) {
        auto keep = this->slots_;  // a listener may destroy the signal's owner
        std::size_t count = keep->entries.size();
        ++keep->emitting;
        for (std::size_t i = 0; i < count; ++i) {
            if (i >= keep->entries.size()) break;
            if (auto fn = keep->entries[i].listener) fn(args...);
        }
        --keep->emitting;
        if (keep->emitting == 0 && keep->dirty) {
            std::erase_if(keep->entries, [](const auto& e) { return !e.listener; });
            keep->dirty = false;
        }
    }
};

}  // namespace fw::platform
