/*
 * Runs client web sockets on one libwebsockets service thread and hands their results to the
 * thread that calls Poll(). Connect(), Close() and SendAsync() change a shared Core under the
 * mutex, queue it and wake the service thread, where service_requests() and on_callback() do the
 * network work. Results travel back as Events in a single queue, which Poll() empties in order
 * while running the user's callbacks. A Core's owner and state are touched without a lock, so
 * socket methods and Poll() must stay on one thread. The context and its thread start with the
 * first request, and Shutdown() joins that thread before it destroys the context.
 */
#include "platform/web_socket.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/desktop_fallback.h"
#include "platform/websockets_library.h"

namespace platform {

std::string ToString(WebSocketState state) {
    switch (state) {
        case WebSocketState::Connecting:
            return "Connecting";
        case WebSocketState::Open:
            return "Open";
        case WebSocketState::Closing:
            return "Closing";
        case WebSocketState::Closed:
            return "Closed";
    }
    // Reached only by a value outside the enumerators; it keeps the function from ending without a
    // return.
    return "Closed";
}

namespace {

// Reported for a close this side asked for, even when no connection was ever begun.
constexpr int kNormalClosure = 1000;
// Reported when a connection closes without failing, this side did not ask for it and the peer
// gave no code.
constexpr int kNoStatus = 1005;
// Reported when an attempt fails or the connection is lost, and when the service cannot run at
// all.
constexpr int kAbnormalClosure = 1006;
// Ties connections to the callback table: start_connect() names it as the local protocol, and it
// is not offered to the server.
constexpr const char* kProtocolName = "vexa-client";
// Used only when the options name no CA file and this one exists.
constexpr const char* kSystemCaBundle = "/etc/ssl/certs/ca-certificates.crt";

// One queued message with the callback that learns whether it was written.
struct Outgoing {
    std::vector<std::uint8_t> data;
    std::function<void(bool)> done;
};

// The library's lines bring their own line break, so the format adds none.
void emit_library_log(int /*level*/, const char* line) { std::fprintf(stderr, "libwebsockets: %s", line); }

}  // namespace

class DesktopWebSocket;

// Holds the state of both threads. The service and its sockets share ownership, so a socket that
// outlives the service can still make requests; after Shutdown() these fail instead of reaching a
// destroyed context.
class DesktopWebSocketService::Impl : public std::enable_shared_from_this<DesktopWebSocketService::Impl> {
public:
    // What one client shares between the main thread and the service thread.
    struct Core {
        explicit Core(std::string address) : address(std::move(address)) {}
        // Const, so both threads read it without the lock.
        const std::string address;

        // Main thread only.
        DesktopWebSocket* owner = nullptr;
        // The state as the caller sees it. It moves when the caller acts or when Poll() delivers
        // an event, so it can lag behind the connection itself.
        WebSocketState state = WebSocketState::Closed;

        // Guarded by Impl::_mutex.
        bool want_connect = false;
        // Stays set until the service thread acts on it or the next Connect() clears it.
        bool want_close = false;
        // True while the core waits in _requests, so that several changes before one wake-up give
        // one entry.
        bool queued = false;
        std::deque<Outgoing> outgoing;

        // Service thread only.
        lws* wsi = nullptr;
        bool ended = true;  // the current attempt has reported its close
        // Decides how an ending is treated: it picks the error text in finish(), and whether a
        // close can go out as a close frame or has to kill the attempt.
        bool established = false;
        bool closing = false;  // this side asked for the close
        // The code finish() reports ahead of its own choices. Usually the peer's, but also set
        // here when a received message is too large; 0 means none.
        int peer_code = 0;
        std::string peer_reason;
        // The message being put together from its fragments.
        std::vector<std::uint8_t> rx;
    };

    enum class EventKind { Open, Message, Error, Close, Sent };
    // One result on its way to the main thread. It holds the core by shared pointer, so the core
    // outlives its socket until the event is handled. A Message fills data; an Error fills text
    // and detail; a Close fills code and text; a Sent fills ok and done.
    struct Event {
        Event(std::shared_ptr<Core> core, EventKind kind) : core(std::move(core)), kind(kind) {}
        std::shared_ptr<Core> core;
        EventKind kind;
        std::vector<std::uint8_t> data;
        std::string text;
        std::string detail;
        int code = 0;
        bool ok = false;
        std::function<void(bool)> done;
    };

