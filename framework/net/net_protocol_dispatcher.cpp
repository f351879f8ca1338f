#include "framework/net/net_protocol_dispatcher.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <exception>

#include "framework/core/logger.h"

namespace vexa {

int NetProtocolDispatcher::AddListener(const google::protobuf::Descriptor* type, Listener listener) {
    const int id = ++_next_listener_id;
    auto& entries = _listeners[type];
    entries.insert(entries.begin(), Entry{id, std::move(listener)});
    return id;
}

bool NetProtocolDispatcher::RemoveListener(const google::protobuf::Descriptor* type, int id) {
    auto it = _listeners.find(type);
    if (it == _listeners.end()) return false;
    const auto removed = std::erase_if(it->second, [id](const Entry& e) { return e.id == id; });
    if (it->second.empty()) _listeners.erase(it);
    return removed > 0;
}

bool NetProtocolDispatcher::is_listening(const google::protobuf::Descriptor* type, int id) const {
    auto it = _listeners.find(type);
    if (it == _listeners.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [id](const Entry& e) { return e.id == id; });
}

void NetProtocolDispatcher::SetWaiter(const google::protobuf::Descriptor* type, ProtocolWaitData wait) {
    for (auto& [waiting_type, waiting] : _waiters) {
        if (waiting_type != type) continue;
        _superseded.push_back(std::exchange(waiting, std::move(wait)));
        return;
    }
    _waiters.emplace_back(type, std::move(wait));
}

bool NetProtocolDispatcher::HasWaiter(const google::protobuf::Descriptor* type) const {
    return std::any_of(_waiters.begin(), _waiters.end(), [type](const auto& w) { return w.first == type; });
}

void NetProtocolDispatcher::Enqueue(std::shared_ptr<const google::protobuf::Message> message) {
    if (!message) return;
    std::lock_guard lock(_queue_mutex);
    _queue.push_back(std::move(message));
    _queued.store(true, std::memory_order_release);
}

int NetProtocolDispatcher::QueuedCount() const {
    std::lock_guard lock(_queue_mutex);
    return static_cast<int>(_queue.size());
}

void NetProtocolDispatcher::Clear() {
    {
        std::lock_guard lock(_queue_mutex);
        _queue.clear();
        _queued.store(false, std::memory_order_relaxed);
    }
    _listeners.clear();
    _waiters.clear();
    _superseded.clear();
}

template <class F>
void NetProtocolDispatcher::guarded(const char* what, const google::protobuf::Descriptor* type,
                                    F&& call) const {
    // One failing callback is logged; the other messages and waiters of the tick still get theirs.
    try {
        call();
    } catch (const std::exception& e) {
        Logger::Error(_owner + " {0} of {1} failed: {2}", what, type ? type->full_name() : "a request",
                      e.what());
    } catch (...) {
        Logger::Error(_owner + " {0} of {1} failed", what, type ? type->full_name() : "a request");
    }
}

void NetProtocolDispatcher::dispatch_pending(float dt, float wait_time) {
    // The queue is taken whole and released before anyone is called: a listener that answers through
    // the fake server or the network queues for the next tick instead of waiting on this lock.
    std::vector<std::shared_ptr<const google::protobuf::Message>> received;
    if (_queued.load(std::memory_order_acquire)) {
        std::lock_guard lock(_queue_mutex);
        received.swap(_queue);
        _queued.store(false, std::memory_order_relaxed);
    }
    if (received.empty() && _waiters.empty() && _superseded.empty()) return;

    std::unordered_map<const google::protobuf::Descriptor*, std::shared_ptr<const google::protobuf::Message>>
        latest;
    for (const auto& message : received) {
        const google::protobuf::Descriptor* type = message->GetDescriptor();
        latest[type] = message;
        auto it = _listeners.find(type);
        if (it == _listeners.end() || it->second.empty()) {
            if (!HasWaiter(type))
                Logger::Warning(_owner + " warning, protocol: {0} not found listener", type->full_name());
            continue;
        }
        // A copy, so listeners may come and go while it is walked; one removed meanwhile is skipped.
        const std::vector<Entry> snapshot = it->second;
        for (const Entry& entry : snapshot) {
            if (!is_listening(type, entry.id)) continue;
            guarded("listener", type, [&] { entry.listener(*message); });
        }
    }

    std::vector<ProtocolWaitData> failed = std::exchange(_superseded, {});
    std::vector<ProtocolWaitData> answered;
    for (auto it = _waiters.begin(); it != _waiters.end();) {
        ProtocolWaitData& wait = it->second;
        if (auto reply = latest.find(it->first); reply != latest.end()) {
            wait.ReceivedProtocol = reply->second;
            answered.push_back(std::move(wait));
            it = _waiters.erase(it);
            continue;
        }
        wait.EscapeTime += dt;
        if (wait.EscapeTime >= wait_time) {
            failed.push_back(std::move(wait));
            it = _waiters.erase(it);
            continue;
        }
        ++it;
    }
    // Both lists left the table before anyone is called: a callback may send the next request.
    for (ProtocolWaitData& wait : failed)
        if (wait.OnFailed) guarded("failure callback", nullptr, wait.OnFailed);
    for (ProtocolWaitData& wait : answered)
        if (wait.OnSuccess)
            guarded("reply callback", wait.ReceivedProtocol->GetDescriptor(),
                    [&] { wait.OnSuccess(*wait.ReceivedProtocol); });
}

}  // namespace vexa
