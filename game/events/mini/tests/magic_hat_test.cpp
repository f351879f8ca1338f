/*
 * Checks the magic hat activity, which counts levels won in a row and gives a boost at the start
 * of a level once the streak reaches a small or a large hat. Wins and losses come through the
 * hub's signals, and the streak is kept as the progress of the run in the save. The rest of the
 * game reaches the activity through WinStreakService, so several tests ask that service and not
 * the activity. Boost tests replace the tiers, start a run, reshape the level's row, win up to a
 * hat and then ask for the boosts, in that order. The window tests cover the main window, the
 * warning before a streak is given up, and the card of a drawn boost.
 */
#include "game/events/mini/magic_hat_activity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui_image.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "game/events/mini/magic_hat_windows.h"
#include "game/events/mini/tests/mini_event_fixture.h"
#include "game/model/services/win_streak_services.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_sublevel.h"

namespace game::testing {
namespace {

constexpr int kUnlock = 1023;  // the shipped row's level

// Reward rows of the shipped Rewards table by their magic boost.
constexpr int kAddCoin = 21;      // MagicAddCoin, 50 %
constexpr int kAddCoin100 = 22;   // MagicAddCoin, 100 %
constexpr int kAddCustomer = 23;  // MagicAddCustomer
constexpr int kAddPatience = 24;  // MagicAddPatience
constexpr int kInstantCook = 25;  // MagicInstantCook
constexpr int kSuperCook = 27;    // MagicSupperCook
constexpr int kComboTime = 29;    // MagicAddComboTime

class MagicHatTest : public MiniEventTest {
protected:
    // Needs a started game, because the kind is looked up in the activity manager.
    MagicHatActivity& Hat() { return Get<MagicHatActivity>(); }
    // The game started with the player past the hat's level and a run open.
    void StartWithRun() {
        StartGame();
        Cook().SetRealMaxLevel(kUnlock);
        ASSERT_TRUE(Hat().CheckOpen(false));
    }
    // Two tiers: the small hat at 3 with `small`, the large at 6 with `large`.
    void SetTiers(std::vector<int> small, std::vector<int> large) {
        // Call before StartWithRun, since the tables are read when the game starts. The opening
        // rules stand in the first row; the second adds only its win count and its rewards.
        SetActivityTable("MagicHatActivity", {{{"Id", 1},
                                               {"WinCount", 3},
                                               {"RewardList", small},
                                               {"OpenTypeList", {1}},
                                               {"OpenParamList", {kUnlock}},
                                               {"OpenDuration", 86400},
                                               {"WeeklyOpenDayList", {1}}},
                                              {{"Id", 2}, {"WinCount", 6}, {"RewardList", large}}});
    }
    // The level row of the first level of restaurant 1, which the tests reshape.
    vexa::LevelConfig& Row(ZarnLevel& level) {
        // Hands out a reference into the loaded map config, so a test's change is what the
        // activity sees when it looks at the level.
        for (vexa::LevelConfig& row : *level.Restaurant().MapConfig()->LevelConfigList)
            if (row.LevelId == level.LevelID()) return row;
        // ADD_FAILURE does not leave the function, so a row must still be returned; the first one
        // serves.
        ADD_FAILURE() << "no row for level " << level.LevelID();
        return (*level.Restaurant().MapConfig()->LevelConfigList)[0];
    }
    // Needs the game started, since the sublevel is looked up in the running progression.
    ZarnLevel& Level() { return Sublevel(1011)->Level(); }
    // A coin level with a time limit.
    void TimedCoinLevel() {
        // Fits the coin, combo time and instant cook boosts; a customer boost needs a level
        // without a time limit.
        Row(Level()).LevelPassType = 0;
        Row(Level()).Timeout = 90;
    }
};

TEST_F(MagicHatTest, ItAnswersTheGamesWinStreakServiceWhileItRuns) {
    StartWithRun();
    WinStreakService& streaks = services.Get<WinStreakService>();
    EXPECT_TRUE(streaks.IsMagicHatOpen());
    Win(1011, 2);
    EXPECT_EQ(streaks.MagicHatProgress(), 2);
    StopActivityManager();
    // The service is fetched again and not read through the reference above, which was taken while
    // the activity was the one answering.
    EXPECT_FALSE(services.Get<WinStreakService>().IsMagicHatOpen()) << "the default answers once it has gone";
}

TEST_F(MagicHatTest, CompletedLevelsAddToTheStreakAndAFailedOneSetsItBack) {
    StartGame();
    // These two wins come before the run opens, so they must not show in its streak.
    Win(1011, 2);
    Cook().SetRealMaxLevel(kUnlock);
    ASSERT_TRUE(Hat().CheckOpen(false));
    EXPECT_EQ(Hat().Streak(), 0) << "levels won without a run count nothing";
    Win(1011, 4);
    EXPECT_EQ(Hat().Streak(), 4);
    Lose();
    EXPECT_EQ(Hat().Streak(), 0);
    // Brings the streak back to 1, so that the next reset can be seen.
    Win();
    modes.Festival = true;
    Lose();
    EXPECT_EQ(Hat().Streak(), 0) << "a level failed in a restaurant mode resets it too";
}

TEST_F(MagicHatTest, TheStreakIsKeptOverARestart) {
    StartWithRun();
    Win(1011, 3);
    // The manager is stopped and built again over the same save, so a streak held only in memory
    // would be lost here.
    RestartGame();
    EXPECT_EQ(Hat().Streak(), 3);
}

// The open rule: the row's conditions, any one of them; a player already past every opening level
// when the game starts may also open it on a listed weekday.
struct OpenCase {
    // Becomes the ending of the test's name, which googletest limits to letters, digits and
    // underscores.
    const char* name;
    // Set before the game starts; the weekday rule looks at this level and not at the one reached
    // later.
    int reached_at_start;
    // Set after the start and just before the check; the row's own condition looks at this one.
    int reached_at_check;
    int weekday;
    bool opens;
};

class MagicHatOpening : public MagicHatTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(MagicHatOpening, ByItsRowsConditionsOrAListedWeekday) {
    const OpenCase& c = GetParam();
    // Opens on exactly level 1050, or on Mondays for a player already past it.
    SetActivityTable("MagicHatActivity", {{{"Id", 1},
                                           {"WinCount", 3},
                                           {"RewardList", {kAddPatience}},
                                           {"OpenTypeList", {7}},
                                           {"OpenParamList", {1050}},
                                           {"OpenDuration", 86400},
                                           {"WeeklyOpenDayList", {1}}}});
    clock.Set(Weekday(c.weekday));
    // The level must be set before StartGame, or every case would count as not yet past 1050 at
    // the start.
    Cook().SetRealMaxLevel(c.reached_at_start);
    StartGame();
    Cook().SetRealMaxLevel(c.reached_at_check);
    EXPECT_EQ(Hat().CheckOpen(false), c.opens);
}

// The last case separates the two rules: at 1053 on a Monday the level is no longer exactly 1050,
// and the player stood at 1013 at the start, so neither rule opens the run.
INSTANTIATE_TEST_SUITE_P(Rules, MagicHatOpening,
                         ::testing::Values(OpenCase{"on_its_level", 1013, 1050, 2, true},
                                           OpenCase{"below_its_level", 1013, 1043, 2, false},
                                           OpenCase{"past_at_start_on_a_listed_day", 1053, 1053, 1, true},
                                           OpenCase{"past_at_start_on_another_day", 1053, 1053, 2, false},
                                           OpenCase{"past_only_after_the_start", 1013, 1053, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MagicHatTest, AnEndedRunReopensAtTheNextCheckWhenAConditionHolds) {
    StartWithRun();
    Win(1011, 4);
    // The highest level is left at kUnlock, so the row's condition still holds when the run is
    // over.
    clock.Advance(3 * kDay + 1);
    EXPECT_FALSE(Hat().IsOpen());
    ASSERT_TRUE(Hat().CheckOpen(false)) << "no wait between runs";
    EXPECT_EQ(Hat().Streak(), 0) << "a new run starts from nothing";
}

TEST_F(MagicHatTest, TheDrawNeverGivesTheListsFirstBoostWhenTwoOrMoreFit) {
    // kAddPatience stands first in the small hat's list, so it comes last among the candidates.
    SetTiers({kAddPatience, kComboTime, kInstantCook}, {kAddCustomer});
    StartWithRun();
    TimedCoinLevel();
    // Three wins reach the small hat; below it there would be no boost to draw.
    Win(1011, 3);
    ASSERT_EQ(Hat().Candidates(Hat().Rows()[0], {}, Level()),
              (std::vector<int>{kInstantCook, kComboTime, kAddPatience}))
        << "the candidates run from the list's end";
    // With three candidates the range is [0, 2). Answer 0 takes the instant cook and 1 the combo
    // time; the scripted source holds 2 down to 1, so index 2, the patience boost, cannot come up.
    for (int answer : {0, 1, 2}) {
        random.answers = {answer};
        // The record of asked ranges grows over the passes, so it is emptied for the count of one
        // below.
        random.asked.clear();
        const std::vector<int> drawn = Hat().GetActivateBoostList({}, &Level());
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_NE(drawn[0], kAddPatience) << "the list's first id is never drawn";
        ASSERT_EQ(random.asked.size(), 1u);
        EXPECT_EQ(random.asked[0], (std::pair<int, int>{0, 2})) << "the draw's range is [0, n - 1)";
    }
}

TEST_F(MagicHatTest, ALoneCandidateIsGivenEveryTime) {
    // Two boosts are listed, but only one of them fits the level set up below.
    SetTiers({kAddPatience, kAddCoin}, {kAddCustomer});
    StartWithRun();
    Row(Level()).LevelPassType = 1;  // not a coin level: the coin boost does not fit
    Win(1011, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Hat().GetActivateBoostList({}, &Level()), std::vector<int>{kAddPatience});
    // A range of [0, n - 1) would be empty for n = 1, so the lone boost is returned without asking
    // the random source.
    EXPECT_TRUE(random.asked.empty()) << "no draw for one candidate";
}

// Which boosts fit a level: its pass type and time limit and the boosts chosen for it.
struct FitCase {
    const char* name;
    int reward;
    int pass_type;
    int timeout;
    // Boosts the player already picked for the level; a hat boost with the same effect is then
    // left out.
    std::vector<BoostType> chosen;
    bool fits;
};

class MagicHatFits : public MagicHatTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(MagicHatFits, TheBoostFitsTheLevel) {
    const FitCase& c = GetParam();
    // The same single reward stands in both tiers, so the result holds one boost if it fits and
    // none if it does not.
    SetTiers({c.reward}, {c.reward});
    StartWithRun();
    Row(Level()).LevelPassType = c.pass_type;
    Row(Level()).Timeout = c.timeout;
    Win(1011, 3);
    EXPECT_EQ(Hat().GetActivateBoostList(c.chosen, &Level()).size(), c.fits ? 1u : 0u);
}

// The refused cases differ from a fitting one in one field, which names the cause: the coin boost
// fails by pass type 1 or by a chosen DoubleProfit, and the customer boost by a time limit of 90
// instead of 0.
INSTANTIATE_TEST_SUITE_P(
    Filters, MagicHatFits,
    ::testing::Values(
        FitCase{"coin_on_a_coin_level", kAddCoin100, 0, 90, {}, true},
        FitCase{"coin_on_a_dish_level", kAddCoin100, 1, 90, {}, false},
        FitCase{"coin_with_double_profit", kAddCoin100, 0, 90, {BoostType::DoubleProfit}, false},
        FitCase{"customers_on_a_guest_level", kAddCustomer, 0, 0, {}, true},
        FitCase{"customers_on_a_timed_level", kAddCustomer, 0, 90, {}, false},
        FitCase{"instant_cook", kInstantCook, 0, 90, {}, true},
        FitCase{"instant_cook_chosen", kInstantCook, 0, 90, {BoostType::InstantCook}, false},
        FitCase{"super_cook_chosen", kSuperCook, 0, 90, {BoostType::SupperCook}, false},
        FitCase{"combo_time_chosen", kComboTime, 0, 90, {BoostType::AddComboTime}, false},
        FitCase{
            "patience_always", kAddPatience, 3, 90, {BoostType::SupperCook, BoostType::InstantCook}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MagicHatTest, NoBoostBelowTheSmallHatNorInARestaurantModeAndTheLargeHatHasItsOwnList) {
    // Each hat has a boost of its own, so the answer tells which list was used.
    SetTiers({kAddPatience}, {kComboTime});
    StartWithRun();
    TimedCoinLevel();
    Win(1011, 2);
    EXPECT_TRUE(Hat().GetActivateBoostList({}, &Level()).empty()) << "below the small hat";
    // The third win in a row, which reaches the small hat.
    Win();
    EXPECT_EQ(Hat().GetActivateBoostList({}, &Level()), std::vector<int>{kAddPatience});
    // Three more make six, and the large hat's list takes the place of the small one's.
    Win(1011, 3);
    EXPECT_EQ(Hat().GetActivateBoostList({}, &Level()), std::vector<int>{kComboTime});
    EXPECT_EQ(services.Get<WinStreakService>().GetActivateBoostList({}, &Level()),
              std::vector<int>{kComboTime})
        << "the level start asks it through the service";
    // The streak still stands at six here, so it is the restaurant mode that empties the list.
    modes.Special = true;
    EXPECT_TRUE(Hat().GetActivateBoostList({}, &Level()).empty());
}

TEST_F(MagicHatTest, TheSchedulerFillsTowardsEachHat) {
    StartGame();
    EXPECT_EQ(Hat().SchedulerProgress(), 0.f) << "no run";
    Cook().SetRealMaxLevel(kUnlock);
    ASSERT_TRUE(Hat().CheckOpen(false));
    // Up to the small hat the fill is streak / 3, so 2 gives 2/3 and 3 is full. After it the count
    // starts from 3 over the large hat's 6: 4 gives 1/6 and 6 gives 3/6, while 7 is full.
    const std::vector<std::pair<int, float>> cases = {{0, 0.f},     {2, 2.f / 3}, {3, 1.f},
                                                      {4, 1.f / 6}, {6, 0.5f},    {7, 1.f}};
    for (const auto& [streak, fill] : cases) {
        // Written straight to the storage, so each case stands alone without wins or losses.
        Hat().CurrentActivity()->Storage->SetProgress(streak);
        EXPECT_FLOAT_EQ(Hat().SchedulerProgress(), fill) << "streak " << streak;
    }
}

TEST_F(MagicHatTest, TheWarningIsOfferedAboveAStreakOfTwoAndItsCloseButtonGivesUp) {
    StartWithRun();
    Win(1011, 3);
    WinStreakService& streaks = services.Get<WinStreakService>();
    ASSERT_GT(streaks.MagicHatProgress(), MagicHatActivity::kWarnAbove);
    int exits = 0;
    int continues = 0;
    // The first callback is for giving up the streak and the second for playing on; one closing of
    // the window calls one of them.
    ASSERT_TRUE(streaks.OpenMagicHatWarning([&] { ++exits; }, [&] { ++continues; }));
    MagicHatWindow* warning = WaitOpen<MagicHatWindow>();
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(Shown(*warning, "Root/PlayNowButton"));
    EXPECT_TRUE(Shown(*warning, "Root/KeepPlayingButton"));
    // At a streak of 3 the small hat is already won and would be lost, while the large one is
    // still ahead and keeps its ordinary sign.
    EXPECT_TRUE(Shown(*warning, "Root/Hat/Small/GiveUpSign")) << "the small hat is at stake";
    EXPECT_TRUE(Shown(*warning, "Root/Hat/Large/Sign"));
    EXPECT_FALSE(Shown(*warning, "Root/Hat/Small/Boosts"));
    Tap(*warning, "Root/CloseButton");
    // The window takes some frames to go, so the callbacks are counted only after it has.
    EXPECT_TRUE(RunUntil([&] { return Window<MagicHatWindow>() == nullptr; }));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(continues, 0);
}

TEST_F(MagicHatTest, TheWarningsKeepPlayingButtonAndATapOutsideItGoBack) {
    StartWithRun();
    Win(1011, 6);
    // Both ways of going back are tried, each with a new warning and with its counters at zero.
    for (bool outside : {false, true}) {
        int exits = 0;
        int continues = 0;
        ASSERT_TRUE(
            services.Get<WinStreakService>().OpenMagicHatWarning([&] { ++exits; }, [&] { ++continues; }));
        MagicHatWindow* warning = WaitOpen<MagicHatWindow>();
        ASSERT_NE(warning, nullptr);
        EXPECT_TRUE(Shown(*warning, "Root/Hat/Large/GiveUpSign"));
        // Closing the window from code counts as playing on; giving up takes the close button
        // itself.
        if (outside)
            warning->Close();  // as a tap outside its panel closes it
        else
            Tap(*warning, "Root/KeepPlayingButton");
        // The old warning must be gone before the next pass, or WaitOpen could find it instead of
        // the new one.
        EXPECT_TRUE(RunUntil([&] { return Window<MagicHatWindow>() == nullptr; }));
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(continues, 1) << (outside ? "outside" : "button");
    }
}

TEST_F(MagicHatTest, TheMainWindowShowsTheHatReachedWithItsBoosts) {
    StartWithRun();
    struct Case {
        int streak;
        bool small_boosts, large_boosts, small_sign, large_sign;
    };
    // Streak 1 has reached no hat, so both signs show; 4 shows the small hat's boosts and the
    // large one's sign. At 6 the large hat's boosts take over and the small hat shows neither.
    for (const Case& c : {Case{1, false, false, true, true}, Case{4, true, false, false, true},
                          Case{6, false, true, false, false}}) {
        Hat().CurrentActivity()->Storage->SetProgress(c.streak);
        ASSERT_NE(Hat().OpenMainWindow(), nullptr);
        MagicHatWindow* window = WaitOpen<MagicHatWindow>();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Text(*window, "Root/Current/Text"), std::to_string(c.streak));
        EXPECT_EQ(Shown(*window, "Root/Hat/Small/Boosts"), c.small_boosts) << c.streak;
        EXPECT_EQ(Shown(*window, "Root/Hat/Large/Boosts"), c.large_boosts) << c.streak;
        EXPECT_EQ(Shown(*window, "Root/Hat/Small/Sign"), c.small_sign) << c.streak;
        EXPECT_EQ(Shown(*window, "Root/Hat/Large/Sign"), c.large_sign) << c.streak;
        EXPECT_TRUE(Shown(*window, "Root/PlayNowButton"));
        EXPECT_FALSE(Shown(*window, "Root/KeepPlayingButton"));
        // Prop images exist only when a hat has been reached, since they belong to its boosts.
        EXPECT_EQ(window->PropImages().empty(), !c.small_boosts && !c.large_boosts);
        window->Close();
        // Waiting for the close lets the next case open a new window with its own streak.
        ASSERT_TRUE(RunUntil([&] { return Window<MagicHatWindow>() == nullptr; }));
    }
}

TEST_F(MagicHatTest, TheCardShowsTheBoostAndClosesByItsButtonOnlyAfterTwoSeconds) {
    StartWithRun();
    int closed = 0;
    ASSERT_TRUE(services.Get<WinStreakService>().OpenMagicHatCard({}, kAddCoin100, [&] { ++closed; }));
    MagicHatRandomBoostUI* card = WaitOpen<MagicHatRandomBoostUI>();
    ASSERT_NE(card, nullptr);
    auto* icon = card->GetObject().Find("Root/info/Icon")->GetComponent<engine::Image>();
    ASSERT_NE(icon->GetSprite(), nullptr);
    EXPECT_TRUE(Shown(*card, "Root/info/Percent")) << "a 100 % boost has its badge";
    // Too early: this tap must neither close the card nor be remembered for later.
    Tap(*card, "Root/CloseButton");
    // A few frames give a wrongly accepted tap the time to close the card.
    RunFrames(5);
    EXPECT_TRUE(IsOpen<MagicHatRandomBoostUI>()) << "not before two seconds";
    // Half a second beyond the delay, counted at 60 frames a second: (2 + 0.5) x 60 = 150 frames.
    RunFrames(static_cast<int>((MagicHatRandomBoostUI::kCloseDelaySeconds + 0.5f) * 60));
    Tap(*card, "Root/CloseButton");
    EXPECT_TRUE(RunUntil([&] { return Window<MagicHatRandomBoostUI>() == nullptr; }));
    // Two taps were made but the callback ran once, for the one that closed the card.
    EXPECT_EQ(closed, 1);
}

TEST_F(MagicHatTest, ACardOfAnUnknownRewardDoesNotOpen) {
    StartWithRun();
    // The run is open, so the refusal comes from the id 999, which has no reward; the caller
    // learns of it by the false returned.
    EXPECT_FALSE(services.Get<WinStreakService>().OpenMagicHatCard({}, 999, [] {}));
}

}  // namespace
}  // namespace game::testing
