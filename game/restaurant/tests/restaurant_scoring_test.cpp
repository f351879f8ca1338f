// What counts toward each kind of target, tips, coins and the result, on the first restaurant's
// foods: a burger (bun 8 + patty 12 = 20 coins at level 0) and a cola (cup 15).
#include <gtest/gtest.h>

#include "game/model/zarn_challenge_level.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_special_level.h"
#include "game/model/zarn_weekly_rank_level.h"
#include "game/restaurant/tests/level_fixture.h"

namespace game::testing {
namespace {

// The totals expected below follow from these two foods: 20 + 15 = 35 coins of food, 4 + 2 = 6 of
// tips and 10 for the combo, 51 in all. A changed price or tip rule moves them together.
constexpr int kBurger = 104;
constexpr int kCola = 105;

// Two guests: the first gets its burger at full patience (tip 4) and is happy; the second gets its
// cola at half patience (tip ceil(1.5) = 2) and is not. The two foods make a combo of 2 (10 coins).
void PlayTwoGuests(FakeGuests& guests, float second_patience_used = 10.f) {
    // Caps the level at these two guests. With nobody left to come, the level settles on the first
    // frame after the second is served, which the callers' Frames(1) relies on.
    guests.queue = 2;
    FakeCustomer& first = guests.Arrive({kBurger});
    guests.Serve(first, {kBurger});
    FakeCustomer& second = guests.Arrive({kCola});
    // Must be set before Serve, which works out the tip from the time used: 10 of 20 seconds
    // leaves half, so 15 × 0.2 × 0.5 = 1.5 rounds up to 2.
    second.PatienceScheduler.EscapeValue = second_patience_used;
    second.PatienceStage = CustomerPatienceStage::Normal;
    guests.Serve(second, {kCola});
}

// Apart from None, a kind of target appears twice: once equal to the progress the two guests make
// and once a step above it. Together they pin the comparison: 51 of 51 passes, 51 of 52 fails.
struct PassCase {
    const char* name;
    LevelPassType pass;
    int target;
    int progress;
    bool passed;
    int reward_coins;  // combo coins (not boosted) + food and tip coins
};

class PassRule : public LevelTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassRule, CountsItsOwnProgressAndPassesAtTheTarget) {
    const PassCase& c = GetParam();
    // No failure trigger and a limit of 0 leave the guests as the level's end, so the outcome
    // rests on the target alone.
    SetLevel(1011, c.pass, c.target, LevelFailType::None, 0);
    StartGame();
    Play(1011);
    PlayTwoGuests(*guests());
    EXPECT_EQ(Data().CurrentPassValue(), c.progress);
    Frames(1);  // the last guest has gone: the level settles
    EXPECT_EQ(Data().State(), c.passed ? RestaurantSceneState::Completed : RestaurantSceneState::Failed);
    // A failed level still shows 51 here; missing the target does not cut the coins counted.
    EXPECT_EQ(Data().RewardCoins(), c.reward_coins);
    EXPECT_EQ(scene->OrderPriceTotal(), 35);
    EXPECT_EQ(scene->TipTotal(), 6);
    EXPECT_TRUE(log.Contains(
        platform::Format("Result: Pass[{0}/{1}], FailType[None], SecondPass[0/0]", c.progress, c.target)));
}

// A coin target counts food, tips and combo coins, 35 + 6 + 10 = 51. Without a target the combo
// earns nothing, which leaves 35 + 6 = 41, and the level counts as passed. The lambda's names
// become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PassRule,
    ::testing::Values(PassCase{"CoinReached", LevelPassType::Coin, 51, 51, true, 51},
                      PassCase{"CoinMissed", LevelPassType::Coin, 52, 51, false, 51},
                      PassCase{"DishReached", LevelPassType::Dish, 2, 2, true, 51},
                      PassCase{"DishMissed", LevelPassType::Dish, 3, 2, false, 51},
                      PassCase{"HappyReached", LevelPassType::Happy, 1, 1, true, 51},
                      PassCase{"HappyMissed", LevelPassType::Happy, 2, 1, false, 51},
                      PassCase{"ComboCoinReached", LevelPassType::ComboCoin, 10, 10, true, 51},
                      PassCase{"ComboCoinMissed", LevelPassType::ComboCoin, 11, 10, false, 51},
                      PassCase{"NoTargetEarnsNoComboCoins", LevelPassType::None, 0, 0, true, 41}),
    [](const auto& info) { return std::string(info.param.name); });