    explicit Impl(Options options) : _options(std::move(options)) {
        if (_options.ca_file.empty() && std::filesystem::exists(kSystemCaBundle))
            _options.ca_file = kSystemCaBundle;
    }
    ~Impl() { Shutdown(); }

    void Shutdown();
    void Poll();
    void deliver_events();

    // Main thread: changes what the service thread should do for `core` and wakes it.
    template <class F>
    void request(const std::shared_ptr<Core>& core, F&& change);
    // Called from both threads. It takes _mutex, which is not recursive, so the caller must not
    // hold it.
    void push(Event event) {
        std::lock_guard lock(_mutex);
        _events.push_back(std::move(event));
        _queued.store(_events.size(), std::memory_order_release);
    }

private:
    static int callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len);
    int on_callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len);
    bool ensure_started();
    void run();
    void service_requests();
    void start_connect(const std::shared_ptr<Core>& core);
    void finish(const std::shared_ptr<Core>& core, bool failed, const std::string& detail);
    void fail_outgoing(const std::shared_ptr<Core>& core);
    std::shared_ptr<Core> core_of(lws* wsi) const;
    // Main thread: answers what the core has asked for with failures when no service thread can.
    void fail_without_service(const std::shared_ptr<Core>& core);

    Options _options;
    std::mutex _mutex;
    std::deque<Event> _events;  // guarded by _mutex
    // The size of _events, written under _mutex with each change: a poll that reads 0 takes no lock.
    std::atomic<std::size_t> _queued{0};
    std::vector<std::shared_ptr<Core>> _requests;  // guarded by _mutex
    // Once set, requests no longer queue work or start the context.
    bool _shut = false;                            // guarded by _mutex

    lws_context* _context = nullptr;  // made and destroyed on the main thread
    // Remembers a failed start, so later requests fail at once without another try.
    bool _start_failed = false;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    // True while events are being delivered; main thread only.
    bool _polling = false;

    // Keeps a core alive while the library holds a bare pointer to it, even after its socket is
    // destroyed.
    std::unordered_map<Core*, std::shared_ptr<Core>> _live;  // service thread: cores with a connection
};

// One client as the main thread sees it.
class DesktopWebSocket final : public WebSocket {
public:
    using Impl = DesktopWebSocketService::Impl;
    DesktopWebSocket(std::shared_ptr<Impl> impl, std::string address)
        : _impl(std::move(impl)), _core(std::make_shared<Impl::Core>(std::move(address))) {
        _core->owner = this;
    }
    // Clearing the owner keeps events still queued from calling into a destroyed socket. In
    // Closing the close has already been requested and in Closed there is nothing to end, so
    // neither sends a request.
    ~DesktopWebSocket() override {
        _core->owner = nullptr;
        if (_core->state == WebSocketState::Connecting || _core->state == WebSocketState::Open)
            _impl->request(_core, [](Impl::Core& c) { c.want_close = true; });
    }

    const std::string& Address() const override { return _core->address; }
    WebSocketState State() const override { return _core->state; }

    // Does nothing unless Closed, so a socket can be connected again only after Poll() has
    // delivered the previous Close event.
    void Connect() override {
        if (_core->state != WebSocketState::Closed) return;
        _core->state = WebSocketState::Connecting;
        _impl->request(_core, [](Impl::Core& c) {
            c.want_connect = true;
            // A close requested after the last connection had already ended can still be set here;
            // left alone it would cancel the new attempt.
            c.want_close = false;
        });
    }

    // Only asks for the close. The state stays Closing until the Close event is delivered, and
    // messages that arrive before then still reach OnMessage.
    void Close() override {
        if (_core->state == WebSocketState::Closing || _core->state == WebSocketState::Closed) return;
        _core->state = WebSocketState::Closing;
        _impl->request(_core, [](Impl::Core& c) { c.want_close = true; });
    }

    // Must be Open. Otherwise a Sent event is queued with ok left false, so `done` hears of the
    // failure in a later Poll() and not inside this call.
    void SendAsync(std::vector<std::uint8_t> data, std::function<void(bool)> done) override {
        if (_core->state != WebSocketState::Open) {
            Impl::Event event{_core, Impl::EventKind::Sent};
            event.done = std::move(done);
            _impl->push(std::move(event));
            return;
        }
        _impl->request(_core, [&](Impl::Core& c) {
            c.outgoing.push_back({std::move(data), std::move(done)});
        });
    }

private:
    std::shared_ptr<Impl> _impl;
    std::shared_ptr<Impl::Core> _core;
};

