// The "LevelInfo" record of a level's end, as the end windows and the quit path send it.
#include <gtest/gtest.h>

#include <cmath>

#include "game/restaurant/tests/level_fixture.h"

namespace game::testing {
namespace {

using Value = platform::AnalyticsValue;

// The completed window's callback sends the record as the window opens, so a whole level is played
// first: boosts at the start, two guests served, one boost in play. The numbers in the table below
// follow from these steps, so changing a step means changing its row.
TEST_F(LevelTest, ACompletedLevelSendsAll48KeysInOrder) {
    SetLevel(1012, LevelPassType::Dish, 2, LevelFailType::Leave, 0);
    StartGame();
    // Stores the payout in FinallyCoin before sending, in the order an end window works: the coins
    // are settled first, then reported.
    windows.on_completed = [](RestaurantScene& level) {
        RestaurantShareData& data = level.GetRestaurantShareData();
        data.FinallyCoin = data.RewardCoins();
        level.SendLevelInfo(RestaurantSceneState::Completed);
    };
    Give(BoostType::DoubleProfit, 1);
    Give(BoostType::SmallFood, 1);
    RestaurantSceneParam param = Param(1012);
    // DoubleProfit is taken from the stock given above, while SupperCook is also listed as free.
    // The two are counted under different keys: the paid one gives boost_double_coins 1, the free
    // one leaves boost_no_burn at 0 and gives boost_no_burn_infinite_times 1.
    param.ActivedBoostList = {BoostType::DoubleProfit, BoostType::SupperCook};
    param.FreeBoostList = {BoostType::SupperCook};
    StartLevel(param);
    CloseTarget();
    // Eight frames of 0.25 s make the 2 s of level_pass_time; the single frame run later does not
    // add a whole second.
    Frames(8);
    // Replaces the count the fake took from the timeline at init. Each Arrive takes one off, so no
    // guest is left once both are served.
    guests()->queue = 2;
    FakeCustomer& first = guests()->Arrive({104});
    guests()->Serve(first, {104});
    FakeCustomer& second = guests()->Arrive({105});
    // The fake guests' tick only records itself, so the wait is set by hand. 10 of 20 seconds gone
    // leaves 0.5; with the first guest's full 1.0 the average is (1.0 + 0.5) / 2 = 0.75, the
    // customer_patience expected below.
    second.PatienceScheduler.EscapeValue = 10.f;
    second.PatienceStage = CustomerPatienceStage::Normal;
    guests()->Serve(second, {105});
    // Used before the next frame, while the level is still playing with its target of two dishes
    // already met; the frame after it settles the level.
    ASSERT_TRUE(scene->TryUseBoost(BoostType::SmallFood, false, false));
    Frames(1);
    ASSERT_EQ(Data().State(), RestaurantSceneState::Completed);
    ASSERT_EQ(LevelInfoCount(), 1);

    // Food and tips doubled (2 × 41), the combo of 2 not (10).
    const std::vector<std::pair<std::string, Value>> expected = {
        {"ischallenge_mode", false},
        {"challenge_mode_level_id", 0},
        {"isweeklyrank_mode", false},
        {"weeklyrank_mode_level_id", 0},
        {"level_id", 1012},
        {"map_id", 1},
        {"key_level", true},
        {"level_star", 2},
        {"level_mode", std::string("Dish")},
        {"level_failure_trigger", std::string("Leave")},
        {"level_limit_time", 0},
        {"level_limit_customer", 10},
        {"level_pass_time", std::uint32_t{2}},
        {"play_times", 0},
        {"play_mode", 1},
        {"level_score", 2},
        {"level_target_score", 2},
        {"coin", 92},
        {"combo_max", 2},
        {"combo_break_times", 0},
        {"combo_score", 10},
        {"tips", 6},
        {"level_result", std::string("Completed")},
        {"customer_order", 2},
        {"customer_complete", 2},
        {"customer_patience", 0.75f},
        {"food_order", 2},
        {"food_complete", 2},
        {"food_burn", 0},
        {"food_throw", 0},
        {"boost_respawn", 0},
        {"boost_more_customer", 0},
        {"boost_more_customer_ad", 0},
        {"boost_more_time", 0},
        {"boost_more_time_ad", 0},
        {"boost_double_coins", 1},
        {"boost_no_burn", 0},
        {"boost_instanct_cook", 0},
        {"boost_candy_used", 1},
        {"boost_cake_used", 0},
        {"boost_combo_used", 0},
        {"fail_reason", std::string()},
        {"rv_double_coins", false},
        {"boost_respawn_ad", 0},
        {"boost_double_coins_infinite_times", 0},
        {"boost_no_burn_infinite_times", 1},
        {"boost_instanct_cook_infinite_times", 0},
        {"boost_combo_twister_infinite_times", 0},
    };
    ASSERT_EQ(expected.size(), 48u);
    const platform::AnalyticsProperties info = LastLevelInfo();
    std::vector<std::string> keys = info.Keys();
    // Must stop the test when keys are missing: resize would otherwise pad the list with empty
    // names.
    ASSERT_GE(keys.size(), 48u);
    keys.resize(48);  // the level's coins follow under a key of their own
    std::vector<std::string> expected_keys;
    for (const auto& [key, value] : expected) expected_keys.push_back(key);
    EXPECT_EQ(keys, expected_keys);
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        const Value* got = info.Find(key);
        ASSERT_NE(got, nullptr);
        // The type is checked apart from the value, so a count sent as another integer type or a
        // flag sent as a number is reported as such.
        EXPECT_EQ(platform::AnalyticsTypeName(*got), platform::AnalyticsTypeName(value));
        EXPECT_EQ(*got, value);
    }
    EXPECT_TRUE(log.Contains("[BI] LevelInfo"));
}

TEST_F(LevelTest, AFailureReportsItsReasonTheClockAndTheSecondChancesTaken) {
    // A target of 100 dishes is out of reach with one guest served, so the 40 s clock decides the
    // level.
    SetLevel(1011, LevelPassType::Dish, 100, LevelFailType::All, 40);
    StartGame();
    zarn->SetMaxLevel(1021);
    windows.on_failed = [](RestaurantScene& level) {
        // Counted before sending, so the record already includes this failure: play_times is 1
        // here and 2 after the retry.
        ++level.GetRestaurantShareData().LevelFailTimes;
        level.SendLevelInfo(RestaurantSceneState::Failed);
    };
    Play(1011);
    FakeCustomer& served = guests()->Arrive({104});
    served.PatienceScheduler.EscapeValue = 10.f;
    guests()->Serve(served, {104});
    FakeCustomer& gone = guests()->Arrive({105});
    gone.PatienceScheduler.EscapeValue = 15.f;
    // An unfinished order with nothing served: it adds to the patience total but not to
    // customer_complete.
    guests()->Leave(gone, {}, /*finished=*/false);
    Frames(40 * 4);
    ASSERT_EQ(Data().State(), RestaurantSceneState::Failed);
    ASSERT_EQ(opened.back(), "second chance AddTime");
    ASSERT_TRUE(scene->TryUseBoost(BoostType::AddTime, /*from_ad=*/true, false));
    // These three frames and the one after the trigger are the extra second: 39.25 - 10 + 1 =
    // 30.25, reported as 30.
    Frames(3);
    scene->AddGameGuideEvent(GameGuideEvent(GameGuideEventType::FoodBurn, 103));
    // Kept as the last guide event, because the tutorial's final entry is checked against it
    // below.
    scene->AddGameGuideEvent(GameGuideEvent(GameGuideEventType::DropFood, 104));
    // Sets the failure trigger directly; the next frame fails the level again, this time offering
    // Resurgence instead of AddTime.
    Data().TriggeredFailedType = LevelFailType::Drop;
    Frames(1);
    ASSERT_EQ(opened.back(), "second chance Resurgence");
    // The player declines; the failed window counts and reports the failure.
    windows.on_failed(*scene);
    auto info = LastLevelInfo();
    EXPECT_EQ(*info.Get<std::string>("level_result"), "Failed");
    EXPECT_EQ(*info.Get<std::string>("fail_reason"), "Drop");
    // The clock ran out at 39.25 s (less than a whole second left), 10 s came back, 1 s more was played.
    EXPECT_EQ(*info.Get<std::uint32_t>("level_pass_time"), 30u) << "the clock after 10 s were given back";
    EXPECT_EQ(*info.Get<std::int32_t>("boost_more_time_ad"), 1);
    EXPECT_EQ(*info.Get<std::int32_t>("boost_more_time"), 0);
    EXPECT_EQ(*info.Get<std::int32_t>("boost_more_customer_ad"), 0);
    EXPECT_EQ(*info.Get<std::int32_t>("food_burn"), 1);
    EXPECT_EQ(*info.Get<std::int32_t>("food_throw"), 1);
    EXPECT_EQ(*info.Get<std::int32_t>("play_times"), 1);
    EXPECT_EQ(*info.Get<std::int32_t>("customer_complete"), 1);
    // One guest served: the patience is the total itself, the left guest's included (0.5 + 0.25).
    EXPECT_FLOAT_EQ(*info.Get<float>("customer_patience"), 0.75f);
    EXPECT_EQ(tutorial.events.back(),
              platform::Format("{0} 104", static_cast<int>(GameGuideEventType::DropFood)));

    // A failure that only missed the target says so.
    scene->Restart({}, {}, {});
    // Restart opens the target window anew. The earlier callback was used up by Play, so this also
    // proves that a new one was handed over.
    CloseTarget();
    // No guest is served and no trigger is set this time, so only the clock ends the level and the
    // reason falls to the missed target.
    Frames(40 * 4 + 1);
    ASSERT_EQ(opened.back(), "second chance AddTime");
    windows.on_failed(*scene);
    info = LastLevelInfo();
    EXPECT_EQ(*info.Get<std::string>("fail_reason"), "Target");
    EXPECT_EQ(*info.Get<std::int32_t>("play_mode"), 2);
    EXPECT_EQ(*info.Get<std::int32_t>("play_times"), 2);
    EXPECT_EQ(LevelInfoCount(), 2) << "a second chance or a retry sends nothing";
}

}  // namespace
}  // namespace game::testing
