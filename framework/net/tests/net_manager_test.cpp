/*
 * Checks NetManager, and ProtocolManager on top of it, against real sockets on the local machine:
 * a WebSocket test server, plain UDP sockets and a port nobody listens on. Most tests start the
 * layer with StartNet, while the last one goes through the framework's own start-up. Where a
 * socket has to answer, RunUntilReal polls for the result; where an outcome is due on the next
 * tick, RunFrames steps exactly that far. StatusJournal collects what a connection's callbacks
 * report, so that their order, text and thread can be compared afterwards.
 */
#include "framework/net/net_manager.h"

#include <gtest/gtest.h>

#include <asio/buffer.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <string>
#include <thread>
#include <vector>

#include "framework/net/protocol_manager.h"
#include "framework/net/tests/net_test_fixture.h"
#include "platform/testing/web_socket_test_server.h"

namespace vexa::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::testing::LoopbackWebSocketServer;

// The server side of the test exchange: a Ping frame is answered with a Pong frame of the same number.
LoopbackWebSocketServer::Options PingPongServer() {
    LoopbackWebSocketServer::Options options;
    options.reply = [](const Bytes& frame) -> std::vector<Bytes> {
        // The size is tested first so that both id bytes exist. The id is low byte first: 0x02
        // 0x01 gives 0x02 | (0x01 << 8) = 0x0102. An empty list means no answer, as for another id
        // or a body that does not parse.
        if (frame.size() < 2 || (frame[0] | (frame[1] << 8)) != kPingId) return {};
        nettest::Ping ping;
        if (!ping.ParseFromArray(frame.data() + 2, static_cast<int>(frame.size() - 2))) return {};
        nettest::Pong pong;
        pong.set_seq(ping.seq());
        pong.set_text("pong from the server");
        const std::string body = pong.SerializeAsString();
        // Low byte first again, as the client expects. The braces refuse a narrowing conversion of
        // a run-time value, so kPongId has to stay a compile-time constant.
        Bytes reply = {kPongId & 0xFF, kPongId >> 8};
        reply.insert(reply.end(), body.begin(), body.end());
        return {reply};
    };
    return options;
}

// What a connection's callbacks were told, in order.
struct StatusJournal {
    // Both vectors grow together in note, so threads[i] is the thread that reported lines[i].
    std::vector<std::string> lines;
    std::vector<std::thread::id> threads;
    // The callbacks keep a pointer to this journal, so it must stay at its address for as long as
    // they can run.
    WebSocketConnectConfig Config(const std::string& address) {
        WebSocketConnectConfig config;
        config.Address = address;
        config.OnWebSocketOpen = [this](const std::string&) { note("open"); };
        config.OnWebSocketError = [this](const std::string& message) { note("error: " + message); };
        config.OnWebSocketClose = [this](const std::string& reason) { note("close: " + reason); };
        return config;
    }
    // Matches the start of a line, so "close" finds a close whatever its reason, and "error" finds
    // an error whatever its message.
    bool Has(const std::string& prefix) const {
        for (const auto& line : lines)
            if (line.starts_with(prefix)) return true;
        return false;
    }
    void note(const std::string& line) {
        lines.push_back(line);
        threads.push_back(std::this_thread::get_id());
    }
};

class NetManagerTest : public NetTest {};

// Stands in for the entry behaviour as the framework root's parent.
class Entry : public Module<BaseModule> {};

