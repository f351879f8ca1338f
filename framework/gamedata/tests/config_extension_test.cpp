/*
 * Checks the ConfigExtension helpers on rows built in memory, with no registry or config file
 * involved. Lookups over a group answer with row pointers, null or an empty list when nothing
 * fits, while the price and seconds conversions return a bool and write their answer through a
 * reference. Several tests run a table of cases with a trace for the failing one; others change a
 * single row step by step, so the order of their lines matters.
 */
#include "framework/gamedata/config_extension.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace vexa::testing {
namespace {

constexpr int kIntMin = std::numeric_limits<int>::min();

// The list is created before the loop, so empty `counts` give a present but empty list, unlike a
// default group, which has no list at all. Id is count * 100, so the row for 5 has Id 500 and an
// Id alone tells which row was found.
GameConfigGroup ComboGroup(std::vector<int> counts) {
    GameConfigGroup group;
    group.ComboconfigConfigList.emplace();
    for (int count : counts) {
        ComboconfigConfig row;
        row.ComboCount = count;
        row.Id = count * 100;
        group.ComboconfigConfigList->push_back(row);
    }
    return group;
}

TEST(ConfigExtensionTest, ComboRowForACount) {
    const GameConfigGroup group = ComboGroup({3, 5, 8});
    struct Case {
        int count;
        int id;  // 0: none
    };
    // With rows 3, 5 and 8, a count past the last row (9) falls back to that row, 800, while a gap
    // (4) or a count below the first row (2) finds nothing.
    for (const Case c : {Case{5, 500}, Case{3, 300}, Case{9, 800}, Case{8, 800}, Case{4, 0}, Case{2, 0}}) {
        SCOPED_TRACE(c.count);
        const ComboconfigConfig* row = ConfigExtension::GetComboConfigByComboCount(group, c.count);
        EXPECT_EQ(row ? row->Id : 0, c.id);
    }
    EXPECT_EQ(ConfigExtension::GetLastComboConfig(group)->Id, 800);
    EXPECT_FALSE(ConfigExtension::GetComboConfigByComboCount(ComboGroup({}), 3));
    EXPECT_FALSE(ConfigExtension::GetLastComboConfig(ComboGroup({})));
    EXPECT_FALSE(ConfigExtension::GetLastComboConfig(GameConfigGroup{})) << "a table without a list";
}

TEST(ConfigExtensionTest, BoostPriceAndOrder) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    // The price per piece rounds up, towards positive infinity: 10 over 3 is 3.33 and gives 4, -7
    // over 2 is -3.5 and gives -3. A count of 0 must not divide, so the whole cost, 7, is the
    // price.
    struct Case {
        int cost;
        int count;
        int price;
    };
    // The most negative cost over -1 pieces does not fit an int: it stays at the largest price.
    for (const Case& c :
         {Case{10, 3, 4}, Case{10, 5, 2}, Case{7, 0, 7}, Case{-7, 2, -3}, Case{kMin, -1, kMax},
          Case{kMin, 1, kMin}, Case{kMax, 1, kMax}, Case{kMax, -1, -kMax}}) {
        SCOPED_TRACE(std::to_string(c.cost) + " / " + std::to_string(c.count));
        BoostsConfig boost;
        boost.CostDiamond = c.cost;
        boost.BuyCount = c.count;
        EXPECT_EQ(ConfigExtension::SinglePrice(boost), c.price);
    }
    // An Index of -1 maps to the largest int, which puts the boost behind the others in an
    // ascending sort; 0 is an ordinary first place.
    BoostsConfig boost;
    boost.Index = -1;
    EXPECT_EQ(ConfigExtension::Order(boost), std::numeric_limits<int>::max());
    boost.Index = 0;
    EXPECT_EQ(ConfigExtension::Order(boost), 0);
}