// Applies `change` under the lock, queues the core once and wakes the service thread. The wake-up
// makes the library call back with LWS_CALLBACK_EVENT_WAIT_CANCELLED, which runs
// service_requests() on that thread.
template <class F>
void DesktopWebSocketService::Impl::request(const std::shared_ptr<Core>& core, F&& change) {
    bool shut = false;
    {
        std::lock_guard lock(_mutex);
        change(*core);
        shut = _shut;
        if (!shut && !core->queued) {
            core->queued = true;
            _requests.push_back(core);
        }
    }
    // The shut flag is tested first, so a request after Shutdown() does not build a new context.
    if (shut || !ensure_started()) {
        fail_without_service(core);
        return;
    }
    // The library lets other threads make this call; its connection functions belong to the
    // service thread, which is why requests are passed over as flags.
    Websockets().cancel_service(_context);
}

// Takes back the core's wishes and its queue entry, then reports each waiting send as failed. If a
// connect was among them, an Error and a Close with 1006 follow, so the socket returns to Closed
// on the next Poll().
void DesktopWebSocketService::Impl::fail_without_service(const std::shared_ptr<Core>& core) {
    bool connect = false;
    std::deque<Outgoing> outgoing;
    {
        std::lock_guard lock(_mutex);
        connect = std::exchange(core->want_connect, false);
        core->want_close = false;
        outgoing.swap(core->outgoing);
        std::erase(_requests, core);
        core->queued = false;
    }
    // The events are pushed after the lock is released because push() takes the same mutex.
    for (Outgoing& item : outgoing) {
        Event event{core, EventKind::Sent};
        event.done = std::move(item.done);
        push(std::move(event));
    }
    if (!connect) return;
    Event error{core, EventKind::Error};
    error.text = "web socket service unavailable";
    push(std::move(error));
    Event close{core, EventKind::Close};
    close.code = kAbnormalClosure;
    push(std::move(close));
}

// Main thread. Creates the context and starts its thread on first need; true once both exist.
bool DesktopWebSocketService::Impl::ensure_started() {
    if (_context) return true;
    if (_start_failed) return false;
    const WebsocketsLibrary& lws = Websockets();
    if (!lws.Loaded()) {
        // Every connect fails alike from here on; the reason is the same for all, so it is told once.
        static std::once_flag reported;
        std::call_once(reported, [&] {
            std::fprintf(stderr, "DesktopWebSocketService: no web sockets: %s\n", lws.error.c_str());
        });
        _start_failed = true;
        return false;
    }
    // The log level belongs to the library as a whole and not to a context, so it is set once per
    // process.
    static std::once_flag log_level_once;
    std::call_once(log_level_once, [&] { lws.set_log_level(LLL_ERR, emit_library_log); });

    // Static because the context goes on using the table after this function returns. Incoming
    // data may be handed over in pieces of up to 4096 bytes, so longer messages are joined in
    // Core::rx. The empty entry ends the table.
    static const lws_protocols protocols[] = {
        {kProtocolName, &Impl::callback, 0, 4096, 0, nullptr, 0},
        {nullptr, nullptr, 0, 0, 0, nullptr, 0},
    };
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    // Clients only: the context opens no listening port.
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = protocols;
    // -1 leaves the process's group and user as they are; the zero left by memset would name root.
    info.gid = -1;
    info.uid = -1;
    // callback() gets this pointer back through context_user() to find its Impl.
    info.user = this;
    info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    if (!_options.ca_file.empty()) info.client_ssl_ca_filepath = _options.ca_file.c_str();
    _context = lws.create_context(&info);
    if (!_context) {
        _start_failed = true;
        return false;
    }
    _stop = false;
    // Started after _context is set, since run() reads it without a lock.
    _thread = std::thread([this] { run(); });
    return true;
}

// The service thread's loop. It ends when Shutdown() sets _stop or the library reports an error.
void DesktopWebSocketService::Impl::run() {
    while (!_stop.load()) {
        if (Websockets().service(_context, 0) < 0) break;
    }
}

