// The level windows in an event level (the weekly rank) and with the events that feed on a level:
// the in-level counters, the weekly rank's result panels and rewards, and the magic boost's start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_weekly_rank_level.h"
#include "game/restaurant/level_completed_ui.h"
#include "game/restaurant/level_event_counter_ui.h"
#include "game/restaurant/level_failed_ui.h"
#include "game/restaurant/level_retry_ui.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/start_game_target_ui.h"
#include "game/restaurant/tests/level_window_fixture.h"

namespace game {
namespace {

using State = RestaurantSceneState;
using testing::FakeCustomer;

// Stands in for the activity service with plain fields that a test sets before it starts the
// level. Only the claim state changes by itself: an update is recorded in claim_updates and also
// becomes the answer to the next GetWeeklyRankClaimState, so code that marks a reward and then
// asks again sees its own mark.
class CountingActivities : public LevelActivities {
public:
    bool food_rush = false, weekly = false;
    ActivitySubStatus claim = ActivitySubStatus::None;
    std::vector<ActivitySubStatus> claim_updates;
    // One-shot: the first TryClaimWeeklyRankReward reports a reward and clears this flag, so a
    // second claim gets false. The reward vector is left untouched, which means the reward rows
    // the tests check come from the activity's config and not from this call.
    bool reward_waits = false;
    bool IsFoodRushOpen() override { return food_rush; }
    bool IsWeeklyRankOpen() override { return weekly; }
    ActivitySubStatus GetWeeklyRankClaimState(const vexa::WeeklyRankActivityConfig&) override {
        return claim;
    }
    void UpdateWeeklyRankClaimState(const vexa::WeeklyRankActivityConfig&, ActivitySubStatus state) override {
        claim_updates.push_back(state);
        claim = state;
    }
    bool TryClaimWeeklyRankReward(const vexa::WeeklyRankActivityConfig&, std::vector<RewardData>&) override {
        return std::exchange(reward_waits, false);
    }
};

// Builds event-level parameters and plays them through the real windows. The usual order is
// StartGame, then the activity flags, then the level start; the level object stays reachable
// through its shared pointer, so a test can read what the win wrote into it.
class ModeLevelTest : public testing::LevelWindowTest {
protected:
    static std::string LabelText(engine::Object* node, const std::string& path) {
        engine::Object* label = node ? node->Find(path) : nullptr;
        auto* text = label ? label->GetComponent<engine::RichTextLabel>() : nullptr;
        return text ? text->GetText() : "<none>";
    }
    // The install happens in the constructor body, when the activities member declared at the end
    // of the class is already constructed, and before a test body runs. The handle goes into
    // installs with the fixture's other replacements.
    ModeLevelTest() { installs.push_back(services.Install<LevelActivities>(activities)); }

    // The row of an event level on the first restaurant's map, played on the timeline of 1012.
    template <class Row>
    static Row ModeRow(int id, const char* name, int pass_type, int pass_value, int timeout) {
        // Weekly-rank and festival rows are separate config types that share these field names,
        // which is why this is a template. A field set here must exist in both; the rewards are
        // left to the callers because the two modes keep them in different places.
        Row row;
        row.id = id;
        row.DisplayName = name;
        row.MapId = 1;
        row.LevelPassType = pass_type;
        row.LevelPassValue = pass_value;
        row.Timeout = timeout;
        row.TimelineLevelId = 1012;
        row.Accerlation = 100;
        return row;
    }

