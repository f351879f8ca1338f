/*
 * Pins down how the shared restaurant record behaves as its fields change. Named property
 * listeners hear of a setter's change when Tick runs, ResetAttempt clears what belongs to one
 * attempt and keeps the counts that outlast it, and the boost getters turn flags and percents into
 * multipliers. A last test fixes the exact text of some enum names. Each test builds its own
 * record, so no state passes between them.
 */
#include "game/model/restaurant_share_data.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "framework/testing/headless_test.h"

namespace game::testing {
namespace {

TEST(RestaurantShareDataTest, TheListenedToPropertiesReportTheirChangeByName) {
    RestaurantShareData data;
    std::vector<std::string> heard;
    // The lambda copies the property pointer, because the loop variable changes on each turn; the
    // pointer stays valid since it refers to a string literal.
    for (const char* property : {"State", "CurrentPassValue", "RewardCoins", "RewardExp", "Sublevel"})
        data.AddPropertyListener(property,
                                 vexa::MakeAction<const std::any&>(
                                     [&heard, property](const std::any&) { heard.push_back(property); }));
    data.SetState(RestaurantSceneState::Playing);
    data.SetCurrentPassValue(3);
    data.SetRewardCoins(10);
    data.SetRewardExp(2);
    data.SetSublevel(nullptr);
    data.PassValue = 9;  // a plain field reports nothing
    EXPECT_TRUE(heard.empty()) << "delivered on the next tick";
    // One Tick delivers all five reports, in the order in which the setters ran.
    data.Tick(0.f);
    EXPECT_EQ(heard, (std::vector<std::string>{"State", "CurrentPassValue", "RewardCoins", "RewardExp",
                                               "Sublevel"}));
}

TEST(RestaurantShareDataTest, AnAttemptResetKeepsTheVisitsCounts) {
    RestaurantShareData data;
    data.SetCurrentPassValue(5);
    data.TriggeredFailedType = LevelFailType::Burnt;
    data.ServeFoodCountDict["burger"] = 2;
    data.ComboCountDict[3] = 1;
    data.TipCoin = 4;
    data.ReviveCount = 1;
    data.SmallFoodUseCount = 2;
    data.FinallyCoin = 40;
    data.LevelFailTimes = 2;
    data.ShowSecondChanceTimes = 3;
    data.ResetAttempt();
    EXPECT_EQ(data.CurrentPassValue(), 0);
    EXPECT_EQ(data.TriggeredFailedType, LevelFailType::None);
    EXPECT_TRUE(data.ServeFoodCountDict.empty());
    EXPECT_TRUE(data.ComboCountDict.empty());
    EXPECT_EQ(data.TipCoin, 0);
    EXPECT_EQ(data.ReviveCount, 0);
    EXPECT_EQ(data.SmallFoodUseCount, 0);
    EXPECT_EQ(data.FinallyCoin, 0);
    EXPECT_EQ(data.LevelFailTimes, 2);
    EXPECT_EQ(data.ShowSecondChanceTimes, 3);
}

TEST(RestaurantShareDataTest, BoostFactorsPreferThePreLevelBoostOverTheMagicPercent) {
    struct Case {
        bool pre_level;
        float magic;
        float factor;
    };
    // The flag gives a flat 2 and hides the percent, so the flag with 0.5 gives 2, not 2.5.
    // Without it the factor is 1 plus the percent, and a negative percent counts as 0, so -1 gives
    // 1 instead of 0.
    for (const Case& c : {Case{false, 0.f, 1.f}, Case{false, 0.5f, 1.5f}, Case{true, 0.5f, 2.f},
                          Case{true, 0.f, 2.f}, Case{false, -1.f, 1.f}}) {
        SCOPED_TRACE(::testing::Message() << c.pre_level << " " << c.magic);
        RestaurantShareData data;
        data.UseDoubleCoinBoost = data.UseAddComboTimeBoost = c.pre_level;
        data.MagicAddCoinPercent = data.MagicAddComboTimePercent = c.magic;
        EXPECT_FLOAT_EQ(data.GetCoinBoostPercent(), c.factor);
        EXPECT_FLOAT_EQ(data.GetComboBoostPercent(), c.factor);
    }
    RestaurantShareData data;
    data.MagicInstantCookPercent = 0.25f;
    data.MagicSupperCookPercent = 0.25f;
    EXPECT_FLOAT_EQ(data.GetInstantBoostPercent(), 0.75f);
    EXPECT_FLOAT_EQ(data.GetSuperCookBoostPercent(), 1.25f);
    // Instant cooking subtracts its percent from 1, so 1.5 would give -0.5 before the clamp to 0.
    data.MagicInstantCookPercent = 1.5f;
    EXPECT_FLOAT_EQ(data.GetInstantBoostPercent(), 0.f) << "clamped: cooking never takes negative time";
    data.MagicInstantCookPercent = data.MagicSupperCookPercent = -1.f;
    EXPECT_FLOAT_EQ(data.GetInstantBoostPercent(), 1.f) << "the full boost is the stations' own";
    EXPECT_FLOAT_EQ(data.GetSuperCookBoostPercent(), 1.f);
}

TEST(LevelTypesTest, TheNamesTheRecordsUse) {
    EXPECT_EQ(ToString(LevelPassType::ComboCoin), "ComboCoin");
    EXPECT_EQ(ToString(LevelPassType::None), "None");
    EXPECT_EQ(ToString(LevelFailType::All), "All");
    EXPECT_EQ(ToString(LevelStartType::Retry), "Retry");
    EXPECT_EQ(ToString(RestaurantSceneState::Breaked), "Breaked");
    EXPECT_EQ(RestaurantConst::MaxSecondChanceTimes, 99);
}

}  // namespace
}  // namespace game::testing
