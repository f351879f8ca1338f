#include "platform/udp_socket.h"

#include <gtest/gtest.h>

#include <array>
#include <asio/buffer.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <random>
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

// A loopback datagram is in the receiver's queue when the sender's call returns, so each poll has a
// fixed answer: every waiting socket with a datagram queued hears the first, and every invalid wait
// reports its error. Seeded waits, cancels, sends, invalid waits and sockets dropped mid-wait are
// checked against that rule after every poll, and so is the count of completions the service keeps
// to pass over the polls with nothing to run.
TEST(UdpSocket, EachPollDeliversWhatIsDueThroughSeededWaitsCancelsAndDrops) {
    struct Slot {
        std::unique_ptr<platform::UdpSocket> socket;
        bool open = false;
        bool waiting = false;
        std::deque<std::string> queued;  // in the socket's kernel queue, not taken yet
        std::vector<std::string> heard, expected_heard;
        int errors = 0, expected_errors = 0, invalid_waits = 0;
    };
    for (const unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        platform::DesktopUdpService service;
        Peer peer;
        std::array<Slot, 2> slots;
        int sent = 0;
        const auto fresh = [&](Slot& slot) {
            slot.socket = service.Create();
            slot.open = slot.waiting = false;
            slot.queued.clear();
        };
        for (Slot& slot : slots) fresh(slot);
        const auto wait = [&](Slot& slot) {
            slot.socket->ReceiveFrom(
                peer.Endpoint(), [&slot](const Bytes& data) { slot.heard.push_back(Text(data)); },
                [&slot](const std::string& e) { slot.heard.push_back("error " + e); });
            slot.open = slot.waiting = true;
        };
        for (int step = 0; step < 400; ++step) {
            Slot& slot = slots[random() % slots.size()];
            switch (random() % 8) {
                case 0:
                case 1:
                    wait(slot);
                    break;
                case 2:
                    // A wait whose datagram came before the cancel may already have read it (a wait
                    // reads at once what is there), and then drops it: only a wait with nothing
                    // queued has one outcome to check.
                    if (slot.waiting && !slot.queued.empty()) break;
                    slot.socket->CancelReceive();
                    slot.waiting = false;
                    break;
                case 3:
                case 4:
                    if (slot.open) {
                        const std::string text = "datagram " + std::to_string(sent++);
                        peer.SendTo(*slot.socket->LocalEndpoint(), text);
                        slot.queued.push_back(text);
                    }
                    break;
                case 5:
                    slot.socket->ReceiveFrom({"not an address", 1}, nullptr,
                                             [&slot](const std::string&) { ++slot.errors; });
                    ++slot.invalid_waits;
                    break;
                case 6:
                    fresh(slot);  // dropped whatever it waited for
                    break;
                default: {
                    service.Poll();
                    int waiting = 0;
                    for (Slot& s : slots) {
                        if (s.waiting && !s.queued.empty()) {
                            s.expected_heard.push_back(s.queued.front());
                            s.queued.pop_front();
                            s.waiting = false;
                        }
                        s.expected_errors += std::exchange(s.invalid_waits, 0);
                        waiting += s.waiting ? 1 : 0;
                        ASSERT_EQ(s.heard, s.expected_heard) << "step " << step;
                        ASSERT_EQ(s.errors, s.expected_errors) << "step " << step;
                    }
                    ASSERT_EQ(service.PendingCompletions(), waiting) << "step " << step;
                    break;
                }
            }
        }
    }
}

}  // namespace