    // A weekly-rank level on the first restaurant's map: a Dish target, with a reward row.
    RestaurantSceneParam WeeklyRank(int pass_type, int pass_value, int timeout, int best_score = 0) {
        const auto row = ModeRow<vexa::WeeklyranklevelConfig>(7, "W7", pass_type, pass_value, timeout);
        vexa::WeeklyRankActivityConfig activity;
        activity.Id = 7;
        // The two lists are read in parallel: entry 0 is item 1 with count 5, entry 1 is item 2
        // with count 300. The windows are expected to draw them as "x5" and "x300", so both lists
        // must keep the same length and order.
        activity.RewardList = {1, 2};
        activity.RewardCountList = {5, 300};
        RestaurantSceneParam param = Param(1011);
        // The flag and the level object go together: the parameters start as those of the ordinary
        // level 1011, and these two fields turn them into a weekly-rank level that still uses that
        // level's map.
        param.IsWeeklyRankMode = true;
        param.WeeklyRankLevel =
            std::make_shared<ZarnWeeklyRankLevel>(*zarn, 0, false, best_score, row, activity);
        param.Acceleration = 1.f;
        return param;
    }

    // A festival level played on the first restaurant's map (neither the festival's 201 nor the
    // Christmas 202), with a reward row.
    RestaurantSceneParam Festival(int pass_type, int pass_value, int timeout) {
        // Unlike in the weekly rank, the rewards belong to the level row itself, so the row stays
        // mutable until they are filled in and is handed to ZarnFestivalLevel only afterwards.
        auto row = ModeRow<vexa::FestivalrestaurantlevelConfig>(3, "F3", pass_type, pass_value, timeout);
        row.RewardList = {1, 2};
        row.RewardCountList = {5, 300};
        RestaurantSceneParam param = Param(1011);
        param.IsFestivalMode = true;
        param.FestivalLevel =
            std::make_shared<ZarnFestivalLevel>(*zarn, false, FestivalLevelPassState::NotPassed, row);
        param.Acceleration = 1.f;
        return param;
    }

    // Starts the level and wins it with one burger served; the completed window that opens.
    LevelCompletedUI* WinWithOneBurger(const RestaurantSceneParam& param) {
        // One burger wins only when the target is a single dish, so callers pass a Dish target of
        // 1. The target window has to be tapped away before the guest arrives, because the level
        // is paused under it. The wait lasts at most 1800 frames, and callers check the result for
        // null before using it.
        StartLevel(param);
        TapTargetAway();
        FakeCustomer& guest = guests()->Arrive({104});
        guests()->Serve(guest, {104});
        return WaitOpen<LevelCompletedUI>(30 * 60);
    }

