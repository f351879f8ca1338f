/*
 * Runs the junior fund activity against a table of three rows and checks when it opens, what each
 * row pays and what its window shows. The tests raise the highest sublevel, advance the clock and
 * claim either through the activity or by tapping a cell, then read the diamonds and the status. A
 * scripted ads service stands in for rewarded videos, so a test decides whether and when a video
 * pays. Most tests begin with StartWithRun, as the window and the claims need an open run.
 */
#include "game/events/mini/junior_fund_activity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gamedata/inneractivity_config_group.h"
#include "game/events/mini/junior_fund_windows.h"
#include "game/events/mini/tests/mini_event_fixture.h"
#include "game/model/services/monetisation_services.h"
#include "game/rewards/claim_reward_window.h"

namespace game::testing {
namespace {

// Rows at 1011, 1012, 1013 (the big reward), row k giving 10 x k diamonds.
nlohmann::json Fund() {
    // Only the first row carries Duration, and 86400 seconds is one day for the whole run.
    return nlohmann::json::array(
        {{{"Id", 1},
          {"UnlockLevel", 1011},
          {"RewardList", {1}},
          {"RewardCountList", {10}},
          {"Duration", 86400}},
         {{"Id", 2}, {"UnlockLevel", 1012}, {"RewardList", {1}}, {"RewardCountList", {20}}},
         {{"Id", 3}, {"UnlockLevel", 1013}, {"RewardList", {1}}, {"RewardCountList", {30}}}});
}

class JuniorFundTest : public MiniEventTest {
protected:
    // The ads service goes in before the base SetUp, which starts the framework and connects the
    // UI.
    void SetUp() override {
        ads_installation = services.Install<AdsService>(ads);
        MiniEventTest::SetUp();
    }
    JuniorFundActivity& FundKind() { return Get<JuniorFundActivity>(); }
    // Ids run from 1 and the vector from 0, so Row(1) is Rows()[0]; id must be 1 to 3 with this
    // table.
    const vexa::JuniorFundActivityConfig& Row(int id) {
        return FundKind().Rows()[static_cast<std::size_t>(id - 1)];
    }
    // The table is replaced before StartGame because tables are read at the start. A failed ASSERT
    // here leaves this helper alone, and the calling test goes on.
    void StartWithRun() {
        SetActivityTable("JuniorFundActivity", Fund());
        StartGame();
        Cook().SetRealMaxLevel(1011);
        ASSERT_TRUE(FundKind().CheckOpen(false));
    }
    int Diamonds() { return Wallet().GetCurrencyCount(CurrencyType::Diamond); }
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value; callers
    // check the pointer themselves. The two frames run before any cell is read.
    JuniorFundWindow* OpenWindow() {
        EXPECT_NE(FundKind().OpenMainWindow(), nullptr);
        JuniorFundWindow* window = WaitOpen<JuniorFundWindow>();
        RunFrames(2);
        return window;
    }