// A failure trigger fails the level whatever the score, in a level whose trigger it is.
struct TriggerCase {
    const char* name;
    // What the level's row says can fail it, kept apart from what actually fired: a level set to
    // All fails by a Burnt trigger as well.
    LevelFailType fail_type;
    LevelFailType triggered;
};

class FailTrigger : public LevelTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(FailTrigger, FailsAReachedTargetAndOffersResurgence) {
    const TriggerCase& c = GetParam();
    // One burger reaches this target, so the failure that follows comes from the trigger. The
    // limit of 90 leaves the level running through the few frames below.
    SetLevel(1011, LevelPassType::Dish, 1, c.fail_type, 90);
    StartGame();
    Play(1011);
    zarn->SetMaxLevel(1021);  // the second chances are unlocked
    FakeCustomer& guest = guests()->Arrive({kBurger});
    guests()->Serve(guest, {kBurger});
    Frames(4);
    EXPECT_EQ(Data().State(), RestaurantSceneState::Playing);
    // Set by hand in place of a dropped or burnt dish or a lost guest; the next frame's check
    // picks it up.
    Data().TriggeredFailedType = c.triggered;
    Frames(1);
    EXPECT_EQ(Data().State(), RestaurantSceneState::Failed);
    EXPECT_EQ(windows.offered, BoostType::Resurgence);
    // The target reads as reached, 1/1, in the same line that names the trigger: the trigger
    // outweighs it.
    EXPECT_TRUE(log.Contains(platform::Format("Result: Pass[1/1], FailType[{0}]", c.triggered)));
}