// Can be called twice: the service's destructor calls it, and so does ~Impl once the last socket
// lets go. The second call returns at the _shut test.
void DesktopWebSocketService::Impl::Shutdown() {
    {
        std::lock_guard lock(_mutex);
        if (_shut) return;
        _shut = true;
    }
    // Without a context no thread was ever started, so there is nothing to stop.
    if (!_context) return;
    // Set before the wake-up, so that the loop sees it as soon as service() returns. The join must
    // come before the context is destroyed, because the thread is still using it.
    _stop = true;
    Websockets().cancel_service(_context);
    if (_thread.joinable()) _thread.join();
    // With the service thread gone, the connections' last callbacks run here.
    Websockets().context_destroy(_context);
    _context = nullptr;
    _live.clear();
}

void DesktopWebSocketService::Impl::Poll() {
    if (_polling) return;  // a callback that polls again would deliver out of order
    // The usual frame: nothing is made, so nothing is allocated. An event pushed meanwhile is
    // delivered by the next poll, as one pushed just after the lock would be.
    if (_queued.load(std::memory_order_acquire) == 0) return;
    deliver_events();
}

// Out of line, so that the usual frame's two looks above do not first set up this frame.
[[gnu::noinline]] void DesktopWebSocketService::Impl::deliver_events() {
    std::deque<Event> events;
    {
        std::lock_guard lock(_mutex);
        // Taking the whole queue at once lets the callbacks run without the lock. They may call
        // Connect(), Close() or SendAsync(), which lock _mutex themselves and would otherwise
        // deadlock.
        events.swap(_events);
        _queued.store(0, std::memory_order_relaxed);
    }
    // A callback that throws leaves the events after it for the next Poll, in their order.
    struct Guard {
        Impl& impl;
        std::deque<Event>& events;
        Guard(Impl& impl, std::deque<Event>& events) : impl(impl), events(events) { impl._polling = true; }
        ~Guard() {
            impl._polling = false;
            if (events.empty()) return;
            std::lock_guard lock(impl._mutex);
            // Leftovers go in front of events pushed meanwhile. With A, B and C taken, B throwing
            // and D pushed during delivery, the next poll sees C, then D; B was already removed
            // and is not repeated.
            impl._events.insert(impl._events.begin(), std::make_move_iterator(events.begin()),
                                std::make_move_iterator(events.end()));
            impl._queued.store(impl._events.size(), std::memory_order_release);
        }
    } guard(*this, events);
    while (!events.empty()) {
        // The local event owns a reference to the core, so `core` stays valid even if a callback
        // destroys the socket.
        Event event = std::move(events.front());
        events.pop_front();
        Core& core = *event.core;
        switch (event.kind) {
            case EventKind::Open: {
                if (core.state != WebSocketState::Connecting) break;  // closed meanwhile by its owner
                core.state = WebSocketState::Open;
                if (core.owner && core.owner->OnOpen) {
                    auto on_open = core.owner->OnOpen;  // the owner may be destroyed by its own callback
                    on_open();
                }
                break;
            }
            case EventKind::Message: {
                // Closing is let through because the peer's messages can still arrive until the
                // connection has ended.
                if (core.state != WebSocketState::Open && core.state != WebSocketState::Closing) break;
                if (core.owner && core.owner->OnMessage) {
                    auto on_message = core.owner->OnMessage;
                    on_message(event.data);
                }
                break;
            }
            case EventKind::Error: {
                if (core.owner && core.owner->OnError) {
                    auto on_error = core.owner->OnError;
                    on_error(event.text, event.detail);
                }
                break;
            }
            case EventKind::Close: {
                // Set before OnClose runs, so that the callback may call Connect() again at once.
                core.state = WebSocketState::Closed;
                if (core.owner && core.owner->OnClose) {
                    auto on_close = core.owner->OnClose;
                    on_close(event.code, event.text);
                }
                break;
            }
            case EventKind::Sent: {
                // The callback is dropped when the socket is gone, since what it captured may have
                // gone with it.
                if (core.owner && event.done) event.done(event.ok);
                break;
            }
        }
    }
}

// The library's entry point, a static function. It finds the Impl through the context's user
// pointer and leaves calls without one to the library's default handler.
int DesktopWebSocketService::Impl::callback(lws* wsi, lws_callback_reasons reason, void* user, void* in,
                                            size_t len) {
    auto* self = wsi ? static_cast<Impl*>(Websockets().context_user(Websockets().get_context(wsi))) : nullptr;
    if (!self) return Websockets().callback_http_dummy(wsi, reason, user, in, len);
    return self->on_callback(wsi, reason, user, in, len);
}