TEST(ConfigExtensionTest, RewardAmountTexts) {
    RewardsConfig unlimited;
    unlimited.Type = 9;
    RewardsConfig infinity;
    infinity.Type = 4;
    RewardsConfig coin;
    coin.Type = 2;
    struct Case {
        const RewardsConfig* row;
        int amount;
        const char* text;
    };
    // Types 9 and 4 treat the amount as seconds. Whole hours print as H (7200 gives 2H); otherwise
    // whole minutes print as M, so 5400 gives 90M and 90 gives 1M with the odd 30 seconds dropped.
    // Type 2 prints the plain amount behind the given prefix.
    for (const Case& c :
         {Case{&unlimited, 7200, "2H"}, Case{&unlimited, 5400, "90M"}, Case{&unlimited, 90, "1M"},
          Case{&infinity, 3600, "1H"}, Case{&coin, 7200, "x7200"}, Case{nullptr, 5, ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ConfigExtension::ToRewardNumberText(c.row, c.amount, "x"), c.text);
    }
}

TEST(ConfigExtensionTest, HourlyBonusPriceCurve) {
    HourlybonuspriceConfig row;
    row.TimeMin = "0";
    row.TimeMax = "60";
    row.Price = "2";
    row.PriceArgu = "0.5";
    // The band is open below and closed above: 0 to 60 minutes leaves out second 0, includes 3600
    // and ends before 3601.
    EXPECT_FALSE(ConfigExtension::IsInterval(row, 0));
    EXPECT_TRUE(ConfigExtension::IsInterval(row, 3600));
    EXPECT_FALSE(ConfigExtension::IsInterval(row, 3601));
    int price = 0;
    ASSERT_TRUE(ConfigExtension::GetPrice(row, 90, price));
    EXPECT_EQ(price, 3);  // ceil(1.5 × 0.5 + 2)
    // Minutes are counted from TimeMin, so a band starting at 1.5 minutes has run for none at
    // second 90 and the price is the base, 2.
    row.TimeMin = "1.5";
    std::int64_t seconds = 0;
    ASSERT_TRUE(ConfigExtension::SecondsMin(row, seconds));
    EXPECT_EQ(seconds, 90);
    ASSERT_TRUE(ConfigExtension::GetPrice(row, 90, price));
    EXPECT_EQ(price, 2);
    row.PriceArgu = "half";
    EXPECT_FALSE(ConfigExtension::GetPrice(row, 90, price));
    row.TimeMax = "";
    EXPECT_FALSE(ConfigExtension::IsInterval(row, 3600));
}

TEST(ConfigExtensionTest, AnHourlyBonusPriceAnIntCannotHoldIsNoPrice) {
    struct Case {
        const char* price;
        const char* per_minute;
        const char* time_min;
        std::int64_t seconds;
        bool ok;
        int expected;
    };
    // 3e9 lies above the int maximum of 2147483647, and 1e30 a minute passes it after one minute.
    // 2147483520 is the largest float below 2^31, and -2147483648 is the lowest int, so both still
    // fit.
    const Case cases[] = {
        {"3e9", "0", "0", 0, false, 0},
        {"-3e9", "0", "0", 0, false, 0},
        {"inf", "0", "0", 0, false, 0},
        {"nan", "0", "0", 0, false, 0},
        {"0", "1e30", "0", 60, false, 0},
        {"2147483520", "0", "0", 0, true, 2147483520},
        {"-2147483648", "0", "0", 0, true, kIntMin},
        // The minutes before the band begins cannot be counted from the most negative second.
        {"1", "1", "1e20", std::numeric_limits<std::int64_t>::min(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " + " + c.per_minute + " a minute from " + c.time_min);
        HourlybonuspriceConfig row;
        row.Price = c.price;
        row.PriceArgu = c.per_minute;
        row.TimeMin = c.time_min;
        int price = -7;
        EXPECT_EQ(ConfigExtension::GetPrice(row, c.seconds, price), c.ok);
        EXPECT_EQ(price, c.ok ? c.expected : -7) << "a refused price leaves the answer as it was";
    }
}

TEST(ConfigExtensionTest, PriceBandMinutesBecomeExactSeconds) {
    struct Case {
        const char* minutes;
        bool ok;
        std::int64_t seconds;
    };
    // Decimal texts that a binary float would bring one second short ("0.7" × 60 = 41.999…).
    const Case cases[] = {{"0.7", true, 42},   {"1.15", true, 69},  {"2.3", true, 138},  {"4.1", true, 246},
                          {"1.5", true, 90},   {"60", true, 3600},  {"-0.5", true, -30}, {"+2", true, 120},
                          {"0.0001", true, 0}, {"1e1", true, 600},  {".5", true, 30},    {"", false, 0},
                          {"abc", false, 0},   {"1.2.3", false, 0}, {"1,5", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        HourlybonuspriceConfig row;
        row.TimeMin = c.minutes;
        // Starts at -1, which no case expects, so a successful call that wrote nothing would be
        // noticed.
        std::int64_t seconds = -1;
        EXPECT_EQ(ConfigExtension::SecondsMin(row, seconds), c.ok);
        if (c.ok) {
            EXPECT_EQ(seconds, c.seconds);
        }
    }
}

TEST(ConfigExtensionTest, FoodRelations) {
    MapconfigConfigGroup map;
    EXPECT_TRUE(ConfigExtension::FindParentFoodConfigList(map, 1).empty());
    map.FoodConfigList.emplace();
    auto food = [&](int id, std::vector<int> ingredients, std::string hung) {
        FoodConfig row;
        row.Id = id;
        row.Ingredients = std::move(ingredients);
        row.FoodHungPoint = std::move(hung);
        map.FoodConfigList->push_back(row);
    };
    food(1, {}, "tray/a");
    food(2, {}, "");
    food(3, {1, 2}, "");
    food(4, {2, 2}, "tray/b");
    auto ids = [](const std::vector<const FoodConfig*>& rows) {
        std::vector<int> out;
        for (const FoodConfig* row : rows) out.push_back(row->Id);
        return out;
    };
    // Food 4 lists ingredient 2 twice but appears once among its parents; parents come in table
    // order.
    EXPECT_EQ(ids(ConfigExtension::FindParentFoodConfigList(map, 2)), (std::vector<int>{3, 4}));
    EXPECT_EQ(ids(ConfigExtension::FindParentFoodConfigList(map, 1)), (std::vector<int>{3}));
    EXPECT_TRUE(ConfigExtension::FindParentFoodConfigList(map, 9).empty());
    // Picks rows by their hang point, not by ingredients: 1 and 4 are the two given a tray path.
    EXPECT_EQ(ids(ConfigExtension::CreateChildrenConfigList(map)), (std::vector<int>{1, 4}));

    UpgradeConfig upgrade;
    EXPECT_TRUE(ConfigExtension::IsFood(upgrade));
    upgrade.Type = 1;
    EXPECT_FALSE(ConfigExtension::IsFood(upgrade));
    EXPECT_EQ(ConfigExtension::GetUpgradeConfigType(upgrade), UpgradeConfigType::Cooker);
}

}  // namespace
}  // namespace vexa::testing
