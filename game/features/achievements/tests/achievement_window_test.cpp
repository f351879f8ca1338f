/*
 * Opens the achievement window through the lobby HUD over a table of twelve achievements and
 * checks which rows it makes, how they are drawn and what their claim buttons pay. The tests start
 * the game with StartAchievements, set progress on the manager and then open the window, so the
 * first drawing already has that progress. Taps go through the row's own buttons, and the results
 * are read back from the row, the wallet and the fixture's ads.
 */
#include "game/features/achievements/achievement_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui_toggle.h"
#include "game/features/achievements/achievement_manager.h"
#include "game/testing/daily_features_fixture.h"

namespace game::testing {
namespace {

class AchievementWindowTest : public DailyFeaturesTest {
protected:
    // Twelve achievements of customers served, targets 10, 20, 30 and diamonds 3, 6, 9.
    void StartAchievements() {
        nlohmann::json rows = nlohmann::json::array();
        for (int id = 1; id <= 12; ++id)
            rows.push_back({{"Id", id},
                            {"Type", 5},
                            {"Targets", {10 * id, 20 * id, 30 * id}},
                            {"DiamondRewards", {3, 6, 9}},
                            {"Arg1", ""},
                            {"Title", "&key.title"},
                            {"Desc", "&key.desc"}});
        GameTable("Achievement") = rows;
        StartGame();
        achievements = &StartSubsystem<AchievementManager>();
    }
    AchievementWindow* Open() {
        // The cast gives null for a window of another type. ASSERT macros cannot be used in a
        // function that returns a value, so the tests assert the returned pointer themselves.
        auto* window = dynamic_cast<AchievementWindow*>(hud.OpenWindow(LobbyFeature::Achievement));
        EXPECT_TRUE(WaitOpened(window));
        return window;
    }
    float Bar(const vexa::BaseUI& row) {
        return row.GetObject().Find("Slider")->GetComponent<engine::Slider>()->Value();
    }
    std::vector<bool> Marks(const vexa::BaseUI& row) {
        std::vector<bool> out;
        // The vector counts from 0 and the nodes from 1, so out[0] is star1.
        for (int i = 1; i <= 3; ++i) out.push_back(Shown(row, "star/star" + std::to_string(i) + "/star"));
        return out;
    }

    AchievementManager* achievements = nullptr;
};

TEST_F(AchievementWindowTest, TheListMakesOnlyTheRowsInViewAndOpensAtTheFirstStarToClaim) {
    StartAchievements();
    // 55 passes the first target of achievement 5, 10 x 5 = 50, and stays below its second, 100.
    achievements->Find(5)->SetProgress(55);
    AchievementWindow* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->List().ItemCount(), 12);
    EXPECT_LT(window->List().RowCount(), 12) << "rows are recycled";
    EXPECT_EQ(window->RowOf(1), nullptr) << "out of view";
    // Indexes count from 0, so achievement 5 is at index 4.
    EXPECT_EQ(window->List().FirstShownIndex(), 4) << "achievement 5, the first with a star to claim";
    auto* row = window->RowOf(5);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Text(*row, "Desc"), "desc(50)");
    EXPECT_EQ(Text(*row, "Slider/Fill Area/Number"), "55/50");
    // With a star to claim the row shows its buttons in place of the star marks; the picture is
    // still the grey one, as no star has been taken.
    EXPECT_TRUE(Shown(*row, "ButtonGroup"));
    EXPECT_FALSE(Shown(*row, "star"));
    EXPECT_TRUE(Shown(*row, "ImageGray"));
    EXPECT_FALSE(Shown(*row, "Image"));
    EXPECT_EQ(Text(*row, "Number"), "3");
    EXPECT_TRUE(Shown(*row, "ButtonGroup/NoRewardedVideo")) << "no video was ready";
}

TEST_F(AchievementWindowTest, ARowBelowItsTargetShowsItsStarsAndABarOfAtLeastSevenHundredths) {
    StartAchievements();
    achievements->Find(1)->SetProgress(0);
    AchievementWindow* window = Open();
    ASSERT_NE(window, nullptr);
    auto* row = window->RowOf(1);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(Shown(*row, "ButtonGroup"));
    EXPECT_TRUE(Shown(*row, "star"));
    EXPECT_EQ(Marks(*row), (std::vector<bool>{false, false, false}));
    // 0 of 10 would leave the bar empty, but the row draws it at 0.07.
    EXPECT_NEAR(Bar(*row), 0.07f, 1e-6f);
}

TEST_F(AchievementWindowTest, AClaimRedrawsTheRowAndTheDoubleClaimPaysTwiceAfterTheVideo) {
    ads.ready = {LogicRewardedVideoPlacement::DoubleAchievement};
    StartAchievements();
    // 65 covers all three targets, since a claim takes its target off the progress: 65 - 10 = 55,
    // 55 - 20 = 35, 35 - 30 = 5.
    achievements->Find(1)->SetProgress(65);
    AchievementWindow* window = Open();
    ASSERT_NE(window, nullptr);
    auto* row = window->RowOf(1);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(Shown(*row, "ButtonGroup/RewardedVideo"));
    const int diamonds = Wallet().Diamond();
    TapAt(*row, "ButtonGroup/RewardedVideo/Claim");
    EXPECT_EQ(Wallet().Diamond(), diamonds + 3);
    EXPECT_EQ(Text(*row, "Slider/Fill Area/Number"), "55/20");
    EXPECT_TRUE(Shown(*row, "Image")) << "coloured from the first star on";
    TapAt(*row, "ButtonGroup/RewardedVideo/DoubleClaim");
    EXPECT_EQ(ads.shown,
              std::vector<LogicRewardedVideoPlacement>{LogicRewardedVideoPlacement::DoubleAchievement});
    // The second star is worth 6, doubled to 12, so the two claims add 15 together.
    EXPECT_EQ(Wallet().Diamond(), diamonds + 3 + 12);
    EXPECT_EQ(Text(*row, "Slider/Fill Area/Number"), "35/30");
    // This claim leaves a progress of 5, yet the finished row reads 30/30 and not the remainder.
    TapAt(*row, "ButtonGroup/RewardedVideo/Claim");
    // All three stars taken: the last target full, every mark, no diamonds nor buttons.
    EXPECT_EQ(Text(*row, "Slider/Fill Area/Number"), "30/30");
    EXPECT_FLOAT_EQ(Bar(*row), 1.f);
    EXPECT_EQ(Marks(*row), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(Shown(*row, "star"));
    EXPECT_FALSE(Shown(*row, "ButtonGroup"));
    EXPECT_FALSE(Shown(*row, "Diamond"));
    EXPECT_FALSE(Shown(*row, "Number"));
}

TEST_F(AchievementWindowTest, AVideoNotWatchedPaysNothing) {
    ads.ready = {LogicRewardedVideoPlacement::DoubleAchievement};
    ads.reward = false;
    StartAchievements();
    // A progress equal to the target is enough to claim.
    achievements->Find(1)->SetProgress(10);
    AchievementWindow* window = Open();
    ASSERT_NE(window, nullptr);
    const int diamonds = Wallet().Diamond();
    TapAt(*window->RowOf(1), "ButtonGroup/RewardedVideo/DoubleClaim");
    EXPECT_EQ(Wallet().Diamond(), diamonds);
    // The star is still there to claim, so the unrewarded video has not used it up.
    EXPECT_TRUE(achievements->Find(1)->EnableClaimReward());
}

}  // namespace
}  // namespace game::testing