    CountingActivities activities;
};

// Both activities are open, yet only the weekly-rank counter may exist. The target of 10 dishes is
// well above the three served, so the level is still running when the score is read and when it is
// restarted.
TEST_F(ModeLevelTest, AWeeklyRankDishLevelCountsEightPointsAServedFoodAndARestartStartsAtZero) {
    StartGame();
    activities.weekly = true;
    activities.food_rush = true;
    StartLevel(WeeklyRank(/*Dish*/ 1, 10, 0));
    TapTargetAway();
    // The same reference is read again after the restart, so the test also relies on the restart
    // resetting the counters of this HUD and not replacing it.
    RestaurantControllerUI::InGameTopUI& top = *Window<RestaurantControllerUI>()->InGameTop();
    ASSERT_NE(top.WeeklyRankCounter(), nullptr);
    EXPECT_EQ(top.FoodRushCounter(), nullptr) << "no food-rush counter in a weekly-rank level";
    EXPECT_EQ(Text(*top.WeeklyRankCounter(), "Root/Text"), "0");
    EXPECT_FALSE(top.WeeklyRankCounter()->GetObject().Find("Root/CoinStar")->ActiveSelf());
    // Three different foods, one guest each: 3 x 8 = 24. Using different foods shows that the
    // points are counted per served food and do not depend on which one it is.
    for (int food : {104, 105, 101}) {
        FakeCustomer& guest = guests()->Arrive({food});
        guests()->Serve(guest, {food});
        Frames(1);
    }
    EXPECT_EQ(top.WeeklyRankScore(), 24);
    EXPECT_EQ(Text(*top.WeeklyRankCounter(), "Root/Text"), "24");
    WeeklyRankGameUI& counter = *top.WeeklyRankCounter();
    EXPECT_EQ(counter.GetCount(), 24);
    EXPECT_TRUE(counter.GetObject().Find("Root/CoinStar")->ActiveSelf()) << "the star bursts when points land";
    // The servings came one frame apart, so their pulses overlap. A pulse that took the already
    // enlarged scale as its base would leave the counter bigger than 1 once everything has
    // settled.
    Frames(30);
    EXPECT_FLOAT_EQ(counter.GetObject().GetTransform().LocalScale().x, 1.f) << "each pulse ends at its own scale";
    scene->Restart({}, {}, {});
    EXPECT_EQ(top.WeeklyRankScore(), 0);
    EXPECT_EQ(Text(*top.WeeklyRankCounter(), "Root/Text"), "0");
}

// Separates two reactions to the same event: the goal of a Happy level moves only for a guest
// served while happy, while the food rush counts both guests. Hence one "like" and two activity
// flights, a goal of 1/5 and a food-rush count of 2.
TEST_F(ModeLevelTest, AHappyLevelFliesAPraiseOnlyForAHappyGuestAndTheFoodRushCountsServedGuests) {
    SetLevel(1012, LevelPassType::Happy, 5, LevelFailType::None, 0);
    StartGame();
    activities.food_rush = true;
    StartWithWindows(1012);
    TapTargetAway();
    RestaurantControllerUI::InGameTopUI& top = *Window<RestaurantControllerUI>()->InGameTop();
    ASSERT_NE(top.FoodRushCounter(), nullptr);
    // Drops whatever flew while the level was starting, so the exact list compared below holds
    // only the flights of the two servings.
    flight_kitchen.flights.clear();
    FakeCustomer& happy = guests()->Arrive({104});
    guests()->Serve(happy, {104});
    FakeCustomer& upset = guests()->Arrive({104});
    // The stage has to be set before the serving, because it is the stage at the completion of the
    // order that decides about the praise and that ends up in the log.
    upset.PatienceStage = CustomerPatienceStage::Upset;
    guests()->Serve(upset, {104});
    EXPECT_EQ(flight_kitchen.flights, (std::vector<std::string>{"like", "activity Effect/FlyFoodRush",
                                                                "activity Effect/FlyFoodRush"}));
    EXPECT_EQ(Text(*top.FoodRushCounter(), "Text"), "2");
    RunFrames(40, kFrame);  // the goal bar moves for half a second
    EXPECT_EQ(Text(top, "Image/Slider/NumberText"), "1/5");
    EXPECT_EQ(LogCount("on_order_completed customer.PatienceStage: Happy"), 1);
    EXPECT_EQ(LogCount("on_order_completed customer.PatienceStage: Upset"), 1);
}

// The combo signal is emitted directly and nobody is served, so the single coin flight can come
// only from the combo handler. A combo of 1 adds nothing and a combo of 3 adds one flight,
// whatever number of coins it stands for.
TEST_F(ModeLevelTest, AComboInAComboCoinLevelFliesItsCoins) {
    SetLevel(1011, LevelPassType::ComboCoin, 500, LevelFailType::None, 60);
    StartGame();
    StartWithWindows(1011);
    TapTargetAway();
    flight_kitchen.flights.clear();
    FakeCustomer& guest = guests()->Arrive({104});
    scene->OnCombo.Emit(&guest, 1);  // no combo row: no coins
    scene->OnCombo.Emit(&guest, 3);
    EXPECT_EQ(flight_kitchen.flights, (std::vector<std::string>{"coin"}));
}

// The stored best is 3 and one burger of a Dish level scores 8, so 8 > 3 selects the new-score
// panel with 3 as the old and 8 as the new value. The claim state starts at None, so the win has
// to move it to WaitClaim exactly once.
TEST_F(ModeLevelTest, AWeeklyRankWinMarksTheRewardWaitingShowsTheNewBestAndItsRewards) {
    StartGame();
    activities.weekly = true;
    activities.reward_waits = true;
    RestaurantSceneParam param = WeeklyRank(/*Dish*/ 1, 1, 10, /*best_score=*/3);
    // Shares the level object with the parameters, so the pass state and the score written by the
    // win can be read here after the window has opened.
    auto weekly = param.WeeklyRankLevel;
    LevelCompletedUI* window = WinWithOneBurger(param);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(*window, "LevelCompletedUI/UI/Title"), "UI_weekly_rank_level : W7");
    EXPECT_TRUE(weekly->IsPassed());
    EXPECT_EQ(weekly->GetScore(), 8) << "one served food of a Dish level";
    EXPECT_EQ(activities.claim_updates, (std::vector<ActivitySubStatus>{ActivitySubStatus::WaitClaim}));
    EXPECT_TRUE(Shown(*window, "LevelCompletedUI/NewScore"));
    EXPECT_FALSE(Shown(*window, "LevelCompletedUI/LastScore"));
    EXPECT_EQ(Text(*window, "LevelCompletedUI/NewScore/Bg/LastMax/ScoreText"), "3");
    EXPECT_EQ(Text(*window, "LevelCompletedUI/NewScore/Bg/NewMax/ScoreText"), "8");
    EXPECT_FALSE(weekly->HasNewScore()) << "the score is remembered as shown";
    engine::Object* extra = window->GetObject().Find("LevelCompletedUI/UI/MiddleBG/Target/TargetExtraReward");
    ASSERT_TRUE(extra->ActiveSelf());
    // Stops the test on a wrong count, because the next lines index both children. Two children
    // also means one entry for each configured reward and nothing extra left in the row.
    ASSERT_EQ(extra->ChildCount(), 2);
    EXPECT_EQ(LabelText(extra->Child(0), "_Text"), "x5");
    EXPECT_EQ(LabelText(extra->Child(1), "_Text"), "x300");
    EXPECT_FALSE(Shown(*window, "LevelCompletedUI/UI/MiddleBG/Target/TargetCookerExp"))
        << "no experience in a mode";
}

// The counterpart of the first win: the state is already Claimed, so no update may be recorded and
// the reward row stays hidden. The score of 8 does not beat the best of 40, so the last-score
// panel appears and still shows 40.
TEST_F(ModeLevelTest, AWeeklyRankLevelWonAgainNeitherMarksNorGrantsItsRewardAgain) {
    StartGame();
    activities.weekly = true;
    activities.claim = ActivitySubStatus::Claimed;
    LevelCompletedUI* window = WinWithOneBurger(WeeklyRank(1, 1, 10, /*best_score=*/40));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(activities.claim_updates.empty());
    EXPECT_EQ(LogCount("Claimed"), 1);
    EXPECT_FALSE(Shown(*window, "LevelCompletedUI/UI/MiddleBG/Target/TargetExtraReward"));
    EXPECT_TRUE(Shown(*window, "LevelCompletedUI/LastScore"));
    EXPECT_EQ(Text(*window, "LevelCompletedUI/LastScore/Max"), "40");
}

// No guest is served, so the target of 100 cannot be met and the timeout of 10 fails the level
// inside the 1800 frames waited. The retry window is then reached from the failed window, the way
// a player gets there.
TEST_F(ModeLevelTest, TheRetryWindowOfAWeeklyRankLevelShowsItsRewardsInsteadOfStars) {
    StartGame();
    StartLevel(WeeklyRank(1, 100, 10));
    TapTargetAway();
    LevelFailedUI* failed = WaitOpen<LevelFailedUI>(30 * 60);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(Text(*failed, "LevelFailedUI/ui/LevelTitle"), "UI_weekly_rank_level : W7");
    EXPECT_FALSE(Shown(*failed, "LevelFailedUI/Button/RetryButton/__RedPoint"));
    EXPECT_FALSE(Shown(*failed, "LevelFailedUI/Button/RetryButton/__UpgradeNotice"));
    LevelRetryUI* retry = Retry(*failed);
    ASSERT_NE(retry, nullptr);
    const std::string info = "ROOT/BgImage/MainGroup/InformationGroup/";
    EXPECT_FALSE(Shown(*retry, info + "LevelStarStates"));
    EXPECT_TRUE(Shown(*retry, info + "Rewards"));
    // The children are indexed right after this, so a wrong count must end the test here.
    ASSERT_EQ(retry->GetObject().Find(info + "Rewards")->ChildCount(), 2);
    EXPECT_EQ(LabelText(retry->GetObject().Find(info + "Rewards")->Child(0), "__Text"), "x5");
    EXPECT_TRUE(Shown(*retry, "ROOT/BgImage/__BottomGroup/__RetryButton"))
        << "a weekly-rank restaurant has upgrades";
    EXPECT_EQ(Text(*retry, "ROOT/BgImage/MainGroup/GameModeGroup/Targets/Target1/Text"), "100");
}

// The win must follow the festival path and not the ordinary one: the level goes from NotPassed to
// WaitShow, and only the festival signal is raised. The title and the coin payment, however, stay
// those of a normal level on this map.
TEST_F(ModeLevelTest, AFestivalWinOutsideTheFestivalMapsIsPassedAndShowsItsRewardRowEmpty) {
    StartGame();
    RestaurantSceneParam param = Festival(/*Dish*/ 1, 1, 10);
    auto festival = param.FestivalLevel;
    // Both signals write into one list, so comparing it with a single "festival" proves three
    // things at once: the festival signal came once, it carried this very level object, and the
    // ordinary completion signal stayed silent.
    std::vector<std::string> raised;
    hub->OnCompletedFestivalLevel.Connect([&](ZarnFestivalLevel* level) {
        raised.push_back(level == festival.get() ? "festival" : "another festival level");
    });
    hub->OnCompletedLevel.Connect([&](ZarnSublevel*) { raised.push_back("level"); });
    // Taken before the level starts; only a rise is checked, so the test does not depend on how
    // many coins a burger pays.
    const int coins = Wallet().Coin();
    LevelCompletedUI* window = WinWithOneBurger(param);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(*window, "LevelCompletedUI/UI/Title"), Sublevel(1011)->DisplayID())
        << "only the festival maps name the festival";
    EXPECT_TRUE(festival->IsPassed());
    EXPECT_EQ(festival->PassState(), FestivalLevelPassState::WaitShow);
    EXPECT_EQ(raised, (std::vector<std::string>{"festival"}));
    EXPECT_GT(Wallet().Coin(), coins) << "the coins are paid in a festival level too";
    engine::Object* extra = window->GetObject().Find("LevelCompletedUI/UI/MiddleBG/Target/TargetExtraReward");
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->ActiveSelf());
    EXPECT_EQ(extra->ChildCount(), 0);
    EXPECT_FALSE(Shown(*window, "LevelCompletedUI/LastScore"));
    EXPECT_FALSE(Shown(*window, "LevelCompletedUI/NewScore"));
}

