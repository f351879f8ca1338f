#include "engine/signal.h"

#include <gtest/gtest.h>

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
    Signal<>::Id second = 0, self = 0;
    self = signal.Connect([&] {
        heard.push_back("first, leaving");
        signal.Disconnect(self);
        signal.Disconnect(second);  // a later listener removed meanwhile is skipped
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
    EXPECT_EQ(heard, (std::vector<int>{0, 1, 11, 10}));
}

TEST(ScopedConnection, DisconnectsWhenItGoes) {
    Signal<> signal;
    int calls = 0;
    {
        engine::ScopedConnection connection(signal, signal.Connect([&] { ++calls; }));
        signal.Emit();
        engine::ScopedConnection moved = std::move(connection);
        signal.Emit();
    }
    signal.Emit();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(signal.Empty());
}

}  // namespace
