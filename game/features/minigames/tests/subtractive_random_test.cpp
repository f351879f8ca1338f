/*
 * Checks the subtractive generator and StateRandom, which resumes a sequence from a seed and a
 * count of draws. Raw and scaled draws are compared with reference tables, then come properties
 * that hold for any correct sequence, such as one step per draw. The last tests cover SelectIndex,
 * the weighted pick, on its boundaries and on weights that cannot be used normally.
 */
#include "game/features/minigames/subtractive_random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace game {
namespace {

struct RawReference {
    std::int32_t seed;
    std::array<std::int32_t, 64> draws;
};
// `draws` holds the results of Next(min, max), where max itself is excluded. Both structs stand
// before the include because its tables are made of them.
struct ScaledReference {
    std::int32_t seed, min, max;
    std::array<std::int32_t, 16> draws;
};

// The draws of an implementation written apart from this one, in Python (the script beside this test).
#include "game/features/minigames/tests/subtractive_random_reference.inc"

// Builds a new generator for each call, so element n is draw n + 1 of the seed, whatever was drawn
// before.
std::vector<std::int32_t> Draws(std::int32_t seed, int count) {
    SubtractiveRandom random(seed);
    std::vector<std::int32_t> draws;
    for (int i = 0; i < count; ++i) draws.push_back(random.Next());
    return draws;
}

TEST(SubtractiveRandom, FollowsTheReferenceSequenceOfEverySeed) {
    for (const RawReference& reference : kRawReference) {
        SCOPED_TRACE(reference.seed);
        const std::vector<std::int32_t> draws = Draws(reference.seed, 64);
        EXPECT_EQ(draws, std::vector<std::int32_t>(reference.draws.begin(), reference.draws.end()));
    }
}

TEST(SubtractiveRandom, ScaledDrawsFollowTheReferenceAndStayInTheirRange) {
    for (const ScaledReference& reference : kScaledReference) {
        SCOPED_TRACE(testing::Message()
                     << reference.seed << " in " << reference.min << ".." << reference.max);
        SubtractiveRandom random(reference.seed);
        for (std::int32_t expected : reference.draws) {
            const std::int32_t draw = random.Next(reference.min, reference.max);
            EXPECT_EQ(draw, expected);
            EXPECT_GE(draw, reference.min);
            // With min equal to max no value lies below max, so only the lower bound can be
            // checked.
            if (reference.max > reference.min) {
                EXPECT_LT(draw, reference.max);
            }
        }
    }
}

TEST(SubtractiveRandom, SeedsOfTheSameMagnitudeGiveTheSameSequence) {
    EXPECT_EQ(Draws(5, 100), Draws(-5, 100));
    // The magnitude of INT32_MIN does not fit in 32 signed bits, so it has to share the sequence
    // of INT32_MAX.
    EXPECT_EQ(Draws(INT32_MIN, 100), Draws(INT32_MAX, 100));
    // Neighbouring seeds must differ, or a generator that ignores its seed would pass the lines
    // above.
    EXPECT_NE(Draws(5, 100), Draws(6, 100));
}

TEST(SubtractiveRandom, AScaledDrawTakesOneStepAsARawOneDoes) {
    SubtractiveRandom scaled(42);
    SubtractiveRandom raw(42);
    for (int i = 0; i < 10; ++i) scaled.Next(0, 6);
    for (int i = 0; i < 10; ++i) raw.Next();
    // The eleventh draw of each: equal only if both kinds of draw moved the state equally far.
    EXPECT_EQ(scaled.Next(), raw.Next());
}

TEST(StateRandom, ContinuesTheSequenceAfterTheDrawsItWasBuiltPast) {
    const std::vector<std::int32_t> draws = Draws(1234, 4);
    // Three draws are replayed, so the next is the fourth, draws[3]. GetTimes includes the
    // replayed ones.
    StateRandom random(1234, 3);
    EXPECT_EQ(random.GetTimes(), 3);
    EXPECT_EQ(random.GetNext(), draws[3]);
    EXPECT_EQ(random.GetTimes(), 4);
    EXPECT_EQ(random.Seed(), 1234);

    StateRandom none(1234, -2);  // a count below zero replays nothing
    EXPECT_EQ(none.GetNext(), draws[0]);
}

// The seed whose first draw leaves the walk's target `b` at a wanted value, for the weights given.
std::int32_t SeedWhoseFirstTargetIs(std::int32_t b, std::int32_t sum) {
    // Tries seeds in order. For b = 3 and sum = 10 it returns the first seed whose first draw ends
    // in 2, as 2 + 1 = 3.
    for (std::int32_t seed = 0; seed < 100000; ++seed)
        if (SubtractiveRandom(seed).Next() % sum + 1 == b) return seed;
    // ADD_FAILURE marks the test failed but does not leave the function, so a value must still be
    // returned.
    ADD_FAILURE() << "no seed gives " << b;
    return 0;
}

TEST(StateRandom, SelectIndexWalksToTheFirstEntryThatCoversTheDraw) {
    // The running totals are 0, 5, 5, 10. A target of 5 stops at entry 1, while 6 passes entry 2,
    // which adds nothing, and stops at entry 3. Entries of weight 0 are not picked.
    const std::vector<std::int32_t> probs = {0, 5, 0, 5};
    for (std::int32_t b = 1; b <= 10; ++b) {
        SCOPED_TRACE(b);
        StateRandom random(SeedWhoseFirstTargetIs(b, 10), 0);
        EXPECT_EQ(random.SelectIndex(probs), b <= 5 ? 1 : 3);
        EXPECT_EQ(random.GetTimes(), 1);
    }
}

TEST(StateRandom, SelectIndexOnUnusableWeights) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> probs;
        std::int32_t index;
        std::int32_t times;
    };
    // `times` is 0 where the weights add up to zero: no draw is spent and the sequence stays where
    // it was. For {-5, 2} the sum is -3, so r % -3 + 1 lies in 1..3, while the totals -5 and -3
    // never reach it.
    const Case cases[] = {
        {"empty", {}, -1, 0},
        {"all zero", {0, 0}, -1, 0},
        {"negative weight: the sum is 2, the first covers it", {5, -3}, 0, 1},
        {"weights adding up below zero keep every entry short: the last", {-5, 2}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several seeds, because these results must not depend on the number drawn.
        for (std::int32_t seed : {1, 7, 99}) {
            StateRandom random(seed, 0);
            EXPECT_EQ(random.SelectIndex(c.probs), c.index);
            EXPECT_EQ(random.GetTimes(), c.times);
        }
    }
}

}  // namespace
}  // namespace game
