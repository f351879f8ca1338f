// The challenge tab of the level window: a locked challenge level, an open one with its targets,
// rewards and speed-up started by its play button once, and all of them passed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/skeleton_animation.h"
#include "game/lobby/challenge_mode_ui.h"
#include "game/lobby/tests/level_choose_fixture.h"
#include "game/model/zarn_challenge_level.h"

namespace game {
namespace {

// Path from the window to the tab's page; it ends in a slash because child paths are appended to
// it.
constexpr const char* kPage = "ROOT/ChallengeModeToogleList/InformationGroup/";

// Tests that need a challenge level add its row before StartGame, then reach the page through
// OpenOnChallenge.
class ChallengeModeTest : public testing::LevelChooseTest {
protected:
    // One challenge level of the first restaurant, opening once `unlock_level` is reached.
    void AddChallengeLevel(int unlock_level, int acceleration) {
        // These values come back in the checks: 250 as the text of the first target, 30 as the
        // count of the first reward, and an acceleration of 150 as x 1.5.
        nlohmann::json row = {{"Accerlation", acceleration}, {"DisplayName", "C-1"}, {"id", 1},
                              {"LevelFailType", 3}, {"LevelPassType", 0}, {"LevelPassValue", 250},
                              {"MapId", 1}, {"RewardCountList", {30, 2}}, {"RewardList", {2, 1}},
                              {"TimelineLevelId", 1013}, {"Timeout", 0}, {"UnlockLevel", unlock_level}};
        // Replaces the whole table, so this row is the only challenge level and passing it means
        // passing them all.
        Table("Config/Common/game")["Challengelevel"] = nlohmann::json::array({row});
    }
    // Gets to the page as a player does, by tapping its toggle, after one frame has run with the
    // window open.
    LevelChooseUI* OpenOnChallenge() {
        LevelChooseUI* window = OpenLevelWindow();
        window->FocusLevel(nullptr, false);
        Frames(1);
        TapAt(*window, "ROOT/ToggleGroup/ChallengeModeToggle");
        return window;
    }
};

TEST_F(ChallengeModeTest, ALockedChallengeLevelSaysWhereItUnlocksAndCannotBeStarted) {
    // No level is won in this test, so 1021 has not been reached and the page stays locked.
    AddChallengeLevel(1021, 150);
    StartGame();
    LevelChooseUI* window = OpenOnChallenge();
    ASSERT_TRUE(Shown(*window, "ROOT/ToggleGroup/ChallengeModeToggle")) << "the map has challenge levels";
    ChallengeModeUI& page = *window->ChallengeMode();
    EXPECT_TRUE(page.InShow());
    EXPECT_TRUE(page.IsLockPanelShown());
    EXPECT_FALSE(page.IsContentShown());
    // The expected text is the message key with its argument in parentheses, so this checks both
    // which message was chosen and which sublevel it names.
    EXPECT_EQ(Text(*window, std::string(kPage) + "LockPanel/UnlockTip"),
              "UI_challenge_level_unlock_tip(" + Sublevel(1021)->DisplayID() + ")");
    EXPECT_FALSE(Shown(*window, std::string(kPage) + "MainGroup/PlayButton"));
    EXPECT_EQ(Routes("level"), 0);
}

TEST_F(ChallengeModeTest, AnOpenChallengeLevelShowsItsTargetsAndRewardsAndStartsOnceWithoutEnergy) {
    AddChallengeLevel(1011, 150);
    StartGame();
    // Wins up to the very level given as the unlock level, which is enough to open the page.
    WinUpTo(1011);
    // With the energy at zero, a start that still goes through shows that a challenge level does
    // not need any.
    Wallet().SetEnergy(0, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    std::vector<RestaurantSceneParam> started;
    // Records each level entry, so the test can count the starts and inspect what was passed
    // along.
    router.OnEnterLevel = [&](const RestaurantSceneParam& param) { started.push_back(param); };
    LevelChooseUI* window = OpenOnChallenge();
    ChallengeModeUI& page = *window->ChallengeMode();
    ASSERT_TRUE(page.IsContentShown());
    const std::string main = std::string(kPage) + "MainGroup/";
    EXPECT_EQ(Text(*window, main + "GameModeGroup/Targets/Target1/Text"), "250");
    EXPECT_TRUE(Shown(*window, main + "GameModeGroup/Targets/Target2/Angry"));
    EXPECT_TRUE(Shown(*window, main + "GameModeGroup/Mode/Pepole"));
    // The configured 150 is a percentage: 150 / 100 gives the 1.5 shown here and passed to the
    // scene below.
    EXPECT_EQ(Text(*window, main + "AccelertationText"), "x 1.5");
    engine::Object* rewards = window->GetObject().Find(main + "Rewards");
    // Stops the test on a wrong count, because the next check reads the first child by index.
    ASSERT_EQ(rewards->ChildCount(), 2);
    // The reward node's name is read at run time, so the check does not depend on how the created
    // items are named.
    EXPECT_EQ(Text(page, std::string("InformationGroup/MainGroup/Rewards/") + rewards->Child(0)->Name() + "/__Text"),
              "x30");

    // The scene is loading after the first tap: a second one loads nothing more.
    TapAt(*window, main + "PlayButton");
    TapAt(*window, main + "PlayButton");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].IsChallengeMode);
    ASSERT_TRUE(started[0].ChallengeLevel);
    EXPECT_EQ(started[0].ChallengeLevel->GetConfig().id, 1);
    // The scene receives the sublevel that unlocks the challenge, 1011, next to the challenge
    // level itself.
    EXPECT_EQ(started[0].Sublevel, Sublevel(1011));
    EXPECT_FLOAT_EQ(started[0].Acceleration, 1.5f);
    EXPECT_TRUE(page.HasStarted());
}

TEST_F(ChallengeModeTest, WithEveryChallengeLevelPassedTheCongratulationShowsWithoutAPlayButton) {
    AddChallengeLevel(1011, 100);
    StartGame();
    WinUpTo(1011);
    // Passing the only row completes the set; the refresh follows so that the restaurant takes the
    // change in before the window opens.
    Restaurant().GetCurrentChallengeLevel()->SetPassed();
    Restaurant().Refresh(false);
    ASSERT_TRUE(Restaurant().IsAllChallengeLevelPassed());
    LevelChooseUI* window = OpenOnChallenge();
    ChallengeModeUI& page = *window->ChallengeMode();
    // The lock panel doubles as the congratulation panel, so it is shown here although nothing is
    // locked; the text and the animation tell the two uses apart.
    EXPECT_TRUE(page.IsLockPanelShown());
    EXPECT_FALSE(page.IsContentShown());
    EXPECT_EQ(Text(*window, std::string(kPage) + "LockPanel/UnlockTip"), "UI_challenge_level_all_pass_congrats");
    auto* character = window->GetObject().Find(std::string(kPage) + "LockPanel/nvzhu");
    EXPECT_EQ(character->GetComponent<engine::SkeletonAnimation>()->StartingAnimation(), "win");
}

// No row is added here, so the restaurant has no challenge level and the toggle itself must be
// hidden, not just its page.
TEST_F(ChallengeModeTest, ARestaurantWithoutChallengeLevelsHidesTheTab) {
    StartGame();
    LevelChooseUI* window = OpenLevelWindow();
    EXPECT_FALSE(Shown(*window, "ROOT/ToggleGroup/ChallengeModeToggle"));
}

}  // namespace
}  // namespace game
