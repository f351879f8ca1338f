/*
 * Checks the order in which a signal calls its listeners and what happens when they connect,
 * disconnect, clear or emit from inside a call. The listeners write to a shared list of strings or
 * numbers, so one comparison covers who was called and when. Two tests also watch when a
 * listener's captures are freed, through weak pointers to an object that the listener alone holds.
 */
#include "engine/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Signal;

TEST(Signal, CallsListenersInConnectionOrderWithTheSameArguments) {
    Signal<int, const std::string&> signal;
    std::vector<std::string> heard;
    signal.Connect([&](int n, const std::string& s) { heard.push_back("a" + std::to_string(n) + s); });
    signal.Connect([&](int n, const std::string& s) { heard.push_back("b" + std::to_string(n) + s); });
    signal.Emit(3, "x");
    EXPECT_EQ(heard, (std::vector<std::string>{"a3x", "b3x"}));
    Signal<> empty;
    empty.Emit();  // nobody listening: nothing happens
    EXPECT_TRUE(empty.Empty());
}

TEST(Signal, ChangesDuringAnEmit) {
    Signal<> signal;
    std::vector<std::string> heard;
    // Declared ahead of the lambda, which captures them by reference: each id is known only after
    // its Connect returns, and it is read first during Emit.
    Signal<>::Id second = 0, self = 0;
    self = signal.Connect([&] {
        heard.push_back("first, leaving");
        signal.Disconnect(self);
        signal.Disconnect(second);  // a later listener removed meanwhile is skipped
        // A listener connected during an emit waits for the next one, so "newcomer" is missing
        // from the first list and comes last in the second.
        signal.Connect([&] { heard.push_back("newcomer"); });
    });
    second = signal.Connect([&] { heard.push_back("second"); });
    signal.Connect([&] { heard.push_back("third"); });
    signal.Emit();
    EXPECT_EQ(heard, (std::vector<std::string>{"first, leaving", "third"}));
    heard.clear();
    signal.Emit();
    EXPECT_EQ(heard, (std::vector<std::string>{"third", "newcomer"}));
    EXPECT_EQ(signal.Count(), 2u);
    // An id already disconnected is reported as false.
    EXPECT_FALSE(signal.Disconnect(self));
}

TEST(Signal, NestedEmitsFinishBeforeTheOuterGoesOn) {
    Signal<int> signal;
    std::vector<int> heard;
    signal.Connect([&](int depth) {
        heard.push_back(depth);
        if (depth == 0) signal.Emit(1);
    });
    signal.Connect([&](int depth) { heard.push_back(10 + depth); });
    signal.Emit(0);
    // Emit(0) calls the first listener, which records 0 and emits 1. That nested emit runs both
    // listeners, giving 1 and 11, before the outer one reaches the second listener and records 10.
    EXPECT_EQ(heard, (std::vector<int>{0, 1, 11, 10}));
}

// A listener's captures go as it is disconnected, unless its call is under way (an outer call too,
// while a nested emit runs): then they go as that call returns.
TEST(Signal, ADisconnectedListenerLetsGoOfItsCapturesAtOnceUnlessItsCallIsUnderWay) {
    Signal<int> signal;
    std::vector<std::string> heard;
    // Returns the only owning pointer and leaves a weak one outside. Once the listener holds the
    // result, `life` expires exactly when its captures are destroyed.
    auto capture = [](std::weak_ptr<int>& life) {
        auto held = std::make_shared<int>(0);
        life = held;
        return held;
    };
    auto state = [&](const std::weak_ptr<int>& life, const std::string& who) {
        heard.push_back(who + (life.expired() ? " gone" : " kept"));
    };
    std::weak_ptr<int> outer_life, other_life, self_life;
    Signal<int>::Id outer = 0, other = 0, self = 0;
    outer = signal.Connect([&, held = capture(outer_life)](int depth) {
        if (depth != 0) return;
        signal.Emit(1);
        state(outer_life, "outer after the nested emit");
    });
    // Acts only in the nested emit, while the outer listener's depth 0 call is still waiting.
    // `other` is not running and is freed at once; `outer` is disconnected but keeps its captures
    // until that call returns.
    signal.Connect([&](int depth) {
        if (depth != 1) return;
        signal.Disconnect(other);
        state(other_life, "other, not running,");
        signal.Disconnect(outer);
        state(outer_life, "outer, running,");
    });
    other = signal.Connect([&, held = capture(other_life)](int) { heard.push_back("other heard"); });
    self = signal.Connect([&, held = capture(self_life)](int depth) {
        if (depth != 0) return;
        signal.Disconnect(self);
        state(self_life, "self, running,");
    });
    signal.Emit(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"other, not running, gone", "outer, running, kept",
                                               "outer after the nested emit kept", "self, running, kept"}));
    EXPECT_TRUE(outer_life.expired());
    EXPECT_TRUE(self_life.expired());
    // Three of the four listeners are gone; the one that did the disconnecting remains.
    EXPECT_EQ(signal.Count(), 1u);
    signal.Clear();
    EXPECT_TRUE(signal.Empty());
}

// Clearing from inside a listener skips the rest and frees each listener as it would be disconnected.
TEST(Signal, ClearingDuringAnEmitFreesTheRestAtOnceAndTheRunningListenerAfterItsCall) {
    Signal<> signal;
    std::vector<std::string> heard;
    std::weak_ptr<int> clearer_life, later_life;
    auto capture = [](std::weak_ptr<int>& life) {
        auto held = std::make_shared<int>(0);
        life = held;
        return held;
    };
    signal.Connect([&, held = capture(clearer_life)] {
        // The clearing listener goes on using its captures after this line, so they are kept until
        // it returns, while the later listener is freed immediately and never called.
        signal.Clear();
        heard.push_back(later_life.expired() ? "later gone" : "later kept");
        heard.push_back(clearer_life.expired() ? "clearer gone" : "clearer kept");
    });
    signal.Connect([&, held = capture(later_life)] { heard.push_back("later heard"); });
    signal.Emit();
    EXPECT_EQ(heard, (std::vector<std::string>{"later gone", "clearer kept"}));
    EXPECT_TRUE(clearer_life.expired());
    EXPECT_TRUE(signal.Empty());
    signal.Emit();
    EXPECT_EQ(heard.size(), 2u);
}

TEST(ScopedConnection, DisconnectsWhenItGoes) {
    Signal<> signal;
    int calls = 0;
    {
        engine::ScopedConnection connection(signal, signal.Connect([&] { ++calls; }));
        signal.Emit();
        // Moving hands over the connection without breaking it, so the second emit is still heard.
        // The end of the block then disconnects, and the third emit is not counted.
        engine::ScopedConnection moved = std::move(connection);
        signal.Emit();
    }
    signal.Emit();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(signal.Empty());
}

}  // namespace