// Uses the connection's stored pointer only as a key and never follows it, so a core that finish()
// has removed gives null instead of a stale access.
std::shared_ptr<DesktopWebSocketService::Impl::Core> DesktopWebSocketService::Impl::core_of(lws* wsi) const {
    auto* core = static_cast<Core*>(Websockets().get_opaque_user_data(wsi));
    if (!core) return nullptr;
    auto it = _live.find(core);
    return it == _live.end() ? nullptr : it->second;
}

// Runs on the service thread, or on the main thread while Shutdown() destroys the context. A
// nonzero return from a connection's callback tells the library to close that connection.
int DesktopWebSocketService::Impl::on_callback(lws* wsi, lws_callback_reasons reason, void* user, void* in,
                                               size_t len) {
    switch (reason) {
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
            service_requests();
            return 0;
        case LWS_CALLBACK_CLIENT_ESTABLISHED: {
            auto core = core_of(wsi);
            if (!core) return -1;
            core->established = true;
            push(Event{core, EventKind::Open});
            bool pending = false;
            {
                std::lock_guard lock(_mutex);
                pending = core->want_close || !core->outgoing.empty();
            }
            // A close asked for while connecting goes out now.
            if (pending) Websockets().callback_on_writable(wsi);
            return 0;
        }
        case LWS_CALLBACK_CLIENT_RECEIVE: {
            auto core = core_of(wsi);
            if (!core) return -1;
            if (Websockets().is_first_fragment(wsi)) core->rx.clear();
            // Checked before the bytes are added, so the buffer never grows past the limit; a
            // message of exactly the limit passes. With a limit of 4096, 3000 bytes held and 2000
            // arriving, the detail reads "5000 bytes", which is the size so far and not that of
            // the whole message.
            if (core->rx.size() + len > _options.max_message_bytes) {
                Event error{core, EventKind::Error};
                error.text = "message too large";
                error.detail = std::to_string(core->rx.size() + len) + " bytes";
                push(std::move(error));
                core->rx.clear();
                // Marks the ending as this side's own, so finish() adds no second error, while
                // peer_code makes the Close event carry the too-large status instead of 1000.
                core->closing = true;
                core->peer_code = LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE;
                Websockets().close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE, nullptr, 0);
                return -1;
            }
            const auto* bytes = static_cast<const std::uint8_t*>(in);
            core->rx.insert(core->rx.end(), bytes, bytes + len);
            // The final flag describes the frame, which may itself arrive in several pieces; the
            // message is complete only when none of its payload remains.
            if (Websockets().is_final_fragment(wsi) && Websockets().remaining_packet_payload(wsi) == 0) {
                Event message{core, EventKind::Message};
                message.data = std::move(core->rx);
                core->rx = {};
                push(std::move(message));
            }
            return 0;
        }
        // Handles one step per call: a close or one message, as the library expects a single write
        // for each writable callback. A requested close goes ahead of queued messages, which
        // finish() then reports as not sent.
        case LWS_CALLBACK_CLIENT_WRITEABLE: {
            auto core = core_of(wsi);
            if (!core) return -1;
            Outgoing item;
            bool more = false;
            {
                std::lock_guard lock(_mutex);
                if (core->want_close) {
                    core->want_close = false;
                    core->closing = true;
                } else if (!core->outgoing.empty()) {
                    item = std::move(core->outgoing.front());
                    core->outgoing.pop_front();
                    more = !core->outgoing.empty();
                } else {
                    return 0;
                }
            }
            if (core->closing) {
                Websockets().close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
                return -1;
            }
            // The library writes its framing into the LWS_PRE bytes ahead of the payload.
            std::vector<unsigned char> frame;
            frame.reserve(LWS_PRE + item.data.size());
            frame.resize(LWS_PRE);
            frame.insert(frame.end(), item.data.begin(), item.data.end());
            const int written =
                Websockets().write(wsi, frame.data() + LWS_PRE, item.data.size(), LWS_WRITE_BINARY);
            // The sign is tested first because -1 cast to size_t would be larger than any payload
            // and pass as success. An empty message succeeds with 0 written. True means the
            // library took the data, not that the peer received it.
            const bool ok = written >= 0 && static_cast<size_t>(written) >= item.data.size();
            Event sent{core, EventKind::Sent};
            sent.ok = ok;
            sent.done = std::move(item.done);
            push(std::move(sent));
            if (!ok) return -1;
            // Asks for another turn for the next message; without this the rest would wait for an
            // unrelated request.
            if (more) Websockets().callback_on_writable(wsi);
            return 0;
        }
        case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE: {
            auto core = core_of(wsi);
            // The payload is a two-byte code, high byte first, followed by the reason: 0x03 0xE8
            // gives 3 * 256 + 232 = 1000. A shorter payload leaves peer_code at 0, which finish()
            // reports as 1005 after an ordinary close.
            if (core && len >= 2) {
                const auto* bytes = static_cast<const unsigned char*>(in);
                core->peer_code = (bytes[0] << 8) | bytes[1];
                core->peer_reason.assign(reinterpret_cast<const char*>(bytes + 2), len - 2);
            }
            return 0;
        }
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR: {
            auto core = core_of(wsi);
            if (core) finish(core, /*failed=*/true, in ? static_cast<const char*>(in) : "");
            return 0;
        }
        case LWS_CALLBACK_CLIENT_CLOSED: {
            auto core = core_of(wsi);
            if (core) finish(core, /*failed=*/false, "");
            return 0;
        }
        // Catches connections that ended without one of the two callbacks above. After either of
        // those the core is no longer in _live, so this finds nothing and no second Close is sent.
        case LWS_CALLBACK_WSI_DESTROY: {
            auto core = core_of(wsi);
            if (core) finish(core, /*failed=*/true, "connection lost");  // ended without a close
            return 0;
        }
        default:
            return Websockets().callback_http_dummy(wsi, reason, user, in, len);
    }
}