TEST_F(NetManagerTest, ExchangesFramedMessagesWithARealWebSocketServer) {
    LoopbackWebSocketServer server(PingPongServer());
    ASSERT_NE(server.Port(), 0);
    NetManager& net = StartNet();
    ProtocolManager& protocols = *net.ProtocolManager();
    StatusJournal status;
    auto connection = net.ConnectWebSocket(status.Config(server.Address()));
    ASSERT_EQ(net.Connections().size(), 1u);
    // The sends below name no connection, so this is the one they rely on.
    net.DefaultConnection = connection;
    ASSERT_TRUE(RunUntilReal([&] { return status.Has("open"); }));
    EXPECT_TRUE(log.Contains("ConnectWebSocket [" + server.Address() + "] OnWebSocketOpen"));

    std::vector<nettest::Pong> answers;
    int failures = 0;
    protocols.Send<nettest::Pong>(
        MakePing(42), [&](const nettest::Pong& pong) { answers.push_back(pong); }, [&] { ++failures; });
    // Also stops on a failure, so that a lost answer shows up in the next check instead of using
    // up the whole polling time.
    ASSERT_TRUE(RunUntilReal([&] { return !answers.empty() || failures > 0; }));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].seq(), 42);
    EXPECT_EQ(answers[0].text(), "pong from the server");
    ASSERT_EQ(server.Received().size(), 1u);
    EXPECT_EQ(server.Received()[0], Frame(kPingId, MakePing(42)));  // 0x02 0x01, then the encoding

    // A message the server pushes unasked reaches its listener.
    std::vector<std::string> notices;
    protocols.RegisterProtocolListener<nettest::Notice>(
        [&](const nettest::Notice& n) { notices.push_back(n.text()); });
    nettest::Notice notice;
    notice.set_text("maintenance at noon");
    // Nobody waits for a Notice, so it can be heard only through the listener.
    server.SendToAll(Frame(kNoticeId, notice));
    ASSERT_TRUE(RunUntilReal([&] { return !notices.empty(); }));
    EXPECT_EQ(notices, (std::vector<std::string>{"maintenance at noon"}));

    server.CloseAll(4000, "server going down");
    ASSERT_TRUE(RunUntilReal([&] { return status.Has("close"); }));
    // A close by the server is reported as a close alone, with its reason and with no error before
    // it.
    EXPECT_EQ(status.lines, (std::vector<std::string>{"open", "close: server going down"}));
    EXPECT_TRUE(
        log.Contains("ConnectWebSocket [" + server.Address() + "] OnWebSocketClose: server going down"));
    // The callbacks run on the thread that steps the frames, not on a network thread, which is why
    // the journal needs no lock.
    for (const auto id : status.threads) EXPECT_EQ(id, std::this_thread::get_id());

    // Once closed, a send reports through the error callback at once and the send's own callback
    // hears false on the next tick.
    int sent_false = 0;
    net.SendWebSocketBuffers({1, 2}, [&](bool sent) { sent_false += sent ? 0 : 1; });
    EXPECT_EQ(status.lines.back(), "error: WebSocket Is Not Connected : Closed");
    EXPECT_EQ(sent_false, 0);
    RunFrames(1);
    EXPECT_EQ(sent_false, 1);
    // Still only the ping from before: the refused bytes never reached the server.
    EXPECT_EQ(server.Received().size(), 1u);

    // The same connection connects again.
    net.RetryConnectWebSocket(connection);
    // The journal already holds an "open" from the first connection, so the test counts them
    // instead of using Has. The retry reports to the same callbacks, which makes the second one
    // appear here.
    ASSERT_TRUE(
        RunUntilReal([&] { return std::count(status.lines.begin(), status.lines.end(), "open") == 2; }));
    EXPECT_EQ(server.ConnectionsAccepted(), 2);
}

// The server answers a ping only after the client has looked for the answer many times: the wait
// for it counts game time, which the network's time must not move, so the late answer is heard.
TEST_F(NetManagerTest, AReplyTheServerSendsLateIsStillAwaited) {
    LoopbackWebSocketServer server;  // answers nothing by itself
    FrameworkContext context = TestContext();
    // A very short wait in game time: it would soon run out if polling for the network moved that
    // time on.
    context.ProtocolWaitTime = 0.02f;
    NetManager& net = StartNet(context);
    StatusJournal status;
    net.DefaultConnection = net.ConnectWebSocket(status.Config(server.Address()));
    ASSERT_TRUE(RunUntilReal([&] { return status.Has("open"); }));

    std::vector<nettest::Pong> answers;
    int failures = 0;
    net.ProtocolManager()->Send<nettest::Pong>(
        MakePing(7), [&](const nettest::Pong& pong) { answers.push_back(pong); }, [&] { ++failures; });
    int checks_since_heard = 0;
    ASSERT_TRUE(RunUntilReal([&] {
        // Counting starts once the server has the ping, because the first condition cuts the
        // second off until then. Comparing with == sends the answer once, at the 50th check, and
        // not again at later ones.
        if (!server.Received().empty() && ++checks_since_heard == 50)
            server.SendToAll(Frame(kPongId, MakePong(7, "late")));
        return !answers.empty() || failures > 0;
    }));
    EXPECT_EQ(failures, 0) << "the wait ran out while the answer was on its way";
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text(), "late");
}

