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
        _entries.push_back({id, std::make_unique<Slot>(std::move(slot))});
        return id;
    }
    // Removes the listener; false when there is none with that id.
    bool Disconnect(Id id) {
        for (auto& entry : _entries)
            if (entry.id == id && entry.connected) {
                drop(entry);
                ++_removed;
                compact();
                return true;
            }
        return false;
    }
    void Clear() {
        for (auto& entry : _entries)
            if (entry.connected) drop(entry);
        _removed = _entries.size();
        compact();
    }
    size_t Count() const { return _entries.size() - _removed; }
    bool Empty() const { return Count() == 0; }

    void Emit(Args... args) {
        // Many signals are raised every frame with nobody listening (a slider's value, say): with no
        // entry there is nothing to call and, as no entry waits to be dropped, nothing to compact.
        if (_entries.empty()) return;
        ++_emitting;
        const size_t count = _entries.size();
        for (size_t i = 0; i < count; ++i) {
            Entry& entry = _entries[i];
            if (!entry.connected || !*entry.slot) continue;
            // The slot stays where it is while the list grows, and a listener disconnected while it
            // runs (itself, or by a nested emit's listener) is freed as its call returns. A call count
            // does that where a shared handle per listener took and gave back two atomic counts.
            Call call{_entries, i};
            (*entry.slot)(args...);
        }
        --_emitting;
        compact();
    }

private:
    struct Entry {
        Id id;
        std::unique_ptr<Slot> slot;  // freed once disconnected and out of every call
        int calls = 0;               // emits under way in this listener's call
        bool connected = true;
    };
    // The list may have grown during the call, so the entry is found again by its place, which holds
    // while any emit runs.
    struct Call {
        std::vector<Entry>& entries;
        size_t index;
        Call(std::vector<Entry>& e, size_t i) : entries(e), index(i) { ++entries[index].calls; }
        ~Call() {
            Entry& entry = entries[index];
            if (--entry.calls == 0 && !entry.connected) entry.slot.reset();
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
    };
    // The listener's captures go at once unless it is running, as they went with a shared handle.
    static void drop(Entry& entry) {
        entry.connected = false;
        if (entry.calls == 0) entry.slot.reset();
    }
    void compact() {
        if (_emitting > 0 || _removed == 0) return;
        std::erase_if(_entries, [](const Entry& e) { return !e.connected; });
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
