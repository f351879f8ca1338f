/*
 * Runs an event manager frame by frame and compares what its listeners wrote down with the exact
 * lines expected. The listeners append to one shared list, so who was called, with which numbers
 * and in what order all show in a single comparison. A dispatch only queues its event, which is
 * why the tests run a frame between dispatching and reading the list. The later cases disturb the
 * drain from inside, by listeners that dispatch, remove or throw, and from outside, by a second
 * thread that holds its lock.
 */
#include "framework/services/event_manager.h"

#include <gtest/gtest.h>

#include <any>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/testing/headless_test.h"

namespace vexa::testing {
namespace {

// Lets a test hold the drain's lock from another thread.
class LockableEventManager : public EventManager {
public:
    using EventManager::drain_lock;
};

class EventManagerTest : public HeadlessTest {
protected:
    // The returned handle is what a test passes again to remove the listener. Only int parameters
    // reach the line, values of other types being skipped: tag "a" hearing Ping with {1} writes
    // "a:Ping 1".
    EventManager::Listener record(std::string tag) {
        return MakeAction<const BaseEvent&>([this, tag](const BaseEvent& e) {
            std::string line = tag + ":" + e.Name;
            for (const std::any& value : e.ParamList)
                if (auto* n = std::any_cast<int>(&value)) line += " " + std::to_string(*n);
            heard.push_back(line);
        });
    }
    std::vector<std::string> heard;
};

TEST_F(EventManagerTest, ListenersOfANameHearItInTheOrderTheyWereAdded) {
    auto& events = StartModule<EventManager>();
    auto a = record("a");
    auto b = record("b");
    events.AddListener("Ping", a);
    events.AddListener("Ping", b);
    events.AddListener("Ping", a);
    events.AddListener("Other", b);
    events.DispatchEvent("Ping", {1});
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Ping 1", "b:Ping 1", "a:Ping 1"}));

    heard.clear();
    // The list a, b, a becomes a, b. Had the first entry gone instead, the next delivery would
    // read b, a.
    events.RemoveListener("Ping", a);  // the last occurrence
    EXPECT_EQ(events.ListenerCount("Ping"), 2);
    events.DispatchEvent("Ping");
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Ping", "b:Ping"}));

    events.RemoveListener("Ping", a);
    events.RemoveListener("Ping", b);
    EXPECT_EQ(events.ListenerCount("Ping"), 0);
    events.RemoveListener("Ping", b);  // a name without listeners: nothing happens
    heard.clear();
    events.DispatchEvent("Ping");
    RunFrames(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(events.QueuedEventCount(), 0);  // an event nobody listens to is still taken off
}

TEST_F(EventManagerTest, EventsAreDeliveredInTheNextTickInDispatchOrder) {
    auto& events = StartModule<EventManager>();
    auto a = record("a");
    events.AddListener("Ping", a);
    auto chain = MakeAction<const BaseEvent&>([&](const BaseEvent& e) {
        heard.push_back("chain:" + e.Name);
        // The queue holds Chain and the second Ping at this moment, so the new event lands behind
        // both and is heard last, yet in the same frame.
        events.DispatchEvent("Ping", {99});  // joins this same drain
    });
    events.AddListener("Chain", chain);

    events.DispatchEvent("Ping", {1});
    events.DispatchEvent("Chain");
    events.DispatchEvent("Ping", {2});
    EXPECT_TRUE(heard.empty());  // not inside the dispatch
    EXPECT_EQ(events.QueuedEventCount(), 3);
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Ping 1", "chain:Chain", "a:Ping 2", "a:Ping 99"}));
    EXPECT_EQ(events.QueuedEventCount(), 0);
}

TEST_F(EventManagerTest, AListenerRemovedDuringADeliveryIsNotCalledAfterwards) {
    auto& events = StartModule<EventManager>();
    auto b = record("b");
    auto a = MakeAction<const BaseEvent&>([&](const BaseEvent&) {
        heard.push_back("a");
        // b stands behind a in the list being delivered, so its turn has not come when it is
        // removed.
        events.RemoveListener("Ping", b);
        events.AddListener("Ping", record("late"));  // first hears the next event
    });
    events.AddListener("Ping", a);
    events.AddListener("Ping", b);
    events.DispatchEvent("Ping");
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
}

TEST_F(EventManagerTest, AFailingListenerEndsTheDrainAndTheRestWaitForTheNextFrame) {
    auto& events = StartModule<EventManager>();
    bool fail = true;
    auto faulty = MakeAction<const BaseEvent&>([&](const BaseEvent&) {
        if (fail) throw std::runtime_error("listener broke");
        heard.push_back("faulty");
    });
    auto a = record("a");
    events.AddListener("Bad", faulty);
    events.AddListener("Ping", a);
    events.DispatchEvent("Bad");
    events.DispatchEvent("Ping", {1});
    RunFrames(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(log.Contains("listener broke"));
    // The Bad event left the queue before its listener threw, so the one still queued is Ping. It
    // is not retried either: with fail off, the next frame hears no "faulty".
    EXPECT_EQ(events.QueuedEventCount(), 1);
    fail = false;
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Ping 1"}));
}

TEST_F(EventManagerTest, ADrainThatCannotTakeTheLockInTimeLeavesTheQueueAsItIs) {
    auto& events = StartModule<LockableEventManager>();
    events.AddListener("Ping", record("a"));
    events.DispatchEvent("Ping", {1});
    std::promise<void> held, release;
    std::thread holder([&] {
        // A shared hold is enough to keep the drain out for as long as this thread waits on
        // release.
        std::shared_lock lock(events.drain_lock());
        held.set_value();
        release.get_future().wait();
    });
    // Without this wait the frame could drain the queue before the other thread has the lock.
    held.get_future().wait();
    const auto start = std::chrono::steady_clock::now();
    RunFrames(1);
    const auto waited = std::chrono::steady_clock::now() - start;
    release.set_value();
    // A thread must be joined before its object is destroyed, and the lock has to be free again
    // for the second frame to deliver.
    holder.join();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(events.QueuedEventCount(), 1);
    EXPECT_GE(waited, EventManager::LockWaitTime);  // it did wait before giving up
    RunFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Ping 1"}));
}

}  // namespace
}  // namespace vexa::testing
