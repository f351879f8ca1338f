/*
 * Sends and receives UDP datagrams through asio without a thread of its own: completions run when
 * the owner calls Poll. A socket is opened and bound by its first send or receive, and then keeps
 * that address family. A receive is one-shot and waits for one named peer, dropping datagrams from
 * others. Each handler given to the io_context is counted, so an idle Poll returns at once. A
 * replaceable process-wide service is kept at the end.
 */
#include "platform/udp_socket.h"

#include <array>
#include <asio/buffer.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>
#include <asio/ip/udp.hpp>
#include <asio/post.hpp>
#include <atomic>
#include <utility>

namespace platform {

using asio::ip::udp;

std::string ToString(const UdpEndpoint& endpoint) {
    const bool v6 = endpoint.address.find(':') != std::string::npos;
    return (v6 ? "[" + endpoint.address + "]" : endpoint.address) + ":" + std::to_string(endpoint.port);
}

// Accepts numeric addresses only, with no name lookup, and ports 0 to 65535. The text is stored in
// asio's own form, so "0:0:0:0:0:0:0:1" becomes "::1" and equal addresses compare equal.
std::optional<UdpEndpoint> MakeUdpEndpoint(std::string_view address, int port) {
    if (port < 0 || port > 65535) return std::nullopt;
    asio::error_code ec;
    const asio::ip::address parsed = asio::ip::make_address(std::string(address), ec);
    if (ec) return std::nullopt;
    return UdpEndpoint{parsed.to_string(), static_cast<std::uint16_t>(port)};
}

class DesktopUdpService::Impl {
public:
    asio::io_context io;
    // Every handler handed to `io` counts here until it runs: a poll with none is a poll of nothing,
    // and the io_context would only stop itself again (a lock and a broadcast) to say so. The sockets
    // are used on the thread that polls, so a plain count serves.
    int pending = 0;

    // Hands `handler` to `io` counted, so that the polls keep looking until it has run.
    template <class Handler>
    auto counted(Handler handler) {
        // Counted when wrapped, not when run, so a wrapped handler must be handed to `io` exactly
        // once or the count never comes back down.
        ++pending;
        return [this, handler = std::move(handler)](auto&&... args) mutable {
            // Lowered before the handler runs, so the count is right even if the handler throws or
            // starts another receive.
            --pending;
            handler(std::forward<decltype(args)>(args)...);
        };
    }
};

namespace {

std::optional<udp::endpoint> to_asio(const UdpEndpoint& endpoint) {
    asio::error_code ec;
    const asio::ip::address address = asio::ip::make_address(endpoint.address, ec);
    if (ec) return std::nullopt;
    return udp::endpoint(address, endpoint.port);
}

UdpEndpoint from_asio(const udp::endpoint& endpoint) {
    return {endpoint.address().to_string(), endpoint.port()};
}

// One socket of the desktop service. Its state outlives it while a receive is still in flight, so a
// late completion finds the state rather than a destroyed socket.
class DesktopUdpSocket final : public UdpSocket {
public:
    explicit DesktopUdpSocket(DesktopUdpService::Impl& service)
        : _service(service), _state(std::make_shared<State>(service)) {}
    // Closing aborts a receive in flight, whose completion still runs in a later Poll. It keeps
    // the State alive, finds the socket closed and stops there.
    ~DesktopUdpSocket() override {
        _state->waiting = false;
        _state->on_datagram = nullptr;
        _state->on_error = nullptr;
        asio::error_code ec;
        _state->socket.close(ec);
    }

