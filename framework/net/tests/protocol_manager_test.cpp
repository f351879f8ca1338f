/*
 * Exercises message routing on a NetManager that has no connection: reading the name-to-id table
 * at start, framing, delivery to listeners and requests that wait for replies. Input enters as raw
 * frames through OnReceivedBuffers or as decoded messages through OnReceivedProtocol, and
 * RunFrames then delivers it, so the journals and counters are checked after a frame. The table is
 * read during the start, so a test that needs another one edits assets before calling
 * StartProtocols. Refusals and failures are checked through their log lines.
 */
#include "framework/net/protocol_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/net/tests/net_test_fixture.h"

namespace vexa::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ProtocolManagerTest : public NetTest {
protected:
    // Returns the manager that NetManager owns once the start is complete. The context decides
    // which table is loaded and how long replies are waited for, so neither can be chosen through
    // it afterwards.
    ProtocolManager& StartProtocols(FrameworkContext context = TestContext()) {
        net = &StartNet(std::move(context));
        EXPECT_NE(net->ProtocolManager(), nullptr);
        EXPECT_TRUE(net->ProtocolManager()->IsEnabled());
        return *net->ProtocolManager();
    }
    // Null until StartProtocols sets it; kept so that a test can destroy the whole NetManager and
    // start another.
    NetManager* net = nullptr;
};

TEST_F(ProtocolManagerTest, TheMessageTableNamesKnownTypesOnly) {
    // Each bad entry fails in its own way: Missing is not among kTestProtocolTypes, 70000 exceeds
    // the 65535 a two-byte id can hold, and Unmapped is a known type whose id is text. The three
    // good entries must survive beside them.
    assets[kProtocolMapPath] =
        R"({"Ping": 258, "Pong": 259, "Notice": 7, "Missing": 11, "Score": 70000, "Unmapped": "x"})";
    ProtocolManager& protocols = StartProtocols();
    EXPECT_EQ(protocols.ProtocolId(nettest::Ping::descriptor()), kPingId);
    EXPECT_EQ(protocols.ProtocolId(nettest::Pong::descriptor()), kPongId);
    EXPECT_EQ(protocols.ProtocolId(nettest::Notice::descriptor()), kNoticeId);
    EXPECT_FALSE(protocols.ProtocolId(nettest::Score::descriptor()).has_value());     // id out of range
    EXPECT_FALSE(protocols.ProtocolId(nettest::Unmapped::descriptor()).has_value());  // not a number
    EXPECT_TRUE(log.Contains("ProtocolManager on_init: no message type named Missing, skipped"));
    // TestContext sets no waiting time, so this is the default, in seconds.
    EXPECT_FLOAT_EQ(protocols.ProtocolWaitTime, 10.f);
}

TEST_F(ProtocolManagerTest, AnIdClaimedTwiceStaysWithTheFirstName) {
    // Both names are known types and 5 is a valid id, so only the clash can cost Ping its entry.
    assets[kProtocolMapPath] = R"({"Notice": 5, "Ping": 5})";
    ProtocolManager& protocols = StartProtocols();
    EXPECT_EQ(protocols.ProtocolId(nettest::Notice::descriptor()), 5);
    EXPECT_FALSE(protocols.ProtocolId(nettest::Ping::descriptor()).has_value());
    EXPECT_TRUE(log.Contains("ProtocolManager on_init: protocol Ping with id 5 is already taken, skipped"));
}