INSTANTIATE_TEST_SUITE_P(Cases, FailTrigger,
                         ::testing::Values(TriggerCase{"Drop", LevelFailType::Drop, LevelFailType::Drop},
                                           TriggerCase{"Burnt", LevelFailType::Burnt, LevelFailType::Burnt},
                                           TriggerCase{"Leave", LevelFailType::Leave, LevelFailType::Leave},
                                           TriggerCase{"AllByBurnt", LevelFailType::All,
                                                       LevelFailType::Burnt}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BoostedCoinCase {
    const char* name;
    bool double_profit;
    int magic_coin_reward;  // 0: none; 21 is the magic coin boost of 50 %
    int progress;
    int reward_coins;
};

class BoostedCoins : public LevelTest, public ::testing::WithParamInterface<BoostedCoinCase> {};

TEST_P(BoostedCoins, BoostFoodAndTipsButNotComboCoins) {
    const BoostedCoinCase& c = GetParam();
    SetLevel(1011, LevelPassType::Coin, 1, LevelFailType::None, 0);
    StartGame();
    // Owned in all four cases, yet the None and MagicHalf rows show that owning it changes
    // nothing; it has to be in ActivedBoostList.
    Give(BoostType::DoubleProfit, 1);
    RestaurantSceneParam param = Param(1011);
    if (c.double_profit) param.ActivedBoostList = {BoostType::DoubleProfit};
    if (c.magic_coin_reward) param.MagicBoostList = {c.magic_coin_reward};
    StartLevel(param);
    CloseTarget();
    // A magic boost leaves a card waiting to be closed. std::exchange empties the stored callback
    // before running it, so the same one cannot be run a second time.
    if (c.magic_coin_reward) std::exchange(streaks.close_card, nullptr)();
    PlayTwoGuests(*guests());
    EXPECT_EQ(Data().CurrentPassValue(), c.progress);
    Frames(1);
    EXPECT_EQ(Data().RewardCoins(), c.reward_coins);
    EXPECT_EQ(Data().ComboCoin, 10);
}

// Doubled, the parts make 8 + 40 + 4 + 30 = 82, and 92 with the combo. At half more they make 6 +
// 30 + 3 + 22 = 61, where 22.5 loses its half, and 71 with the combo. With both boosts the
// doubling applies alone, so nothing is multiplied by 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoostedCoins,
    ::testing::Values(
        // Each part is truncated by itself: 4 + 20 + 2 + 15, doubled or times 1.5, plus 10 combo coins.
        BoostedCoinCase{"None", false, 0, 51, 51}, BoostedCoinCase{"DoubleProfit", true, 0, 92, 92},
        BoostedCoinCase{"MagicHalf", false, 21, 6 + 30 + 3 + 22 + 10, 10 + 61},
        BoostedCoinCase{"DoubleProfitWinsOverMagic", true, 21, 92, 92}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, TipsFollowThePatienceLeftAndRoundUp) {
    SetLevel(1011, LevelPassType::Coin, 1000, LevelFailType::None, 90);
    StartGame();
    Play(1011);
    struct Case {
        std::vector<int> foods;
        float used;  // of 20 seconds
        int tip;
    };
    // 15 × 0.2 = 3; 20 × 0.2 × 0.5 = 2; 15 × 0.2 × 0.25 = 0.75 → 1; no patience left → none.
    const Case cases[] = {
        {{kCola}, 0.f, 3}, {{kBurger}, 10.f, 2}, {{kCola}, 15.f, 1}, {{kBurger, kCola}, 20.f, 0}};
    int tips = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        FakeCustomer& guest = guests()->Arrive(c.foods);
        guest.PatienceScheduler.EscapeValue = c.used;
        // TipCoin runs on across guests, so the tip of this one is the difference around its
        // Serve.
        const int before = Data().TipCoin;
        guests()->Serve(guest, c.foods);
        EXPECT_EQ(Data().TipCoin - before, c.tip);
        tips += c.tip;
    }
    EXPECT_EQ(scene->TipTotal(), tips);
}

TEST_F(LevelTest, AGuestWhoLeavesPaysWhatItGotAndCountsAsLeft) {
    SetLevel(1011, LevelPassType::Happy, 1000, LevelFailType::None, 90);
    StartGame();
    Play(1011);
    FakeCustomer& happy = guests()->Arrive({kBurger, kCola});
    guests()->Serve(happy, {kBurger, kCola});
    FakeCustomer& gone = guests()->Arrive({kBurger, kCola}, 20.f);
    // All 20 seconds are used up, so the burger it did get earns its price but no tip.
    gone.PatienceScheduler.EscapeValue = 20.f;
    gone.PatienceStage = CustomerPatienceStage::Angry;
    // One of two foods arrives and the order stays open: the guest counts as left, not served.
    guests()->Serve(gone, {kBurger}, /*finished=*/false);

    const RestaurantShareData& data = Data();
    EXPECT_EQ(data.OrderCustomerCount, 2);
    EXPECT_EQ(data.TotalOrderFoodCount, 4);
    EXPECT_EQ(data.ServeCustomerCount, 1);
    EXPECT_EQ(data.LeaveCount, 1);
    EXPECT_EQ(data.ServeFoodCountDict, (std::map<std::string, std::int32_t>{{"burger", 2}, {"cola", 1}}));
    // The sum of the share of patience left: 1 for the happy guest and 0 for the other.
    EXPECT_FLOAT_EQ(data.TotalPatience, 1.f);
    EXPECT_EQ(data.CurrentPassValue(), 1) << "only the happy guest counts";
    EXPECT_EQ(scene->OrderPriceTotal(), 35 + 20);
    EXPECT_EQ(data.TipCoin, 7 + 0);
}

TEST_F(LevelTest, ExperienceIsTheLevelsOwnTwoForAReplayAndNoneInAModeLevel) {
    StartGame();
    Play(1011);
    scene->Settle();
    EXPECT_EQ(Data().RewardExp(), 5);

    Cook().ReunlockLevelIds().Add("1012");
    scene->Restart({}, {}, {});
    // The old scene has to be gone before the next Play; the two frames let the destruction take
    // effect.
    engine::Destroy(scene->GetObject());
    RunFrames(2);
    Play(1012);
    EXPECT_TRUE(Data().IsReunlockLevel);
    EXPECT_EQ(Data().RewardFragment, 0) << "a replay pays no keys";
    scene->Settle();
    EXPECT_EQ(Data().RewardExp(), 2);

    engine::Destroy(scene->GetObject());
    RunFrames(2);
    vexa::ChallengelevelConfig row;
    row.MapId = 1;
    row.TimelineLevelId = 1013;
    row.Accerlation = 100;
    RestaurantSceneParam param = Param(1013);
    param.IsChallengeMode = true;
    param.ChallengeLevel = std::make_shared<ZarnChallengeLevel>(*zarn, false, row);
    param.Acceleration = 1.f;
    StartLevel(param);
    CloseTarget();
    scene->Settle();
    EXPECT_EQ(Data().RewardExp(), 0);
}

// A mode row played on the first restaurant's sublevel 1011, whose own row pays 5 experience.
template <class Row>
Row ModeRow(int id) {
    // Works for any row type that has these fields, which lets the three modes share one setup:
    // one dish to serve on map 1. The id is the caller's choice.
    Row row;
    row.id = id;
    row.MapId = 1;
    row.LevelPassType = static_cast<int>(LevelPassType::Dish);
    row.LevelPassValue = 1;
    row.TimelineLevelId = 1011;
    row.Accerlation = 100;
    return row;
}

struct ModeCase {
    const char* name;
    void (*mark)(RestaurantSceneParam& param, ZarnManager& zarn);
};

class ModeLevelExperience : public LevelTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeLevelExperience, IsNoneEvenWhenTheSublevelsOwnRowPaysSome) {
    StartGame();
    // Guards the test itself: were the row to pay 0, the final check would pass without proving
    // anything.
    ASSERT_EQ(LevelRow(1011)["CookerExp"], 5);
    RestaurantSceneParam param = Param(1011);
    GetParam().mark(param, *zarn);
    param.Acceleration = 1.f;
    StartLevel(param);
    CloseTarget();
    scene->Settle();
    // Rules out the replay's reward of 2 as well, so the 0 comes from the mode.
    EXPECT_FALSE(Data().IsReunlockLevel);
    EXPECT_EQ(Data().RewardExp(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeLevelExperience,
    ::testing::Values(ModeCase{"WeeklyRank",
                               [](RestaurantSceneParam& param, ZarnManager& zarn) {
                                   param.IsWeeklyRankMode = true;
                                   param.WeeklyRankLevel = std::make_shared<ZarnWeeklyRankLevel>(
                                       zarn, 0, false, 0, ModeRow<vexa::WeeklyranklevelConfig>(7),
                                       vexa::WeeklyRankActivityConfig{});
                               }},
                      ModeCase{"Special",
                               [](RestaurantSceneParam& param, ZarnManager& zarn) {
                                   param.IsSpecialMode = true;
                                   // Its row id is the level its foods unlock by.
                                   param.SpecialLevel = std::make_shared<ZarnSpecialLevel>(
                                       zarn, false, ModeRow<vexa::SpecialrestaurantlevelConfig>(1011));
                               }},
                      ModeCase{"Festival",
                               [](RestaurantSceneParam& param, ZarnManager& zarn) {
                                   auto row = ModeRow<vexa::FestivalrestaurantlevelConfig>(3);
                                   row.LevelId = 1011;
                                   param.IsFestivalMode = true;
                                   param.FestivalLevel = std::make_shared<ZarnFestivalLevel>(
                                       zarn, false, FestivalLevelPassState::NotPassed, row);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// Three guests order the same unknown food, so a report for each order would log three lines; one
// is expected. The food is left out of the served foods too.
TEST_F(LevelTest, AMissingFoodRowIsReportedOnceAndCountsNoCoins) {
    StartGame();
    Play(1011);
    for (int i = 0; i < 3; ++i) {
        FakeCustomer& guest = guests()->Arrive({999});
        guests()->Serve(guest, {999});
    }
    EXPECT_EQ(scene->OrderPriceTotal(), 0);
    EXPECT_EQ(LogCount("Food 999: no row; priced 0"), 1);
    EXPECT_TRUE(Data().ServeFoodCountDict.empty());
}

}  // namespace
}  // namespace game::testing
