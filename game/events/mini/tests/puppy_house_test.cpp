/*
 * Checks an event whose rows are reached by a win streak and grouped into tiers of three. Wins
 * raise the streak and a loss clears it; a row can be claimed only while its tier is current and
 * the streak still reaches it. Claiming a tier's last row through the window clears the streak and
 * moves on to the next tier. The tests write the table and set the clock before starting the game,
 * then drive the streak and read statuses, diamonds, windows and the progress shown outside them.
 */
#include "game/events/mini/puppy_house_activity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gamedata/inneractivity_config_group.h"
#include "game/events/mini/magic_hat_activity.h"
#include "game/events/mini/puppy_house_windows.h"
#include "game/events/mini/tests/mini_event_fixture.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/win_streak_services.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/common_reward_tips_window.h"

namespace game::testing {
namespace {

constexpr int kUnlock = 1033;

// Two tiers: streaks 2, 4, 6 and 1, 2, 3; each row gives `Id` diamonds.
nlohmann::json Ladder(std::vector<int> weekdays = {4, 5, 6, 0}) {
    nlohmann::json rows = nlohmann::json::array();
    // The second tier starts again at 1, so its counts lie below those of the first. A streak of 3
    // would reach rows 1, 4, 5 and 6 by number alone, and the tier has to keep the last three
    // back.
    const int wins[] = {2, 4, 6, 1, 2, 3};
    for (int id = 1; id <= 6; ++id) {
        nlohmann::json row = {
            {"Id", id}, {"WinCount", wins[id - 1]}, {"RewardList", {1}}, {"RewardCountList", {id}}};
        if (id == 1) {
            row["UnlockLevel"] = kUnlock;
            // Two days long, so a test that moves the clock by weeks finds the run over.
            row["Duration"] = 2 * 86400;
            row["WeeklyOpenDayList"] = weekdays;
        }
        rows.push_back(row);
    }
    return rows;
}

class PuppyHouseTest : public MiniEventTest {
protected:
    PuppyHouseActivity& House() { return Get<PuppyHouseActivity>(); }
    const vexa::PuppyHouseActivityConfig& Row(int id) {
        // Works only because ids are consecutive from 1: id 4, the first row of the second tier,
        // is index 3.
        return House().Rows()[static_cast<std::size_t>(id - 1)];
    }
    ActivitySubStatus State(int id) { return House().GetStatus(Row(id)); }
    void StartWithRun() {
        SetActivityTable("PuppyHouseActivity", Ladder());
        StartGame();
        Cook().SetRealMaxLevel(kUnlock);
        ASSERT_TRUE(House().CheckOpen(false));
    }
    int Diamonds() { return Wallet().GetCurrencyCount(CurrencyType::Diamond); }
    bool Claim(int id, bool* all = nullptr) {
        // The rewards are dropped; tests look at the diamonds instead. The flag is copied out even
        // when the claim is refused.
        std::vector<RewardData> rewards;
        bool all_claimed = false;
        const bool claimed = House().TryClaimReward(Row(id), rewards, all_claimed, false);
        if (all) *all = all_claimed;
        return claimed;
    }
};

// The first run: the level reached and a listed weekday (Thursday to Sunday); a 7 is no Sunday then.
struct FirstRunCase {
    // Becomes the end of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    std::vector<int> weekdays;
    int reached;
    int weekday;
    bool opens;
};

// Joins the fixture's helpers with a parameter, so each case runs on a freshly built fixture with
// no earlier run.
class PuppyHouseFirstRun : public PuppyHouseTest, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(PuppyHouseFirstRun, NeedsItsLevelAndAListedWeekday) {
    const FirstRunCase& c = GetParam();
    SetActivityTable("PuppyHouseActivity", Ladder(c.weekdays));
    clock.Set(Weekday(c.weekday));
    StartGame();
    Cook().SetRealMaxLevel(c.reached);
    EXPECT_EQ(House().CheckOpen(false), c.opens);
}

// Each refusal differs from an accepted case in one point: Monday is not listed, 1032 is one short
// of the level, and a listed 7 does not match weekday 0.
INSTANTIATE_TEST_SUITE_P(Rules, PuppyHouseFirstRun,
                         ::testing::Values(FirstRunCase{"thursday", {4, 5, 6, 0}, kUnlock, 4, true},
                                           FirstRunCase{"sunday", {4, 5, 6, 0}, kUnlock, 0, true},
                                           FirstRunCase{"monday", {4, 5, 6, 0}, kUnlock, 1, false},
                                           FirstRunCase{"below_the_level", {4, 5, 6, 0}, 1032, 4, false},
                                           FirstRunCase{"seven_is_no_sunday", {7}, kUnlock, 0, false},
                                           FirstRunCase{"no_weekdays", {}, kUnlock, 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PuppyHouseTest, LaterRunsOpenOnAnyListedWeekdayWhereSevenIsSundayTooWithoutALevelTest) {
    SetActivityTable("PuppyHouseActivity", Ladder({6, 7}));
    clock.Set(Weekday(6));
    StartGame();
    Cook().SetRealMaxLevel(kUnlock);
    ASSERT_TRUE(House().CheckOpen(false));
    Cook().SetRealMaxLevel(1011);       // a level test would fail now
    clock.Set(Weekday(0) + 14 * kDay);  // a Sunday, the Saturday's run over
    // More than a week has passed since the two-day run opened, so it has ended by time alone,
    // with nothing claimed.
    EXPECT_FALSE(House().IsOpen());
    EXPECT_TRUE(House().CheckOpen(false)) << "the listed 7 matches Sunday once a run has existed";
    clock.Set(Weekday(2) + 21 * kDay);
    // With no run left open and no level test for later runs, the refusal can come only from the
    // weekday: 2 is neither 6 nor 7.
    House().DebugClose();
    EXPECT_FALSE(House().CheckOpen(false)) << "Tuesday is not listed";
}

TEST_F(PuppyHouseTest, RowsOfTheCurrentTierWaitOnceTheStreakReachesThem) {
    StartWithRun();
    Win(1011, 3);
    EXPECT_EQ(State(1), ActivitySubStatus::WaitClaim);
    EXPECT_EQ(State(2), ActivitySubStatus::None);
    EXPECT_EQ(State(4), ActivitySubStatus::None) << "a row of a later tier waits for its tier";
    // The reminder may already be set by the win; if not, the comma expression runs an open check
    // first and then reads it again.
    EXPECT_TRUE(House().HasReminder || (House().CheckOpen(false), House().HasReminder));
    auto* window = dynamic_cast<PuppyHouseWindow*>(House().OpenMainWindow());
    ASSERT_NE(window, nullptr);
    // The first row's mark sits at 0.13 and the second's 0.44 further on. A streak of 3 is halfway
    // from 2 to 4, so the bar stands at 0.13 + 0.22 = 0.35.
    EXPECT_FLOAT_EQ(window->convert_progress(House().Rows(), 3), 0.13f + 0.44f * (3 - 2) / (4 - 2));
    EXPECT_FLOAT_EQ(window->convert_progress(House().Rows(), 0), 0.f);
    EXPECT_FLOAT_EQ(window->convert_progress(House().Rows(), 6), 1.f);
}

TEST_F(PuppyHouseTest, AFailedLevelResetsTheStreakAndAWaitingRowIsNoLongerClaimable) {
    StartWithRun();
    // Five wins reach rows 1 and 2 but not row 3, which needs 6. Claiming row 1 leaves the streak
    // alone, so row 2 still waits.
    Win(1011, 5);
    ASSERT_TRUE(Claim(1));
    EXPECT_EQ(State(2), ActivitySubStatus::WaitClaim);
    Lose();
    EXPECT_EQ(House().Streak(), 0);
    EXPECT_EQ(State(1), ActivitySubStatus::Claimed) << "claimed rows stay claimed";
    EXPECT_EQ(State(2), ActivitySubStatus::None) << "its stored waiting mark is not enough";
    EXPECT_FALSE(Claim(2));
    // The streak has to be built up again from 0 to the 4 that row 2 asks for.
    Win(1011, 4);
    EXPECT_TRUE(Claim(2));
}

TEST_F(PuppyHouseTest, ClaimingATiersThirdRowInTheWindowResetsTheStreakAndMovesToTheNextTier) {
    StartWithRun();
    Win(1011, 6);
    ASSERT_TRUE(Claim(1));
    ASSERT_TRUE(Claim(2));
    // With 9 against the row's 6, the reset must go to 0; taking off the 6 would leave 3.
    House().CurrentActivity()->Storage->SetProgress(9);  // above the tier's last count
    const int before = Diamonds();
    auto* window = dynamic_cast<PuppyHouseWindow*>(House().OpenMainWindow());
    ASSERT_NE(window, nullptr);
    ClaimRewardWindow* claim = WaitOpen<ClaimRewardWindow>();
    ASSERT_NE(claim, nullptr) << "the waiting house is claimed by itself";
    EXPECT_EQ(Diamonds(), before + 3);
    EXPECT_EQ(House().Streak(), 0);
    // Tiers count from 0, so 1 is the second tier, whose first row has id 4.
    EXPECT_EQ(House().curLevel, 1);
    EXPECT_EQ(services.Get<LobbyActivityState>().PuppyHouseCurrentLevel(), 1);
    EXPECT_EQ(window->Nodes()[0]->Row()->Id, 4) << "the window shows the next tier";
}

TEST_F(PuppyHouseTest, TheWindowClaimsEveryWaitingHouseOneAfterAnotherAndClosesAfterTheLast) {
    // Two rows only, fewer than a full tier, so the run must complete without a third. A streak of
    // 2 makes both wait at once.
    SetActivityTable(
        "PuppyHouseActivity",
        nlohmann::json::array({{{"Id", 1},
                                {"WinCount", 1},
                                {"RewardList", {1}},
                                {"RewardCountList", {5}},
                                {"UnlockLevel", kUnlock},
                                {"Duration", 86400},
                                {"WeeklyOpenDayList", {4}}},
                               {{"Id", 2}, {"WinCount", 2}, {"RewardList", {1}}, {"RewardCountList", {7}}}}));
    StartGame();
    Cook().SetRealMaxLevel(kUnlock);
    ASSERT_TRUE(House().CheckOpen(false));
    Win(1011, 2);
    const int before = Diamonds();
    ASSERT_NE(House().OpenMainWindow(), nullptr);
    ClaimRewardWindow* first = WaitOpen<ClaimRewardWindow>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Diamonds(), before + 5) << "one house at a time";
    Tap(*first, "ContentGroup/Button");
    // Closing the first reward window lets the second claim go ahead: 5 + 7 = 12.
    ASSERT_TRUE(RunUntil([&] { return Diamonds() == before + 12; })) << "the next after the reward window";
    ClaimRewardWindow* second = WaitOpen<ClaimRewardWindow>();
    ASSERT_NE(second, nullptr);
    // The run is completed by the claim itself, while its reward window is still open.
    EXPECT_EQ(Status(House(), 1), StatusOf(InnerActivity::ActivityStatus::Completed));
    Tap(*second, "ContentGroup/Button");
    EXPECT_TRUE(RunUntil([&] { return Window<PuppyHouseWindow>() == nullptr; }))
        << "closed after the last claim";
    // Extra frames give a repeated claim time to show up in the wallet.
    RunFrames(60);
    EXPECT_EQ(Diamonds(), before + 12) << "granted once";
    EXPECT_TRUE(House().CheckOpen(false)) << "a new run on a listed weekday at the next check";
    EXPECT_EQ(House().Streak(), 0);
}

TEST_F(PuppyHouseTest, AHouseNotWaitingShowsItsRewardsInsteadOfClaiming) {
    StartWithRun();
    const int before = Diamonds();
    auto* window = dynamic_cast<PuppyHouseWindow*>(House().OpenMainWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(WaitOpen<PuppyHouseWindow>(), nullptr);
    // No level has been won, so the first house stands at 0 of 2 and a tap may only show its
    // rewards.
    window->Nodes()[0]->OnFakeClick();
    EXPECT_NE(WaitOpen<CommonRewardTipsWindow>(), nullptr);
    EXPECT_EQ(Diamonds(), before);
}

TEST_F(PuppyHouseTest, ItsWarningIsOfferedWithAStreakAndItsButtonsGiveUpOrGoBack) {
    StartGame();
    WinStreakService& streaks = services.Get<WinStreakService>();
    EXPECT_FALSE(streaks.IsPuppyHouseOpen()) << "no run";
    // The game was started without a run for the check above. The manager is stopped first because
    // StartWithRun starts the game again.
    StopActivityManager();
    StartWithRun();
    Win(1011, 1);
    ASSERT_TRUE(services.Get<WinStreakService>().IsPuppyHouseOpen());
    EXPECT_EQ(services.Get<WinStreakService>().PuppyHouseProgress(), 1);
    for (const char* button : {"Root/BottomGroup/ExitButton", "Root/BottomGroup/ContinueButton", ""}) {
        // Counted afresh for each way of closing, as exactly one callback must run, once. Closing
        // without a button counts as going back, not giving up.
        int exits = 0;
        int continues = 0;
        ASSERT_TRUE(
            services.Get<WinStreakService>().OpenPuppyHouseWarning([&] { ++exits; }, [&] { ++continues; }));
        PuppyHouseWarning* warning = WaitOpen<PuppyHouseWarning>();
        ASSERT_NE(warning, nullptr);
        if (*button)
            Tap(*warning, button);
        else
            warning->Close();  // a tap outside it
        // The callbacks refer to this pass's counters, so the window must be gone before they
        // leave scope.
        ASSERT_TRUE(RunUntil([&] { return Window<PuppyHouseWarning>() == nullptr; }));
        const bool gives_up = std::string(button) == "Root/BottomGroup/ExitButton";
        EXPECT_EQ(exits, gives_up ? 1 : 0) << button;
        EXPECT_EQ(continues, gives_up ? 0 : 1) << button;
    }
}

TEST_F(PuppyHouseTest, TheSchedulerFillsTowardsTheFirstUnclaimedRow) {
    StartWithRun();
    EXPECT_TRUE(House().IsShowScheduler());
    Win(1011, 1);
    EXPECT_FLOAT_EQ(House().SchedulerProgress(), 0.5f);
    // The streak is now 3 against a count of 2; the value stops at 1 instead of reaching 1.5.
    Win(1011, 2);
    EXPECT_FLOAT_EQ(House().SchedulerProgress(), 1.f);
    ASSERT_TRUE(Claim(1));
    // Claiming moves the goal without touching the streak, so 3 of 4 remains.
    EXPECT_FLOAT_EQ(House().SchedulerProgress(), 0.75f) << "towards the second row's 4";
}

}  // namespace
}  // namespace game::testing
