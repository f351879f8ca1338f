#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

// A web socket server on 127.0.0.1 (a free port) for tests, serviced on a thread of its own. It keeps
// every message it receives, answers each with what `reply` returns, and can push messages and
// closes to its clients.
class LoopbackWebSocketServer {
public:
    using Bytes = std::vector<std::uint8_t>;
    struct Options {
        // Called on the server's thread for every whole message; the returned messages go back.
        std::function<std::vector<Bytes>(const Bytes& message)> reply;
        // Both set: the server speaks TLS with this PEM certificate and key.
        std::string cert_file;
        std::string key_file;
    };

    explicit LoopbackWebSocketServer(Options options = {});
    ~LoopbackWebSocketServer();
    LoopbackWebSocketServer(const LoopbackWebSocketServer&) = delete;
    LoopbackWebSocketServer& operator=(const LoopbackWebSocketServer&) = delete;

    // 0 when the server could not start.
    int Port() const;
    std::string Address() const;  // "ws://127.0.0.1:<port>/" (or wss)

    std::vector<Bytes> Received() const;
    int OpenConnections() const;
    int ConnectionsAccepted() const;

    void SendToAll(Bytes message);
    void CloseAll(int code, std::string reason);

    class Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform::testing
