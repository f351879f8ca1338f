#include "framework/net/net_protocol_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "framework/net/tests/proto/net_test.pb.h"

namespace vexa::testing {
namespace {

std::shared_ptr<const google::protobuf::Message> Ping(int seq) {
    auto ping = std::make_shared<nettest::Ping>();
    ping->set_seq(seq);
    return ping;
}

// The dispatcher leaves its lock alone while nothing is queued: every seeded mix of queued messages,
// clears, waiters and dispatches still hands each message over at the first dispatch after it was
// queued, and each waiter is answered or runs out at the dispatch the plain walk would give.
TEST(NetProtocolDispatcherTest, EachDispatchHandsOverWhatWasQueuedBeforeItThroughSeededSteps) {
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        engine::Random random(seed);
        NetProtocolDispatcher dispatcher("Dispatcher");
        std::vector<int> heard, queued;  // what the listener heard; what a model says is on its way
        std::vector<int> expected;
        dispatcher.AddListener(nettest::Ping::descriptor(), [&](const google::protobuf::Message& message) {
            heard.push_back(static_cast<const nettest::Ping&>(message).seq());
        });
        int next = 0, answers = 0, failures = 0, expected_answers = 0, expected_failures = 0, superseded = 0;
        float waited = -1.f;  // the model's waiter: its time so far, or below zero for none
        constexpr float kWait = 0.05f, kDt = 0.02f;
        for (int step = 0; step < 400; ++step) {
            switch (random.Range(0, 6)) {
                case 0:
                case 1:
                    for (int n = random.Range(1, 4); n > 0; --n) {
                        queued.push_back(next);
                        dispatcher.Enqueue(Ping(next++));
                    }
                    break;
                case 2:
                    dispatcher.Clear();
                    queued.clear();
                    waited = -1.f;  // the waiters, replaced ones too, are forgotten without a call
                    superseded = 0;
                    dispatcher.AddListener(nettest::Ping::descriptor(),
                                           [&](const google::protobuf::Message& m) {
                                               heard.push_back(static_cast<const nettest::Ping&>(m).seq());
                                           });
                    break;
                case 3:
                    if (waited >= 0.f) ++superseded;  // replaced: fails at the next dispatch
                    waited = 0.f;
                    {
                        ProtocolWaitData wait;
                        wait.OnSuccess = [&](const google::protobuf::Message&) { ++answers; };
                        wait.OnFailed = [&] { ++failures; };
                        dispatcher.SetWaiter(nettest::Ping::descriptor(), std::move(wait));
                    }
                    break;
                default: {
                    dispatcher.Dispatch(kDt, kWait);
                    expected.insert(expected.end(), queued.begin(), queued.end());
                    expected_failures += std::exchange(superseded, 0);
                    if (waited >= 0.f) {
                        if (!queued.empty()) {
                            ++expected_answers;
                            waited = -1.f;
                        } else if ((waited += kDt) >= kWait) {
                            ++expected_failures;
                            waited = -1.f;
                        }
                    }
                    queued.clear();
                    EXPECT_EQ(heard, expected) << "after step " << step;
                    EXPECT_EQ(answers, expected_answers) << "after step " << step;
                    EXPECT_EQ(failures, expected_failures) << "after step " << step;
                    EXPECT_EQ(dispatcher.QueuedCount(), 0);
                    EXPECT_EQ(dispatcher.WaiterCount(), waited >= 0.f ? 1 : 0);
                }
            }
        }
    }
}

// Messages queued by another thread while the main thread dispatches each arrive once and in order.
TEST(NetProtocolDispatcherTest, MessagesQueuedFromAnotherThreadArriveOnceAndInOrder) {
    NetProtocolDispatcher dispatcher("Dispatcher");
    std::vector<int> heard;
    dispatcher.AddListener(nettest::Ping::descriptor(), [&](const google::protobuf::Message& message) {
        heard.push_back(static_cast<const nettest::Ping&>(message).seq());
    });
    constexpr int kCount = 20000;
    std::atomic<bool> done = false;
    std::thread sender([&] {
        for (int seq = 0; seq < kCount; ++seq) dispatcher.Enqueue(Ping(seq));
        done.store(true);
    });
    while (!done.load()) dispatcher.Dispatch(0.f, 1.f);
    sender.join();
    dispatcher.Dispatch(0.f, 1.f);  // whatever came after the last look
    ASSERT_EQ(heard.size(), static_cast<std::size_t>(kCount));
    for (int seq = 0; seq < kCount; ++seq) ASSERT_EQ(heard[seq], seq);
}

}  // namespace
}  // namespace vexa::testing
