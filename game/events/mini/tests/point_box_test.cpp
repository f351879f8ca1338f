/*
 * Checks two box events that share one set of rules: one gains points from won sublevels that give
 * keys, the other from served customers. The fixture writes both tables, starts the game, raises
 * the reached level and then opens a run of each. The tests add points through wins or the
 * customer signal, and read the outcome from row statuses, claims, diamond counts and windows.
 * Tests of the opening rule skip that helper and set the clock, level and weekdays themselves.
 */
#include "game/events/mini/point_box_activity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gamedata/inneractivity_config_group.h"
#include "game/events/mini/point_box_windows.h"
#include "game/events/mini/tests/mini_event_fixture.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/activity_services.h"
#include "game/model/services/live_ops_services.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/common_reward_tips_window.h"

namespace game::testing {
namespace {

constexpr int kUnlock = 1023;
constexpr int kKeyLevel = 1012;    // gives keys
constexpr int kPlainLevel = 1011;  // gives none

// Rows at `thresholds`, row k giving k diamonds; the first opens from 1023 on `weekdays`.
nlohmann::json Boxes(std::vector<int> thresholds, std::vector<int> weekdays = {4}) {
    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        // Ids run from 1 in the order of the thresholds, which the lookups by id in the fixture
        // rely on. The id is also the diamond count, so claiming rows 1 to 3 pays 1 + 2 + 3 = 6.
        nlohmann::json row = {
            {"Id", id}, {"ServeCustomer", thresholds[i]}, {"RewardList", {1}}, {"RewardCountList", {id}}};
        if (i == 0) {
            // The settings of the whole run, its level, one-day length and weekdays, stand in the
            // first row alone.
            row["UnlockLevel"] = kUnlock;
            row["Duration"] = 86400;
            row["WeeklyOpenDayList"] = weekdays;
        }
        rows.push_back(row);
    }
    return rows;
}

class PointBoxTest : public MiniEventTest {
protected:
    SweetCakeActivity& Cake() { return Get<SweetCakeActivity>(); }
    FoodRushActivity& Rush() { return Get<FoodRushActivity>(); }
    void StartWithRuns(std::vector<int> cake = {1, 2, 3}, std::vector<int> rush = {10, 20, 40}) {
        SetActivityTable("SweetCakeActivity", Boxes(cake));
        SetActivityTable("FoodRushActivity", Boxes(rush));
        StartGame();
        Cook().SetRealMaxLevel(kUnlock);
        // A failed assertion here leaves only this helper, which must return void for it to
        // compile; the calling test goes on.
        ASSERT_TRUE(Cake().CheckOpen(false));
        ASSERT_TRUE(Rush().CheckOpen(false));
    }
    int Diamonds() { return Wallet().GetCurrencyCount(CurrencyType::Diamond); }
    template <class Kind>
    bool Claim(Kind& kind, int id, bool* all = nullptr) {
        // The granted rewards are thrown away, as the tests measure a claim by the wallet. The id
        // counts from 1 and the rows from 0, so id 3 reads index 2; an id outside the table would
        // read past its end.
        std::vector<RewardData> rewards;
        bool all_claimed = false;
        const bool claimed =
            kind.TryClaimReward(kind.Rows()[static_cast<std::size_t>(id - 1)], rewards, all_claimed, false);
        if (all) *all = all_claimed;
        return claimed;
    }
    template <class Kind>
    ActivitySubStatus State(Kind& kind, int id) {
        return kind.GetStatus(kind.Rows()[static_cast<std::size_t>(id - 1)]);
    }
};

TEST_F(PointBoxTest, TheCakeCountsCompletedKeyGivingSublevelsReplaysIncluded) {
    StartWithRuns();
    Win(kPlainLevel);
    EXPECT_EQ(Cake().Points(), 0) << "a sublevel without keys adds nothing";
    Win(kKeyLevel, 2);
    EXPECT_EQ(Cake().Points(), 2) << "a replayed key-giving sublevel adds one more";
    EXPECT_EQ(State(Cake(), 2), ActivitySubStatus::WaitClaim) << "exactly at the threshold";
    EXPECT_EQ(State(Cake(), 3), ActivitySubStatus::None);
    // Adds to the 2 points already held: 2 + 5 = 7, although the last row needs only 3, so the
    // total has no cap at the ladder's end.
    Win(kKeyLevel, 5);
    EXPECT_EQ(Cake().Points(), 7) << "past the last threshold it goes on";
}

TEST_F(PointBoxTest, TheFoodRushCountsTheServedCustomersOfEveryCompletedLevelInAnyMode) {
    StartWithRuns();
    // One signal carries a whole level's customers, so the total jumps from 0 to 12 and never
    // equals the threshold of 10. A check for equality would miss the first row.
    hub->OnServedCustomer.Emit(12);
    EXPECT_EQ(Rush().Points(), 12);
    EXPECT_EQ(State(Rush(), 1), ActivitySubStatus::WaitClaim) << "a threshold between the old and new total";
    EXPECT_EQ(State(Rush(), 2), ActivitySubStatus::None);
    modes.Festival = true;
    hub->OnServedCustomer.Emit(9);
    EXPECT_EQ(Rush().Points(), 21) << "counted while the mode hides the event";
    EXPECT_FALSE(Rush().IsOpen());
    EXPECT_FALSE(services.Get<LevelActivities>().IsFoodRushOpen()) << "so the level shows no counter";
    // The run was only hidden, not closed: it shows again without another CheckOpen.
    modes.Festival = false;
    EXPECT_TRUE(services.Get<LevelActivities>().IsFoodRushOpen());
}

TEST_F(PointBoxTest, PointsWithoutARunAreDropped) {
    SetActivityTable("FoodRushActivity", Boxes({10}));
    StartGame();
    // Customers and win both arrive before any run exists. The run opened below must start at 0,
    // not at the 12 served earlier.
    hub->OnServedCustomer.Emit(12);
    Win(kKeyLevel);
    Cook().SetRealMaxLevel(kUnlock);
    ASSERT_TRUE(Rush().CheckOpen(false));
    EXPECT_EQ(Rush().Points(), 0);
    EXPECT_EQ(Cake().Points(), 0);
    EXPECT_EQ(Rush().GetAnimtaionProgress(), 0);
}

// The open rule both kinds share: the first run on its level and a listed weekday (a 7 is no
// Sunday then); later runs on any listed weekday, 7 also Sunday, as soon as the last one has ended.
TEST_F(PointBoxTest, RunsOpenOnTheirWeekdaysTheFirstOnlyFromItsLevel) {
    SetActivityTable("SweetCakeActivity", Boxes({1}, {0, 7}));
    clock.Set(Weekday(0));
    StartGame();
    Cook().SetRealMaxLevel(kUnlock - 10);
    EXPECT_FALSE(Cake().CheckOpen(false)) << "below its level";
    Cook().SetRealMaxLevel(kUnlock);
    ASSERT_TRUE(Cake().CheckOpen(false)) << "a listed 0 is Sunday";
    Win(kKeyLevel);
    bool all = false;
    ASSERT_TRUE(Claim(Cake(), 1, &all));
    EXPECT_TRUE(all);
    EXPECT_EQ(Status(Cake(), 1), StatusOf(InnerActivity::ActivityStatus::Completed));
    // The run's day has not passed and the clock has not moved, so it is the completed claim that
    // makes room for this new run, which starts with no points.
    ASSERT_TRUE(Cake().CheckOpen(false)) << "a completed run is followed at once the same day";
    EXPECT_EQ(Cake().Points(), 0);
    // The extra week takes the clock past the one-day run opened on the Sunday, leaving the
    // weekday to decide.
    clock.Set(Weekday(1) + 7 * kDay);
    EXPECT_FALSE(Cake().CheckOpen(false)) << "not on a Monday";
}

TEST_F(PointBoxTest, ASevenLetsOnlyLaterRunsOpenOnSundays) {
    SetActivityTable("SweetCakeActivity", Boxes({1}, {7}));
    clock.Set(Weekday(0));
    StartGame();
    Cook().SetRealMaxLevel(kUnlock);
    EXPECT_FALSE(Cake().CheckOpen(false));
    // Opening by hand skips the weekday test and gives the event a past run. After that the same
    // Sunday, refused just above, is accepted through the listed 7.
    ASSERT_TRUE(Cake().DebugOpen(Cake().ConfigList.front()));
    Cake().DebugClose();
    EXPECT_TRUE(Cake().CheckOpen(false));
}

TEST_F(PointBoxTest, EveryRowMustBeClaimedForTheRunToCompleteThoseBeyondTheThirdToo) {
    StartWithRuns({1, 2, 3, 4});
    Win(kKeyLevel, 4);
    const int before = Diamonds();
    bool all = false;
    // Row 4 is still unclaimed, so the flag must stay false even after the third claim.
    for (int id = 1; id <= 3; ++id) {
        ASSERT_TRUE(Claim(Cake(), id, &all));
        EXPECT_FALSE(all);
    }
    EXPECT_FALSE(Claim(Cake(), 3)) << "a claimed row is refused";
    ASSERT_TRUE(Claim(Cake(), 4, &all));
    EXPECT_TRUE(all);
    // The refused second claim of row 3 must pay nothing, which leaves 10 in all.
    EXPECT_EQ(Diamonds(), before + 1 + 2 + 3 + 4);
    EXPECT_EQ(Cake().CurrentActivity(), nullptr);
}

TEST_F(PointBoxTest, TheBarGivesEachRowAnEqualShare) {
    StartWithRuns();
    const std::vector<vexa::FoodRushActivityConfig>& rows = Rush().Rows();
    // With thresholds 10, 20 and 40 each row fills a third, however wide its step. 15 points are
    // halfway from 10 to 20, giving (1 + 0.5) / 3, and 30 are halfway from 20 to 40, giving (2 +
    // 0.5) / 3. Anything past 40 stays at 1.
    const std::vector<std::pair<int, float>> cases = {
        {0, 0.f}, {5, 0.5f / 3}, {10, 1.f / 3}, {15, 1.5f / 3}, {30, 2.5f / 3}, {40, 1.f}, {99, 1.f}};
    for (const auto& [points, value] : cases)
        EXPECT_FLOAT_EQ(FoodRushWindow::convert_progress(rows, points), value) << points;
}

TEST_F(PointBoxTest, TheFirstPopUpOpensTheWindowAndLaterOnesOnlyWhileABoxWaitsCountedTwice) {
    StartWithRuns();
    LobbyActivities& lobby = services.Get<LobbyActivities>();
    ASSERT_TRUE(lobby.TryPopupNotificationWindow(activity_names::kFoodRush, nullptr));
    ASSERT_NE(WaitOpen<FoodRushWindow>(), nullptr);
    Window<FoodRushWindow>()->Close();
    // Closing takes effect over later frames, so the window must be gone before the next pop-up is
    // tried.
    ASSERT_TRUE(RunUntil([&] { return Window<FoodRushWindow>() == nullptr; }));
    EXPECT_EQ(Rush().CurrentActivity()->Storage->PopupTimes(), 1);
    EXPECT_FALSE(lobby.TryPopupNotificationWindow(activity_names::kFoodRush, nullptr)) << "no box waits";
    hub->OnServedCustomer.Emit(10);
    Rush().CheckOpen(false);  // the lobby's open pass refreshes the red dot
    ASSERT_TRUE(Rush().HasReminder);
    ASSERT_TRUE(lobby.TryPopupNotificationWindow(activity_names::kFoodRush, nullptr));
    // The first pop-up counted 1 and this single call adds 2.
    EXPECT_EQ(Rush().CurrentActivity()->Storage->PopupTimes(), 3) << "the main pop-up and the notification";
}

TEST_F(PointBoxTest, TheCakesWindowOpensAWaitingBoxAfterItsAnimationAndClosesAfterTheLastClaim) {
    StartWithRuns({1});
    Win(kKeyLevel);
    const int before = Diamonds();
    ASSERT_NE(Cake().OpenMainWindow(), nullptr);
    SweetCakeWindow* window = WaitOpen<SweetCakeWindow>();
    ASSERT_NE(window, nullptr);
    // The window has three boxes whatever the table holds; with one row, the other two have
    // nothing to show.
    ASSERT_EQ(window->Nodes().size(), 3u);
    auto* box = window->Nodes()[0].Get();
    EXPECT_EQ(box->Playing(), "lv1idle");
    EXPECT_TRUE(Shown(*window, "Root/Cake/Cake1")) << "a reached row shows its cake";
    EXPECT_FALSE(window->Nodes()[1]->GetObject().ActiveSelf()) << "a box without a row is hidden";
    box->on_box_clicked();
    EXPECT_EQ(Diamonds(), before + 1) << "granted at the tap";
    // No frame has run since the tap, so the diamonds are already paid while the reward window
    // still waits for the box.
    EXPECT_FALSE(IsOpen<ClaimRewardWindow>()) << "the box opens first";
    ClaimRewardWindow* claim = WaitOpen<ClaimRewardWindow>();
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(box->Playing(), "lv1open_idle");
    EXPECT_TRUE(Shown(*window, "Root/RewardContent/Reward_1/Complete"));
    Tap(*claim, "ContentGroup/Button");
    EXPECT_TRUE(RunUntil([&] { return Window<SweetCakeWindow>() == nullptr; }));
    // The reward window only shows what was granted; closing it must not pay a second time.
    EXPECT_EQ(Diamonds(), before + 1);
}

TEST_F(PointBoxTest, ABoxNotWaitingShowsItsRewards) {
    StartWithRuns();
    ASSERT_NE(Rush().OpenMainWindow(), nullptr);
    FoodRushWindow* window = WaitOpen<FoodRushWindow>();
    ASSERT_NE(window, nullptr);
    // With no points the box plays another idle animation than the lv1idle of a waiting one, and a
    // tap leads to the reward tips instead of a claim.
    EXPECT_EQ(window->Nodes()[0]->Playing(), "lv1idlejz");
    window->Nodes()[0]->on_box_clicked();
    EXPECT_NE(WaitOpen<CommonRewardTipsWindow>(), nullptr);
}

TEST_F(PointBoxTest, TheLobbysFlightShowsThePointsNotYetFlown) {
    StartWithRuns();
    Win(kKeyLevel, 2);
    EXPECT_EQ(Cake().GetAnimtaionProgress(), 2);
    Cake().SetProgressAnimationPlayed();
    EXPECT_EQ(Cake().GetAnimtaionProgress(), 0);
    // One new win after the mark gives 1, not the full total of 3.
    Win(kKeyLevel);
    EXPECT_EQ(Cake().GetAnimtaionProgress(), 1);
}

}  // namespace
}  // namespace game::testing
