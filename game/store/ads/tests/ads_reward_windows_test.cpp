/*
 * Checks how a reward video's prize is drawn and granted, first through the two functions that
 * turn a draw into a row, then through the box and diamond windows. A window test opens the
 * window, taps its button, lets the video play and then looks at the wallet, the analytics events
 * and the windows left open. The asset used here has a single rewarded unit, so choosing a video
 * takes nothing from the random generator and its next draw is the prize's. That is what lets a
 * scripted draw or a second generator of the same seed predict the prize.
 */
#include "game/store/ads/ads_reward_windows.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "framework/testing/headless_test.h"
#include "framework/ui/common_window.h"
#include "game/rewards/claim_reward_window.h"
#include "game/store/ads/tests/ads_fixture.h"

namespace game {
namespace {

using testing::AdsTest;

// ---- the two walks ----

struct WalkCase {
    std::vector<int> weights;
    // The draw, counted from 0 up to the sum of the weights less one. The two fields below are the
    // rows the box's and the diamond's walk must give for it.
    int r;
    int box;
    int diamond;
};

class AdsRewardIndexTest : public vexa::testing::HeadlessTest {};

TEST_F(AdsRewardIndexTest, TheTwoWalksDrawAsDocumented) {
    // The walks differ where the draw equals the weight passed so far. For {3, 1} and a draw of 3,
    // the box still takes row 0, while the diamond has used up row 0 with draws 0 to 2 and goes on
    // to row 1. For {0, 2} and a draw of 0, the box takes row 0 despite its zero weight and the
    // diamond skips it.
    const WalkCase cases[] = {
        // The box's walk takes the first row at a draw equal to its weight: rows 1, 1, 1 draw row 0 for
        // 0 and 1, row 1 for 2, and never the last; the diamond's walk gives each row its weight.
        {{1, 1, 1}, 0, 0, 0}, {{1, 1, 1}, 1, 0, 1}, {{1, 1, 1}, 2, 1, 2}, {{5}, 0, 0, 0},    {{5}, 4, 0, 0},
        {{3, 1}, 2, 0, 0},    {{3, 1}, 3, 0, 1},    {{0, 2}, 0, 0, 1},    {{0, 2}, 1, 1, 1},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.weights) + " r=" + std::to_string(c.r));
        EXPECT_EQ(AdsBoxRewardIndex(c.weights, c.r), c.box);
        EXPECT_EQ(AdsDiamondRewardIndex(c.weights, c.r), c.diamond);
    }
    // The diamond's walk subtracts weights until the rest falls below zero: 1 - 1 = 0 goes on, 0 -
    // 1 = -1 stops at row 1, and that -1 is handed back.
    int remaining = 0;
    EXPECT_EQ(AdsDiamondRewardIndex({1, 1, 1}, 1, &remaining), 1);
    EXPECT_EQ(remaining, -1);
}

// The fault this mends: a row with no weights, or weights of nothing, draws no index at all.
TEST_F(AdsRewardIndexTest, NoWeightsToDrawFromGiveNoRowAndAnError) {
    // In turn: no weights, a sum of zero, a negative weight, and a sum too large for an int. Each
    // gives -1 from both walks, and callers must check for it before using the result as an index.
    for (const std::vector<int>& weights :
         {std::vector<int>{}, std::vector<int>{0, 0, 0}, std::vector<int>{-2, 1},
          std::vector<int>{std::numeric_limits<int>::max(), 1}}) {
        SCOPED_TRACE(::testing::PrintToString(weights));
        // Cleared for each list, so the message found below belongs to this list and not to an
        // earlier one.
        log.Clear();
        EXPECT_EQ(AdsBoxRewardIndex(weights, 0), -1);
        EXPECT_EQ(AdsDiamondRewardIndex(weights, 0), -1);
        EXPECT_TRUE(log.Contains("the reward weights"));
    }
    EXPECT_EQ(AdsBoxRewardIndex({1, 1}, 5), -1) << "a draw beyond the weights";
    EXPECT_EQ(AdsDiamondRewardIndex({1, 1}, 5), -1);
}

