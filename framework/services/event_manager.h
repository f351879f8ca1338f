#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/module.h"
#include "framework/framework.h"
#include "framework/services/action_list.h"

namespace vexa {

// One queued named event with its values.
struct BaseEvent {
    std::string Name;
    vexa::ParamList ParamList;
};

// The framework's own event names.
struct FrameworkEventName {
    static constexpr std::string_view FrameworkStorageDirty = "FrameworkStorageDirty";
};

// A queue of named events with listeners per name, delivered in the manager's next tick.
class EventManager : public Module<Framework> {
public:
    using Listener = Action<const BaseEvent&>;

    // Adds `listener` at the end of the name's listeners.
    void AddListener(std::string_view event_name, Listener listener);
    // Removes the last occurrence of `listener`; a name left without listeners is dropped.
    void RemoveListener(std::string_view event_name, const Listener& listener);
    // Queues the event; it is delivered in the next tick, not in this call.
    void DispatchEvent(std::string_view event_name, ParamList param_list = {});

    int ListenerCount(std::string_view event_name) const;
    int QueuedEventCount() const { return static_cast<int>(_event_queue.size()); }

    // How long a drain waits for the queue's lock before it leaves the events for the next frame.
    static constexpr std::chrono::milliseconds LockWaitTime{200};

protected:
    void on_tick(float dt) override;
    std::shared_timed_mutex& drain_lock() { return _lock; }

private:
    struct Entry {
        Listener listener;
        std::shared_ptr<bool> removed = std::make_shared<bool>(false);
    };
    void deliver(const BaseEvent& event);

    std::shared_timed_mutex _lock;
    std::map<std::string, std::vector<Entry>, std::less<>> _listener_dict;
    std::deque<BaseEvent> _event_queue;
};

}  // namespace vexa
