#include "framework/net/net_manager.h"

#include <exception>

#include "engine/engine.h"
#include "engine/ref.h"
#include "framework/net/protocol_manager.h"
#include "platform/web_socket.h"

namespace vexa {

WebSocketConnection::WebSocketConnection() = default;
WebSocketConnection::~WebSocketConnection() = default;

std::string ToString(UdpClientState state) {
    switch (state) {
        case UdpClientState::None:
            return "None";
        case UdpClientState::Receiving:
            return "Receiving";
        case UdpClientState::WaitingStop:
            return "WaitingStop";
    }
    return "None";
}

NetManager::NetManager() = default;

NetManager::~NetManager() { remove_poll_hook(); }

vexa::ProtocolManager* NetManager::ProtocolManager() const { return submodule<vexa::ProtocolManager>(); }

engine::Task NetManager::on_init(ParamList) {
    _udp_client_state = UdpClientState::None;
    _udp_client = platform::CurrentUdpService().Create();
    _ip_end_point.reset();
    _ws_connection_list.clear();
    {
        std::lock_guard lock(_ws_status_mutex);
        _ws_status_queue.clear();
        _ws_status_queued.store(false, std::memory_order_relaxed);
    }
    // The socket services deliver their events when polled; this layer is their only user.
    remove_poll_hook();
    _poll_engine = &GetEngine();
    _poll_hook = _poll_engine->AddFrameHook(engine::FramePhase::Poll, [] {
        platform::CurrentWebSocketService().Poll();
        platform::CurrentUdpService().Poll();
    });
    co_await register_submodule<vexa::ProtocolManager>();
}

engine::Task NetManager::on_cleanup() {
    for (const auto& connection : _ws_connection_list)
        if (connection->WebSocket) connection->WebSocket->Close();
    _ws_connection_list.clear();
    _udp_client.reset();
    _udp_client_state = UdpClientState::None;
    remove_poll_hook();
    co_return;
}

void NetManager::remove_poll_hook() {
    if (_poll_engine && _poll_hook != 0) _poll_engine->RemoveFrameHook(_poll_hook);
    _poll_hook = 0;
    _poll_engine = nullptr;
}

void NetManager::on_tick(float) { drain_status_queue(); }

std::shared_ptr<WebSocketConnection> NetManager::ConnectWebSocket(WebSocketConnectConfig config) {
    auto connection = std::make_shared<WebSocketConnection>();
    connection->Config = std::move(config);
    connection->WebSocket = platform::CurrentWebSocketService().Create(connection->Config.Address);
    hook_events(connection);
    _ws_connection_list.push_back(connection);
    connection->WebSocket->Connect();
    return connection;
}

void NetManager::hook_events(const std::shared_ptr<WebSocketConnection>& connection) {
    // This module and the connection are both held weakly: a late event of a dropped connection or
    // of a destroyed module finds nothing and is ignored.
    engine::Ref<NetManager> self(this);
    std::weak_ptr<WebSocketConnection> weak = connection;
    platform::WebSocket& socket = *connection->WebSocket;
    socket.OnOpen = [self, weak] {
        NetManager* net = self.Get();
        auto c = weak.lock();
        if (!net || !c) return;
        net->log("ConnectWebSocket [{0}] OnWebSocketOpen", c->Config.Address);
        net->queue_status(c->Config.OnWebSocketOpen, {});
    };
    socket.OnClose = [self, weak](int, const std::string& reason) {
        NetManager* net = self.Get();
        auto c = weak.lock();
        if (!net || !c) return;
        net->log("ConnectWebSocket [{0}] OnWebSocketClose: {1}", c->Config.Address, reason);
        net->queue_status(c->Config.OnWebSocketClose, reason);
    };
    socket.OnError = [self, weak](const std::string& message, const std::string& detail) {
        NetManager* net = self.Get();
        auto c = weak.lock();
        if (!net || !c) return;
        net->error("ConnectWebSocket [{0}] OnWebSocketError: {1}, Exception: {2}", c->Config.Address, message,
                   detail);
        net->queue_status(c->Config.OnWebSocketError, message);
    };
    socket.OnMessage = [self](const std::vector<std::uint8_t>& data) {
        NetManager* net = self.Get();
        if (!net) return;
        if (vexa::ProtocolManager* protocol = net->ProtocolManager()) protocol->OnReceivedBuffers(data);
    };
}

void NetManager::RetryConnectWebSocket(const std::shared_ptr<WebSocketConnection>& connection) {
    if (!connection || !connection->WebSocket) {
        error("RetryConnectWebSocket Error, WebSocket Was Null");
        return;
    }
    connection->WebSocket->Connect();
}

void NetManager::CloseWebSocket(const std::shared_ptr<WebSocketConnection>& connection) {
    if (!connection) return;
    std::erase(_ws_connection_list, connection);
    if (connection->WebSocket) connection->WebSocket->Close();
}

void NetManager::SendWebSocketBuffers(std::vector<std::uint8_t> bytes, std::function<void(bool)> callback,
                                      std::shared_ptr<WebSocketConnection> connection) {
    if (!connection) connection = DefaultConnection;
    auto answer_false_later = [this, &callback] {
        if (callback)
            queue_status([callback = std::move(callback)](const std::string&) { callback(false); }, {});
    };
    if (!connection || !connection->WebSocket) {
        error("SendWebSocketBuffers Error, WebSocket Was Null");
        answer_false_later();
        return;
    }
    platform::WebSocket& socket = *connection->WebSocket;
    if (socket.State() == platform::WebSocketState::Open) {
        socket.SendAsync(std::move(bytes), std::move(callback));
        return;
    }
    // Not queued for later: the caller hears of it now and decides.
    if (connection->Config.OnWebSocketError)
        connection->Config.OnWebSocketError("WebSocket Is Not Connected : " +
                                            platform::ToString(socket.State()));
    answer_false_later();
}

void NetManager::queue_status(StatusCallback callback, std::string text) {
    if (!callback) return;
    std::lock_guard lock(_ws_status_mutex);
    _ws_status_queue.emplace_back(std::move(callback), std::move(text));
    _ws_status_queued.store(true, std::memory_order_release);
}

void NetManager::drain_status_queue() {
    if (!_ws_status_queued.load(std::memory_order_acquire)) return;
    std::vector<std::pair<StatusCallback, std::string>> queued;
    {
        std::lock_guard lock(_ws_status_mutex);
        queued.swap(_ws_status_queue);
        _ws_status_queued.store(false, std::memory_order_relaxed);
    }
    for (auto& [callback, text] : queued) {
        // One failing callback does not cost the others theirs.
        try {
            callback(text);
        } catch (const std::exception& e) {
            error("web socket status callback failed: {0}", e.what());
        } catch (...) {
            error("web socket status callback failed");
        }
    }
}

void NetManager::StartListeningUDP(const std::string& address, std::int32_t port) {
    const auto endpoint = platform::MakeUdpEndpoint(address, port);
    if (!endpoint) {
        error("StartListeningUDP error, invalid end point {0}:{1}", address, port);
        return;
    }
    StartListeningUDP(*endpoint);
}

void NetManager::StartListeningUDP(const platform::UdpEndpoint& endpoint) {
    if (!_udp_client) {
        error("StartListeningUDP error, UDP not init");
        return;
    }
    _ip_end_point = endpoint;
    _udp_client_state = UdpClientState::Receiving;
    receive_next(_udp_client.get());
}

void NetManager::StopListeningUDP() {
    if (_udp_client_state == UdpClientState::Receiving) _udp_client_state = UdpClientState::WaitingStop;
}

void NetManager::receive_next(platform::UdpSocket* socket) {
    engine::Ref<NetManager> self(this);
    socket->ReceiveFrom(
        *_ip_end_point,
        [self, socket](const std::vector<std::uint8_t>& data) {
            if (NetManager* net = self.Get()) net->on_udp_datagram(socket, data);
        },
        [self](const std::string& reason) {
            NetManager* net = self.Get();
            if (!net) return;
            net->error("UDP receive error: {0}", reason);
            net->_udp_client_state = UdpClientState::None;
        });
}

void NetManager::on_udp_datagram(platform::UdpSocket* socket, const std::vector<std::uint8_t>& data) {
    if (vexa::ProtocolManager* protocol = ProtocolManager()) protocol->OnReceivedBuffers(data);
    if (_udp_client_state == UdpClientState::Receiving && _udp_client.get() == socket)
        receive_next(socket);
    else if (_udp_client_state == UdpClientState::WaitingStop)
        _udp_client_state = UdpClientState::None;
}

void NetManager::SendUDPMessage(const std::string& text) {
    SendUDPBuffers(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void NetManager::SendUDPBuffers(std::span<const std::uint8_t> bytes) {
    if (!_udp_client) {
        Logger::Error("NetManager.Send error, UDP not init");
        return;
    }
    if (!_ip_end_point) {
        Logger::Error("NetManager.Send error, UDP end point not set");
        return;
    }
    std::string reason;
    if (!_udp_client->SendTo(*_ip_end_point, bytes, reason))
        Logger::Error("NetManager.Send error, {0}", reason);
}

std::optional<platform::UdpEndpoint> NetManager::UdpLocalEndPoint() const {
    return _udp_client ? _udp_client->LocalEndpoint() : std::nullopt;
}

}  // namespace vexa
