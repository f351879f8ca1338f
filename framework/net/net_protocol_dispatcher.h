#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace google::protobuf {
class Descriptor;
class Message;
}  // namespace google::protobuf

namespace vexa {

// A request's wait for its reply: it ends once, with the reply or by running out of time.
struct ProtocolWaitData {
    std::function<void(const google::protobuf::Message& reply)> OnSuccess;
    std::function<void()> OnFailed;
    float EscapeTime = 0.f;  // seconds waited so far
    std::shared_ptr<const google::protobuf::Message> ReceivedProtocol;
};

// The received-message queue, the listeners by message type and the reply waiters that
// ProtocolManager and FakeProtocolServer each keep. Messages may be queued from any thread; the rest
// runs on the main thread.
class NetProtocolDispatcher {
public:
    using Listener = std::function<void(const google::protobuf::Message& message)>;

    // `owner` names the keeper at the start of its log lines.
    explicit NetProtocolDispatcher(std::string owner) : _owner(std::move(owner)) {}

    // The new listener runs before those already there. Returns its id for RemoveListener.
    int AddListener(const google::protobuf::Descriptor* type, Listener listener);
    bool RemoveListener(const google::protobuf::Descriptor* type, int id);
    // One waiter per reply type: a new one replaces the earlier, whose failure is reported on the
    // next Dispatch, so every request still ends once.
    void SetWaiter(const google::protobuf::Descriptor* type, ProtocolWaitData wait);
    bool HasWaiter(const google::protobuf::Descriptor* type) const;
    int WaiterCount() const { return static_cast<int>(_waiters.size()); }

    // Any thread.
    void Enqueue(std::shared_ptr<const google::protobuf::Message> message);
    int QueuedCount() const;

    // Delivers the queued messages in arrival order to their listeners, then settles the waiters:
    // those whose reply came (the latest of its type), and those that have waited `wait_time`.
    void Dispatch(float dt, float wait_time) {
        // Most frames bring nothing and nobody waits: that answer is a few loads at the caller.
        if (!_queued.load(std::memory_order_acquire) && _waiters.empty() && _superseded.empty()) return;
        dispatch_pending(dt, wait_time);
    }
    // Forgets everything without calling anyone.
    void Clear();

private:
    struct Entry {
        int id;
        Listener listener;
    };
    void dispatch_pending(float dt, float wait_time);
    bool is_listening(const google::protobuf::Descriptor* type, int id) const;
    template <class F>
    void guarded(const char* what, const google::protobuf::Descriptor* type, F&& call) const;

    std::string _owner;
    std::unordered_map<const google::protobuf::Descriptor*, std::vector<Entry>> _listeners;
    int _next_listener_id = 0;
    std::vector<std::pair<const google::protobuf::Descriptor*, ProtocolWaitData>> _waiters;  // by age
    std::vector<ProtocolWaitData> _superseded;  // replaced waiters, failed on the next Dispatch

    mutable std::mutex _queue_mutex;
    std::vector<std::shared_ptr<const google::protobuf::Message>> _queue;  // guarded by _queue_mutex
    // Set with the queue's first message and cleared as the queue is taken, both under the lock: a
    // Dispatch that finds it clear has nothing to take and leaves the lock alone.
    std::atomic<bool> _queued = false;
};

// Adapters from callbacks of one generated message type to the dispatcher's untyped ones.
template <class T>
NetProtocolDispatcher::Listener AsProtocolListener(std::function<void(const T&)> callback) {
    return [callback = std::move(callback)](const google::protobuf::Message& message) {
        if (const T* typed = dynamic_cast<const T*>(&message); typed && callback) callback(*typed);
    };
}

template <class T>
ProtocolWaitData AsProtocolWait(std::function<void(const T&)> on_success, std::function<void()> on_failed) {
    ProtocolWaitData wait;
    wait.OnSuccess = AsProtocolListener<T>(std::move(on_success));
    wait.OnFailed = std::move(on_failed);
    return wait;
}

}  // namespace vexa
