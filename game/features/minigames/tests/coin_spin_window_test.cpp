/*
 * Plays the coin spin through its windows: tests tap nodes found by path, run frames and then read
 * the wheel, the wallet, the saved counters and the tracked events. A spin test goes through Open,
 * a tap on one of the spin buttons, SpinToTheEnd and Claim, in that order, since each step waits
 * for the state the next one needs. Ads and table cells are set before Open, so the window opens
 * over them. The last test opens the coin shortage window directly, without the HUD.
 */
#include "game/features/minigames/coin_spin_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/object.h"
#include "engine/ui_button.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/ui/common_window.h"
#include "game/features/minigames/coin_spin_small_windows.h"
#include "game/features/minigames/tests/minigame_fixture.h"
#include "game/model/services/fly_targets.h"
#include "game/rewards/claim_reward_window.h"

namespace game::testing {
namespace {

// The three spin buttons are children of this group, so a check on the group alone tells whether
// the row is up, whichever button is on offer.
constexpr const char* kButtons = "Root/MiddleGroup/SpinGroup1/ButtonGroup";
constexpr const char* kSpin = "Root/MiddleGroup/SpinGroup1/ButtonGroup/__SpinButton";
constexpr const char* kVideo = "Root/MiddleGroup/SpinGroup1/ButtonGroup/__RewardedVideoButton";
constexpr const char* kFree = "Root/MiddleGroup/SpinGroup1/ButtonGroup/__FreeButton";
constexpr const char* kClose = "Root/__CloseButton";

class CoinSpinWindowTest : public MinigameTest {
protected:
    // The shipped wheel unless a test gives its own cells (box id, weight).
    CoinSpinWindow& Open(bool free_spin_taken = false) {
        // The seed and the free-spin flag are in the save before the manager starts, so it begins
        // with them in place. The fixed seed keeps the drawn cells the same from run to run.
        StartGame();
        Cook().SetCoinSpinSeed(424242);
        Cook().SetHasSpinedInLifeTime(free_spin_taken);
        StartCoinSpin();
        auto* window = dynamic_cast<CoinSpinWindow*>(hud.OpenWindow(LobbyFeature::CoinSpin));
        EXPECT_NE(window, nullptr);
        // Runs frames until the window reports Opened, 600 at most, so a test taps after the
        // opening has finished.
        return *Opened(window);
    }
    // Replaces the reward list of the table's first row, V1 taking the box id and V2 the weight.
    // Call it before Open, so that the wheel is built from the new cells.
    void Cells(const std::vector<std::pair<int, int>>& cells) {
        nlohmann::json& spin_tables = Table("Config/Common/coinspin");
        spin_tables["Coinspin"][0]["RewardItem"] = nlohmann::json::array();
        for (const auto& [box, weight] : cells)
            spin_tables["Coinspin"][0]["RewardItem"].push_back({{"V1", box}, {"V2", weight}});
    }
    static CoinSpinWindow::CoinSpinWheelUI& Panel(const CoinSpinWindow& window) {
        EXPECT_NE(window.ShownWheel(), nullptr);
        return *window.ShownWheel();
    }
    // A missing node reads as disabled too, so it is the checks for true that show the button is
    // there.
    static bool CloseEnabled(const CoinSpinWindow& window) {
        const engine::Object* close = window.GetObject().Find(kClose);
        return close && close->GetComponent<engine::Button>()->Interactable();
    }
    // The spin's five seconds, then its reward window.
    ClaimRewardWindow* SpinToTheEnd(const CoinSpinWindow& window) {
        // 301 frames are one past the five seconds, so the wheel is at rest when it is checked.
        // The reward window may need more frames, hence the wait.
        Frames(5 * 60 + 1);
        EXPECT_FALSE(Panel(window).IsSpinning());
        return WaitOpen<ClaimRewardWindow>();
    }
    // Returns after the reward window has gone, the point from which the tests expect the button
    // group and the close button back.
    void Claim(ClaimRewardWindow& reward) {
        TapAt(reward, "ContentGroup/Button");
        EXPECT_TRUE(WaitClosed<ClaimRewardWindow>());
    }
};

TEST_F(CoinSpinWindowTest, TheFirstSpinEverIsFreeAndTheWheelComesToRestOnTheDrawnCell) {
    CoinSpinWindow& window = Open();
    EXPECT_TRUE(Shown(window, kFree));
    EXPECT_FALSE(Shown(window, kVideo));
    EXPECT_FALSE(Shown(window, kSpin));
    EXPECT_TRUE(hud.HasReminder(LobbyFeature::CoinSpin));
    const int coins = Wallet().Coin();

    TapAt(window, kFree);
    const CoinSpinWindow::CoinSpinWheelUI& panel = Panel(window);
    ASSERT_TRUE(panel.IsSpinning());
    // The cell is drawn as the spin starts, not when it ends: the wheel turns towards a result
    // already known. An assert, as the pointer is followed below.
    ASSERT_NE(panel.LastCell(), nullptr);
    EXPECT_FALSE(Shown(window, kButtons));
    EXPECT_FALSE(CloseEnabled(window)) << "the window cannot close while the wheel turns";
    EXPECT_EQ(Plays("sfx_spin_go"), 1);
    EXPECT_TRUE(Cook().HasSpinedInLifeTime());
    EXPECT_EQ(Cook().CoinSpinTimes(), 0) << "the free first spin is not counted";

    ClaimRewardWindow* reward = SpinToTheEnd(window);
    ASSERT_NE(reward, nullptr);
    const int index = panel.LastCell()->Index();
    // Cells lie 36 degrees apart, so cell i is reached at -36 * i plus whole turns. For cell 3 a
    // target of -3708 gives -3708 + 108 = -3600, remainder 0. std::remainder goes to the nearest
    // multiple, so a rounding error just short of a full turn comes out near 0 and not near 360.
    EXPECT_NEAR(std::remainder(panel.TargetRotation() + 36.f * static_cast<float>(index), 360.f), 0.f, 1e-3f);
    EXPECT_LT(std::fabs(panel.Rotation() - panel.TargetRotation()), 10.f)
        << "at rest a few degrees short at most";
    EXPECT_LT(panel.TargetRotation(), -3600.f) << "ten turns and more";
    ASSERT_EQ(reward->Items().size(), panel.LastCell()->LastGenerateRewardList().size());
    // Not a strict "greater": the cell comes from the shipped wheel and its reward need not be
    // coins. What must not happen is that the free spin costs any.
    EXPECT_GE(Wallet().Coin(), coins) << "granted before the reward window opened";
    EXPECT_FALSE(CloseEnabled(window));

    Claim(*reward);
    EXPECT_TRUE(Shown(window, kButtons));
    EXPECT_TRUE(CloseEnabled(window));
    EXPECT_FALSE(Shown(window, kFree));
    EXPECT_TRUE(Shown(window, kSpin)) << "no video is ready: the coin spin at the first price";
    // The free spin left the count at 0, so the price is still the first.
    EXPECT_EQ(Text(window, kSpin + std::string("/__QuantityText")), "100");
}

TEST_F(CoinSpinWindowTest, TheDaysFirstSpinGoesForAVideoAndMovesTheNextCoinSpinToTheSecondPrice) {
    // Ready before the window opens, so that the video is on offer from its first look. With the
    // free spin already taken, the free button does not stand in its place.
    ads.ready = {LogicRewardedVideoPlacement::DailySpin};
    CoinSpinWindow& window = Open(/*free_spin_taken=*/true);
    EXPECT_TRUE(Shown(window, kVideo));
    EXPECT_TRUE(Shown(window, "Root/MiddleGroup/WatchTip"));
    TapAt(window, kVideo);
    EXPECT_EQ(ads.shown, (std::vector<LogicRewardedVideoPlacement>{LogicRewardedVideoPlacement::DailySpin}));
    EXPECT_TRUE(Panel(window).IsSpinning());
    EXPECT_EQ(Cook().CoinSpinTimes(), 1) << "a video spin is counted";
    EXPECT_FALSE(Shown(window, "Root/MiddleGroup/WatchTip"));
    ClaimRewardWindow* reward = SpinToTheEnd(window);
    ASSERT_NE(reward, nullptr);
    Claim(*reward);
    EXPECT_FALSE(Shown(window, kVideo));
    EXPECT_TRUE(Shown(window, kSpin));
    // The video spin raised the count to 1, which selects the second price although no coins have
    // been spent yet.
    EXPECT_EQ(Text(window, kSpin + std::string("/__QuantityText")), "200");
}

TEST_F(CoinSpinWindowTest, ACoinSpinShortOfCoinsShowsTheNoticeAndTheWheelStaysStill) {
    CoinSpinWindow& window = Open(/*free_spin_taken=*/true);
    // One coin below the first price of 100. The button stays visible all the same: the shortage
    // is found at the tap.
    Coins(99);
    ASSERT_TRUE(Shown(window, kSpin));
    TapAt(window, kSpin);
    EXPECT_FALSE(Panel(window).IsSpinning());
    EXPECT_EQ(Wallet().Coin(), 99);
    auto* notice = WaitOpen<vexa::CommonWindow>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetData().Content, "&key.UI_coin_not_enough_click_to_win");
    EXPECT_FALSE(notice->GetData().ShowCancel);
    EXPECT_FALSE(notice->GetData().ShowClose);
    const std::vector<std::string> events = Tracked("GameEvent");
    // The tracked strings are compared whole, and a count of exactly 1 also catches an event sent
    // twice.
    EXPECT_EQ(std::count(events.begin(), events.end(), "GameEvent GAME_EVENT_COINSPIN_COIN_NOT_ENOUGH 0"), 1);
    EXPECT_TRUE(CloseEnabled(window));
}

TEST_F(CoinSpinWindowTest, AWheelOfThreeCellsHidesTheRestAndCellZeroEndsOnAWholeTurn) {
    Cells({{1, 0}, {2, 0}, {3, 0}});  // weights of 0: every draw lands on the first cell
    CoinSpinWindow& window = Open(/*free_spin_taken=*/true);
    // Nodes are numbered from 1 and cells from 0: nodes 1 to 3 carry cells 0 to 2, and nodes 4 to
    // 10 must be hidden.
    for (int i = 1; i <= 10; ++i) {
        const std::string cell =
            "Root/MiddleGroup/SpinGroup1/RoundnessGroup/RoundnessGroup" + std::to_string(i);
        EXPECT_EQ(Shown(window, cell), i <= 3) << cell;
    }
    Coins(1000);
    // Two rounds show that the angle does not pile up. The first ends at -3960 = -11 * 360, a
    // whole number of turns, and the second must end at the same value, not at -7920.
    for (int spin_count = 0; spin_count < 2; ++spin_count) {
        SCOPED_TRACE(spin_count);
        TapAt(window, kSpin);
        ClaimRewardWindow* reward = SpinToTheEnd(window);
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(Panel(window).LastCell()->Index(), 0);
        EXPECT_FLOAT_EQ(Panel(window).Rotation(), -3960.f) << "one turn back and ten more, from a whole turn";
        Claim(*reward);
    }
    // 1000 - 300 + 400 = 1100. The second spin costs 200, so coin spins are counted towards the
    // price as well.
    EXPECT_EQ(Wallet().Coin(), 1000 - 100 - 200 + 2 * 200) << "two spins paid, two cells of 200 coins won";
}

TEST_F(CoinSpinWindowTest, TheCountdownShowsTheTimeToTheResetAndZeroOncePassed) {
    CoinSpinWindow& window = Open();
    EXPECT_EQ(Cook().CoinSpinLstResetTimestamp(), clock.UtcNowMs()) << "the first opening resets and stamps";
    // One hour, in milliseconds, off a day of 24. The frames after it give the label time to
    // refresh.
    clock.Advance(3'600'000);
    Frames(15);
    EXPECT_EQ(Text(window, "Root/MiddleGroup/ResetTime"), "23:00:00");
    // Now 24 hours and 5 seconds after the stamp: the time left would be negative and is shown as
    // zero.
    clock.Advance(23 * 3'600'000 + 5'000);
    Frames(15);
    EXPECT_EQ(Text(window, "Root/MiddleGroup/ResetTime"), "00:00:00");
    EXPECT_NE(Cook().CoinSpinLstResetTimestamp(), clock.UtcNowMs())
        << "the count resets only at the next opening";
}

TEST_F(CoinSpinWindowTest, WhileOpenCoinsFlyToItsIconAndItsCloseButtonPlaysTheFramesCloseFirst) {
    CoinSpinWindow& window = Open();
    CoinSpinFlyTargets& targets = services.Get<CoinSpinFlyTargets>();
    EXPECT_EQ(targets.CoinIcon(*ui), window.CoinIconImage());
    // Without this the comparison above would also hold for two null pointers.
    ASSERT_NE(window.CoinIconImage(), nullptr);
    Coins(1234);
    EXPECT_EQ(Text(window, "Root/MiddleGroup/TopCoinUI/CoinText"), "1234");

    TapAt(window, kClose);
    EXPECT_FALSE(Shown(window, kClose));
    ASSERT_TRUE(IsOpen<CoinSpinWindow>()) << "the frame's close animation plays first";
    EXPECT_TRUE(WaitClosed<CoinSpinWindow>());
    // The service has to let go of the icon together with the window, or coins would still be sent
    // to a window that is gone.
    EXPECT_EQ(targets.CoinIcon(*ui), nullptr);
    const std::vector<std::string> events = Tracked("GameEvent");
    EXPECT_EQ(std::count(events.begin(), events.end(), "GameEvent GAME_EVENT_COINSPIN_POPUP"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "GameEvent GAME_EVENT_COINSPIN_CLOSE"), 1);
}

TEST_F(CoinSpinWindowTest, TheCoinShortageWindowOffersAVideoSpinOnlyWhereOneCanBeWatched) {
    StartGame();
    StartCoinSpin();
    ads.ready = {LogicRewardedVideoPlacement::SpinInsteadCoin};
    int earned = 0;
    auto* window = Opened(ui->OpenWindow<CoinSpinCoinNotEnoughWindow>(vexa::UILayer::Common));
    ASSERT_NE(window, nullptr);
    // The number is the one shown on the video button, and the callback runs once the video has
    // been watched. `earned` counts those runs.
    window->Init(300, [&] { ++earned; });
    EXPECT_TRUE(Shown(*window, "ROOT/BttonGroup/ADSLevelButton"));
    EXPECT_EQ(Text(*window, "ROOT/BttonGroup/ADSLevelButton/__NumText"), "300");
    TapAt(*window, "ROOT/BttonGroup/ADSLevelButton");
    EXPECT_EQ(earned, 1);
    EXPECT_TRUE(WaitClosed<CoinSpinCoinNotEnoughWindow>());

    ads.ready.clear();
    window = Opened(ui->OpenWindow<CoinSpinCoinNotEnoughWindow>(vexa::UILayer::Common));
    window->Init(300, [&] { ++earned; });
    EXPECT_FALSE(Shown(*window, "ROOT/BttonGroup/ADSLevelButton"));
    TapAt(*window, "ROOT/CloseButton");
    EXPECT_TRUE(WaitClosed<CoinSpinCoinNotEnoughWindow>());

    // A player who bought the ads away is offered no video, ready or not.
    ads.ready = {LogicRewardedVideoPlacement::SpinInsteadCoin};
    store.RemoveAds = true;
    window = Opened(ui->OpenWindow<CoinSpinCoinNotEnoughWindow>(vexa::UILayer::Common));
    window->Init(300, [&] { ++earned; });
    EXPECT_FALSE(Shown(*window, "ROOT/BttonGroup/ADSLevelButton"));
}

}  // namespace
}  // namespace game::testing