// Service thread: turns the flags set by request() into library calls.
void DesktopWebSocketService::Impl::service_requests() {
    std::vector<std::shared_ptr<Core>> taken;
    {
        std::lock_guard lock(_mutex);
        taken.swap(_requests);
        // Cleared while the lock is still held, so a change made from now on queues the core again
        // and is not missed.
        for (auto& core : taken) core->queued = false;
    }
    for (auto& core : taken) {
        bool connect = false, close = false, has_outgoing = false;
        {
            std::lock_guard lock(_mutex);
            connect = std::exchange(core->want_connect, false);
            close = core->want_close;
            // Both wishes are used up here. A lone close stays set for the writable callback to
            // take.
            if (connect && close) core->want_close = false;
            has_outgoing = !core->outgoing.empty();
        }
        if (connect && close) {
            // Closed before the connection was even begun.
            fail_outgoing(core);
            Event event{core, EventKind::Close};
            event.code = kNormalClosure;
            push(std::move(event));
            continue;
        }
        if (connect && !core->wsi) {
            start_connect(core);
            continue;
        }
        if (core->wsi) {
            if (close && !core->established) {
                core->closing = true;
                // No close frame can be sent before the handshake is done, so the attempt is
                // killed. The asynchronous form lets the library end it from its own loop instead
                // of inside this call; `closing` then makes finish() report 1000 without an error.
                Websockets().set_timeout(core->wsi, PENDING_TIMEOUT_CLOSE_SEND, LWS_TO_KILL_ASYNC);
            } else if (close || has_outgoing) {
                Websockets().callback_on_writable(core->wsi);
            }
        } else if (has_outgoing) {
            // The connection ended after the caller queued these but before Poll() told it so.
            fail_outgoing(core);
        }
    }
}

