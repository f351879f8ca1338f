/*
 * Checks the candy maker's window and the lobby's candy button, two views on the same maker. The
 * jar, the wallet and the maker's timer are set first, then the window is opened or the button
 * created, and a tap has to change both the maker's state and the view. The button's click takes a
 * callback that continues a chain, and it runs after the notice or window opened by the click has
 * closed. Countdown texts follow the clock once frames are run, so both have to be moved.
 */
#include "game/lobby/hourly_bonus_window.h"

#include <gtest/gtest.h>

#include "framework/gamedata/cook_storage.h"
#include "game/lobby/common_notice_windows.h"
#include "game/lobby/small_food_ui.h"
#include "game/lobby/tests/lobby_windows_fixture.h"

namespace game::testing {
namespace {

constexpr std::int64_t kHour = 3'600'000;

class HourlyBonusWindowTest : public LobbyWindowsTest {
protected:
    HourlyBonusWindow* OpenMaker() {
        auto* window = OpenWindow<HourlyBonusWindow>();
        // ASSERT_ macros work only in functions that return void, so a failed opening is just
        // recorded here and the callers check the pointer.
        EXPECT_TRUE(WaitOpened(window));
        return window;
    }
    // The candy button from its template, on the Common layer as the lobby HUD carries it.
    SmallFoodUI* MakeButton() {
        return vexa::BaseUI::Create<SmallFoodUI>("Common/MainUI/CandyButton", layers[3], *ui, nullptr);
    }
    static constexpr const char* kGetItNow = "HourlyBonus/LeftGroup/__GetItNowButton";
    static constexpr const char* kTimer = "HourlyBonus/LeftGroup/__TimerText";
};

TEST_F(HourlyBonusWindowTest, AReadyBatchIsCollectedInTheWindowAndTheTimerRestarts) {
    StartLobby();
    // Empties the jar, so that the batch of 3 fits under the limit of 6 and the later count comes
    // from the collect alone.
    Candy(0);
    auto* window = OpenMaker();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->EnableCollect());
    // While a batch is ready the timer text gives way to the collect text, and the button shows no
    // price icon.
    EXPECT_EQ(Text(*window, kTimer), "UI_button_collect");
    EXPECT_FALSE(Shown(*window, kGetItNow + std::string("/Icon")));
    EXPECT_EQ(Text(*window, "HourlyBonus/CandyNumberGroup/__CandyNumberText"), "0/6");
    TapAt(*window, kGetItNow);
    EXPECT_EQ(Candies(), 3);
    EXPECT_EQ(maker->GetRefreshTime(), kHour);
    EXPECT_FALSE(window->EnableCollect());
    EXPECT_EQ(Plays("sfx_ui_candy_make_ok"), 1);
    // The timer view follows on its next second.
    clock.Advance(2'000);
    // Moving the clock shortens the time left, but the text changes when the view updates, hence
    // the frames: one hour less 2 s is 00:59:58.
    Frames(70);
    EXPECT_EQ(Text(*window, kTimer), "00:59:58");
    EXPECT_TRUE(Shown(*window, kGetItNow + std::string("/Icon")));
}

TEST_F(HourlyBonusWindowTest, PayingToSkipSpendsThePriceOrOpensTheDiamondStore) {
    StartLobby();
    Candy(0);
    ASSERT_TRUE(maker->GetReward(false));
    clock.Advance(kHour - 61'000);  // 61 s left: ceil(1/60 x 0.1 + 5) = 6 diamonds
    auto* window = OpenMaker();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(*window, kGetItNow + std::string("/__NumberText")), "6");

    // One diamond short of the price of 6. The tap opens the store instead, and the 3 candies are
    // those from the free collect above.
    Diamonds(5);
    TapAt(*window, kGetItNow);
    EXPECT_EQ(Candies(), 3) << "nothing is granted without the price";
    ASSERT_EQ(store.opened.size(), 1u);
    EXPECT_EQ(store.opened.back(), "8 1 1");

    // Sets the balance to 10, so paying 6 leaves 4. The paid batch comes on top of the first: 3 +
    // 3 = 6.
    Diamonds(10);
    TapAt(*window, kGetItNow);
    EXPECT_EQ(Candies(), 6);
    EXPECT_EQ(Wallet().Diamond(), 4);
    EXPECT_EQ(maker->GetRefreshTime(), kHour) << "restarted from the paid collect";
}

TEST_F(HourlyBonusWindowTest, AFullJarShowsTheFullTextAndRefusesWithANotice) {
    StartLobby();
    // Six is exactly the limit at level 1. A new save also has a batch ready, so this shows that
    // the full text wins over the collect text and that the disabled button takes the other's
    // place.
    Candy(6);
    auto* window = OpenMaker();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(*window, kTimer), "UI_hourlybonus_full_text");
    EXPECT_FALSE(Shown(*window, kGetItNow));
    EXPECT_TRUE(Shown(*window, "HourlyBonus/LeftGroup/__GetItNowButtonDisabled"));
    EXPECT_EQ(Candies(), 6);
}

TEST_F(HourlyBonusWindowTest, TheUpgradeViewShowsTheNextLevelAndHidesTheUpgradeAtTheTop) {
    StartLobby();
    auto* window = OpenMaker();
    ASSERT_NE(window, nullptr);
    const std::string quantity = "HourlyBonus/RightGroup/LevelAttributeGroup/QuantityGroup/DataGroup/";
    EXPECT_EQ(Text(*window, "HourlyBonus/RightGroup/ScheduleGroup/__LevelNotice/__CurrentLevelText"), "Lv.1");
    // The price and the second quantity belong to level 2, the first quantity to level 1: 20
    // diamonds raise the batch from 3 to 4.
    EXPECT_EQ(Text(*window, "HourlyBonus/RightGroup/__UpgradeButton/__NumberText"), "20");
    EXPECT_EQ(Text(*window, quantity + "CurrentGroup/__CurrcentLevelAttributeText"), "3");
    EXPECT_EQ(Text(*window, quantity + "__NextGroup/__NextLevelAttributeText"), "4");
    EXPECT_TRUE(Shown(
        *window, "HourlyBonus/RightGroup/ScheduleGroup/LevelShedule/HorzontalLayoutGroup/__FillLevel_1"));
    EXPECT_FALSE(Shown(
        *window, "HourlyBonus/RightGroup/ScheduleGroup/LevelShedule/HorzontalLayoutGroup/__FillLevel_2"));

    // Half the price of 20: the level stays and the store is opened once.
    Diamonds(10);
    TapAt(*window, "HourlyBonus/RightGroup/__UpgradeButton");
    EXPECT_EQ(maker->GetHourlyBonusLevel(), 1);
    EXPECT_EQ(store.opened.size(), 1u) << "short of diamonds: the store opens";

    Diamonds(25);
    TapAt(*window, "HourlyBonus/RightGroup/__UpgradeButton");
    EXPECT_EQ(maker->GetHourlyBonusLevel(), 2);
    EXPECT_EQ(Wallet().Diamond(), 5);
    EXPECT_EQ(Plays("sfx_ui_upgrade_cake"), 1);
    EXPECT_EQ(Text(*window, "HourlyBonus/RightGroup/ScheduleGroup/__LevelNotice/__CurrentLevelText"), "Lv.2");
    // Level 2 is already the top with this fixture's rows, so the upgrade button gives way to the
    // maximum one and the next-level column and its arrow image go away.
    EXPECT_FALSE(Shown(*window, "HourlyBonus/RightGroup/__UpgradeButton"));
    EXPECT_TRUE(Shown(*window, "HourlyBonus/RightGroup/__LevelMaxButton"));
    EXPECT_FALSE(Shown(*window, quantity + "__NextGroup"));
    EXPECT_FALSE(Shown(*window, quantity + "__ToImage"));
    EXPECT_TRUE(Shown(
        *window, "HourlyBonus/RightGroup/ScheduleGroup/LevelShedule/HorzontalLayoutGroup/__FillLevel_2"));
}

TEST_F(HourlyBonusWindowTest, TheCandyButtonCollectsAReadyBatchThroughItsNotice) {
    StartLobby();
    // The levels are won before the button is made, since it is expected to be showing as soon as
    // it exists.
    WinUpTo(maker->SmallFoodBoostConfig()->UnlockLevel);
    Candy(0);
    SmallFoodUI* button = MakeButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsShown());
    EXPECT_TRUE(Shown(*button, "CakeBg"));
    EXPECT_TRUE(button->EnableCollect());
    EXPECT_TRUE(Shown(*button, "CakeBg/CandyButton/CakeReminder"));
    // A ready batch shows its size alone; after the collect the same text shows the candies held
    // over the limit, 3/6.
    EXPECT_EQ(Text(*button, "CakeBg/CandynumberText"), "3");
    EXPECT_EQ(Text(*button, "CakeBg/CandyTime"), "UI_hourlybonus_Claim_button");

