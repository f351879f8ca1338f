/*
 * Plays the tile match through its windows, from the start buttons to the payout. A test writes
 * its config tables with `Rules`, starts the game with `Begin`, adjusts the save, coins or
 * membership, and only then calls `Open`, so that the window opens on the state under test. Taps
 * go to nodes by path and time moves on with `Play` or `Frames`; the results are read from the
 * window, the save records and the wallet. In the save, a tick count of -1 stands for no game in
 * progress, while any running game holds its remaining seconds.
 */
#include "game/features/minigames/tile_match_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/object.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/ui/common_window.h"
#include "game/features/minigames/tests/minigame_fixture.h"
#include "game/features/minigames/tile_match_small_windows.h"

namespace game::testing {
namespace {

// The first two paths belong to the tile-match window, the last two to the continue offer. Tests
// append child paths to them, such as "/PriceText", so a renamed node breaks several tests at
// once.
constexpr const char* kStart = "Root/MiddleGroup/StartButton";
constexpr const char* kFree = "Root/MiddleGroup/FreeButton";
constexpr const char* kContinue = "Content/PlayLevelButton";
constexpr const char* kGiveUp = "Content/CloseButton";

// Helpers for building the tables, finding tiles and running the clock out. Tiles are addressed by
// board position, counted from 0 at the top left, which is also their id.
class TileMatchWindowTest : public MinigameTest {
protected:
    // Levels of 60 seconds, 3 tiles wide and then `later_width`, each paying 100 coins; continues
    // as given.
    void Rules(int max_retry = 3, std::vector<int> prices = {10, 20, 30}, int advance = 10,
               int first_width = 3, int later_width = 5) {
        nlohmann::json rows = nlohmann::json::array();
        for (int id = 1; id <= 3; ++id) {
            // Only level 1 takes `first_width`, so by default a game goes from 9 tiles to 25 when
            // its first board is cleared.
            const int width = id == 1 ? first_width : later_width;
            rows.push_back({{"CoinCost", 300},
                            {"Duration", 60},
                            {"GridHeight", width},
                            {"GridWidth", width},
                            {"Id", id},
                            {"RandomRewardCountList", {100}},
                            {"RandomRewardList", {2}},
                            {"RewardProb", {1}}});
        }
        // A single meta row holds the continue rules for every level. The index into `prices` is
        // the number of continues already used, free one included.
        Table("Config/Common/tilematch") = {{"Tilematch", rows},
                                            {"TilematchMetaData",
                                             {{{"Id", 1},
                                               {"MaxRetryTimes", max_retry},
                                               {"RetryDiamondCost", prices},
                                               {"RetryTickAdvance", advance}}}}};
    }
    // The tables must be in place before this runs, because the manager looks up its config groups
    // while it initialises.
    void Begin() {
        StartGame();
        StartTileMatch();
    }
    TileMatchWindow& Open() {
        auto* window = dynamic_cast<TileMatchWindow*>(hud.OpenWindow(LobbyFeature::TileMatch));
        EXPECT_NE(window, nullptr);
        return *Opened(window);
    }
    // The assertion ends only this helper, not the test that called it, so a missing view is
    // reported with its position and the test goes on.
    void TapTile(TileMatchWindow& window, int position) {
        TileMatchGameGrid* view = window.TileView(position);
        ASSERT_NE(view, nullptr) << position;
        TapNode(*view->GetObject().Find("Button"));
    }
    // The positions of the tiles still on the board, by kind.
    static std::map<int, std::vector<int>> Kinds(const TileMatchWindow& window) {
        // Ordered by kind, so `begin()` is the lowest kind left. A board 3 wide gives kinds 1 to 4
        // with two positions each; one 5 wide gives kinds 1 to 3 four positions and kinds 4 to 9
        // two.
        std::map<int, std::vector<int>> kinds;
        for (const TileMatchGridData& tile : window.Tiles())
            if (!tile.IsReward && !tile.IsEliminated()) kinds[tile.Index].push_back(tile.GetId());
        return kinds;
    }
    // Works from one snapshot of the board taken before the first tap, so removals don't disturb
    // the loop. Positions are used two at a time: four tiles of a kind are tapped as 0 with 1,
    // then 2 with 3. The gift is left out, as are tiles already matched.
    void ClearBoard(TileMatchWindow& window) {
        for (const auto& [kind, positions] : Kinds(window))
            for (size_t i = 0; i + 1 < positions.size(); i += 2) {
                TapTile(window, positions[i]);
                TapTile(window, positions[i + 1]);
            }
    }
    // One second more than the 60 of `Rules`, so the clock is past its end. Callers must check the
    // result for null before they use it.
    TileMatchTapToPlayContinue* TimeRunsOut() {
        Play(61.f);
        return WaitOpen<TileMatchTapToPlayContinue>();
    }
};

// Follows the money as well as the clock: 1000 coins less the price of 300 leaves 700, which the
// restart must not change, and the payout of 100 for level 1 makes 800.
TEST_F(TileMatchWindowTest, APaidStartIsSavedAtOnceSoAGameKilledInLevelOneResumesAndPaysOut) {
    Rules(/*max_retry=*/0);
    Begin();
    // Both free offers have to be used up: the first flag covers the free first game, the second
    // the free continue. Otherwise the free button would replace the paid start.
    Common().SetTileMatchFreeFirst(true);
    Cook().SetTileMatchFreeToPlayTried(true);
    Coins(1000);
    TileMatchWindow& window = Open();
    ASSERT_TRUE(Shown(window, kStart));
    EXPECT_FALSE(Shown(window, kFree));
    EXPECT_EQ(Text(window, kStart + std::string("/PriceText")), "300");
    TapAt(window, kStart);
    EXPECT_TRUE(window.IsGameStarted());
    EXPECT_EQ(Wallet().Coin(), 700);
    EXPECT_EQ(Cook().TileMatchLastPlayLevel(), 1);
    EXPECT_FLOAT_EQ(Cook().TileMatchTickLeft(), 60.f) << "the game is saved with its price paid";

    Play(20.f);
    EXPECT_NEAR(window.TimeElapsed(), 20.f, 0.3f);
    // The window is killed rather than closed, so the resumed game can rely only on what was
    // already in the save.
    Kill(window);
    Restart(match);

    TileMatchWindow& resumed = Open();
    EXPECT_TRUE(resumed.IsGameStarted()) << "the game runs again without a new price";
    EXPECT_EQ(Wallet().Coin(), 700);
    EXPECT_FALSE(Shown(resumed, kStart));
    EXPECT_FALSE(Shown(resumed, kFree));
    EXPECT_EQ(Text(resumed, "Root/MiddleGroup/Level/Text"), "UI_tile_match_game_reward_level(1)");

    // No continue is left: when the time runs out the game pays its one level and is over.
    Play(61.f);
    auto* reward = WaitOpen<TileMatchClaimRewardWindow>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(Text(*reward, "ContentGroup/TileMatchRewardImage/Level"), "UI_tile_match_game_reward_level(1)");
    EXPECT_EQ(Wallet().Coin(), 800);
    EXPECT_FLOAT_EQ(Cook().TileMatchTickLeft(), -1.f);
    EXPECT_FALSE(resumed.IsGameStarted());
    EXPECT_TRUE(Shown(resumed, kStart)) << "a new game is offered";
    EXPECT_EQ(membership.SubscribeButtons.size(), 2u) << "one membership button a window, whatever its games";
}

// Walks one game from the free start through selection, matching and the change of level. The
// steps build on each other: the positions in `kinds` are read once and hold only for the first
// board.
TEST_F(TileMatchWindowTest, MatchingEveryPairSendsTheGiftToTheBadgeAndBringsTheNextBoardOnTheSameClock) {
    Rules();
    Begin();
    TileMatchWindow& window = Open();
    ASSERT_TRUE(Shown(window, kFree)) << "the first game ever is free";
    // Nine tiles are four pairs and the gift, which sits in the middle at position 4.
    ASSERT_EQ(window.Tiles().size(), 9u);
    EXPECT_EQ(window.TileView(4)->SpriteName(), "tilematch_giftbox");
    for (const TileMatchGridData& tile : window.Tiles())
        if (!tile.IsReward) {
            EXPECT_EQ(window.TileView(tile.GetId())->SpriteName(),
                      "tilematch_grid_" + std::to_string(tile.Index % 9 + 1));
        }
    // Position 0 is one pitch of 117 left of the centre and one above it; y grows upwards. This
    // size has neither the smaller scale nor the downward shift of the board 7 wide.
    const engine::Vector3 corner = window.TileView(0)->GetTransform().LocalPosition();
    EXPECT_FLOAT_EQ(corner.x, -117.f);
    EXPECT_FLOAT_EQ(corner.y, 117.f);

    TapTile(window, 0);
    EXPECT_FALSE(window.SelectedTile().has_value()) << "taps count only once the game has started";
    TapAt(window, kFree);
    EXPECT_TRUE(Common().TileMatchFreeFirst());
    EXPECT_FLOAT_EQ(Cook().TileMatchTickLeft(), 60.f);

    // Two tiles of different kinds: the selection moves; the gift is selected but matches nothing.
    const std::map<int, std::vector<int>> kinds = Kinds(window);
    // The first tiles of the two lowest kinds, which therefore cannot match each other.
    const int a = kinds.begin()->second[0], b = std::next(kinds.begin())->second[0];
    TapTile(window, a);
    EXPECT_EQ(window.SelectedTile(), a);
    TapTile(window, b);
    EXPECT_EQ(window.SelectedTile(), b);
    // The gift carries kind 0, which no other tile has, so selecting it after `b` must leave `b`
    // on the board.
    TapTile(window, 4);
    EXPECT_EQ(window.SelectedTile(), 4);
    EXPECT_FALSE(window.Tiles()[static_cast<size_t>(b)].IsEliminated());

    // The second tile of a pair removes both at once, and it plays no pulse.
    const std::vector<int>& pair = kinds.begin()->second;
    // The gift is still selected here, so this tap only moves the selection; the next one makes
    // the match.
    TapTile(window, pair[0]);
    EXPECT_TRUE(window.TileView(pair[0])->IsPulsing());
    TapTile(window, pair[1]);
    EXPECT_FALSE(window.SelectedTile().has_value());
    EXPECT_TRUE(window.Tiles()[static_cast<size_t>(pair[0])].IsEliminated());
    EXPECT_TRUE(window.Tiles()[static_cast<size_t>(pair[1])].IsEliminated());
    // The two pulses are absent for different reasons: the first tile's was running and is killed
    // by its removal, while the second tile's never starts because the removal is set up during
    // its own tap.
    EXPECT_FALSE(window.TileView(pair[0])->IsPulsing());
    EXPECT_FALSE(window.TileView(pair[1])->IsPulsing());
    EXPECT_EQ(Plays("sfx_tilematch_eliminate"), 1);
    // Has to cover the three tween steps of 0.1 s each that end at scale 0.
    Frames(20);
    EXPECT_FLOAT_EQ(window.TileView(pair[1])->GetTransform().LocalScale().x, 0.f) << "gone within 0.3 s";

    // One pair is already gone, so this taps the remaining three. The sound is expected at once,
    // before any frame passes.
    ClearBoard(window);
    EXPECT_EQ(Plays("sfx_get_box"), 1);
    // Read before the frames of the transition. The clock runs on during them, and the tolerance
    // of 0.8 s below allows for that.
    const float elapsed = window.TimeElapsed();
    Frames(40);
    EXPECT_EQ(window.Tiles().size(), 25u) << "the second level's board";
    EXPECT_EQ(Cook().TileMatchLastPlayLevel(), 2);
    EXPECT_NEAR(Cook().TileMatchTickLeft(), 60.f - elapsed, 0.8f);
    EXPECT_EQ(window.Duration(), 60) << "one clock runs across the levels";
    EXPECT_TRUE(window.IsGameStarted());
    EXPECT_EQ(Text(window, "Root/MiddleGroup/Level/Text"), "UI_tile_match_game_reward_level(2)");
    // A board 5 wide shrinks its tiles to 0.9, and this is the scale their pulses return to.
    EXPECT_FLOAT_EQ(window.TileView(0)->OriginScale(), 0.9f);
}

// Checks opposite corners, which fixes pitch, centre and direction together. With a pitch of 117 *
// 0.7 = 81.9, position 0 lies at (-245.7, 145.7) and position 48 at (245.7, -345.7).
TEST_F(TileMatchWindowTest, ABoardSevenWideSpansThreePitchesEachSideBelowItsCentre) {
    Rules(3, {10}, 10, /*first_width=*/7);
    Begin();
    TileMatchWindow& window = Open();
    ASSERT_EQ(window.Tiles().size(), 49u);
    // 24 pairs surround the gift, so it takes index 24, the middle of 49.
    EXPECT_TRUE(window.Tiles()[24].IsReward);
    const float pitch = 117.f * 0.7f;
    const engine::Vector3 top_left = window.TileView(0)->GetTransform().LocalPosition();
    const engine::Vector3 bottom_right = window.TileView(48)->GetTransform().LocalPosition();
    EXPECT_NEAR(top_left.x, -3 * pitch, 1e-3f);
    EXPECT_NEAR(top_left.y, 3 * pitch - 100.f, 1e-3f);
    EXPECT_NEAR(bottom_right.x, 3 * pitch, 1e-3f);
    EXPECT_NEAR(bottom_right.y, -3 * pitch - 100.f, 1e-3f);
}

// Three offers in one game, at counts 0, 1 and 2. The first is free but still counts, so the price
// of 10 is never asked: the second offer costs 20 and the third 30.
TEST_F(TileMatchWindowTest, TheFirstContinueIsFreeThenContinuesCostDiamondsUntilTheLimitAndGivingUpPays) {
    Rules(/*max_retry=*/3, {10, 20, 30}, /*advance=*/10);
    Begin();
    TileMatchWindow& window = Open();
    TapAt(window, kFree);
    TileMatchTapToPlayContinue* offer = TimeRunsOut();
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(window.IsGameStarted()) << "the clock stops while the offer is open";
    EXPECT_TRUE(Shown(*offer, kContinue + std::string("/PlayLevel")));
    EXPECT_FALSE(Shown(*offer, kContinue + std::string("/PayToContinue")));
    EXPECT_EQ(Text(*offer, "Content/InfoText"), "UI_tilematch_continue_info(10)");
    // Taken while the clock stands still, so it can be compared after the continue: about 61 s
    // becomes about 51 s.
    const float over = window.TimeElapsed();
    EXPECT_GT(over, 60.f);
    TapAt(*offer, kContinue);
    EXPECT_TRUE(WaitClosed<TileMatchTapToPlayContinue>());
    EXPECT_TRUE(window.IsGameStarted());
    EXPECT_NEAR(window.TimeElapsed(), over - 10.f, 0.5f) << "ten seconds given back";
    EXPECT_TRUE(Cook().TileMatchFreeToPlayTried());
    EXPECT_EQ(Cook().TileMatchLevelRetryTimes(), 1) << "the free continue counts";

    // The continue left a little under 10 s, so 10.5 s are enough to run out again.
    Play(10.5f);
    offer = WaitOpen<TileMatchTapToPlayContinue>();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(Shown(*offer, kContinue + std::string("/PayToContinue")));
    EXPECT_EQ(Text(*offer, kContinue + std::string("/PayToContinue/Text")), "20");
    // 5 diamonds don't cover the price of 20, so the tap must neither spend them nor count as a
    // continue. With 50 the same offer goes through and leaves 30.
    Diamonds(5);
    TapAt(*offer, kContinue);
    EXPECT_EQ(store.opened, (std::vector<std::string>{"12 1 3"})) << "the store, on its gift bags";
    EXPECT_TRUE(IsOpen<TileMatchTapToPlayContinue>()) << "the offer stays";
    Diamonds(50);
    TapAt(*offer, kContinue);
    EXPECT_EQ(Wallet().Diamond(), 30);
    EXPECT_EQ(Cook().TileMatchLevelRetryTimes(), 2);
    EXPECT_TRUE(WaitClosed<TileMatchTapToPlayContinue>());

    Play(10.5f);
    offer = WaitOpen<TileMatchTapToPlayContinue>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(Text(*offer, kContinue + std::string("/PayToContinue/Text")), "30");
    // Read before giving up, because the reward is already in the wallet when its window is open.
    const int coins = Wallet().Coin();
    TapAt(*offer, kGiveUp);
    auto* reward = WaitOpen<TileMatchClaimRewardWindow>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(Wallet().Coin(), coins + 100) << "one reward for the one level reached";
    ASSERT_EQ(reward->Items().size(), 1u);
    EXPECT_EQ(Cook().TileMatchLevelRetryTimes(), 0) << "a finished game starts the next from no continue";
    EXPECT_FLOAT_EQ(Cook().TileMatchTickLeft(), -1.f);
    Tap(*reward, "ContentGroup/Button");
    EXPECT_TRUE(WaitClosed<TileMatchClaimRewardWindow>());
    EXPECT_FALSE(window.IsGameStarted());
    EXPECT_EQ(window.Tiles().size(), 9u) << "a new board, not started";
}

// Both ways to go on are shut before the window opens: the free continue is marked as tried and
// the count of 2 equals the limit. The free first game is a separate flag, so the start button is
// still the free one.
TEST_F(TileMatchWindowTest, WithTheFreeContinueGoneAndNoneLeftTheTimeOutPaysAtOnce) {
    Rules(/*max_retry=*/2, {10, 20});
    Begin();
    Cook().SetTileMatchFreeToPlayTried(true);
    Cook().SetTileMatchLevelRetryTimes(2);
    TileMatchWindow& window = Open();
    TapAt(window, kFree);
    Play(61.f);
    EXPECT_FALSE(IsOpen<TileMatchTapToPlayContinue>());
    EXPECT_NE(WaitOpen<TileMatchClaimRewardWindow>(), nullptr);
}

// The count belongs to the save and not to the window. It returns to 0 when a game is paid out, so
// leaving a game halfway keeps it.
TEST_F(TileMatchWindowTest, TheContinueCountCarriesIntoTheNextGameAfterAnUnfinishedOne) {
    Rules(/*max_retry=*/3, {10, 20, 30});
    Begin();
    TileMatchWindow& window = Open();
    TapAt(window, kFree);
    TileMatchTapToPlayContinue* offer = TimeRunsOut();
    ASSERT_NE(offer, nullptr);
    TapAt(*offer, kContinue);
    EXPECT_TRUE(WaitClosed<TileMatchTapToPlayContinue>());
    Tap(window, "Root/__CloseButton");
    EXPECT_TRUE(WaitClosed<TileMatchWindow>());
    EXPECT_EQ(Cook().TileMatchLevelRetryTimes(), 1) << "closing the window finishes nothing";

    // A save that holds continues but no game in progress offers a new game, which counts its
    // continues on from them.
    Cook().SetTileMatchTickLeft(-1.f);
    // The first game used up the free start, so this one needs coins for the price of 300.
    Coins(1000);
    TileMatchWindow& next = Open();
    EXPECT_FALSE(next.IsGameStarted());
    TapAt(next, kStart);
    offer = TimeRunsOut();
    ASSERT_NE(offer, nullptr);
    // One continue was carried over, so the second price applies although this game has had none
    // yet.
    EXPECT_EQ(Text(*offer, kContinue + std::string("/PayToContinue/Text")), "20");
}

// Two free games compete for one button. Three windows show the order: the free first game, then
// the subscriber's, then neither once the subscription is gone.
TEST_F(TileMatchWindowTest, TheFreeFirstGameGoesBeforeASubscribersFreeGameWhichIsNeverTakenWithoutOne) {
    Rules();
    Begin();
    membership.Subscribed = true;
    membership.FreeMatches = 1;
    TileMatchWindow& window = Open();
    EXPECT_TRUE(Shown(window, kFree));
    EXPECT_TRUE(Shown(window, kFree + std::string("/SubSign")));
    TapAt(window, kFree);
    EXPECT_TRUE(Common().TileMatchFreeFirst());
    EXPECT_EQ(membership.FreeMatchesUsed, 0) << "the subscriber's game of the day is kept";
    Kill(window);
    // Without this the killed game would be resumed and no start button shown.
    Cook().SetTileMatchTickLeft(-1.f);

    TileMatchWindow& second = Open();
    ASSERT_TRUE(Shown(second, kFree));
    TapAt(second, kFree);
    EXPECT_EQ(membership.FreeMatchesUsed, 1);
    EXPECT_TRUE(second.IsGameStarted());
    Kill(second);
    Cook().SetTileMatchTickLeft(-1.f);

    // The subscription ended while the window was open: the free game is not given.
    membership.FreeMatches = 1;
    TileMatchWindow& third = Open();
    ASSERT_TRUE(Shown(third, kFree));
    // Changed after the button is shown and before it is tapped, so the right to a free game has
    // to be checked again at the tap.
    membership.Subscribed = false;
    TapAt(third, kFree);
    EXPECT_FALSE(third.IsGameStarted());
    EXPECT_TRUE(Shown(third, kStart)) << "the paid start is offered instead";
    EXPECT_FALSE(Shown(third, kFree));
}

// A refused start must have no side effects: coins, saved clock and tiles stay as they were, with
// 100 coins against a price of 300.
TEST_F(TileMatchWindowTest, CoinsShortAtTheStartShowTheNoticeLeaveTheBoardAndItsConfirmLeavesTheGame) {
    Rules();
    Begin();
    Common().SetTileMatchFreeFirst(true);
    Coins(100);
    TileMatchWindow& window = Open();
    // A copy made before the tap. Comparing kinds position by position shows a reshuffled board,
    // which the size alone would not.
    const std::vector<TileMatchGridData> board = window.Tiles();
    TapAt(window, kStart);
    EXPECT_FALSE(window.IsGameStarted());
    EXPECT_EQ(Wallet().Coin(), 100);
    EXPECT_FLOAT_EQ(Cook().TileMatchTickLeft(), -1.f);
    ASSERT_EQ(window.Tiles().size(), board.size());
    for (size_t i = 0; i < board.size(); ++i) EXPECT_EQ(window.Tiles()[i].Index, board[i].Index);
    auto* notice = WaitOpen<vexa::CommonWindow>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetData().Content, "&key.UI_coin_not_enough_click_to_win");
    ASSERT_TRUE(notice->GetData().OnConfirm);
    // Calls the notice's callback directly instead of tapping its button; the window to close is
    // the tile match behind it.
    notice->GetData().OnConfirm();
    EXPECT_TRUE(WaitClosed<TileMatchWindow>());
}

// The window opens with the paid start and must change its buttons while it stays open, as soon as
// the purchase is announced.
TEST_F(TileMatchWindowTest, AMembershipBoughtWhileTheWindowIsOpenOffersTheSubscribersFreeGame) {
    Rules();
    Begin();
    Common().SetTileMatchFreeFirst(true);
    membership.Unlocked = true;
    TileMatchWindow& window = Open();
    EXPECT_TRUE(Shown(window, kStart));
    EXPECT_TRUE(Shown(window, "Root/SubscribeUI"));
    EXPECT_EQ(membership.SubscribeButtons, std::vector<std::string>{"SubscribeUI"})
        << "the membership makes the widget its button";
    // Set before the purchase is emitted, because the buttons are checked right after it with no
    // frame in between.
    membership.Subscribed = true;
    membership.FreeMatches = 1;
    const vexa::ShopConfig* row = nullptr;
    // Finds the row by product type rather than by id; if several rows matched, the last would be
    // used.
    for (const vexa::ShopConfig& shop : *zarn->GameConfigGroup()->ShopConfigList)
        if (shop.ProductType == TileMatchWindow::MembershipProductType) row = &shop;
    ASSERT_NE(row, nullptr);
    store.purchases.Emit(VerifiedPurchase{*row, "transaction-1"});
    EXPECT_FALSE(Shown(window, kStart));
    EXPECT_TRUE(Shown(window, kFree));
    EXPECT_TRUE(Shown(window, kFree + std::string("/SubSign")));
    EXPECT_TRUE(log.Contains("IAP: membership purchase success"));
}

// The same tap is made twice, once before and once after the animation, so only the finished
// animation can explain the different outcome.
TEST_F(TileMatchWindowTest, TheHelpWindowIgnoresTapsUntilItsAnimationHasFinished) {
    Rules();
    Begin();
    TileMatchWindow& window = Open();
    TapAt(window, "Root/MiddleGroup/HelpButton");
    auto* help = WaitOpen<TileMatchHelpWindow>();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->AnimationFinished());
    Tap(*help, "");
    EXPECT_TRUE(IsOpen<TileMatchHelpWindow>());
    Frames(45);
    EXPECT_TRUE(help->AnimationFinished());
    Tap(*help, "");
    EXPECT_TRUE(WaitClosed<TileMatchHelpWindow>());
}

}  // namespace
}  // namespace game::testing
