#include "platform/testing/web_socket_test_server.h"

#include <libwebsockets.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace platform::testing {

class LoopbackWebSocketServer::Impl {
public:
    explicit Impl(Options options) : _options(std::move(options)) {
        static const lws_protocols protocols[] = {
            {"vexa-test-server", &Impl::callback, 0, 4096, 0, nullptr, 0},
            {nullptr, nullptr, 0, 0, 0, nullptr, 0},
        };
        lws_set_log_level(LLL_ERR, nullptr);
        _tls = !_options.cert_file.empty() && !_options.key_file.empty();
        lws_context_creation_info info;
        std::memset(&info, 0, sizeof info);
        info.port = 0;  // a free port, read back below
        info.iface = "127.0.0.1";
        info.protocols = protocols;
        info.gid = -1;
        info.uid = -1;
        info.user = this;
        info.options = LWS_SERVER_OPTION_DISABLE_IPV6;
        if (_tls) {
            info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
            info.ssl_cert_filepath = _options.cert_file.c_str();
            info.ssl_private_key_filepath = _options.key_file.c_str();
            // The server never connects out; a client context of our own keeps the library from
            // making (and, after serving a TLS connection, not freeing) a shared one.
            _client_ssl_ctx = SSL_CTX_new(TLS_client_method());
            info.provided_client_ssl_ctx = _client_ssl_ctx;
        }
        _context = lws_create_context(&info);
        if (!_context) return;
        if (lws_vhost* vhost = lws_get_vhost_by_name(_context, "default"))
            _port = lws_get_vhost_listen_port(vhost);
        _thread = std::thread([this] {
            while (!_stop.load())
                if (lws_service(_context, 0) < 0) break;
            lws_context_destroy(_context);
        });
    }

    ~Impl() {
        if (!_context) {
            if (_client_ssl_ctx) SSL_CTX_free(_client_ssl_ctx);
            return;
        }
        _stop = true;
        lws_cancel_service(_context);
        if (_thread.joinable()) _thread.join();
        if (_client_ssl_ctx) SSL_CTX_free(_client_ssl_ctx);
    }

    int port() const { return _port; }
    bool tls() const { return _tls; }

    std::vector<Bytes> received() const {
        std::lock_guard lock(_mutex);
        return _received;
    }
    int open_connections() const {
        std::lock_guard lock(_mutex);
        return _open;
    }
    int accepted() const {
        std::lock_guard lock(_mutex);
        return _accepted;
    }

    void send_to_all(Bytes message) {
        {
            std::lock_guard lock(_mutex);
            _broadcast.push_back(std::move(message));
        }
        if (_context) lws_cancel_service(_context);
    }

    void close_all(int code, std::string reason) {
        {
            std::lock_guard lock(_mutex);
            _close_code = code;
            _close_reason = std::move(reason);
        }
        if (_context) lws_cancel_service(_context);
    }

private:
    struct Session {
        Bytes rx;
        std::deque<Bytes> outbox;
        bool closing = false;
    };

