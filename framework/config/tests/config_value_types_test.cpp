/*
 * Pins down the text forms and arithmetic of the configuration value types: rounding and
 * saturation, defaults for missing parts, growth by level and draws within bounds. The expected
 * values are written out by hand, so a change in a parser's tolerance or in a rounding direction
 * shows up as a failed case. The tests share no state, and the one that really draws numbers
 * passes in its own seeded source, so it does not depend on a current engine.
 */
#include "framework/config/config_value_types.h"

#include <gtest/gtest.h>

#include <limits>

#include "framework/config/config.h"

namespace vexa {
namespace {

TEST(FixedPoint, ConversionsRoundDownAndSaturate) {
    EXPECT_EQ(FixedPoint::FromInt(3).Raw(), 3ll << 32);
    EXPECT_EQ(FixedPoint::FromInt(-2).ToInt(), -2);
    // 1.5 × 2^32 equals 3 × 2^31, so the expected raw value is exact.
    EXPECT_EQ(FixedPoint::FromFloat(1.5).Raw(), 3ll << 31);
    EXPECT_EQ(FixedPoint::FromFloat(-1.5).ToInt(), -2);  // rounds down, not toward zero
    EXPECT_EQ(FixedPoint::FromFloat(2.75).ToInt(), 2);
    EXPECT_EQ(FixedPoint::FromFloat(1e30).Raw(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(FixedPoint::FromFloat(-1e30).Raw(), std::numeric_limits<std::int64_t>::min());
    // 2^40 would need a raw value of 2^72, past 64 bits.
    EXPECT_EQ(FixedPoint::FromInt(std::int64_t{1} << 40).Raw(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ((FixedPoint::FromFloat(1.5) * FixedPoint::FromFloat(-2.5)).ToDouble(), -3.75);
    EXPECT_EQ((FixedPoint::FromInt(1 << 20) * FixedPoint::FromInt(1 << 20)).Raw(),
              std::numeric_limits<std::int64_t>::max());
}

TEST(Config, TryReadPartsGivesDefaultsWhenMissingOrBad) {
    const std::vector<std::string_view> parts{" 12", "x", "2.5", "+4"};
    // The outputs start from values other than the defaults, so the checks show that a failed read
    // overwrites them.
    int i = -1;
    float f = -1.f;
    std::string s = "old";
    EXPECT_TRUE(Config::TryReadInt(parts, 0, i));
    EXPECT_EQ(i, 12);
    EXPECT_FALSE(Config::TryReadInt(parts, 1, i));
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(Config::TryReadInt(parts, 2, i));  // not an int
    EXPECT_TRUE(Config::TryReadInt(parts, 3, i));
    EXPECT_EQ(i, 4);
    EXPECT_TRUE(Config::TryReadFloat(parts, 2, f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_FALSE(Config::TryReadFloat(parts, 9, f));
    EXPECT_FLOAT_EQ(f, 0.f);
    EXPECT_TRUE(Config::TryReadString(parts, 1, s));
    EXPECT_EQ(s, "x");
    EXPECT_FALSE(Config::TryReadString(parts, 4, s));
    EXPECT_EQ(s, "");
}

struct IntCase {
    const char* text;
    std::optional<IntV4> v4;
    std::optional<IntV2> v2;
};

TEST(IntV, TryParseRequiresTheFirstPartAndNumbersWherePartsAre) {
    const IntCase cases[] = {
        {"7", IntV4{7, 0, 0, 0}, IntV2{7, 0}},
        {"1,2,3,4,5", IntV4{1, 2, 3, 4}, IntV2{1, 2}},
        {"1,x", std::nullopt, std::nullopt},
        {"1,2,x", std::nullopt, IntV2{1, 2}},  // a pair ignores further parts
        {"", std::nullopt, std::nullopt},
        {"a", std::nullopt, std::nullopt},
        {"-3, 4", IntV4{-3, 4, 0, 0}, IntV2{-3, 4}},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IntV4::TryParse(c.text), c.v4);
        EXPECT_EQ(IntV2::TryParse(c.text), c.v2);
    }
    EXPECT_EQ(IntV3::TryParse("5,6"), (IntV3{5, 6, 0}));
}

TEST(GrowableValue, ParsesAndGrowsByLevel) {
    const auto one_part = GrowableValue::TryParse("2");
    ASSERT_TRUE(one_part);
    EXPECT_EQ(GrowableValueExtension::Value(&*one_part, 1, 1).ToInt(), 2);
    EXPECT_EQ(GrowableValueExtension::Value(&*one_part, 2, 1).ToInt(), 0);  // no growth factor: 2 × 0

    const auto full = GrowableValue::TryParse("10^1.5^2");
    ASSERT_TRUE(full);
    // Level 3 multiplies by 1.5 twice and battle level 2 multiplies by 2 once, giving 45.
    EXPECT_DOUBLE_EQ(GrowableValueExtension::Value(&*full, 3, 2).ToDouble(), 10 * 1.5 * 1.5 * 2);
    // Levels below 1 apply no factor, so the base value comes back.
    EXPECT_DOUBLE_EQ(GrowableValueExtension::Value(&*full, 0, 0).ToDouble(), 10);
    EXPECT_EQ(GrowableValueExtension::Value(nullptr, 3, 3).Raw(), 0);
    EXPECT_FALSE(GrowableValue::TryParse("1^x"));
    EXPECT_FALSE(GrowableValue::TryParse(""));
}

TEST(RandomValue, DrawsAnIntegerBetweenTheFlooredBounds) {
    EXPECT_FALSE(RandomValue::TryParse("3"));
    EXPECT_FALSE(RandomValue::TryParse("3,y"));
    const auto range = RandomValue::TryParse("2.9,5.5");
    ASSERT_TRUE(range);
    engine::Random random(7);
    // Only 2, 3 and 4 may come up; with 200 draws a wrong bound is very likely to show.
    for (int i = 0; i < 200; ++i) {
        const std::int64_t v = RandomValueExtension::RandomValue(&*range, &random).ToInt();
        EXPECT_GE(v, 2);
        EXPECT_LT(v, 5);
    }
    const auto equal = RandomValue::TryParse("4,4");
    // Equal bounds are answered before a source is looked for, so none is passed.
    EXPECT_EQ(RandomValueExtension::RandomValue(&*equal).ToInt(), 4);
    EXPECT_EQ(RandomValueExtension::RandomValue(nullptr).Raw(), 0);
}

TEST(CoinSpinItem, NeedsFiveFourOfThemNumbers) {
    // Four parts fail because the image name is required, though it may be any text.
    EXPECT_FALSE(CoinSpinItem::TryParse("1#2#3#4"));
    EXPECT_FALSE(CoinSpinItem::TryParse("1#2#x#4#coin"));
    const auto item = CoinSpinItem::TryParse("2#15#3#40#box_gold");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Type, CoinSpinItemType::RewardBox);
    EXPECT_EQ(item->ImageName, "box_gold");
    // Writing the parsed item back must give the same text, which ties ToStr to the separator and
    // part order of TryParse.
    EXPECT_EQ(CoinSpinItem::ToStr(*item), "2#15#3#40#box_gold");
}

TEST(Address, PortIsOptional) {
    const auto plain = Address::TryParse("10.0.0.1");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->IP, "10.0.0.1");
    EXPECT_EQ(plain->Port, 0);
    const auto with_port = Address::TryParse("example:8080");
    ASSERT_TRUE(with_port);
    EXPECT_EQ(with_port->Port, 8080);
    // Once a colon is there, the part after it must be a number.
    EXPECT_FALSE(Address::TryParse("host:http"));
    EXPECT_FALSE(Address::TryParse(""));
}

}  // namespace
}  // namespace vexa
