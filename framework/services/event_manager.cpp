#include "framework/services/event_manager.h"

#include <mutex>
#include <utility>

namespace vexa {

void EventManager::AddListener(std::string_view event_name, Listener listener) {
    if (!listener) return;
    auto it = _listener_dict.find(event_name);
    if (it == _listener_dict.end())
        it = _listener_dict.emplace(std::string(event_name), std::vector<Entry>{}).first;
    it->second.push_back({std::move(listener)});
}

void EventManager::RemoveListener(std::string_view event_name, const Listener& listener) {
    auto it = _listener_dict.find(event_name);
    if (it == _listener_dict.end()) return;
    std::vector<Entry>& list = it->second;
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].listener != listener) continue;
        *list[i].removed = true;  // a delivery under way skips it from now on
        list.erase(list.begin() + static_cast<long>(i));
        break;
    }
    if (list.empty()) _listener_dict.erase(it);
}

void EventManager::DispatchEvent(std::string_view event_name, ParamList param_list) {
    _event_queue.push_back({std::string(event_name), std::move(param_list)});
    wake_ticks();
}

int EventManager::ListenerCount(std::string_view event_name) const {
    auto it = _listener_dict.find(event_name);
    return it == _listener_dict.end() ? 0 : static_cast<int>(it->second.size());
}

void EventManager::on_tick(float) {
    // Most frames dispatch nothing: then the lock, whose timed wait reads the clock, is not taken, and
    // the ticks sleep until the next dispatch.
    if (_event_queue.empty()) return sleep_ticks();
    std::unique_lock lock(_lock, std::defer_lock);
    if (!lock.try_lock_for(LockWaitTime)) return;  // the queue keeps its events for the next frame
    // Events dispatched by a listener join the end of the queue and are delivered in this same drain.
    // An exception from a listener ends the drain; the lock is released on the way out.
    while (!_event_queue.empty()) {
        const BaseEvent event = std::move(_event_queue.front());
        _event_queue.pop_front();
        deliver(event);
    }
}

void EventManager::deliver(const BaseEvent& event) {
    auto it = _listener_dict.find(event.Name);
    if (it == _listener_dict.end()) return;
    // Walk a copy: a listener may add or remove listeners. One removed meanwhile is skipped; one added
    // meanwhile first hears the next event.
    const std::vector<Entry> listeners = it->second;
    for (const Entry& entry : listeners)
        if (!*entry.removed && *entry.listener) (*entry.listener)(event);
}

}  // namespace vexa
