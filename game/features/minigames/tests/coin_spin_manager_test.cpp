/*
 * Checks the wheel's prices, weighted draws, payouts, saved random sequence and daily reset
 * against a real manager. Each test writes its config tables with Wheel, then starts the manager,
 * and reads results back from the wallet, the saved record and the tracked events. Where the
 * outcome depends on chance, a SubtractiveRandom with the same seed runs beside the wheel as the
 * reference. That only works while both take the same number of draws in the same order, so an
 * extra draw in the wheel makes these tests fail.
 */
#include "game/features/minigames/coin_spin_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/features/minigames/subtractive_random.h"
#include "game/features/minigames/tests/minigame_fixture.h"

namespace game::testing {
namespace {

using SpinType = CoinSpinWheel::SpinType;
// Fixed so that reference generators can repeat the wheel's sequence. It must not be 0, because a
// start replaces a stored 0 with a new seed.
constexpr std::int32_t kSeed = 20240607;

// Reward boxes: 1 grants 100 coins, 2 picks 5 or 10 diamonds by weight, 3 grants 3 energy and 7
// diamonds, 4 has a type that grants nothing.
const char* kBoxes = R"([
    {"Icon": "reward_icon_coin1", "Id": 1, "Reward": [{"V1": 2, "V2": 100, "V3": 0}], "Type": 0},
    {"Icon": "reward_icon_diamond", "Id": 2, "Reward": [{"V1": 1, "V2": 5, "V3": 1}, {"V1": 1, "V2": 10, "V3": 3}],
     "Type": 1},
    {"Icon": "icon_jackpot", "Id": 3, "Reward": [{"V1": 3, "V2": 3, "V3": 0}, {"V1": 1, "V2": 7, "V3": 0}],
     "Type": 2},
    {"Icon": "reward_icon_energy", "Id": 4, "Reward": [{"V1": 3, "V2": 1, "V3": 0}], "Type": 7}])";

class CoinSpinManagerTest : public MinigameTest {
protected:
    // One wheel of the cells (box id, weight) at the prices given.
    void Wheel(const std::vector<std::pair<int, int>>& cells,
               const std::vector<int>& prices = {100, 200, 500}) {
        // The wheel's JSON has to be complete before Start, since the manager builds its cells
        // from these tables when it starts. In a cell V1 is the box id and V2 the weight; in a
        // box's reward V1 is the reward id, V2 the amount and V3 the weight.
        nlohmann::json wheel = {{"Id", 1}, {"PriceList", prices}, {"RewardItem", nlohmann::json::array()}};
        for (const auto& [box, weight] : cells) wheel["RewardItem"].push_back({{"V1", box}, {"V2", weight}});
        Table("Config/Common/coinspin") = {{"Coinspin", {wheel}},
                                           {"Coinspinrewardbox", nlohmann::json::parse(kBoxes)}};
    }
    // The seed and the draw count go into the record after the game is up but before the manager
    // starts, so the wheel begins at that place in the sequence. With the defaults it begins at
    // the first draw of kSeed.
    CoinSpinWheel& Start(std::int32_t seed = kSeed, std::int32_t draws = 0) {
        StartGame();
        Cook().SetCoinSpinSeed(seed);
        Cook().SetCoinSpinRandomTimes(draws);
        StartCoinSpin();
        EXPECT_EQ(spin->WheelList().size(), 1u);
        return *spin->WheelList().front();
    }
    // The cell index and the rewards of one spin, as "cell:reward id x count,...".
    std::string Spin(CoinSpinWheel& wheel, SpinType type) {
        // Spin fills this in through a reference parameter, and it is read only after Spin has
        // returned true. A spin on cell 0 that wins 5 of reward 1 gives "0:1x5,"; a reward without
        // a config shows id 0.
        CoinSpinWheelCell* cell = nullptr;
        if (!wheel.Spin(cell, type)) return "refused";
        std::string out = std::to_string(cell->Index()) + ":";
        for (const RewardData& reward : cell->LastGenerateRewardList())
            out += std::to_string(reward.Config ? reward.Config->Id : 0) + "x" +
                   std::to_string(reward.Count) + ",";
        return out;
    }
};