    int next = 0;
    button->OnSmallFoodClicked([&] { ++next; });
    auto* notice = Window<RewardNoticeUI>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Count(), 3);
    ASSERT_TRUE(WaitOpened(notice));
    // The candies come with the tap on the notice, but the callback waits until the notice has
    // closed. Calling it earlier would let the next step of the chain start over an open notice.
    EXPECT_EQ(next, 0);
    TapAt(*notice, "Notice4/Button");
    EXPECT_EQ(Candies(), 3);
    EXPECT_FALSE(Shown(*button, "CakeBg/CandyButton/CakeReminder"));
    ASSERT_TRUE(WaitClosed<RewardNoticeUI>());
    EXPECT_EQ(next, 1) << "the chain goes on once the notice has closed";
    EXPECT_EQ(Tracked("FTEEvent").back(), "FTEEvent FTE_EVENT_CANDY_MAKER_CLAIM_TAP_OK");
    clock.Advance(2'000);
    Frames(70);
    EXPECT_EQ(Text(*button, "CakeBg/CandyTime"), "00:59:58");
    EXPECT_EQ(Text(*button, "CakeBg/CandynumberText"), "3/6");
}

TEST_F(HourlyBonusWindowTest, TheCandyButtonNeverShowsABatchThatWasCollectedElsewhere) {
    StartLobby();
    WinUpTo(maker->SmallFoodBoostConfig()->UnlockLevel);
    Candy(0);
    SmallFoodUI* button = MakeButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->EnableCollect());
    // The batch is taken in the candy maker window; the button's dot is still on.
    ASSERT_TRUE(maker->GetReward(false));
    ASSERT_EQ(Candies(), 3);

    int next = 0;
    button->OnSmallFoodClicked([&] { ++next; });
    // The click asks the maker again instead of relying on the dot. It finds nothing due, turns
    // the dot off and opens the maker's window in place of the notice.
    EXPECT_EQ(Window<RewardNoticeUI>(), nullptr) << "no notice promises a batch that is not there";
    auto* window = Window<HourlyBonusWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(button->EnableCollect());
    EXPECT_FALSE(Shown(*button, "CakeBg/CandyButton/CakeReminder"));
    // Still the 3 from the direct collect, so the click has not granted the batch a second time.
    EXPECT_EQ(Candies(), 3);
    ASSERT_TRUE(WaitOpened(window));
    TapAt(*window, "HourlyBonus/__CloseButton");
    ASSERT_TRUE(WaitClosed<HourlyBonusWindow>());
    // The chain also goes on when the click led to the window, once that has closed.
    EXPECT_EQ(next, 1);
}

TEST_F(HourlyBonusWindowTest, TheCandyButtonStaysHiddenUntilItsBoostIsUnlocked) {
    StartLobby();
    SmallFoodUI* button = MakeButton();
    ASSERT_NE(button, nullptr);
    // No level is won here, so the object exists but reports itself hidden and its background is
    // off.
    EXPECT_FALSE(button->IsShown());
    EXPECT_FALSE(Shown(*button, "CakeBg"));
}

}  // namespace
}  // namespace game::testing