// Differs from the weekly-rank retry in one point that is easy to break when the modes are handled
// together: the rewards replace the stars in both, but the button under the bottom group is hidden
// here and shown there.
TEST_F(ModeLevelTest, TheRetryWindowOfAFestivalLevelShowsItsRewardsAndNoUpgrade) {
    StartGame();
    StartLevel(Festival(/*Coin*/ 0, 100, 10));
    TapTargetAway();
    LevelFailedUI* failed = WaitOpen<LevelFailedUI>(30 * 60);
    ASSERT_NE(failed, nullptr);
    LevelRetryUI* retry = Retry(*failed);
    ASSERT_NE(retry, nullptr);
    const std::string info = "ROOT/BgImage/MainGroup/InformationGroup/";
    EXPECT_FALSE(Shown(*retry, info + "LevelStarStates"));
    ASSERT_EQ(retry->GetObject().Find(info + "Rewards")->ChildCount(), 2);
    EXPECT_EQ(LabelText(retry->GetObject().Find(info + "Rewards")->Child(1), "__Text"), "x300");
    EXPECT_FALSE(Shown(*retry, "ROOT/BgImage/__BottomGroup/__RetryButton"))
        << "an event restaurant has no upgrades to go to";
    EXPECT_EQ(Text(*retry, "ROOT/BgImage/TitleGroup/__TitleText").find("F3"), std::string::npos)
        << "outside the festival maps the template's title stays";
    EXPECT_EQ(Text(*retry, "ROOT/BgImage/MainGroup/GameModeGroup/Targets/Target1/Text"), "100");
}

