/*
 * Runs a table of values on both sides of each unit limit, with both ends of the int range.
 */
#include "game/rewards/huge_number_formatter.h"

#include <gtest/gtest.h>

#include <climits>

namespace game {
namespace {

TEST(HugeNumberFormatterTest, ShortensMillionsAndBillionsOnly) {
    struct Case {
        int value;
        const char* want;
    };
    // 999'999'999 stays in millions because the unit is picked before rounding: 999.999999 becomes
    // 1,000. INT_MIN also checks that taking the magnitude does not overflow.
    const Case cases[] = {
        {0, "0"},
        {500, "500"},
        {999'999, "999999"},  // no grouping below a million
        {1'000'000, "1M"},
        {1'499'999, "1M"},
        {1'500'000, "2M"},  // halves round away from zero
        {12'345'678, "12M"},
        {999'999'999, "1,000M"},
        {1'000'000'000, "1B"},
        {INT_MAX, "2B"},
        {-999'999, "-999999"},
        {-12'345'678, "-12M"},
        {INT_MIN, "-2B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(HugeNumberFormatter::FormatterHugeNumber(c.value), c.want);
    }
}

}  // namespace
}  // namespace game
