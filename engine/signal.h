#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A multicast callback. Listeners are called in the order they connected. A listener may connect
// or disconnect listeners while it is being called: one disconnected meanwhile is skipped, one
// connected meanwhile first hears the next emit.
template <class... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Adds a listener at the end; its id disconnects it.
    Id Connect(Slot slot) {
        const Id id = _next_id++;
        _entries.push_back({id, std::make_shared<Slot>(std::move(slot))});
        return id;
    }
    // Removes the listener; false when there is none with that id.
    bool Disconnect(Id id) {
        for (auto& entry : _entries)
            if (entry.id == id && entry.slot) {
                entry.slot.reset();
                ++_removed;
                compact();
                return true;
            }
        return false;
    }
    void Clear() {
        for (auto& entry : _entries) entry.slot.reset();
        _removed = _entries.size();
        compact();
    }
    size_t Count() const { return _entries.size() - _removed; }
    bool Empty() const { return Count() == 0; }

    void Emit(Args... args) {
        ++_emitting;
        const size_t count = _entries.size();
        for (size_t i = 0; i < count; ++i) {
            // Hold the slot: the listener may disconnect itself or grow the list under us.
            std::shared_ptr<Slot> slot = _entries[i].slot;
            if (slot && *slot) (*slot)(args...);
        }
        --_emitting;
        compact();
    }

private:
    struct Entry {
        Id id;
        std::shared_ptr<Slot> slot;  // empty once disconnected
    };
    void compact() {
        if (_emitting > 0 || _removed == 0) return;
        std::erase_if(_entries, [](const Entry& e) { return !e.slot; });
        _removed = 0;
    }

    std::vector<Entry> _entries;
    size_t _removed = 0;
    int _emitting = 0;
    Id _next_id = 1;
};

// Disconnects its listener when it goes, so a callback that captures an object cannot outlive it.
// The signal must outlive the connection (a subscriber holds connections to longer-lived hubs).
class ScopedConnection {
public:
    ScopedConnection() = default;
    template <class... Args>
    ScopedConnection(Signal<Args...>& signal, typename Signal<Args...>::Id id)
        : _disconnect([&signal, id] { signal.Disconnect(id); }) {}
    ScopedConnection(ScopedConnection&& other) noexcept
        : _disconnect(std::exchange(other._disconnect, nullptr)) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            _disconnect = std::exchange(other._disconnect, nullptr);
        }
        return *this;
    }
    ~ScopedConnection() { Disconnect(); }
    void Disconnect() {
        if (auto disconnect = std::exchange(_disconnect, nullptr)) disconnect();
    }

private:
    std::function<void()> _disconnect;
};

}  // namespace engine