TEST_F(ProtocolManagerTest, AMessageTableThatCannotBeReadLeavesTheTableEmpty) {
    struct Case {
        const char* name;
        const char* text;  // null: no such asset
        bool loader;
        const char* line;
    };
    const Case cases[] = {
        {"missing asset", nullptr, true,
         "ProtocolManager on_init: protocol [Config/Net/protocol_map] load failed"},
        {"not JSON", "{\"Ping\": ", true,
         "ProtocolManager on_init: protocol [Config/Net/protocol_map] is not a JSON object"},
        {"not an object", "[258]", true,
         "ProtocolManager on_init: protocol [Config/Net/protocol_map] is not a JSON object"},
        {"no loader (last: it stays uninstalled)", "{}", false,
         "ProtocolManager on_init: no text asset loader is installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases expect the same line, such as the two that are not a JSON object. Without
        // clearing, a later case could pass on the line an earlier one left behind.
        log.Clear();
        // The fixture's constructor has already stored a good table under this path, so the
        // missing asset has to be erased, not merely left unset.
        if (c.text)
            assets[kProtocolMapPath] = c.text;
        else
            assets.erase(kProtocolMapPath);
        if (!c.loader) ProtocolManager::SetTextAssetLoader(nullptr);
        ProtocolManager& protocols = StartProtocols();
        EXPECT_TRUE(log.Contains(c.line));
        // Here the asset itself exists, as "{}", so the failure can come only from the absent
        // loader. Two lines are expected: the cause, then the same general load failure that a
        // missing asset gives.
        if (!c.loader) {
            EXPECT_TRUE(
                log.Contains("ProtocolManager on_init: protocol [Config/Net/protocol_map] load failed"));
        }
        EXPECT_FALSE(protocols.ProtocolId(nettest::Ping::descriptor()).has_value());
        // The next pass adds another NetManager to the same root, so the old one is destroyed and
        // a frame is run before that start.
        engine::Destroy(*net);
        RunFrames(1);
    }
}

TEST_F(ProtocolManagerTest, FramesCarryTheIdLittleEndianThenTheEncodingAndReadBack) {
    ProtocolManager& protocols = StartProtocols();
    nettest::Ping ping = MakePing(-5);
    // The explicit length of 3 matters: built from the literal alone, the string would end at its
    // leading zero byte and be empty. The zero byte shows that the payload is carried by length
    // and not as terminated text.
    ping.set_payload(std::string("\0\x01\xff", 3));
    Bytes frame;
    ASSERT_TRUE(protocols.try_convert_to_byte_array(ping, frame));
    ASSERT_GE(frame.size(), 2u);
    // Ping's id 258 is 0x0102, so the low byte 0x02 comes first and 0x01 second.
    EXPECT_EQ(frame[0], 0x02);
    EXPECT_EQ(frame[1], 0x01);
    EXPECT_EQ(std::string(frame.begin() + 2, frame.end()), ping.SerializeAsString());

    Bytes notice_frame;
    ASSERT_TRUE(protocols.try_convert_to_byte_array(nettest::Notice(), notice_frame));
    EXPECT_EQ(notice_frame, (Bytes{0x07, 0x00}));  // an empty message is the id alone

    std::vector<nettest::Ping> pings;
    protocols.RegisterProtocolListener<nettest::Ping>([&](const nettest::Ping& p) { pings.push_back(p); });
    protocols.OnReceivedBuffers(frame);
    EXPECT_TRUE(pings.empty());  // delivered on the tick, not on arrival
    RunFrames(1);
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0].seq(), -5);
    EXPECT_EQ(pings[0].payload(), ping.payload());
}

TEST_F(ProtocolManagerTest, AFrameThatCannotBeReadIsDroppedWithAnError) {
    ProtocolManager& protocols = StartProtocols();
    int heard = 0;
    protocols.RegisterProtocolListener<nettest::Ping>([&](const nettest::Ping&) { ++heard; });
    struct Case {
        const char* name;
        Bytes frame;
        const char* line;
    };
    // The bytes E7 03 read as 0x03E7, which is 999 and not in the table. The broken body has
    // Ping's id, then 0x0A, which opens a length-delimited field 1, and a length of 5 with only
    // one byte after it, so decoding runs out of input.
    const Case cases[] = {
        {"unknown id",
         {0xE7, 0x03, 0x08, 0x01},
         "ProtocolManager.OnReceivedBuffers error, not found protocol: 999"},
        {"one byte", {0x02}, "ProtocolManager.OnReceivedBuffers error, a frame of 1 bytes has no id"},
        {"broken body",
         {0x02, 0x01, 0x0A, 0x05, 'a'},
         "ProtocolManager.OnReceivedBuffers error, cannot decode protocol: vexa.nettest.Ping"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        protocols.OnReceivedBuffers(c.frame);
        EXPECT_TRUE(log.Contains(c.line));
        RunFrames(1);
        EXPECT_EQ(heard, 0);
        EXPECT_FALSE(log.Contains("not found listener"));  // nothing was queued
    }
}

TEST_F(ProtocolManagerTest, MessagesGoToTheListenersOfTheirTypeInArrivalOrderNewestListenerFirst) {
    ProtocolManager& protocols = StartProtocols();
    std::vector<std::string> journal;
    protocols.RegisterProtocolListener<nettest::Ping>(
        [&](const nettest::Ping& p) { journal.push_back("old ping " + std::to_string(p.seq())); });
    // The returned handle is kept, since removal needs it to tell this listener from the older one
    // of the same type.
    const int newer = protocols.RegisterProtocolListener<nettest::Ping>(
        [&](const nettest::Ping& p) { journal.push_back("new ping " + std::to_string(p.seq())); });
    protocols.RegisterProtocolListener<nettest::Pong>(
        [&](const nettest::Pong& p) { journal.push_back("pong " + std::to_string(p.seq())); });

    // Raw frames and decoded messages share one order: Ping 3 skips the decoding but still comes
    // after Pong 2. Notice has an id but no listener, so it ends in a warning and leaves no
    // journal entry.
    protocols.OnReceivedBuffers(Frame(kPingId, MakePing(1)));
    protocols.OnReceivedBuffers(Frame(kPongId, MakePong(2)));
    protocols.OnReceivedProtocol(MakePing(3));
    protocols.OnReceivedBuffers(Frame(kNoticeId, nettest::Notice()));
    RunFrames(1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"new ping 1", "old ping 1", "pong 2", "new ping 3", "old ping 3"}));
    EXPECT_TRUE(log.Contains("ProtocolManager warning, protocol: vexa.nettest.Notice not found listener"));

    journal.clear();
    // A handle works once. The second removal answers false and leaves the older listener in
    // place, which still hears Ping 4.
    EXPECT_TRUE(protocols.DeregisterProtocolListener<nettest::Ping>(newer));
    EXPECT_FALSE(protocols.DeregisterProtocolListener<nettest::Ping>(newer));
    protocols.OnReceivedProtocol(MakePing(4));
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"old ping 4"}));
}