// ---- the windows ----

class AdsWindowsTest : public AdsTest {
protected:
    // One rewarded unit, so a video needs no draw and the next draw is the prize's.
    void SetUp() override {
        // The fixture's set-up goes first and its asset is then replaced. This works because the
        // units are read later, when Open calls StartAds.
        AdsTest::SetUp();
        WriteUnits(R"({"SDKKey": "k", "ConfigItemList": [{"AdsPlatform": 1, "AdsType": 2, "Key": "rv-1"}]})");
    }

    template <class T>
    T* Open() {
        StartAds();
        // The two windows have different owners: the lobby opens the box, the ads service the
        // diamond gift. A window type other than AdsBoxWindow ends up in the second branch.
        vexa::WindowUI* window = std::is_same_v<T, AdsBoxWindow>
                                     ? services.Get<LobbyAds>().OpenAdsBoxWindow()
                                     : services.Get<AdsService>().OpenAdsDiamondWindow();
        EXPECT_NE(window, nullptr);
        return WaitOpen<T>();
    }
    int Gems() { return Wallet().Diamond(); }
    int Coins() { return Wallet().Coin(); }
    // The "data1" of every item change for ads so far.
    std::vector<std::string> AdsGrants() const {
        // A grant without "data1" is listed as an empty text instead of being left out, so the
        // length of the list is still the number of grants.
        std::vector<std::string> out;
        for (const auto& event : analytics.Events()) {
            const auto* reason = event.properties.Get<std::string>("reason");
            const auto* data = event.properties.Get<std::string>("data1");
            if (event.name == "ItemChange" && reason && *reason == "REASON_ADS")
                out.push_back(data ? *data : "");
        }
        return out;
    }
    // Claims, lets the video play to its reward, and answers the prize's reward window.
    ClaimRewardWindow* ClaimAndWatch(vexa::WindowUI& window) {
        Tap(window, "Root/Button");
        return WaitOpen<ClaimRewardWindow>();
    }
};

struct DrawCase {
    const char* name;
    bool box;
    int r;
    int gems;   // gained
    int coins;  // gained
};

class AdsWindowDraws : public AdsWindowsTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(AdsWindowDraws, GrantTheDrawnRowAndCloseAfterItsRewardWindow) {
    const DrawCase& c = GetParam();
    testing::ScriptedRandom random;
    const auto installed = services.Install<GameRandom>(random);
    vexa::WindowUI* window =
        c.box ? static_cast<vexa::WindowUI*>(Open<AdsBoxWindow>()) : Open<AdsDiamondWindow>();
    ASSERT_NE(window, nullptr);
    // Whatever was asked for while the window opened is dropped, and the prize's draw is scripted
    // only now, so that opening cannot use it up.
    random.asked.clear();
    random.draws = {c.r};
    const int gems = Gems();
    const int coins = Coins();
    ClaimRewardWindow* shown = ClaimAndWatch(*window);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(random.asked.back(), (std::pair<int, int>{0, 3})) << "r from 0 to the weights' sum less one";
    EXPECT_EQ(Gems() - gems, c.gems);
    EXPECT_EQ(Coins() - coins, c.coins);
    // The exact list also shows that there was one grant, booked under the placement that belongs
    // to the window.
    EXPECT_EQ(AdsGrants(), std::vector<std::string>{c.box ? "RewardBoxFromLevel" : "CloseStore"});
    EXPECT_TRUE(IsOpen<AdsBoxWindow>() || IsOpen<AdsDiamondWindow>()) << "until the reward window closes";
    Tap(*shown, "ContentGroup/Button");
    EXPECT_TRUE(
        RunUntil([&] { return !Window<AdsBoxWindow>() && !Window<AdsDiamondWindow>(); }, 600, kFrame));
    EXPECT_EQ(Gems() - gems, c.gems) << "the reward window grants nothing more";
}

