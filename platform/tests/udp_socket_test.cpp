#include "platform/udp_socket.h"

#include <gtest/gtest.h>

#include <asio/buffer.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/poll_until.h"

namespace {

using asio::ip::udp;
using platform::UdpEndpoint;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

bool PollUntil(platform::UdpService& service, const std::function<bool()>& done) {
    return platform::testing::PollUntil(done, [&] {
        service.Poll();
        if (!done()) platform::testing::PauseBriefly();
    });
}

// A plain blocking socket on 127.0.0.1 that plays the other side.
struct Peer {
    asio::io_context io;
    udp::socket socket{io, udp::endpoint(asio::ip::address_v4::loopback(), 0)};
    UdpEndpoint Endpoint() const { return {"127.0.0.1", socket.local_endpoint().port()}; }
    void SendTo(const UdpEndpoint& to, const std::string& text) {
        socket.send_to(asio::buffer(text), udp::endpoint(asio::ip::make_address(to.address), to.port));
    }
    // Waits for one datagram; empty when none came.
    std::string Receive(udp::endpoint& from) {
        socket.non_blocking(true);
        char buffer[2048];
        std::string received;
        platform::testing::PollUntil(
            [&] {
                asio::error_code ec;
                const size_t n = socket.receive_from(asio::buffer(buffer), from, 0, ec);
                if (!ec) received.assign(buffer, n);
                return !ec;
            },
            platform::testing::PauseBriefly);
        return received;
    }
};

std::string Text(const Bytes& data) { return std::string(data.begin(), data.end()); }

TEST(MakeUdpEndpoint, AcceptsNumericAddressesAndPortsInRange) {
    struct Case {
        const char* address;
        int port;
        bool valid;
        const char* text;
    };
    const Case cases[] = {
        {"127.0.0.1", 9000, true, "127.0.0.1:9000"},
        {"::1", 0, true, "[::1]:0"},
        {"10.0.0.7", 65535, true, "10.0.0.7:65535"},
        {"10.0.0.7", 65536, false, ""},
        {"10.0.0.7", -1, false, ""},
        {"localhost", 80, false, ""},
        {"", 80, false, ""},
        {"1.2.3", 80, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + std::to_string(c.port));
        const auto endpoint = platform::MakeUdpEndpoint(c.address, c.port);
        ASSERT_EQ(endpoint.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(platform::ToString(*endpoint), c.text);
        }
    }
}

TEST(UdpSocket, UnusedSocketHoldsNoPort) {
    platform::DesktopUdpService service;
    auto socket = service.Create();
    EXPECT_FALSE(socket->LocalEndpoint().has_value());
}

TEST(UdpSocket, HearsOnlyTheAwaitedPeer) {
    platform::DesktopUdpService service;
    auto socket = service.Create();
    Peer server, intruder;

    // The client speaks first, so the server learns where it is.
    std::string error;
    const std::string hello = "hello";
    ASSERT_TRUE(socket->SendTo(server.Endpoint(), Bytes(hello.begin(), hello.end()), error)) << error;
    const auto local = socket->LocalEndpoint();
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(local->address, "127.0.0.1");  // a loopback peer keeps the socket on loopback
    udp::endpoint from;
    EXPECT_EQ(server.Receive(from), "hello");
    EXPECT_EQ(from.port(), local->port);

    std::vector<std::string> heard;
    socket->ReceiveFrom(
        server.Endpoint(), [&](const Bytes& data) { heard.push_back(Text(data)); },
        [&](const std::string& e) { heard.push_back("error " + e); });
    // Same address, another port: dropped. It goes out first, so by the time the server's datagram
    // is heard the intruder's has been read and refused.
    intruder.SendTo(*local, "spoofed");
    server.SendTo(*local, "reply");
    ASSERT_TRUE(PollUntil(service, [&] { return !heard.empty(); }));
    EXPECT_EQ(heard, (std::vector<std::string>{"reply"}));
    EXPECT_EQ(socket->DroppedCount(), 1);

    // One wait, one datagram: the next is heard only after asking again.
    server.SendTo(*local, "second");
    std::this_thread::sleep_for(10ms);
    service.Poll();
    EXPECT_EQ(heard.size(), 1u);
    socket->ReceiveFrom(
        server.Endpoint(), [&](const Bytes& data) { heard.push_back(Text(data)); }, nullptr);
    ASSERT_TRUE(PollUntil(service, [&] { return heard.size() == 2; }));
    EXPECT_EQ(heard[1], "second");
}

TEST(UdpSocket, ACancelledWaitHearsNothingAndANewWaitStillWorks) {
    platform::DesktopUdpService service;
    auto socket = service.Create();
    Peer server;
    int heard = 0;
    socket->ReceiveFrom(
        server.Endpoint(), [&](const Bytes&) { ++heard; }, nullptr);
    const auto local = socket->LocalEndpoint();
    ASSERT_TRUE(local.has_value());
    socket->CancelReceive();
    socket->ReceiveFrom(
        server.Endpoint(), [&](const Bytes&) { heard += 10; }, nullptr);
    server.SendTo(*local, "x");
    ASSERT_TRUE(PollUntil(service, [&] { return heard != 0; }));
    EXPECT_EQ(heard, 10);
}

TEST(UdpSocket, AnInvalidRemoteIsReportedInPoll) {
    platform::DesktopUdpService service;
    auto socket = service.Create();
    std::string error;
    EXPECT_FALSE(socket->SendTo({"not an address", 1}, Bytes{1}, error));
    EXPECT_FALSE(error.empty());
    std::string reported;
    socket->ReceiveFrom({"nope", 1}, nullptr, [&](const std::string& e) { reported = e; });
    EXPECT_TRUE(reported.empty());
    service.Poll();
    EXPECT_FALSE(reported.empty());
}

}  // namespace