    // `error` is written only on failure. The socket is non-blocking, so a full send buffer is
    // reported as an error instead of stalling the caller.
    bool SendTo(const UdpEndpoint& remote, std::span<const std::uint8_t> data, std::string& error) override {
        const auto to = to_asio(remote);
        if (!to) {
            error = "invalid address " + remote.address;
            return false;
        }
        if (!open_for(*to, error)) return false;
        asio::error_code ec;
        _state->socket.send_to(asio::buffer(data.data(), data.size()), *to, 0, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        return true;
    }

    // Waits for one datagram, then has to be called again. A newer call replaces the peer and
    // callbacks of an earlier one, but a call that fails on its address leaves the earlier wait
    // untouched.
    void ReceiveFrom(const UdpEndpoint& remote,
                     std::function<void(const std::vector<std::uint8_t>&)> on_datagram,
                     std::function<void(const std::string&)> on_error) override {
        std::string error;
        const auto from = to_asio(remote);
        if (!from)
            error = "invalid address " + remote.address;
        else
            open_for(*from, error);
        if (!error.empty()) {
            // Reported in the next Poll, never from inside the call that asked.
            asio::post(_service.io, _service.counted([on_error = std::move(on_error), error] {
                if (on_error) on_error(error);
            }));
            return;
        }
        State& state = *_state;
        state.remote = *from;
        state.on_datagram = std::move(on_datagram);
        state.on_error = std::move(on_error);
        state.waiting = true;
        // A receive already in flight is reused, since two at once would share one buffer and one
        // sender. The peer is compared on arrival, so the new one applies to it.
        if (!state.in_flight) start_receive(_state);
    }

    // `in_flight` stays true until the aborted completion runs in a later Poll. A ReceiveFrom made
    // before then only sets `waiting`, and on_received starts the new receive.
    void CancelReceive() override {
        _state->waiting = false;
        _state->on_datagram = nullptr;
        _state->on_error = nullptr;
        asio::error_code ec;
        if (_state->in_flight) _state->socket.cancel(ec);
    }

    std::optional<UdpEndpoint> LocalEndpoint() const override {
        if (!_state->socket.is_open()) return std::nullopt;
        asio::error_code ec;
        const udp::endpoint local = _state->socket.local_endpoint(ec);
        if (ec) return std::nullopt;
        return from_asio(local);
    }

    int DroppedCount() const override { return _state->dropped; }

private:
    struct State {
        explicit State(DesktopUdpService::Impl& service) : service(service), socket(service.io) {}
        DesktopUdpService::Impl& service;
        udp::socket socket;
        udp::endpoint remote;
        udp::endpoint sender;
        // Larger than any UDP payload can be, so a datagram is never cut short.
        std::array<std::uint8_t, 65536> buffer{};
        std::function<void(const std::vector<std::uint8_t>&)> on_datagram;
        std::function<void(const std::string&)> on_error;
        bool waiting = false;    // someone wants the next datagram
        bool in_flight = false;  // a receive is started
        // Counts datagrams from other senders that arrived during a wait. Those arriving while
        // nobody waits are not counted.
        int dropped = 0;
    };

    // The first peer settles the family: after an IPv4 peer, an IPv6 one is refused with an error
    // and the socket stays open as it was.
    bool open_for(const udp::endpoint& remote, std::string& error) {
        udp::socket& socket = _state->socket;
        asio::error_code ec;
        if (socket.is_open()) {
            const udp::endpoint local = socket.local_endpoint(ec);
            if (!ec && local.address().is_v4() == remote.address().is_v4()) return true;
            error = "the socket is open for another address family";
            return false;
        }
        const bool v4 = remote.address().is_v4();
        const bool loopback = remote.address().is_loopback();
        asio::ip::address local_address;
        if (v4)
            local_address = loopback ? asio::ip::address(asio::ip::address_v4::loopback())
                                     : asio::ip::address(asio::ip::address_v4::any());
        else
            local_address = loopback ? asio::ip::address(asio::ip::address_v6::loopback())
                                     : asio::ip::address(asio::ip::address_v6::any());
        socket.open(v4 ? udp::v4() : udp::v6(), ec);
        // Port 0 lets the system pick a free port, which LocalEndpoint then reports.
        if (!ec) socket.bind(udp::endpoint(local_address, 0), ec);
        if (!ec) socket.non_blocking(true, ec);
        if (ec) {
            error = ec.message();
            asio::error_code ignored;
            // A socket left open after a failed bind would look ready to the next call, so it is
            // closed and the next attempt starts afresh.
            socket.close(ignored);
            return false;
        }
        return true;
    }

    // The handler holds the State by shared pointer, which keeps the buffer and sender valid until
    // the receive completes.
    static void start_receive(const std::shared_ptr<State>& state) {
        state->in_flight = true;
        state->socket.async_receive_from(
            asio::buffer(state->buffer), state->sender,
            state->service.counted(
                [state](const asio::error_code& ec, std::size_t size) { on_received(state, ec, size); }));
    }

    static void on_received(const std::shared_ptr<State>& state, const asio::error_code& ec,
                            std::size_t size) {
        state->in_flight = false;
        if (!state->socket.is_open()) return;
        if (ec == asio::error::operation_aborted || ec == asio::error::connection_refused) {
            // A cancelled wait that was renewed meanwhile, or a stale refusal: keep waiting.
            if (state->waiting) start_receive(state);
            return;
        }
        if (!state->waiting) return;
        if (ec) {
            state->waiting = false;
            // Taken out before the call because the callback may start a new receive, and clearing
            // the members afterwards would wipe the callbacks it had just set.
            auto on_error = std::exchange(state->on_error, nullptr);
            state->on_datagram = nullptr;
            if (on_error) on_error(ec.message());
            return;
        }
        // Only the awaited peer is heard: anyone else who learns the port is ignored.
        if (state->sender != state->remote) {
            ++state->dropped;
            start_receive(state);
            return;
        }
        state->waiting = false;
        auto on_datagram = std::exchange(state->on_datagram, nullptr);
        state->on_error = nullptr;
        // Copied out first, since a receive started by the callback writes into the same buffer.
        const std::vector<std::uint8_t> data(state->buffer.begin(), state->buffer.begin() + size);
        if (on_datagram) on_datagram(data);
    }

    DesktopUdpService::Impl& _service;
    std::shared_ptr<State> _state;
};

}  // namespace

DesktopUdpService::DesktopUdpService() : _impl(std::make_unique<Impl>()) {}
DesktopUdpService::~DesktopUdpService() = default;

std::unique_ptr<UdpSocket> DesktopUdpService::Create() { return std::make_unique<DesktopUdpSocket>(*_impl); }

void DesktopUdpService::Poll() {
    if (_impl->pending == 0) return;
    // The io_context stops when a poll leaves it without work, and a stopped one runs nothing
    // until it is restarted.
    if (_impl->io.stopped()) _impl->io.restart();
    _impl->io.poll();
}

int DesktopUdpService::PendingCompletions() const { return _impl->pending; }

namespace {
std::atomic<UdpService*> g_current{nullptr};
}

// Without a service set, falls back to a desktop one that is built on first need and shared from
// then on.
UdpService& CurrentUdpService() {
    if (UdpService* service = g_current.load()) return *service;
    static DesktopUdpService desktop;
    return desktop;
}

// The pointer is not owned, so the service must outlive its use here. Null brings back the desktop
// service.
void SetCurrentUdpService(UdpService* service) { g_current.store(service); }

}  // namespace platform