TEST_F(CoinSpinManagerTest, ThePriceFollowsTheSpinsCountedSinceTheResetAndStaysAtTheLastEntry) {
    Wheel({{1, 1}});
    CoinSpinWheel& wheel = Start();
    Coins(10000);
    std::vector<int> prices;
    // Five spins go two past the three listed prices, which shows the last price repeating. The
    // price is read before each spin because the spin itself moves the count on.
    for (int i = 0; i < 5; ++i) {
        prices.push_back(wheel.CurrentPrice());
        ASSERT_NE(Spin(wheel, SpinType::Coin), "refused");
    }
    EXPECT_EQ(prices, (std::vector<int>{100, 200, 500, 500, 500}));
    // Paid: 100 + 200 + 3 x 500 = 1800. Won: 500. The wallet ends at 8700.
    EXPECT_EQ(Wallet().Coin(), 10000 - 1800 + 5 * 100) << "the five prices paid, five cells of 100 won";
    EXPECT_EQ(wheel.SpinTimes(), 5);
}

struct UnpaidCase {
    const char* name;
    std::vector<int> prices;
    int coins;
};
class CoinSpinUnpaid : public CoinSpinManagerTest, public ::testing::WithParamInterface<UnpaidCase> {};

TEST_P(CoinSpinUnpaid, ACoinSpinThatCannotBePaidDrawsNothingAndCountsNothing) {
    const UnpaidCase& c = GetParam();
    // The two cases are refused for different reasons: 99 coins do not cover a price of 100, while
    // a price of 0 is refused even with 500 coins in the wallet.
    Wheel({{1, 1}}, c.prices);
    CoinSpinWheel& wheel = Start();
    Coins(c.coins);
    EXPECT_EQ(Spin(wheel, SpinType::Coin), "refused");
    EXPECT_EQ(Wallet().Coin(), c.coins);
    // An unchanged draw count matters as much as the coins: a draw taken by a refused spin would
    // shift the results of the spins after it.
    EXPECT_EQ(Cook().CoinSpinRandomTimes(), 0);
    EXPECT_EQ(wheel.SpinTimes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoinSpinUnpaid,
                         ::testing::Values(UnpaidCase{"ShortOfCoins", {100}, 99},
                                           UnpaidCase{"PriceZero", {0}, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinSpinManagerTest, TheWeightedWalkGivesTheFirstCellEveryZeroDrawEvenAtWeightZero) {
    // Weights [0, 3]: a draw r of 0 to 3; r = 0 lands on the first cell, whose weight is 0.
    Wheel({{1, 0}, {3, 3}});
    CoinSpinWheel& wheel = Start();
    SubtractiveRandom reference(kSeed);
    int first = 0;
    for (int i = 0; i < 200; ++i) {
        // The upper bound is exclusive, so 4 stands for the weight sum 3 plus one. The reference
        // takes one step per turn, in time with the wheel's one draw per pick.
        const int r = reference.Next(0, 4);
        const int index =
            wheel.RandomIndex(wheel.CellList(), [](const CoinSpinWheelCell& c) { return c.Weight(); });
        EXPECT_EQ(index, r == 0 ? 0 : 1) << "draw " << i << " was " << r;
        first += index == 0;
    }
    // Four equally likely draws over 200 picks give about 50 zeros; the bound of 20 leaves a wide
    // margin.
    EXPECT_GT(first, 20) << "about one draw in four lands on the weight-0 cell";
    EXPECT_EQ(Cook().CoinSpinRandomTimes(), 200) << "each pick is one draw";
    EXPECT_EQ(wheel.RandomIndex(std::vector<int>{}, [](int w) { return w; }), -1);
    EXPECT_EQ(Cook().CoinSpinRandomTimes(), 200) << "an empty list draws nothing";
}

// One row per kind of spin. The `counted` field is what SpinTimes reads afterwards, and `draws` is
// the stored number of random steps.
struct KindCase {
    const char* name;
    int box;
    SpinType type;
    int coins_before;
    int coins_after;
    int draws;
    int counted;
    int diamonds_won;  // -1: one of the weighted box's two amounts
};
class CoinSpinKinds : public CoinSpinManagerTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CoinSpinKinds, EachKindOfSpinPaysCountsAndDrawsAsItsTypeSays) {
    const KindCase& c = GetParam();
    Wheel({{c.box, 1}});
    CoinSpinWheel& wheel = Start();
    Coins(c.coins_before);
    // Emptied so that the diamond balance after the spin is exactly what was won.
    Diamonds(0);
    ASSERT_NE(Spin(wheel, c.type), "refused");
    // The coins after include both payment and prize. A coin spin on box 1 goes 1000 - 100 + 100 =
    // 1000, and an ads spin with 750 coins spends all 750 and then wins 100.
    EXPECT_EQ(Wallet().Coin(), c.coins_after);
    EXPECT_EQ(Cook().CoinSpinRandomTimes(), c.draws);
    EXPECT_EQ(wheel.SpinTimes(), c.counted);
    if (c.diamonds_won >= 0) {
        EXPECT_EQ(Wallet().Diamond(), c.diamonds_won);
    } else {
        EXPECT_TRUE(Wallet().Diamond() == 5 || Wallet().Diamond() == 10) << Wallet().Diamond();
    }
    const std::vector<std::string> events = Tracked("GameEvent");
    const std::string played =
        "GameEvent GAME_EVENT_COINSPIN_PLAY " + std::string(CoinSpinWheel::SpinTypeName(c.type));
    // A test spin leaves no play event; the other kinds leave exactly one, carrying their own type
    // name.
    EXPECT_EQ(std::count(events.begin(), events.end(), played), c.type == SpinType::Test ? 0 : 1);
}

// The weighted box draws three times: the cell, a pick made and dropped, the pick granted.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoinSpinKinds,
    ::testing::Values(KindCase{"WeightedBoxCoinSpin", 2, SpinType::Coin, 1000, 900, 3, 1, -1},
                      KindCase{"SingleBoxCoinSpin", 1, SpinType::Coin, 1000, 1000, 1, 1, 0},
                      KindCase{"EveryRewardBoxVideoSpin", 3, SpinType::Free, 0, 0, 1, 1, 7},
                      KindCase{"FirstSpinOfALife", 1, SpinType::OnceInLifeTime, 0, 100, 1, 0, 0},
                      KindCase{"TestSpinGrantsNothing", 1, SpinType::Test, 50, 50, 1, 0, 0},
                      KindCase{"AdsSpinWithNothingToSpend", 1, SpinType::Ads, 0, 100, 1, 1, 0},
                      KindCase{"AdsSpinSpendsEverything", 1, SpinType::Ads, 750, 100, 1, 1, 0},
                      KindCase{"BoxOfNoKnownType", 4, SpinType::Free, 0, 0, 1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinSpinManagerTest, AWeightedBoxGrantsTheSecondOfItsTwoPicks) {
    Wheel({{2, 1}});
    CoinSpinWheel& wheel = Start();
    // The reference: the cell's draw, the dropped pick, the granted pick (weights 1 and 3 of 0..4).
    SubtractiveRandom reference(kSeed);
    // Raw steps are enough to skip the first two draws, since a raw and a scaled draw each advance
    // the generator by one.
    reference.Next();
    reference.Next();
    const int r = reference.Next(0, 5);
    // The weights 1 and 3 add up to 4, so r runs from 0 to 4. Draws 0 and 1 fall to the 5 diamonds
    // and 2 to 4 to the 10, which makes the odds 2 in 5 and 3 in 5.
    const int expected = r <= 1 ? 5 : 10;
    Diamonds(0);
    EXPECT_EQ(Spin(wheel, SpinType::Free), "0:1x" + std::to_string(expected) + ",");
    EXPECT_EQ(Wallet().Diamond(), expected);
}

TEST_F(CoinSpinManagerTest, ARestartReplaysTheSavedDrawsSoTheNextSpinsAreTheSame) {
    Wheel({{1, 5}, {2, 3}, {3, 2}, {1, 4}, {2, 6}});
    Start();
    std::vector<std::string> straight;
    for (int i = 0; i < 8; ++i) straight.push_back(Spin(*spin->WheelList().front(), SpinType::Free));
    // This record holds the seed but no draw count, so the second run starts from the first draw
    // again.
    const std::string fresh = R"({"_coinspinseed": )" + std::to_string(kSeed) + "}";
    LoadSave(fresh);
    Restart(spin);
    std::vector<std::string> restarted;
    for (int i = 0; i < 8; ++i) {
        restarted.push_back(Spin(*spin->WheelList().front(), SpinType::Free));
        // Restarts follow the second, fifth and eighth spins. The first two fall in the middle of
        // the sequence, where a wrongly restored draw count would change the spins that follow.
        // The wheel is fetched again for each spin instead of being held across a restart.
        if (i % 3 == 1) Restart(spin);
    }
    EXPECT_EQ(restarted, straight);
    EXPECT_EQ(Cook().CoinSpinSeed(), kSeed);
    EXPECT_GE(Cook().CoinSpinRandomTimes(), 8 + 2 * 2)
        << "at least one draw a spin, three for a weighted box";
}

TEST_F(CoinSpinManagerTest, ANewPlayersSeedComesFromTheLocalClockAndIsKept) {
    Wheel({{1, 1}});
    StartGame();
    // Two hours ahead of UTC, so a seed taken from UTC instead of local time would not match.
    clock.SetOffset(2 * 3'600'000);
    ASSERT_EQ(Cook().CoinSpinSeed(), 0);
    StartCoinSpin();
    // Local ticks: (UTC ms + offset + ms from 0001-01-01 to 1970) x 10000, its low 32 bits.
    const std::uint64_t ticks = (clock.UtcNowMs() + 2 * 3'600'000ull + 62'135'596'800'000ull) * 10'000ull;
    EXPECT_EQ(Cook().CoinSpinSeed(), static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks)));
    EXPECT_EQ(CoinSpinManager::NewSeed(), Cook().CoinSpinSeed());
    const std::int32_t seed = Cook().CoinSpinSeed();
    // A minute adds 600,000,000 ticks, which changes the low 32 bits, so a seed chosen again at
    // the restart would differ from the stored one.
    clock.Advance(60'000);
    Restart(spin);
    EXPECT_EQ(Cook().CoinSpinSeed(), seed) << "a stored seed stays";
}

TEST_F(CoinSpinManagerTest, AfterAStorageResetTheWheelDrawsFromTheNewRecordsSeedAndCount) {
    Wheel({{1, 5}, {2, 3}, {3, 2}, {1, 4}});
    CoinSpinWheel& wheel = Start(kSeed, 0);
    // Moves the generator along the old seed first, so a wheel that kept using it after the load
    // would be out of step with the new record.
    Spin(wheel, SpinType::Free);
    const char* other = R"({"_coinspinseed": 777, "_coinspinrandomtimes": 4})";
    // No restart follows this load: the running manager itself must switch to seed 777 with four
    // draws already taken.
    LoadSave(other);
    const std::string after_reset = Spin(*spin->WheelList().front(), SpinType::Free);
    // A wheel built afresh on that record is the reference.
    LoadSave(other);
    Restart(spin);
    EXPECT_EQ(Spin(*spin->WheelList().front(), SpinType::Free), after_reset);

    // An empty record has no seed: a new one is chosen, and its sequence starts at its beginning.
    LoadSave("{}");
    EXPECT_NE(Cook().CoinSpinSeed(), 0);
    EXPECT_EQ(Cook().CoinSpinRandomTimes(), 0);
    SubtractiveRandom reference(Cook().CoinSpinSeed());
    const int r = reference.Next(0, 15);
    // The weights 5, 3, 2 and 4 have running sums 5, 8, 10 and 14, so r = 7 passes the first cell
    // and lands on the second.
    const int cell = r <= 5 ? 0 : r <= 8 ? 1 : r <= 10 ? 2 : 3;
    // Only the cell index and its colon are compared, because the weighted box takes further draws
    // for its amount.
    EXPECT_EQ(Spin(*spin->WheelList().front(), SpinType::Free).substr(0, 2), std::to_string(cell) + ":");
}

TEST_F(CoinSpinManagerTest, TheCountResetsARollingDayAfterTheLastResetOrWhenTheClockGoesBack) {
    Wheel({{1, 1}});
    CoinSpinWheel& wheel = Start();
    EXPECT_TRUE(spin->CheckResetSpinTimes()) << "the first opening ever: the stored time is 0";
    EXPECT_EQ(Cook().CoinSpinLstResetTimestamp(), clock.UtcNowMs());
    EXPECT_EQ(spin->CalculateRemainingResetMillisecond(), CoinSpinManager::ResetPeriodMs);
    ASSERT_NE(Spin(wheel, SpinType::Free), "refused");
    // One millisecond short of the period: the count must survive, with exactly 1 ms remaining.
    clock.Advance(CoinSpinManager::ResetPeriodMs - 1);
    EXPECT_FALSE(spin->CheckResetSpinTimes());
    EXPECT_EQ(spin->CalculateRemainingResetMillisecond(), 1u);
    EXPECT_EQ(wheel.SpinTimes(), 1);
    // The clock now stands one millisecond past the period. The remaining time is unsigned, so it
    // wraps instead of going negative, and code showing a countdown has to run the reset check
    // first.
    clock.Advance(2);
    EXPECT_GT(spin->CalculateRemainingResetMillisecond(), CoinSpinManager::ResetPeriodMs)
        << "past the period the remaining time wraps to a huge value";
    EXPECT_TRUE(spin->CheckResetSpinTimes());
    EXPECT_EQ(wheel.SpinTimes(), 0);

    ASSERT_NE(Spin(wheel, SpinType::Free), "refused");
    // The reset above stored the current time, so going back one second puts the clock before it.
    clock.Set(clock.UtcNowMs() - 1000);
    EXPECT_TRUE(spin->CheckResetSpinTimes()) << "a clock set back before the stored time resets too";
    EXPECT_EQ(wheel.SpinTimes(), 0);
}

TEST_F(CoinSpinManagerTest, AWheelBuildsOneCellPerEntryAndAMissingBoxGrantsNothing) {
    // Box 99 is not in the table. Its entry still becomes a cell with its weight, which keeps the
    // index of the cell after it unchanged; only its config is empty and its reward type -1.
    Wheel({{1, 2}, {99, 4}, {3, 1}});
    CoinSpinWheel& wheel = Start();
    ASSERT_EQ(wheel.CellList().size(), 3u);
    EXPECT_EQ(wheel.CellList()[1].Weight(), 4);
    EXPECT_FALSE(wheel.CellList()[1].Config().has_value());
    EXPECT_EQ(wheel.CellList()[1].RewardType(), -1);
    EXPECT_EQ(wheel.CellList()[2].RewardType(), static_cast<int>(CoinSpinRewardType::All));
    EXPECT_TRUE(log.Contains("names the reward box 99"));
}

}  // namespace
}  // namespace game::testing
