#include "platform/exchange_cpu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace {

using platform::CpuTally;

// A stand-in for the thread's CPU clock that the test moves by hand.
std::uint64_t g_now = 0;
std::uint64_t test_clock() { return g_now; }

class CpuTallyTest : public ::testing::Test {
protected:
    CpuTallyTest() { g_now = 1000; }
    CpuTally tally{test_clock};
    CpuTally other{test_clock};
};

TEST_F(CpuTallyTest, AScopeAddsWhatItsThreadSpentWhileItLived) {
    g_now += 5;  // before it: not counted
    {
        const CpuTally::Scope counted(tally);
        g_now += 40;
    }
    g_now += 7;  // after it: not counted
    EXPECT_EQ(tally.Nanoseconds(), 40u);
    {
        const CpuTally::Scope counted(tally);
        g_now += 2;
    }
    EXPECT_EQ(tally.Nanoseconds(), 42u) << "scopes one after the other add up";
    EXPECT_EQ(other.Nanoseconds(), 0u);
}

// Code that counts itself calls other code that counts itself (a send inside a check that builds the
// request): the time is counted once, by the outermost scope.
TEST_F(CpuTallyTest, AScopeInsideAnotherOfTheSameTallyCountsNothingOfItsOwn) {
    {
        const CpuTally::Scope outer(tally);
        g_now += 10;
        {
            const CpuTally::Scope inner(tally);
            g_now += 20;
            {
                const CpuTally::Scope innermost(tally);
                g_now += 30;
            }
        }
        g_now += 1;
    }
    EXPECT_EQ(tally.Nanoseconds(), 61u);
    {
        const CpuTally::Scope again(tally);
        g_now += 4;
    }
    EXPECT_EQ(tally.Nanoseconds(), 65u) << "the outermost scope ended: the next one counts again";
}

TEST_F(CpuTallyTest, ScopesOfTwoTalliesEachCountTheirOwnSpan) {
    {
        const CpuTally::Scope a(tally);
        g_now += 10;
        {
            const CpuTally::Scope b(other);
            g_now += 5;
            const CpuTally::Scope a_again(tally);  // inside b, but a is open further out
            g_now += 3;
        }
        g_now += 2;
    }
    EXPECT_EQ(tally.Nanoseconds(), 20u);
    EXPECT_EQ(other.Nanoseconds(), 8u);
}

TEST_F(CpuTallyTest, AnotherThreadsScopeIsItsOwn) {
    const CpuTally::Scope here(tally);
    g_now += 10;
    std::thread([&] {
        // The scope open on the main thread is not this thread's: this one counts.
        const CpuTally::Scope there(tally);
        g_now += 6;
    }).join();
    EXPECT_EQ(tally.Nanoseconds(), 6u);
}

TEST(ThreadCpuNanoseconds, NeverGoesBack) {
    std::uint64_t last = platform::ThreadCpuNanoseconds();
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t now = platform::ThreadCpuNanoseconds();
        EXPECT_GE(now, last);
        last = now;
    }
}

}  // namespace