    // Declared before its installation, so it is destroyed after it.
    ScriptedAds ads;
    vexa::ServiceRegistry::Installation ads_installation;
};

TEST_F(JuniorFundTest, ItOpensOnlyWhereTheHighestSublevelIsExactlyItsFirstRowsAndNeverAgain) {
    SetActivityTable("JuniorFundActivity", Fund());
    StartGame();
    Cook().SetRealMaxLevel(1012);
    EXPECT_FALSE(FundKind().CheckOpen(false)) << "passed before any check: never";
    Cook().SetRealMaxLevel(1011);
    ASSERT_TRUE(FundKind().CheckOpen(false)) << "on any weekday";
    // Two days outlast the one-day run while the level stays at 1011, so the level is not what
    // refuses the second opening.
    clock.Advance(2 * kDay);
    EXPECT_FALSE(FundKind().IsOpen());
    EXPECT_FALSE(FundKind().CheckOpen(false)) << "a timed-out run is never followed";
}

TEST_F(JuniorFundTest, RowsWaitFromTheirSublevelAndTheLastClaimCompletesTheRun) {
    StartWithRun();
    EXPECT_EQ(FundKind().GetStatus(Row(1)), ActivitySubStatus::WaitClaim);
    EXPECT_EQ(FundKind().GetStatus(Row(2)), ActivitySubStatus::None);
    std::vector<RewardData> rewards;
    EXPECT_FALSE(FundKind().TryClaimReward(Row(2), rewards, false));
    // One jump to 1013 reaches all three rows at once, and their claims add 10 + 20 + 30 = 60
    // diamonds.
    Cook().SetRealMaxLevel(1013);
    const int before = Diamonds();
    for (int id = 1; id <= 3; ++id) ASSERT_TRUE(FundKind().TryClaimReward(Row(id), rewards, false));
    EXPECT_EQ(Diamonds(), before + 60);
    EXPECT_EQ(Status(FundKind(), 1), StatusOf(InnerActivity::ActivityStatus::Completed));
    EXPECT_FALSE(FundKind().CheckOpen(false));
}

TEST_F(JuniorFundTest, ADoubleClaimAfterARewardedVideoGrantsTwiceTheRowsCountsWhileItsCellShowsTheSingle) {
    ads.VideoReady = true;
    std::function<void()> reward;
    // Keeps the reward callback instead of running it, so the diamonds can be read between the
    // start of the video and its reward.
    ads.OnShowRewardedVideo = [&](std::function<void()> on_reward) { reward = std::move(on_reward); };
    StartWithRun();
    JuniorFundWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Cells().size(), 3u);
    JuniorFundWindow::JuniorFundItemUI* first = window->Cells()[0].Get();
    EXPECT_TRUE(Shown(*first, "UnClaimed/ClaimButtonGroup/RewardedVideoGroup"));
    EXPECT_EQ(Text(*first, "Reward/Count"), "10") << "the single count";
    const int before = Diamonds();
    Tap(*first, "UnClaimed/ClaimButtonGroup/RewardedVideoGroup/DoubleClaimButton");
    // Comparing the whole vector checks the placement and also that exactly one video was shown.
    ASSERT_EQ(ads.Shown, std::vector<LogicRewardedVideoPlacement>{LogicRewardedVideoPlacement::BeginnerAid});
    EXPECT_EQ(Diamonds(), before) << "nothing before the video's reward";
    ASSERT_TRUE(reward);
    reward();
    EXPECT_EQ(Diamonds(), before + 20);
    EXPECT_EQ(first->Status(), ActivitySubStatus::Claimed);
    EXPECT_NE(WaitOpen<ClaimRewardWindow>(), nullptr);
}

TEST_F(JuniorFundTest, AVideoNotWatchedToItsEndGrantsNothingAndWithoutAVideoOnlyThePlainClaimShows) {
    StartWithRun();
    JuniorFundWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    JuniorFundWindow::JuniorFundItemUI* first = window->Cells()[0].Get();
    EXPECT_FALSE(Shown(*first, "UnClaimed/ClaimButtonGroup/RewardedVideoGroup"));
    EXPECT_TRUE(Shown(*first, "UnClaimed/ClaimButtonGroup/NoRewardedVideoGroup"));
    const int before = Diamonds();
    // The handler is called directly because its button's group is hidden when no video is ready.
    first->on_double_clicked();  // the video does not play to its end: no reward comes
    EXPECT_EQ(Diamonds(), before);
    // The row still waits after the unpaid video, so the plain claim pays its single 10.
    Tap(*first, "UnClaimed/ClaimButtonGroup/NoRewardedVideoGroup/ClaimButton");
    EXPECT_EQ(Diamonds(), before + 10);
}

TEST_F(JuniorFundTest, TheLastRowIsTheBigRewardAndTheFocusFallsOnTheNewestCell) {
    StartWithRun();
    JuniorFundWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    JuniorFundWindow::JuniorFundItemUI* big = window->Cells().back().Get();
    EXPECT_TRUE(big->IsBigReward());
    EXPECT_TRUE(Shown(*big, "BigReward/BoxUnClaimed"));
    EXPECT_FALSE(Shown(*big, "UnClaimed"));
    EXPECT_EQ(window->NewestCell(), window->Cells()[0].Get()) << "the first waiting cell";
    std::vector<RewardData> rewards;
    // This claim goes through the activity and not the cell, so the cell is refreshed by hand
    // afterwards.
    ASSERT_TRUE(FundKind().TryClaimReward(Row(1), rewards, false));
    window->Cells()[0]->RefreshStatus();
    // Rows 2 and 3 are not reached at 1011, so no cell waits any more and the claimed one keeps
    // the focus.
    EXPECT_EQ(window->NewestCell(), window->Cells()[0].Get()) << "else the last claimed";
}

TEST_F(JuniorFundTest, TheWindowClosesItselfOnceTheRunHasNoTimeLeft) {
    StartWithRun();
    ASSERT_NE(OpenWindow(), nullptr);
    // Exactly the length of the run, so no time is left; the window then closes over the following
    // frames.
    clock.Advance(kDay);
    EXPECT_TRUE(RunUntil([&] { return Window<JuniorFundWindow>() == nullptr; }));
}

}  // namespace
}  // namespace game::testing