    static int callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
        auto* self = wsi ? static_cast<Impl*>(lws_context_user(lws_get_context(wsi))) : nullptr;
        if (!self) return lws_callback_http_dummy(wsi, reason, user, in, len);
        return self->on_callback(wsi, reason, user, in, len);
    }

    int on_callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
        switch (reason) {
            case LWS_CALLBACK_ESTABLISHED: {
                _sessions[wsi];
                std::lock_guard lock(_mutex);
                ++_open;
                ++_accepted;
                return 0;
            }
            case LWS_CALLBACK_CLOSED: {
                _sessions.erase(wsi);
                std::lock_guard lock(_mutex);
                --_open;
                return 0;
            }
            case LWS_CALLBACK_RECEIVE: {
                auto it = _sessions.find(wsi);
                if (it == _sessions.end()) return -1;
                Session& session = it->second;
                if (lws_is_first_fragment(wsi)) session.rx.clear();
                const auto* bytes = static_cast<const std::uint8_t*>(in);
                session.rx.insert(session.rx.end(), bytes, bytes + len);
                if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) != 0) return 0;
                Bytes message = std::move(session.rx);
                session.rx = {};
                {
                    std::lock_guard lock(_mutex);
                    _received.push_back(message);
                }
                if (_options.reply)
                    for (Bytes& answer : _options.reply(message)) session.outbox.push_back(std::move(answer));
                if (!session.outbox.empty()) lws_callback_on_writable(wsi);
                return 0;
            }
            case LWS_CALLBACK_SERVER_WRITEABLE: {
                auto it = _sessions.find(wsi);
                if (it == _sessions.end()) return -1;
                Session& session = it->second;
                if (!session.outbox.empty()) {
                    Bytes message = std::move(session.outbox.front());
                    session.outbox.pop_front();
                    std::vector<unsigned char> frame(LWS_PRE + message.size());
                    if (!message.empty()) std::memcpy(frame.data() + LWS_PRE, message.data(), message.size());
                    if (lws_write(wsi, frame.data() + LWS_PRE, message.size(), LWS_WRITE_BINARY) <
                        static_cast<int>(message.size()))
                        return -1;
                    if (!session.outbox.empty() || session.closing) lws_callback_on_writable(wsi);
                    return 0;
                }
                if (session.closing) {
                    std::string reason_text;
                    int code = 1000;
                    {
                        std::lock_guard lock(_mutex);
                        reason_text = _close_reason;
                        code = _close_code;
                    }
                    lws_close_reason(wsi, static_cast<lws_close_status>(code),
                                     reinterpret_cast<unsigned char*>(reason_text.data()),
                                     reason_text.size());
                    return -1;
                }
                return 0;
            }
            case LWS_CALLBACK_EVENT_WAIT_CANCELLED: {
                std::deque<Bytes> broadcast;
                bool close = false;
                {
                    std::lock_guard lock(_mutex);
                    broadcast.swap(_broadcast);
                    close = _close_code != 0;
                }
                for (auto& [client, session] : _sessions) {
                    for (const Bytes& message : broadcast) session.outbox.push_back(message);
                    if (close) session.closing = true;
                    if (!session.outbox.empty() || session.closing) lws_callback_on_writable(client);
                }
                return 0;
            }
            default:
                return lws_callback_http_dummy(wsi, reason, user, in, len);
        }
    }

    Options _options;
    bool _tls = false;
    lws_context* _context = nullptr;
    SSL_CTX* _client_ssl_ctx = nullptr;
    int _port = 0;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::map<lws*, Session> _sessions;  // server thread only

    mutable std::mutex _mutex;
    std::vector<Bytes> _received;
    std::deque<Bytes> _broadcast;
    int _open = 0;
    int _accepted = 0;
    int _close_code = 0;
    std::string _close_reason;
};

LoopbackWebSocketServer::LoopbackWebSocketServer(Options options)
    : _impl(std::make_unique<Impl>(std::move(options))) {}
LoopbackWebSocketServer::~LoopbackWebSocketServer() = default;

int LoopbackWebSocketServer::Port() const { return _impl->port(); }
std::string LoopbackWebSocketServer::Address() const {
    return std::string(_impl->tls() ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(Port()) + "/";
}
std::vector<LoopbackWebSocketServer::Bytes> LoopbackWebSocketServer::Received() const {
    return _impl->received();
}
int LoopbackWebSocketServer::OpenConnections() const { return _impl->open_connections(); }
int LoopbackWebSocketServer::ConnectionsAccepted() const { return _impl->accepted(); }
void LoopbackWebSocketServer::SendToAll(Bytes message) { _impl->send_to_all(std::move(message)); }
void LoopbackWebSocketServer::CloseAll(int code, std::string reason) {
    _impl->close_all(code, std::move(reason));
}

}  // namespace platform::testing
