#include "game/model/zarn_utils.h"

#include <gtest/gtest.h>

#include "framework/testing/headless_test.h"

namespace game {
namespace {

using ZarnUtilsTest = vexa::testing::HeadlessTest;

struct TimeCase {
    const char* format;
    int seconds;
    const char* text;
};

TEST(ZarnUtils, GetTimeString) {
    const TimeCase cases[] = {
        {"%hh:%mm:%ss", 3725, "01:02:05"},
        {"%hh:%mm:%ss", 0, "00:00:00"},
        {"%mm:%ss", 3725, "62:05"},  // minutes are not reduced without an hour token
        {"%dd %hh:%mm", 90061, "01 01:01"},
        {"%dd %hh:%mm", 864000, "10 00:00"},
        {"%d days", 172800, "2 days"},
        {"%h:%m", 36000, "10:0"},
        {"%mm:%ss.%ms", 61, "01:01.0"},  // milliseconds reduced once seconds are shown
        {"%m %ms", 61, "1 1s"},          // "%ms" without "%mm" goes to the minute step
        {"no tokens", 99, "no tokens"},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(ZarnUtils::GetTimeString(c.format, c.seconds), c.text);
    }
    // Without a seconds token the milliseconds stay whole, wrapped like a 32-bit product.
    EXPECT_EQ(ZarnUtils::GetTimeString("%mm|%ms", 3'000'000), "50000|-1294967296");
}

TEST(ZarnUtils, PlayerIdAndStarLevel) {
    EXPECT_EQ(ZarnUtils::PlayerIDToString(1), "b2c3d5");
    EXPECT_EQ(ZarnUtils::PlayerIDToString(0xFFFFFFFFFFFFFFFFull), "b2c3d3");  // wraps
    EXPECT_EQ(ZarnUtils::GetStarLevel(1023), 3);
    EXPECT_EQ(ZarnUtils::GetStarLevel(101010), 0);
}

TEST_F(ZarnUtilsTest, ParseStartEndValue) {
    int start = -1, end = -1;
    EXPECT_TRUE(ZarnUtils::ParseStartEndValue("[1011,1053]", start, end));
    EXPECT_EQ(start, 1011);
    EXPECT_EQ(end, 1053);
    EXPECT_TRUE(ZarnUtils::ParseStartEndValue("5, 9,12", start, end));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 9);
    EXPECT_FALSE(ZarnUtils::ParseStartEndValue("[7]", start, end));
    EXPECT_EQ(start, 0);
    EXPECT_TRUE(log.Contains("not a range: [7]"));
}

TEST_F(ZarnUtilsTest, ScreenShapes) {
    struct Case {
        int width, height;
        bool wide, le_16_10;
    };
    for (const Case c : {Case{1080, 1920, true, false},
                         {1200, 1920, true, true},
                         {1536, 2048, true, true},
                         {1920, 1080, false, false},
                         {1600, 1000, false, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine.GetScreen().width = c.width;
        engine.GetScreen().height = c.height;
        EXPECT_EQ(ZarnUtils::IsWideScreenDevice(), c.wide);
        EXPECT_EQ(ZarnUtils::IsLE_16_10(), c.le_16_10);
    }
}

}  // namespace
}  // namespace game