// Service thread: resets what the last attempt left behind, then starts a new one. Failures go
// through finish(), which needs `ended` to be false or it would report nothing.
void DesktopWebSocketService::Impl::start_connect(const std::shared_ptr<Core>& core) {
    core->ended = false;
    core->established = false;
    core->closing = false;
    core->peer_code = 0;
    core->peer_reason.clear();
    core->rx.clear();

    // A copy, because parse_uri() cuts the text up in place. The scheme, host and path point into
    // it, so it must live until the connect call returns.
    std::string uri = core->address;
    const char* scheme = nullptr;
    const char* host = nullptr;
    const char* path = nullptr;
    int port = 0;
    if (Websockets().parse_uri(uri.data(), &scheme, &host, &port, &path) != 0 || !host || !*host) {
        finish(core, /*failed=*/true, "invalid address");
        return;
    }
    const bool secure = std::strcmp(scheme, "wss") == 0;
    if (!secure && std::strcmp(scheme, "ws") != 0) {
        finish(core, /*failed=*/true, std::string("unsupported scheme ") + scheme);
        return;
    }
    const std::string full_path = std::string("/") + (path ? path : "");

    lws_client_connect_info info;
    std::memset(&info, 0, sizeof info);
    info.context = _context;
    info.address = host;
    info.port = port;
    // A secure connection checks the certificate chain and the host name: no self-signed, expired or
    // mismatched certificates are let through.
    info.ssl_connection = secure ? LCCSCF_USE_SSL : 0;
    info.path = full_path.c_str();
    info.host = host;
    info.origin = host;
    info.protocol = nullptr;  // no sub-protocols
    info.local_protocol_name = kProtocolName;
    info.ietf_version_or_minus_one = -1;
    info.opaque_user_data = core.get();
    // The library stores the connection here; service_requests() takes a non-null value to mean
    // that one is under way.
    info.pwsi = &core->wsi;
    // Entered before connecting, because the library may call back from inside the connect call
    // and core_of() must already find the core.
    _live[core.get()] = core;
    // An error callback during the call may have finished the attempt already; `ended` then
    // prevents reporting it again.
    if (!Websockets().client_connect_via_info(&info) && !core->ended)
        finish(core, /*failed=*/true, "connect failed");
}

// Empties the queue under the lock, then pushes a Sent event with ok false for each message, in
// the order they were queued.
void DesktopWebSocketService::Impl::fail_outgoing(const std::shared_ptr<Core>& core) {
    std::deque<Outgoing> outgoing;
    {
        std::lock_guard lock(_mutex);
        outgoing.swap(core->outgoing);
    }
    for (Outgoing& item : outgoing) {
        Event event{core, EventKind::Sent};
        event.done = std::move(item.done);
        push(std::move(event));
    }
}

// The single end of an attempt, on whichever path it came. It pushes the failed sends first, then
// an Error if there is one, and the Close last, so the socket turns Closed only after the rest is
// delivered.
void DesktopWebSocketService::Impl::finish(const std::shared_ptr<Core>& core, bool failed,
                                           const std::string& detail) {
    if (core->ended) return;
    core->ended = true;
    core->wsi = nullptr;
    std::shared_ptr<Core> keep = core;  // the map may hold the last reference
    _live.erase(core.get());
    fail_outgoing(keep);
    // A connection this side closed on purpose ends without an error.
    if (failed && !keep->closing) {
        Event error{keep, EventKind::Error};
        error.text = keep->established ? "connection lost" : "connection failed";
        error.detail = detail;
        push(std::move(error));
    }
    Event close{keep, EventKind::Close};
    // A recorded code wins, then 1000 for a close from this side, then 1006 or 1005. A refused
    // connection gives the error "connection failed" and a Close with 1006; a peer that closes
    // with 1001 gives 1001 and its reason, with no error.
    if (keep->peer_code != 0) {
        close.code = keep->peer_code;
        close.text = keep->peer_reason;
    } else if (keep->closing) {
        close.code = kNormalClosure;
    } else {
        close.code = failed ? kAbnormalClosure : kNoStatus;
        close.text = detail;
    }
    push(std::move(close));
}

DesktopWebSocketService::DesktopWebSocketService() : DesktopWebSocketService(Options{}) {}

DesktopWebSocketService::DesktopWebSocketService(Options options)
    : _impl(std::make_shared<Impl>(std::move(options))) {}

// Stops the thread here even if sockets still hold the Impl, so no network work goes on after the
// service is gone.
DesktopWebSocketService::~DesktopWebSocketService() { _impl->Shutdown(); }

std::unique_ptr<WebSocket> DesktopWebSocketService::Create(std::string address) {
    return std::make_unique<DesktopWebSocket>(_impl, std::move(address));
}

void DesktopWebSocketService::Poll() { _impl->Poll(); }

namespace {
// Not owned: a service set here must stay alive until another one or null replaces it.
std::atomic<WebSocketService*> g_current{nullptr};
}

WebSocketService& CurrentWebSocketService() {
    if (WebSocketService* service = g_current.load()) return *service;
    return DesktopFallback<WebSocketService, DesktopWebSocketService>::Get();
}

// Null brings back the desktop service. Sockets already made keep the service that created them,
// which still has to be polled for their events.
void SetCurrentWebSocketService(WebSocketService* service) { g_current.store(service); }

}  // namespace platform