// Checks the order of the start: target window, boost card, target flights, play. The card is a
// recorded fake, so the level stays paused until the test runs the card's close callback, and that
// call alone must both launch the flights and resume the scene.
TEST_F(ModeLevelTest, WithAMagicBoostTheTargetsFlyOnlyOnceItsCardHasClosed) {
    StartGame();
    RestaurantSceneParam param = Param(1011);
    param.MagicBoostList = {5};
    StartLevel(param);
    StartGameTargetUI* target = WaitOpen<StartGameTargetUI>();
    // The target window does not accept closing at once; a tap sent before CloseEnabled would be
    // lost and the wait below would run out.
    ASSERT_TRUE(RunUntil([&] { return target->CloseEnabled(); }, 600, kFrame));
    TapAt(*target, "");
    // Looks the window up anew on each frame instead of using the target pointer, which must not
    // be touched once the window has closed.
    ASSERT_TRUE(RunUntil([&] { return !Window<StartGameTargetUI>(); }, 60, kFrame));
    EXPECT_EQ(kept_streaks.opened, (std::vector<std::string>{"card 5"}));
    EXPECT_TRUE(flight_kitchen.flights.empty()) << "the card is up: no flight yet";
    EXPECT_TRUE(scene->InPause());
    ASSERT_TRUE(kept_streaks.close_card);
    // Takes the callback out of the fake before running it, so the stored one is already null
    // during the call and cannot be run twice.
    std::exchange(kept_streaks.close_card, nullptr)();
    EXPECT_FALSE(flight_kitchen.flights.empty());
    EXPECT_EQ(flight_kitchen.flights.front(), "target levelstart_icon_goal_time_2");
    EXPECT_FALSE(scene->InPause());
}

// The tutorial passes a point and gets back whether the boost button took it. Two boosts are given
// so both outcomes show in the wallet: the hit brings 2 down to 1, and the miss must leave it at
// 1.
TEST_F(ModeLevelTest, TheTutorialsTouchMaskTapsTheBoostButtonUnderItsPoint) {
    StartGame();
    zarn->SetMaxLevel(1031);
    Give(BoostType::SmallFood, 2);
    StartWithWindows(1011);
    TapTargetAway();
    auto* hud = Window<RestaurantControllerUI>();
    guests()->Arrive({104});
    // The point is derived from the button's current rectangle and not written as fixed
    // coordinates, so the test survives a layout change. Right edge and corner are the extreme
    // case of the hit test, which includes its borders.
    const engine::Rect button = hud->SmallFoodRT()->WorldRect();
    EXPECT_TRUE(hud->CheckClickEvent({button.x + button.width, button.y}));  // a corner counts
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::SmallFood), 1);
    EXPECT_FALSE(hud->CheckClickEvent({5.f, 1900.f}));
    EXPECT_EQ(Wallet().GetBoostCount(BoostType::SmallFood), 1);
    EXPECT_FALSE(Shown(*hud, "DebugButton"));
}

}  // namespace
}  // namespace game
