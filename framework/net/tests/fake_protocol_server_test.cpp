/*
 * Runs ProtocolManager against fake servers held as its submodule, so that requests, replies,
 * waits and the token setting can be checked without a socket. A test first calls Connect, which
 * starts the net layer and runs the connecting task until the manager hands the server out. After
 * that a Send is not heard at once: RunFrames moves the traffic on, a client's request in one
 * frame and the server's answer in the next. The log tells whether a send went past the fake
 * server towards the network.
 */
#include "framework/net/fake_protocol_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/net/tests/net_test_fixture.h"

namespace vexa::testing {
namespace {

// Answers every Ping with a Pong of the same number and keeps what it heard.
class EchoServer : public FakeProtocolServer {
public:
    std::vector<nettest::Ping> pings;
    std::vector<nettest::Score> scores;
    int registrations = 0;

    // Listeners are added here and capture this, so they write straight into the vectors above.
    // The counter lets a test see that connecting runs this hook once.
    void OnRegisterProtocolReceiver() override {
        ++registrations;
        RegisterProtocolListener<nettest::Ping>([this](const nettest::Ping& ping) {
            pings.push_back(ping);
            nettest::Pong pong;
            pong.set_seq(ping.seq());
            pong.set_text("fake");
            Send(pong);
        });
        RegisterProtocolListener<nettest::Score>(
            [this](const nettest::Score& score) { scores.push_back(score); });
    }
};

// Hears and answers nothing by itself. It suits tests that set up the server's waits themselves,
// and it serves as the wrong class to ask the manager for.
class SilentServer : public FakeProtocolServer {
public:
    void OnRegisterProtocolReceiver() override {}
};

class FakeProtocolServerTest : public NetTest {
protected:
    // Sets protocols, so a test must call it before using that pointer. Connecting is a coroutine
    // that awaits the submodule's registration, which is why it is started as a task and the
    // getter is polled until it stops giving null.
    template <class T>
    T& Connect(FrameworkContext context = {}) {
        protocols = StartNet(std::move(context)).ProtocolManager();
        engine.StartTask(*protocols, protocols->ConnectFakeProtocolServer<T>());
        EXPECT_TRUE(RunUntil([&] { return protocols->GetFakeProtocolServer<T>() != nullptr; }));
        return *protocols->GetFakeProtocolServer<T>();
    }
    ProtocolManager* protocols = nullptr;
};

TEST_F(FakeProtocolServerTest, ARequestNeverReachesTheNetworkAndTheReplyComesBackThroughTheDispatch) {
    // The game's settings: no message table, so anything that tried the network would be refused.
    EchoServer& server = Connect<EchoServer>();
    EXPECT_EQ(server.registrations, 1);
    EXPECT_EQ(server.ProtocolManager(), protocols);
    // The getter casts the connected server dynamically, so asking for a class it is not gives
    // null although a server is there.
    EXPECT_EQ(protocols->GetFakeProtocolServer<SilentServer>(), nullptr);

    std::vector<int> listened, answered;
    protocols->RegisterProtocolListener<nettest::Pong>(
        [&](const nettest::Pong& p) { listened.push_back(p.seq()); });
    nettest::Ping ping = MakePing(5);
    // This Send sets the waiter for Pong before the request goes out, so the reply cannot arrive
    // ahead of it.
    protocols->Send<nettest::Pong>(
        ping, [&](const nettest::Pong& p) { answered.push_back(p.seq()); }, nullptr);
    ping.set_seq(99);  // the server holds its own copy
    RunFrames(1);      // the server hears the request and answers
    ASSERT_EQ(server.pings.size(), 1u);
    EXPECT_EQ(server.pings[0].seq(), 5);
    EXPECT_TRUE(answered.empty());
    RunFrames(1);  // the answer is dispatched like a received one
    // The waiter does not take the reply away from the listeners: the one Pong with number 5
    // reaches both.
    EXPECT_EQ(listened, (std::vector<int>{5}));
    EXPECT_EQ(answered, (std::vector<int>{5}));
    EXPECT_FALSE(log.Contains("not found protocol"));
    EXPECT_FALSE(log.Contains("WebSocket Was Null"));
}

TEST_F(FakeProtocolServerTest, ADisabledOrDisconnectedServerLetsSendsGoToTheNetwork) {
    // Needs TestContext: without a message table the send would stop at the id lookup with "not
    // found protocol" and never get as far as the missing WebSocket.
    EchoServer& server = Connect<EchoServer>(TestContext());
    server.SetEnable(false);
    protocols->Send(MakePing(1));
    RunFrames(2);
    EXPECT_TRUE(server.pings.empty());
    EXPECT_TRUE(log.Contains("SendWebSocketBuffers Error, WebSocket Was Null"));

    server.SetEnable(true);
    protocols->Send(MakePing(2));
    RunFrames(1);
    EXPECT_EQ(server.pings.size(), 1u);

    const engine::TaskId id =
        engine.StartTask(*protocols, protocols->DisconnectFakeProtocolServer<EchoServer>());
    // The manager forgets the server only after the deregistration has been awaited, so the test
    // waits for the task to end before it asks for the server.
    ASSERT_TRUE(RunUntil([&] { return !engine.IsTaskRunning(id); }));
    EXPECT_EQ(protocols->GetFakeProtocolServer<EchoServer>(), nullptr);
    // The disabled send above logged the same error, which would satisfy the last check by itself.
    log.Clear();
    protocols->Send(MakePing(3));
    RunFrames(2);
    EXPECT_EQ(server.pings.size(), 1u);
    EXPECT_TRUE(log.Contains("SendWebSocketBuffers Error, WebSocket Was Null"));
}

TEST_F(FakeProtocolServerTest, TheServerWaitsForClientMessagesWithTheManagersWaitingTime) {
    FrameworkContext context;
    context.ProtocolWaitTime = 1.f;
    SilentServer& server = Connect<SilentServer>(context);
    // The client answers every notice with a ping.
    protocols->RegisterProtocolListener<nettest::Notice>(
        [&](const nettest::Notice&) { protocols->Send(MakePing(8)); });

    std::vector<int> answered;
    int score_failures = 0;
    nettest::Notice notice;
    notice.set_text("hello");
    server.Send<nettest::Ping>(
        notice, [&](const nettest::Ping& p) { answered.push_back(p.seq()); }, nullptr);
    // Waits for a Score without sending anything. No Score ever comes, so only the failure
    // callback matters here.
    server.AddWaitProtocol<nettest::Score>(nullptr, [&] { ++score_failures; });
    // Three frames make 0.75 s, short of the 1 s wait, yet enough for the notice to reach the
    // client and its ping to come back.
    RunFrames(3, 0.25f);
    EXPECT_EQ(answered, (std::vector<int>{8}));
    EXPECT_EQ(score_failures, 0);
    RunFrames(1, 0.25f);  // 1 s without a score
    EXPECT_EQ(score_failures, 1);
    // Another full second passes: a wait that has failed is gone and does not fail again.
    RunFrames(4, 0.25f);
    EXPECT_EQ(score_failures, 1);
}

TEST_F(FakeProtocolServerTest, TheTokenGoesIntoTheTextFieldOfThatNameWhenBothSettingsAreSet) {
    EchoServer& server = Connect<EchoServer>();
    struct Case {
        const char* name;
        const char* property;
        const char* token;
        const char* heard;
    };
    // Only the first row has a token, a property name and a matching field. Each other row lacks
    // one of the three, so the server hears the message's own token.
    const Case cases[] = {
        {"both set", "token", "t-123", "t-123"},
        {"no token", "token", "", "original"},
        {"no property name", "", "t-123", "original"},
        {"no such field", "session", "t-123", "original"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.pings.clear();
        protocols->TokenPropertyName = c.property;
        protocols->InsertToken = c.token;
        nettest::Ping ping = MakePing(1);
        ping.set_token("original");
        protocols->Send(ping);
        EXPECT_EQ(ping.token(), "original");  // the caller's message is left as it was
        RunFrames(1);
        ASSERT_EQ(server.pings.size(), 1u);
        EXPECT_EQ(server.pings[0].token(), c.heard);
    }
    // A field of that name that is not text stays as it is.
    protocols->TokenPropertyName = "token";
    protocols->InsertToken = "t-123";
    nettest::Score score;
    score.set_token(7);
    protocols->Send(score);
    RunFrames(1);
    ASSERT_EQ(server.scores.size(), 1u);
    EXPECT_EQ(server.scores[0].token(), 7);
}

}  // namespace
}  // namespace vexa::testing