TEST_F(ProtocolManagerTest, AListenerMayRemoveAnotherOrSendWhileMessagesAreDelivered) {
    ProtocolManager& protocols = StartProtocols();
    std::vector<std::string> journal;
    const int second = protocols.RegisterProtocolListener<nettest::Ping>(
        [&](const nettest::Ping&) { journal.push_back("second"); });
    // Registered last, so it runs first and removes the other listener in the middle of the same
    // message's delivery. That listener must then be passed over, even for the Ping already being
    // handed out.
    protocols.RegisterProtocolListener<nettest::Ping>([&](const nettest::Ping& p) {
        journal.push_back("first");
        protocols.DeregisterProtocolListener<nettest::Ping>(second);
        protocols.OnReceivedProtocol(MakePing(p.seq() + 1));  // queued for the next tick
    });
    // One frame delivers Ping 1 only; the Ping 2 sent by the listener waits for the second frame.
    // Were it delivered within the same tick, each Ping would raise the next and the frame would
    // never end.
    protocols.OnReceivedProtocol(MakePing(1));
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first"}));
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "first"}));
}

TEST_F(ProtocolManagerTest, ARequestIsAnsweredOnceByTheLatestReplyWhichAlsoReachesTheListener) {
    ProtocolManager& protocols = StartProtocols();
    std::vector<int> listened, answered;
    int failed = 0;
    protocols.RegisterProtocolListener<nettest::Pong>(
        [&](const nettest::Pong& p) { listened.push_back(p.seq()); });
    // The reply is matched by its type, not by its contents: the request carries seq 1 and is
    // answered by a Pong with seq 11.
    protocols.Send<nettest::Pong>(
        MakePing(1), [&](const nettest::Pong& p) { answered.push_back(p.seq()); }, [&] { ++failed; });
    // With no connection the request goes nowhere, but it still waits for its reply.
    EXPECT_TRUE(log.Contains("NetManager SendWebSocketBuffers Error, WebSocket Was Null"));
    EXPECT_EQ(protocols.PendingWaitCount(), 1);

    // Both replies arrive before the tick. The listener hears 10 and 11, while the request's
    // callback runs once, with 11.
    protocols.OnReceivedBuffers(Frame(kPongId, MakePong(10)));
    protocols.OnReceivedBuffers(Frame(kPongId, MakePong(11)));
    RunFrames(1);
    EXPECT_EQ(listened, (std::vector<int>{10, 11}));
    EXPECT_EQ(answered, (std::vector<int>{11}));
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(protocols.PendingWaitCount(), 0);

    // The wait ended with the answer, so a further Pong neither answers the request again nor
    // makes it fail.
    protocols.OnReceivedProtocol(MakePong(12));
    RunFrames(5);
    EXPECT_EQ(answered.size(), 1u);
    EXPECT_EQ(failed, 0);
}

