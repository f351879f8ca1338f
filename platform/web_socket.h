#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The life of a web socket client: Closed until it connects, and again once it has closed or failed.
enum class WebSocketState { Connecting, Open, Closing, Closed };
std::string ToString(WebSocketState state);

// One web socket client connection to one address ("ws://host:port/path" or "wss://..."), without
// sub-protocols. Every event and completion arrives on the main thread, inside its service's Poll();
// destroying the client closes it and drops whatever of its events are still to come.
class WebSocket {
public:
    virtual ~WebSocket() = default;

    std::function<void()> OnOpen;
    std::function<void(const std::vector<std::uint8_t>& data)> OnMessage;  // one whole message
    // A connection that fails reports an error, then its close.
    std::function<void(const std::string& message, const std::string& detail)> OnError;
    std::function<void(int code, const std::string& reason)> OnClose;

    virtual const std::string& Address() const = 0;
    virtual WebSocketState State() const = 0;
    // Starts connecting; a closed client connects again. Ignored unless Closed.
    virtual void Connect() = 0;
    // Starts the closing handshake; ignored when already closing or closed.
    virtual void Close() = 0;
    // Sends one binary message; `done` learns whether it went out. A client that is not open
    // answers false (in the next Poll, like every other completion).
    virtual void SendAsync(std::vector<std::uint8_t> data, std::function<void(bool sent)> done) = 0;
};

// Makes web socket clients and delivers their events once per frame in Poll(), on the calling thread.
class WebSocketService {
public:
    virtual ~WebSocketService() = default;
    virtual std::unique_ptr<WebSocket> Create(std::string address) = 0;
    virtual void Poll() = 0;
};

// The desktop service on libwebsockets. The network work runs on one service thread of its own,
// started with the first connection, which also opens the library (a process that cannot open it
// fails every connection as one whose service could not start); its events wait in a locked queue
// for Poll(). Secure
// connections verify the server's certificate and host name against the trusted certificates.
class DesktopWebSocketService final : public WebSocketService {
public:
    struct Options {
        // PEM file of trusted certificate authorities; empty: the system's bundle.
        std::string ca_file;
        // A message that grows past this many bytes closes its connection with an error.
        std::size_t max_message_bytes = 4u << 20;
    };
    DesktopWebSocketService();
    explicit DesktopWebSocketService(Options options);
    ~DesktopWebSocketService() override;
    DesktopWebSocketService(const DesktopWebSocketService&) = delete;
    DesktopWebSocketService& operator=(const DesktopWebSocketService&) = delete;

    std::unique_ptr<WebSocket> Create(std::string address) override;
    void Poll() override;

    class Impl;

private:
    std::shared_ptr<Impl> _impl;  // shared with the clients it made
};

// The service the program uses. Null restores the desktop one; the caller keeps a service it sets
// alive while it is set.
WebSocketService& CurrentWebSocketService();
void SetCurrentWebSocketService(WebSocketService* service);

}  // namespace platform