TEST_F(NetManagerTest, AFailedConnectionReportsItsErrorAndClose) {
    int unused_port = 0;
    {
        // Takes a free port and gives it up at the end of the block, so the address used below has
        // no server behind it.
        LoopbackWebSocketServer gone;
        unused_port = gone.Port();
    }
    NetManager& net = StartNet();
    StatusJournal status;
    const std::string address = "ws://127.0.0.1:" + std::to_string(unused_port) + "/";
    net.ConnectWebSocket(status.Config(address));
    // The close comes after the error, so once it is there both lines can be checked.
    ASSERT_TRUE(RunUntilReal([&] { return status.Has("close"); }));
    ASSERT_EQ(status.lines.size(), 2u);
    EXPECT_EQ(status.lines[0], "error: connection failed");
    // The callback gets the short text alone, while the log line goes on with the exception's
    // details.
    EXPECT_TRUE(
        log.Contains("ConnectWebSocket [" + address + "] OnWebSocketError: connection failed, Exception: "));
}

TEST_F(NetManagerTest, ClosingAConnectionRemovesItAndTheServerSeesItGo) {
    LoopbackWebSocketServer server;
    NetManager& net = StartNet();
    StatusJournal status;
    auto connection = net.ConnectWebSocket(status.Config(server.Address()));
    ASSERT_TRUE(RunUntilReal([&] { return status.Has("open"); }));
    net.CloseWebSocket(connection);
    // The connection leaves the list within the call. The close callback and the server's view of
    // it follow later, so those are polled for.
    EXPECT_TRUE(net.Connections().empty());
    ASSERT_TRUE(RunUntilReal([&] { return status.Has("close"); }));
    EXPECT_TRUE(RunUntilReal([&] { return server.OpenConnections() == 0; }));
    // A close the client asked for is not an error.
    EXPECT_FALSE(status.Has("error"));
}

TEST_F(NetManagerTest, ASendWithoutAnyConnectionIsRefusedAndAnsweredFalseLater) {
    NetManager& net = StartNet();
    int calls = 0;
    // Starts as true so that the last check passes only if the callback really delivered false.
    bool outcome = true;
    net.SendWebSocketBuffers({1}, [&](bool sent) {
        ++calls;
        outcome = sent;
    });
    EXPECT_TRUE(log.Contains("NetManager SendWebSocketBuffers Error, WebSocket Was Null"));
    // The refusal is logged at once, but the callback does not run inside the call, so a caller
    // can finish its own work before it hears the result.
    EXPECT_EQ(calls, 0);
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(outcome);
}

// A plain socket on 127.0.0.1 playing the UDP server, or someone else on another port.
struct UdpPeer {
    // Must be declared before the socket, which is constructed from it. It is never run, since
    // this peer uses only synchronous calls.
    asio::io_context io;
    // Port 0 lets the system choose a free port, which Port() then reads back, so several peers
    // can exist side by side.
    asio::ip::udp::socket socket{io, asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0)};
    int Port() const { return socket.local_endpoint().port(); }
    void SendTo(const platform::UdpEndpoint& to, const Bytes& data) {
        socket.send_to(asio::buffer(data),
                       asio::ip::udp::endpoint(asio::ip::make_address(to.address), to.port));
    }
    Bytes Receive() {
        // Without this, receive_from would block the test when nothing arrives. Now it reports an
        // error at once and PollUntil tries again; if no datagram comes in time, the result is
        // empty.
        socket.non_blocking(true);
        std::vector<std::uint8_t> buffer(2048);
        Bytes received;
        platform::testing::PollUntil(
            [&] {
                // Passing an error code keeps the ordinary "nothing there yet" from being thrown
                // as an exception.
                asio::error_code ec;
                asio::ip::udp::endpoint from;
                const size_t n = socket.receive_from(asio::buffer(buffer), from, 0, ec);
                if (!ec) received.assign(buffer.begin(), buffer.begin() + n);
                return !ec;
            },
            platform::testing::PauseBriefly);
        return received;
    }
};

