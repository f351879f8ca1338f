#include "engine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "engine/engine.h"

namespace {

using engine::Random;

// A mixed run of every kind of draw, so a difference anywhere in the generator shows.
std::vector<double> Draws(Random& random, int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(random.NextUInt32());
        out.push_back(random.Range(-1000, 1000));
        out.push_back(random.Range(-1.f, 1.f));
    }
    return out;
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    Random a(12345);
    Random b(12345);
    Random other(12346);
    const auto from_a = Draws(a, 500);
    EXPECT_EQ(from_a, Draws(b, 500));
    EXPECT_NE(from_a, Draws(other, 500));
}

TEST(RandomTest, IntRangesStayInBoundsAndCoverThemEvenly) {
    struct Case {
        const char* name;
        int min;
        int max_exclusive;
    };
    const Case cases[] = {
        {"two values", 0, 2},
        {"around zero", -3, 3},
        {"ten", 10, 20},
        {"lowest value", INT_MIN, INT_MIN + 1},
        {"highest value", INT_MAX - 1, INT_MAX},
    };
    constexpr int kPerValue = 20000;
    Random random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int span = c.max_exclusive - c.min;
        std::map<int, int> counts;
        for (int i = 0; i < span * kPerValue; ++i) {
            const int value = random.Range(c.min, c.max_exclusive);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max_exclusive);
            ++counts[value];
        }
        ASSERT_EQ(counts.size(), static_cast<size_t>(span));
        for (const auto& [value, count] : counts) EXPECT_NEAR(count, kPerValue, kPerValue / 20) << value;
    }
}

TEST(RandomTest, AnEmptyIntRangeAnswersItsMinimum) {
    Random random(1);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(random.Range(5, 5), 5);
        EXPECT_EQ(random.Range(5, 3), 5);
        EXPECT_EQ(random.Range(INT_MAX, INT_MIN), INT_MAX);
    }
}

TEST(RandomTest, WideIntRangesAreUnbiased) {
    Random random(99);
    constexpr int kDraws = 300000;
    // The whole int range: every draw is valid, both signs come up about equally.
    int negative = 0;
    for (int i = 0; i < kDraws; ++i) negative += random.Range(INT_MIN, INT_MAX) < 0;
    EXPECT_NEAR(negative, kDraws / 2, kDraws / 100);

    // A span of 3 * 2^30 maps 4 raw values onto 3 results. Folding with a remainder would put half
    // the draws in the first third; scaling without rejecting the surplus would put half of them on
    // every third value.
    const int top = 1 << 30;
    int first_third = 0;
    int every_third = 0;
    for (int i = 0; i < kDraws; ++i) {
        const int value = random.Range(INT_MIN, top);
        ASSERT_LT(value, top);
        first_third += value < INT_MIN + (1 << 30);
        every_third += (static_cast<std::int64_t>(value) - INT_MIN) % 3 == 0;
    }
    EXPECT_NEAR(first_third, kDraws / 3, kDraws / 100);
    EXPECT_NEAR(every_third, kDraws / 3, kDraws / 100);
}

TEST(RandomTest, FloatDrawsStayBetweenTheEnds) {
    struct Case {
        const char* name;
        float min;
        float max;
    };
    const Case cases[] = {
        {"unit", 0.f, 1.f},
        {"around zero", -5.f, 5.f},
        {"every finite float", std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max()},
        {"single value", 3.25f, 3.25f},
        {"two neighbouring floats", 1.f, std::nextafter(1.f, 2.f)},
        {"reversed", 1.f, -1.f},
    };
    Random random(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 20000; ++i) {
            const float value = random.Range(c.min, c.max);
            ASSERT_TRUE(std::isfinite(value));
            ASSERT_GE(value, std::min(c.min, c.max));
            ASSERT_LE(value, std::max(c.min, c.max));
        }
    }
}

TEST(RandomTest, FloatRangesReachBothEndsExactly) {
    // Each end comes up about once in 2^24 draws; this seed reaches both within 10 million, which keeps
    // the test quick. A range that leaves out its upper end never gets there.
    Random random(4);
    bool saw_min = false;
    bool saw_max = false;
    for (int i = 0; i < (1 << 26) && !(saw_min && saw_max); ++i) {
        const float value = random.Range(0.f, 1.f);
        saw_min |= value == 0.f;
        saw_max |= value == 1.f;
    }
    EXPECT_TRUE(saw_min);
    EXPECT_TRUE(saw_max);
}

TEST(RandomTest, FloatDrawsSpreadEvenly) {
    Random random(5);
    constexpr int kDraws = 200000;
    int buckets[10] = {};
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) {
        const float value = random.Range(0.f, 1.f);
        sum += value;
        ++buckets[std::min(9, static_cast<int>(value * 10))];
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
    for (int count : buckets) EXPECT_NEAR(count, kDraws / 10, kDraws / 200);
}

// The source every engine owns: a fixed default seed, and a seed the program gives.
TEST(EngineRandom, TheEnginesSourceReplaysItsSeed) {
    const auto draws_of = [](std::uint64_t seed, bool set) {
        engine::Engine engine;
        if (set) engine.SetRandomSeed(seed);
        EXPECT_EQ(engine.RandomSeed(), set ? seed : engine::Engine::kDefaultRandomSeed);
        return Draws(engine.Random(), 50);
    };
    EXPECT_EQ(draws_of(0, false), draws_of(0, false)) << "the default seed is fixed";
    EXPECT_EQ(draws_of(7, true), draws_of(7, true));
    EXPECT_NE(draws_of(7, true), draws_of(8, true));
    EXPECT_EQ(draws_of(engine::Engine::kDefaultRandomSeed, true), draws_of(0, false));

    engine::Engine engine;
    engine.SetRandomSeed(7);
    const auto first = Draws(engine.Random(), 20);
    engine.SetRandomSeed(7);
    EXPECT_EQ(Draws(engine.Random(), 20), first) << "seeding again starts the draws over";
}

}  // namespace
