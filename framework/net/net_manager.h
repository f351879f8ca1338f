#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/module.h"
#include "framework/framework.h"
#include "platform/udp_socket.h"

namespace google::protobuf {
class Message;
}
namespace platform {
class WebSocket;
}

namespace vexa {

class ProtocolManager;

// Where one web socket server is and whom to tell about its connection.
struct WebSocketConnectConfig {
    std::string Address;
    std::function<void(const std::string&)> OnWebSocketOpen;
    std::function<void(const std::string& message)> OnWebSocketError;
    std::function<void(const std::string& reason)> OnWebSocketClose;
    // Kept with the connection; nothing sends heartbeats.
    std::int64_t HeartbeatInterval = 0;
    std::shared_ptr<const google::protobuf::Message> HeartbeatProtocol;
};

// One web socket connection made by NetManager.
struct WebSocketConnection {
    WebSocketConnection();
    ~WebSocketConnection();
    WebSocketConnection(const WebSocketConnection&) = delete;
    WebSocketConnection& operator=(const WebSocketConnection&) = delete;

    WebSocketConnectConfig Config;
    std::int64_t HeartbeatEscapeTime = 0;
    std::unique_ptr<platform::WebSocket> WebSocket;
};

enum class UdpClientState { None = 0, Receiving = 1, WaitingStop = 2 };
std::string ToString(UdpClientState state);

// The framework's socket layer: web socket connections and one UDP socket, with ProtocolManager as its
// child for the messages on top. The socket services' events are polled once per frame on the main
// thread; the connection events then wait in the status queue for this module's tick.
class NetManager : public Module<Framework> {
public:
    NetManager();
    ~NetManager() override;

    // Used by a send that names no connection.
    std::shared_ptr<WebSocketConnection> DefaultConnection;

    vexa::Framework* Framework() const { return _main_module; }
    vexa::ProtocolManager* ProtocolManager() const;

    std::shared_ptr<WebSocketConnection> ConnectWebSocket(WebSocketConnectConfig config);
    void RetryConnectWebSocket(const std::shared_ptr<WebSocketConnection>& connection);
    void CloseWebSocket(const std::shared_ptr<WebSocketConnection>& connection);
    // `callback` learns once whether the bytes went out; a send that cannot start answers false on
    // the next tick.
    void SendWebSocketBuffers(std::vector<std::uint8_t> bytes, std::function<void(bool sent)> callback,
                              std::shared_ptr<WebSocketConnection> connection = nullptr);
    const std::vector<std::shared_ptr<WebSocketConnection>>& Connections() const {
        return _ws_connection_list;
    }

    void StartListeningUDP(const std::string& address, std::int32_t port);
    void StartListeningUDP(const platform::UdpEndpoint& endpoint);
    // Takes effect after the next datagram.
    void StopListeningUDP();
    void SendUDPMessage(const std::string& text);
    void SendUDPBuffers(std::span<const std::uint8_t> bytes);
    UdpClientState GetUdpClientState() const { return _udp_client_state; }
    std::optional<platform::UdpEndpoint> UdpEndPoint() const { return _ip_end_point; }
    // The UDP socket's own address once it is open.
    std::optional<platform::UdpEndpoint> UdpLocalEndPoint() const;

protected:
    engine::Task on_init(ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;

private:
    using StatusCallback = std::function<void(const std::string&)>;
    void hook_events(const std::shared_ptr<WebSocketConnection>& connection);
    void queue_status(StatusCallback callback, std::string text);
    void drain_status_queue();
    void receive_next(platform::UdpSocket* socket);
    void on_udp_datagram(platform::UdpSocket* socket, const std::vector<std::uint8_t>& data);
    void remove_poll_hook();

    std::optional<platform::UdpEndpoint> _ip_end_point;
    std::unique_ptr<platform::UdpSocket> _udp_client;
    UdpClientState _udp_client_state = UdpClientState::None;
    std::vector<std::shared_ptr<WebSocketConnection>> _ws_connection_list;

    std::mutex _ws_status_mutex;
    std::vector<std::pair<StatusCallback, std::string>> _ws_status_queue;  // guarded by _ws_status_mutex
    // Whether the queue holds anything, changed only under the lock: a tick that finds it clear leaves
    // the lock alone.
    std::atomic<bool> _ws_status_queued = false;

    engine::Engine* _poll_engine = nullptr;
    int _poll_hook = 0;  // 0: none
};

}  // namespace vexa
