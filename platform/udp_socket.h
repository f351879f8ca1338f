#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A numeric IP address (v4 or v6, in its canonical text) and a port.
struct UdpEndpoint {
    std::string address;
    std::uint16_t port = 0;
    bool operator==(const UdpEndpoint&) const = default;
};
std::string ToString(const UdpEndpoint& endpoint);

// The end point of a numeric address and a port; none when the address is not a numeric IP address
// or the port lies outside 0..65535. Host names are not looked up.
std::optional<UdpEndpoint> MakeUdpEndpoint(std::string_view address, int port);

// A UDP socket. It opens on first use, bound to a free local port (on the loopback interface when the
// remote is a loopback address), so a socket that is never used holds no port.
class UdpSocket {
public:
    virtual ~UdpSocket() = default;

    // Sends one datagram now; false, with the reason in `error`, when it could not be sent.
    virtual bool SendTo(const UdpEndpoint& remote, std::span<const std::uint8_t> data,
                        std::string& error) = 0;
    // Waits for the next datagram that comes from `remote` (address and port); datagrams from anyone
    // else are dropped. One wait at a time: a new call replaces the waiting one. The datagram or the
    // error arrives in the service's Poll().
    virtual void ReceiveFrom(const UdpEndpoint& remote,
                             std::function<void(const std::vector<std::uint8_t>& data)> on_datagram,
                             std::function<void(const std::string& error)> on_error) = 0;
    // Ends the wait without calling either callback.
    virtual void CancelReceive() = 0;
    // The local address and port once open.
    virtual std::optional<UdpEndpoint> LocalEndpoint() const = 0;
    // Datagrams dropped because they came from someone other than the awaited remote.
    virtual int DroppedCount() const = 0;
};

// Makes UDP sockets and delivers their datagrams once per frame in Poll(), on the calling thread.
class UdpService {
public:
    virtual ~UdpService() = default;
    virtual std::unique_ptr<UdpSocket> Create() = 0;
    virtual void Poll() = 0;
};

// The desktop service on standalone Asio. Poll() runs the ready socket work without waiting, so no
// thread of its own is needed. The service outlives the sockets it made.
class DesktopUdpService final : public UdpService {
public:
    DesktopUdpService();
    ~DesktopUdpService() override;
    DesktopUdpService(const DesktopUdpService&) = delete;
    DesktopUdpService& operator=(const DesktopUdpService&) = delete;

    std::unique_ptr<UdpSocket> Create() override;
    void Poll() override;
    // The completions the next polls still have to run: started receives and errors to report. While
    // there are none a poll has nothing to look at and returns at once.
    int PendingCompletions() const;

    class Impl;

private:
    std::unique_ptr<Impl> _impl;
};

// The service the program uses. Null restores the desktop one; the caller keeps a service it sets
// alive while it is set.
UdpService& CurrentUdpService();
void SetCurrentUdpService(UdpService* service);

}  // namespace platform