TEST_F(ProtocolManagerTest, ARequestWithoutReplyFailsOnceWhenTheWaitingTimeIsReached) {
    FrameworkContext context = TestContext();
    context.ProtocolWaitTime = 2.f;
    ProtocolManager& protocols = StartProtocols(context);
    EXPECT_FLOAT_EQ(protocols.ProtocolWaitTime, 2.f);
    int answered = 0, failed = 0;
    protocols.Send<nettest::Pong>(
        MakePing(1), [&](const nettest::Pong&) { ++answered; }, [&] { ++failed; });
    // Steps of 0.5 s add up exactly in floating point, so rounding cannot shift the frame on which
    // the limit is met. Three steps give 1.5 s, and the fourth gives 2.0 s, which already counts
    // as expired because reaching the limit is enough.
    RunFrames(3, 0.5f);
    EXPECT_EQ(failed, 0);  // 1.5 s waited
    RunFrames(1, 0.5f);
    EXPECT_EQ(failed, 1);  // 2.0 s: the waiting time is reached
    RunFrames(4, 0.5f);
    EXPECT_EQ(failed, 1);

    // A late reply finds no waiter: with no listener either, it is only a warning.
    log.Clear();
    protocols.OnReceivedProtocol(MakePong(1));
    RunFrames(1);
    EXPECT_EQ(answered, 0);
    EXPECT_TRUE(log.Contains("ProtocolManager warning, protocol: vexa.nettest.Pong not found listener"));
}

TEST_F(ProtocolManagerTest, AWaitingReplyNeedsNoListener) {
    ProtocolManager& protocols = StartProtocols();
    int answered = 0;
    // The failure callback may be null. The waiting request alone counts as a receiver for the
    // Pong, so no missing-listener warning is logged.
    protocols.Send<nettest::Pong>(
        MakePing(1), [&](const nettest::Pong&) { ++answered; }, nullptr);
    protocols.OnReceivedProtocol(MakePong(1));
    RunFrames(1);
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(log.Contains("not found listener"));
}

TEST_F(ProtocolManagerTest, ASecondRequestForTheSameReplyReplacesTheFirstWhichFails) {
    ProtocolManager& protocols = StartProtocols();
    std::vector<std::string> journal;
    protocols.Send<nettest::Pong>(
        MakePing(1), [&](const nettest::Pong&) { journal.push_back("first answered"); },
        [&] { journal.push_back("first failed"); });
    // Only one wait is held per reply type, so this request takes the place of the first and the
    // count stays at 1. The first one's failure is reported on the next tick, ahead of the second
    // one's answer.
    protocols.Send<nettest::Pong>(
        MakePing(2),
        [&](const nettest::Pong& p) { journal.push_back("second answered " + std::to_string(p.seq())); },
        [&] { journal.push_back("second failed"); });
    EXPECT_TRUE(journal.empty());  // never from inside the call
    EXPECT_EQ(protocols.PendingWaitCount(), 1);
    protocols.OnReceivedProtocol(MakePong(2));
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first failed", "second answered 2"}));
}

TEST_F(ProtocolManagerTest, ACallbackThatThrowsCostsTheOthersNothing) {
    ProtocolManager& protocols = StartProtocols();
    int heard = 0;
    protocols.RegisterProtocolListener<nettest::Ping>([&](const nettest::Ping&) { ++heard; });
    // Registered after the counting listener, so it throws before that one runs; heard reaching 1
    // shows that delivery went on past the exception.
    protocols.RegisterProtocolListener<nettest::Ping>(
        [](const nettest::Ping&) { throw std::runtime_error("boom"); });
    int answered = 0;
    protocols.Send<nettest::Pong>(
        MakePing(1), [&](const nettest::Pong&) { ++answered; }, nullptr);
    // The Ping that throws is queued ahead of the Pong, so the answer also shows that the rest of
    // the queue is still worked through.
    protocols.OnReceivedProtocol(MakePing(1));
    protocols.OnReceivedProtocol(MakePong(1));
    RunFrames(1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(log.Contains("ProtocolManager listener of vexa.nettest.Ping failed: boom"));
}

TEST_F(ProtocolManagerTest, WithTheGamesSettingsEverySendIsRefused) {
    // A default context lacks the table path that TestContext fills in, so no message type gets an
    // id.
    ProtocolManager& protocols = StartProtocols(FrameworkContext{});
    // Cleared after the start, so the lines checked below come from the two sends alone.
    log.Clear();
    protocols.Send(MakePing(1));
    protocols.SendByUDP(MakePing(1));
    EXPECT_TRUE(log.Contains("ProtocolManager.Send error, not found protocol: vexa.nettest.Ping"));
    EXPECT_FALSE(log.Contains("WebSocket Was Null"));  // nothing reached the sockets
    EXPECT_FALSE(log.Contains("NetManager.Send error"));
    EXPECT_FALSE(log.Contains("load failed"));
}

}  // namespace
}  // namespace vexa::testing