// With weights 1, 1, 1 the box gives its 100 coins for draws 0 and 1 and its 5 diamonds for 2. The
// diamond gift gives 5, 10 and 20 for 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Draws, AdsWindowDraws,
    ::testing::Values(DrawCase{"box_r0", true, 0, 0, 100}, DrawCase{"box_r1", true, 1, 0, 100},
                      DrawCase{"box_r2", true, 2, 5, 0}, DrawCase{"diamond_r0", false, 0, 5, 0},
                      DrawCase{"diamond_r1", false, 1, 10, 0}, DrawCase{"diamond_r2", false, 2, 20, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsWindowsTest, TheDiamondGiftDrawsFromTheGamesSeed) {
    GameRandom seeded(7);
    const auto installed = services.Install<GameRandom>(seeded);
    AdsDiamondWindow* window = Open<AdsDiamondWindow>();
    ASSERT_NE(window, nullptr);
    GameRandom expected(7);
    const int r = expected.Range(0, 3);
    const int gems = Gems();
    ASSERT_NE(ClaimAndWatch(*window), nullptr);
    const std::vector<int> prizes = {5, 10, 20};
    // With equal weights of 1 the diamond's walk returns the draw itself, so r = 2 means 20
    // diamonds. The log lines below rely on the same equality.
    EXPECT_EQ(Gems() - gems, prizes[static_cast<std::size_t>(AdsDiamondRewardIndex({1, 1, 1}, r))]);
    EXPECT_TRUE(Logged("Random: before weight = " + std::to_string(r)));
    EXPECT_TRUE(Logged("rewardIndex = " + std::to_string(r)));
}

// The box's prizes: row 0 is 100 coins, row 1 five diamonds; its walk never reaches row 2.
class AdsBoxSeeds : public AdsWindowsTest, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(AdsBoxSeeds, TheRewardBoxDrawsFromTheGamesSeed) {
    GameRandom seeded(GetParam());
    const auto installed = services.Install<GameRandom>(seeded);
    AdsBoxWindow* window = Open<AdsBoxWindow>();
    ASSERT_NE(window, nullptr);
    GameRandom expected(GetParam());
    const int row = AdsBoxRewardIndex({1, 1, 1}, expected.Range(0, 3));
    // Makes sure the expectations below cover the predicted row; for any other row both would be
    // 0.
    ASSERT_TRUE(row == 0 || row == 1);
    const int gems = Gems();
    const int coins = Coins();
    ASSERT_NE(ClaimAndWatch(*window), nullptr);
    EXPECT_EQ(Coins() - coins, row == 0 ? 100 : 0);
    EXPECT_EQ(Gems() - gems, row == 1 ? 5 : 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AdsBoxSeeds, ::testing::Values(7u, 8u, 9u, 42u));

// The fault this mends: a row whose weights give nothing to draw from grants nothing after the video,
// says why, and leaves the window open, rather than reading past its lists.
TEST_F(AdsWindowsTest, ARowWithNothingToDrawFromGrantsNothing) {
    for (const char* weights : {"[]", "[0, 0, 0]", "[2147483647, 1, 1]"}) {
        SCOPED_TRACE(weights);
        // A failed draw leaves the window open, so the second and third rounds go on with the
        // window of the first.
        AdsBoxWindow* window = Window<AdsBoxWindow>() ? Window<AdsBoxWindow>() : Open<AdsBoxWindow>();
        ASSERT_NE(window, nullptr);
        // The configuration is replaced while the window is already open, which works because the
        // row's weights are looked up after the tap and the video.
        ads->UpdateAdsConfig(std::string(R"({"RewardVideo": [{"Id": 3, "Placement": "RewardBoxFromLevel",
            "GroupId": "A", "UnlockLevel": 1011, "Interval": 0, "MaxCount": 10, "RewardList": [2, 1, 3],
            "RewardCountList": [100, 5, 1], "RewardWeightList": )") +
                             weights + "}]}");
        ASSERT_NE(ads->FindConfig(LogicRewardedVideoPlacement::RewardBoxFromLevel), nullptr);
        log.Clear();
        const int coins = Coins();
        const int gems = Gems();
        // The SDK's count runs on through the rounds, so each round compares with its own starting
        // value.
        const int shows = Sdk().Shows("rv-1");
        Tap(*window, "Root/Button");
        ASSERT_TRUE(RunUntil([&] { return Logged("the reward weights"); }, 120, kFrame));
        // The error has been logged by now; the extra frames give a reward window or a closing of
        // the box time to show, if either were to come.
        Frames(10);
        EXPECT_EQ(Sdk().Shows("rv-1"), shows + 1) << "the video played";
        EXPECT_FALSE(IsOpen<ClaimRewardWindow>());
        EXPECT_TRUE(IsOpen<AdsBoxWindow>());
        EXPECT_EQ(Coins(), coins);
        EXPECT_EQ(Gems(), gems);
        EXPECT_TRUE(AdsGrants().empty());
    }
}

TEST_F(AdsWindowsTest, WithoutAVideoTheNoticeOpensAndTheWindowStays) {
    // Set before Open, because the units load as soon as StartAds runs.
    Sdk().GetSettings().answer.load = platform::DesktopAdsAnswer::Load::NoFill;
    AdsBoxWindow* window = Open<AdsBoxWindow>();
    ASSERT_NE(window, nullptr);
    const int gems = Gems();
    Tap(*window, "Root/Button");
    vexa::CommonWindow* notice = WaitOpen<vexa::CommonWindow>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetData().Content, "&key.UI_ads_not_ready");
    EXPECT_TRUE(IsOpen<AdsBoxWindow>());
    EXPECT_EQ(Gems(), gems);
}

TEST_F(AdsWindowsTest, AVideoClosedEarlyGrantsNothingAndTheWindowStaysForAnotherTry) {
    Sdk().GetSettings().answer.show = platform::DesktopAdsAnswer::Show::CloseEarly;
    AdsBoxWindow* window = Open<AdsBoxWindow>();
    ASSERT_NE(window, nullptr);
    const int coins = Coins();
    Tap(*window, "Root/Button");
    // There is no event to wait for when nothing should happen, so a fixed number of frames gives
    // the video time to open and close.
    Frames(30);
    EXPECT_FALSE(IsOpen<ClaimRewardWindow>());
    EXPECT_TRUE(IsOpen<AdsBoxWindow>());
    EXPECT_EQ(Coins(), coins);
    EXPECT_TRUE(AdsGrants().empty());
}

TEST_F(AdsWindowsTest, ATapOutsideTheRootOrOnCloseClosesWithoutAPrize) {
    AdsBoxWindow* box = Open<AdsBoxWindow>();
    ASSERT_NE(box, nullptr);
    // A point near the corner of the screen, outside the window's Root.
    input->Tap({5.f, 5.f});
    EXPECT_TRUE(RunUntil([&] { return !Window<AdsBoxWindow>(); }, 600, kFrame));
    // Opened through the service directly, since Open would call StartAds a second time in this
    // test.
    vexa::WindowUI* diamond = services.Get<AdsService>().OpenAdsDiamondWindow();
    ASSERT_NE(diamond, nullptr);
    ASSERT_NE(WaitOpen<AdsDiamondWindow>(), nullptr);
    Tap(*diamond, "Root/Close");
    EXPECT_TRUE(RunUntil([&] { return !Window<AdsDiamondWindow>(); }, 600, kFrame));
    EXPECT_TRUE(AdsGrants().empty());
    EXPECT_EQ(Sdk().Shows("rv-1") + Sdk().Shows("rv-2"), 0) << "no video was asked for";
}

}  // namespace
}  // namespace game
