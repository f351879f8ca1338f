/*
 * Exercises the daily bonus window on the third day of a login streak, checking both what its
 * nodes show and what the wallet gains. Each test starts the game with StartBonus, sets the fake
 * ads if it needs a video, then calls Open and taps buttons by node path. Expected amounts come
 * from the Dailybonus table rather than from literals, so a change to the rewards does not break
 * the tests.
 */
#include "game/features/daily_bonus/daily_bonus_window.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/gamedata/cook_storage.h"
#include "game/testing/daily_features_fixture.h"

namespace game::testing {
namespace {

class DailyBonusWindowTest : public DailyFeaturesTest {
protected:
    void StartBonus() {
        StartGame();
        // The game has to be running before the manager is started, and the streak below has to be
        // saved before Open, because the window's day follows from it: two days completed, the
        // last one yesterday, makes today day 3.
        bonus = &StartSubsystem<DailyBonusManager>();
        // The third day of a streak, not yet claimed.
        Cook().SetLastLoginDay(DailyBonusManager::Today() - 1);
        Cook().SetConsecutiveLoginDays(2);
    }
    DailyBonusWindow* Open() {
        auto* window = dynamic_cast<DailyBonusWindow*>(hud.OpenWindow(LobbyFeature::DailyBonus));
        EXPECT_TRUE(WaitOpened(window));
        return window;
    }
    static std::string Day(int day, const std::string& child) {
        return "Root/Day" + std::to_string(day) + "/Root/" + child;
    }
    // Days count from 1 and table rows from 0, so day 3 reads row 2.
    int ShippedReward(int day) { return GameTable("Dailybonus")[day - 1]["Reward"].get<int>(); }

    // Both groups hold a node called NextButton, so the full path decides which claim is tapped.
    // The tests expect only one of the two groups to be shown at a time.
    static constexpr const char* kDouble = "Root/Button/RewardedVideoGroup/DoubleBonusButton";
    static constexpr const char* kVideoClaim = "Root/Button/RewardedVideoGroup/NextButton";
    static constexpr const char* kClaim = "Root/Button/Normal/NextButton";
    DailyBonusManager* bonus = nullptr;
};

TEST_F(DailyBonusWindowTest, TheCellsShowTheDaysBeforeTodayDoneTodayClaimableAndLaterDaysWaiting) {
    StartBonus();
    DailyBonusWindow* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->CurrentDay(), 3);
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        // The two backgrounds exclude each other: day 3 alone has the claimable one, while days 1,
        // 2 and 4 to 7 have the other. Only days 1 and 2 carry the completed sign.
        EXPECT_EQ(Shown(*window, Day(day, "Content/bg_can_claim")), day == 3);
        EXPECT_EQ(Shown(*window, Day(day, "Content/bg_can_not_claim")), day != 3);
        EXPECT_EQ(Shown(*window, Day(day, "CompletedSign")), day < 3);
        EXPECT_EQ(Text(*window, Day(day, "Content/RewardAmount")), "x" + std::to_string(ShippedReward(day)));
        EXPECT_EQ(Text(*window, Day(day, "Content/DayText")),
                  "UI_daily_bonus_day(" + std::to_string(day) + ")");
    }
    EXPECT_EQ(Text(*window, kClaim + std::string("/Text")), "UI_button_claim_text");
    EXPECT_FALSE(Shown(*window, "Root/Button/RewardedVideoGroup")) << "no video is ready";
    EXPECT_TRUE(Shown(*window, "Root/Button/Normal"));
}

TEST_F(DailyBonusWindowTest, AClaimFliesTheRewardThenTheWindowShowsOkWhichCloses) {
    StartBonus();
    DailyBonusWindow* window = Open();
    ASSERT_NE(window, nullptr);
    const int diamonds = Wallet().Diamond();
    TapAt(*window, kClaim);
    // The wallet is credited at the tap, before the flight has ended, so this check needs no
    // waiting.
    EXPECT_EQ(Wallet().Diamond(), diamonds + ShippedReward(3));
    EXPECT_FALSE(Shown(*window, kClaim)) << "hidden while the reward flies";
    ASSERT_TRUE(RunUntil([&] { return Shown(*window, kClaim); }, 600, kFrame)) << "shown again when it lands";
    EXPECT_EQ(window->ClaimState(), DailyBonusManager::BonusState::Claimed);
    EXPECT_EQ(Text(*window, kClaim + std::string("/Text")), "UI_button_ok");
    EXPECT_TRUE(Shown(*window, Day(3, "CompletedSign")));
    // The same node now acts as OK. The last check compares with the balance taken before the
    // first tap, so a second grant would show up.
    TapAt(*window, kClaim);
    EXPECT_TRUE(WaitClosed<DailyBonusWindow>());
    EXPECT_EQ(Wallet().Diamond(), diamonds + ShippedReward(3)) << "the OK button grants nothing";
}

TEST_F(DailyBonusWindowTest, TheDoubleClaimPaysTwiceOnlyWhenTheVideoIsWatched) {
    StartBonus();
    ads.ready = {LogicRewardedVideoPlacement::DailyBonus};
    ads.reward = false;
    DailyBonusWindow* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Shown(*window, "Root/Button/RewardedVideoGroup"));
    EXPECT_FALSE(Shown(*window, "Root/Button/Normal"));
    const int diamonds = Wallet().Diamond();
    TapAt(*window, kDouble);
    EXPECT_EQ(ads.shown, std::vector<LogicRewardedVideoPlacement>{LogicRewardedVideoPlacement::DailyBonus});
    EXPECT_EQ(Wallet().Diamond(), diamonds) << "a video closed early pays nothing";
    // The day must stay claimable after the unrewarded video, otherwise the second tap below would
    // have nothing to claim.
    EXPECT_EQ(bonus->GetDailyBonusState(3), DailyBonusManager::BonusState::CanClaim);
    ads.reward = true;
    TapAt(*window, kDouble);
    // The balance was read before both taps, so exactly two rewards in total also proves that the
    // first tap added nothing.
    EXPECT_EQ(Wallet().Diamond(), diamonds + 2 * ShippedReward(3));
    ASSERT_TRUE(RunUntil([&] { return Shown(*window, kClaim); }, 600, kFrame));
    EXPECT_FALSE(Shown(*window, "Root/Button/RewardedVideoGroup")) << "nothing left to double";
}

TEST_F(DailyBonusWindowTest, TheVideoGroupsPlainClaimPaysOnce) {
    StartBonus();
    ads.ready = {LogicRewardedVideoPlacement::DailyBonus};
    DailyBonusWindow* window = Open();
    ASSERT_NE(window, nullptr);
    const int diamonds = Wallet().Diamond();
    TapAt(*window, kVideoClaim);
    EXPECT_EQ(Wallet().Diamond(), diamonds + ShippedReward(3));
    EXPECT_TRUE(ads.shown.empty());
}

}  // namespace
}  // namespace game::testing