TEST_F(NetManagerTest, UdpHearsOnlyTheConfiguredEndPointAndStopsAfterTheNextDatagram) {
    NetManager& net = StartNet();
    ProtocolManager& protocols = *net.ProtocolManager();
    UdpPeer server, intruder;
    net.StartListeningUDP("127.0.0.1", server.Port());
    EXPECT_EQ(net.GetUdpClientState(), UdpClientState::Receiving);

    protocols.SendByUDP(MakePing(3));
    EXPECT_EQ(server.Receive(), Frame(kPingId, MakePing(3)));
    // The test did not choose the client's port, so it asks for it: the peers need an address to
    // send to.
    const auto local = net.UdpLocalEndPoint();
    ASSERT_TRUE(local.has_value());

    std::vector<std::string> pongs;
    protocols.RegisterProtocolListener<nettest::Pong>(
        [&](const nettest::Pong& p) { pongs.push_back(p.text()); });
    // The stranger sends first, so the wait below cannot end before its datagram has gone out. The
    // sender is compared by port as well as by address.
    intruder.SendTo(*local, Frame(kPongId, MakePong(3, "spoofed")));  // same address, another port
    server.SendTo(*local, Frame(kPongId, MakePong(3, "genuine")));
    ASSERT_TRUE(RunUntilReal([&] { return !pongs.empty(); }));
    EXPECT_EQ(pongs, (std::vector<std::string>{"genuine"}));

    // The stop waits for one more datagram, which is still heard.
    net.StopListeningUDP();
    EXPECT_EQ(net.GetUdpClientState(), UdpClientState::WaitingStop);
    server.SendTo(*local, Frame(kPongId, MakePong(4, "last")));
    ASSERT_TRUE(RunUntilReal([&] { return pongs.size() == 2; }));
    EXPECT_EQ(pongs[1], "last");
    // The datagram that ended the wait was delivered and also completed the stop, so the one sent
    // next finds nobody listening.
    EXPECT_EQ(net.GetUdpClientState(), UdpClientState::None);
    server.SendTo(*local, Frame(kPongId, MakePong(5, "unheard")));
    // There is no event to wait for, so the condition is never true and the call polls for its
    // full 30 ms to give a stray message time to show up.
    RunUntilReal([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_EQ(pongs.size(), 2u);
}

TEST_F(NetManagerTest, UdpSendsNeedASocketAndAnEndPoint) {
    NetManager& net = StartNet();
    net.SendUDPMessage("hello");
    EXPECT_TRUE(log.Contains("NetManager.Send error, UDP end point not set"));
    net.StartListeningUDP("not-an-address", 9000);
    EXPECT_TRUE(log.Contains("NetManager StartListeningUDP error, invalid end point not-an-address:9000"));
    // A refused address leaves the state as it was, and the valid start below works without any
    // reset.
    EXPECT_EQ(net.GetUdpClientState(), UdpClientState::None);

    UdpPeer server;
    net.StartListeningUDP("127.0.0.1", server.Port());
    net.SendUDPMessage("hello");
    const Bytes heard = server.Receive();
    // SendUDPMessage sends the bare text: five bytes for "hello", with no message id in front as
    // SendByUDP has.
    EXPECT_EQ(std::string(heard.begin(), heard.end()), "hello");

    // Cleanup is a coroutine, so it runs as a task and is stepped to its end before the next send.
    const engine::TaskId id = engine.StartTask(net, net.Cleanup());
    ASSERT_TRUE(RunUntil([&] { return !engine.IsTaskRunning(id); }));
    log.Clear();
    net.SendUDPMessage("again");
    // The error differs from the first one in this test: now it is the socket that is missing, not
    // the end point.
    EXPECT_TRUE(log.Contains("NetManager.Send error, UDP not init"));
}

TEST_F(NetManagerTest, TheFrameworkStartsTheLayerIdleWithTheGamesSettings) {
    auto& entry = root.AddComponent<Entry>();
    auto& framework = root.AddComponent<Framework>();
    drive(framework);
    engine.StartTask(framework, framework.Init(FrameworkContext{}, &entry));
    ASSERT_TRUE(RunUntil([&] { return framework.IsStarted(); }, 100));
    NetManager* net = framework.NetManager();
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->Framework(), &framework);
    ASSERT_NE(net->ProtocolManager(), nullptr);
    EXPECT_TRUE(net->ProtocolManager()->IsEnabled());
    // The link works both ways: NetManager hands out its message layer, which reaches back through
    // its main module.
    EXPECT_EQ(net->ProtocolManager()->NetManager(), net);
    EXPECT_TRUE(net->Connections().empty());
    EXPECT_FALSE(net->UdpLocalEndPoint().has_value());  // no port is held
    // Drops the start-up's lines, so that the checks below see only what this send causes.
    log.Clear();
    net->ProtocolManager()->Send(MakePing(1));
    // The default context brings no message table, so Ping has no id and the send ends in the
    // message layer.
    EXPECT_TRUE(log.Contains("ProtocolManager.Send error, not found protocol: vexa.nettest.Ping"));
    // Some refusals are answered a tick later, so a few frames pass before the log is searched for
    // signs of the socket layer.
    RunFrames(3);
    EXPECT_FALSE(log.Contains("WebSocket"));
}

}  // namespace
}  // namespace vexa::testing
