/*
 * Checks the candy maker's rules without any window: when a batch is due, what a collect or an
 * upgrade grants and costs, and how missing or out-of-range rows read. StartMaker puts the level
 * and price rows into the config and starts the maker. After that a test works through the save,
 * the wallet and the settable clock, and the maker's answers follow from those three. The time
 * left is the saved due time minus now, so zero or less means ready.
 */
#include "game/lobby/hourly_bonus_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "framework/gamedata/cook_storage.h"
#include "game/lobby/tests/hourly_bonus_test_support.h"

namespace game::testing {
namespace {

constexpr std::int64_t kHour = 3'600'000;

TEST_F(HourlyBonusTest, AFreshSaveIsReadyAtOnceAndACollectRestartsTheTimerFromNow) {
    StartMaker();
    EXPECT_EQ(maker->GetHourlyBonusLevel(), 1);
    EXPECT_LE(maker->GetRefreshTime(), 0);
    const int before = Candies();
    // Events are compared by difference, so those recorded while starting up do not matter.
    const size_t events = Tracked("GameEvent").size();

    // Moves now away from the start time, so the new due time can be told apart from one counted
    // from the start or from the old due time.
    clock.Advance(12'345);
    ASSERT_TRUE(maker->GetReward(false));
    EXPECT_EQ(Candies(), before + 3);
    EXPECT_EQ(maker->GetHourlyBonusTime(), Now() + kHour);
    EXPECT_EQ(maker->GetRefreshTime(), kHour);

    // While the timer runs a free collect is refused and grants nothing.
    clock.Advance(kHour - 1);
    EXPECT_FALSE(maker->GetReward(false));
    EXPECT_EQ(Candies(), before + 3);
    clock.Advance(1);
    EXPECT_TRUE(maker->GetReward(false)) << "due exactly when the time left reaches 0";
    EXPECT_EQ(Candies(), before + 6);
    EXPECT_EQ(Tracked("GameEvent").size(), events + 2) << "a refused collect records nothing";
}

TEST_F(HourlyBonusTest, AWaitOfManyHoursIsComputedIn64Bits) {
    StartMaker();
    Cook().SetHourlyBonusLevel(2);  // level 3: 600 hours, more milliseconds than 32 bits hold
    ASSERT_EQ(maker->GetHourlyBonusLevel(), 3);
    ASSERT_TRUE(maker->GetReward(false));
    // 600 x 3,600,000 = 2,160,000,000 ms, just over the 32-bit maximum of 2,147,483,647. A wrapped
    // value would be negative and make the batch look due, which the last refusal rules out.
    const std::int64_t wait = 600 * kHour;
    ASSERT_GT(wait, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(maker->GetHourlyBonusTime(), Now() + wait);
    EXPECT_EQ(maker->GetRefreshTime(), wait);
    EXPECT_FALSE(maker->GetReward(false));
}

TEST_F(HourlyBonusTest, PayingToSkipGrantsTheBatchWhileTheTimerRuns) {
    StartMaker();
    ASSERT_TRUE(maker->GetReward(false));
    const int before = Candies();
    clock.Advance(kHour / 2);
    ASSERT_TRUE(maker->GetReward(true));
    EXPECT_EQ(Candies(), before + 3);
    EXPECT_EQ(maker->GetRefreshTime(), kHour) << "restarted from the paid collect";
}

TEST_F(HourlyBonusTest, TheLevelStopsAtTheTopAndRowsBeyondItReadAsZeros) {
    StartMaker();
    EXPECT_EQ(maker->GetMaxLevel(), 3);
    // The save counts levels from 0, so 5 would be level 6. It reads as the top level, 3, with
    // that row's batch of 5 and limit of 10.
    Cook().SetHourlyBonusLevel(5);
    EXPECT_EQ(maker->GetHourlyBonusLevel(), 3);
    EXPECT_EQ(maker->GetRewardNum(), 5);
    EXPECT_EQ(maker->SmallMagicFoodMaxCount(), 10);
    const vexa::HourlybonusConfig next = maker->GetNextLevelConfig();
    EXPECT_EQ(next.Id, 0);
    EXPECT_EQ(next.CostDiamond, 0);
    EXPECT_EQ(next.ProduceCount, 0);
    Diamonds(100);
    EXPECT_FALSE(maker->UpLevel()) << "nothing is sold above the top";
    EXPECT_EQ(Wallet().Diamond(), 100);
}

TEST_F(HourlyBonusTest, AnUpgradeCostsTheNextLevelsDiamondsOrIsRefused) {
    StartMaker();
    // One short of level 2's price of 20, to test the edge; the refusal leaves both the level and
    // the diamonds alone.
    Diamonds(19);
    EXPECT_FALSE(maker->UpLevel());
    EXPECT_EQ(maker->GetHourlyBonusLevel(), 1);
    EXPECT_EQ(Wallet().Diamond(), 19);
    // This sets the balance and does not add to it: 25 - 20 leaves 5.
    Diamonds(25);
    EXPECT_TRUE(maker->UpLevel());
    EXPECT_EQ(maker->GetHourlyBonusLevel(), 2);
    EXPECT_EQ(Cook().HourlyBonusLevel(), 1);
    EXPECT_EQ(Wallet().Diamond(), 5);
}

TEST_F(HourlyBonusTest, ALevelThatCostsNothingCannotBeBought) {
    auto levels = DefaultLevels();
    // Row 1 is level 2, the next one for a new save. With 50 diamonds in the wallet the refusal
    // comes from the zero price, not from the balance.
    levels[1]["CostDiamond"] = 0;
    StartMaker(levels);
    Diamonds(50);
    EXPECT_FALSE(maker->UpLevel());
    EXPECT_EQ(maker->GetHourlyBonusLevel(), 1);
}

TEST_F(HourlyBonusTest, ThePayToSkipPriceFollowsItsBand) {
    StartMaker();
    struct Case {
        const char* name;
        std::int64_t ms;
        int price;
    };
    // Within a band the price is ceil(minutes past TimeMin x PriceArgu + Price). 600 s is 10
    // minutes and still in the second band: 9 x 2 + 5 = 23. 601 s is in the third: 1/60 x 0.5 +
    // 20, rounded up to 21, so the price drops across that border.
    const Case cases[] = {
        {"under a second is free", 999, 0},
        {"a second is in the first band", 1'000, 1},
        {"the first band's top is inclusive", 60'000, 1},
        {"61 s: ceil(1/60 x 2 + 5)", 61'000, 6},
        {"on a band's start it belongs below", 600'000, 23},
        {"just past it, the next band", 601'000, 21},
        {"beyond every band no wallet pays", 121 * 60'000, HourlyBonusManager::NoPrice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(maker->GetItNowDiamondNumber(c.ms), c.price);
    }
}

TEST_F(HourlyBonusTest, MissingLevelRowsReadAsZerosAndAZeroWaitIsDueAtOnce) {
    StartMaker(nlohmann::json::array());
    EXPECT_EQ(maker->GetMaxLevel(), 0);
    const int before = Candies();
    // With no rows the batch and the wait are both 0: the collect succeeds, adds no candy and is
    // due again at once.
    EXPECT_TRUE(maker->GetReward(false));
    EXPECT_EQ(Candies(), before);
    EXPECT_EQ(maker->GetRefreshTime(), 0);
}

TEST_F(HourlyBonusTest, TheButtonShowsOnceItsBoostsUnlockLevelIsWon) {
    StartMaker();
    const vexa::BoostsConfig* boost = maker->SmallFoodBoostConfig();
    ASSERT_NE(boost, nullptr);
    EXPECT_FALSE(maker->ShouldShowHourlyBonusIcon());
    WinUpTo(boost->UnlockLevel);
    EXPECT_TRUE(maker->ShouldShowHourlyBonusIcon());
}

TEST_F(HourlyBonusTest, ANewSaveIsReadAfterAReset) {
    StartMaker();
    // The save is replaced after the maker has started, so level and due time must come from the
    // new save. A stored 1 is level 2.
    LoadSave(R"({"_hourlybonuslevel": 1, "_hourlybonustime": )" + std::to_string(Now() + 5 * kHour) + "}");
    EXPECT_EQ(maker->GetHourlyBonusLevel(), 2);
    EXPECT_EQ(maker->GetRefreshTime(), 5 * kHour);
    maker->DebugForwardHourlyBonusTime();
    // The debug step took the timer from 5 hours left to 2 hours overdue; overdue time is kept as
    // a negative number, not cut to 0.
    EXPECT_EQ(maker->GetRefreshTime(), -2 * kHour);
}

}  // namespace
}  // namespace game::testing
