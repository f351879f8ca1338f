/*
 * Tests the achievements from table rows to windows. Each test writes its own rows, starts the
 * game and the manager, then raises events on the hub and checks progress, claims, reminders and
 * notices. The fixture supplies the hub, clock, wallet, save and lobby HUD, so the tests act on
 * the same objects the manager listens to. StartAchievements has to come first, because the
 * achievements pointer and A() depend on it.
 */
#include "game/features/achievements/achievement_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/gamedata/cook_achivement_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "game/features/achievements/achievement_window.h"
#include "game/features/daily_bonus/daily_bonus_manager.h"
#include "game/testing/daily_features_fixture.h"

namespace game::testing {
namespace {

// Targets and DiamondRewards pair up by index, one entry per star. The type is the number of an
// AchievementType, so 5 counts served customers. The title carries the id, which lets a test tell
// the notices apart.
nlohmann::json Row(int id, int type, std::vector<int> targets, std::vector<int> diamonds,
                   const std::string& arg1 = "") {
    return {{"Id", id},           {"Type", type},
            {"Targets", targets}, {"DiamondRewards", diamonds},
            {"Arg1", arg1},       {"Title", "&key.title_" + std::to_string(id)},
            {"Desc", "&key.desc"}};
}

class AchievementManagerTest : public DailyFeaturesTest {
protected:
    // The table is filled before the game and the manager start, so that the manager finds these
    // rows when it starts.
    void StartAchievements(const nlohmann::json& rows) {
        GameTable("Achievement") = rows;
        StartGame();
        achievements = &StartSubsystem<AchievementManager>();
    }
    // Dereferences without a check, so the id must be one of the rows the test started with.
    Achievement& A(int id) { return *achievements->Find(id); }
    // Every level of world 1's first restaurant taken `times` sublevels on, rounds opened as needed.
    void FinishEveryLevel(int times) {
        for (ZarnRound* round : zarn->GetRestaurant(1)->RoundList())
            zarn->UnlockRound(*round, /*force=*/true);
        for (int i = 0; i < times; ++i)
            for (ZarnLevel* level : zarn->GetRestaurant(1)->LevelList()) zarn->FinishLevel(*level);
    }

    AchievementManager* achievements = nullptr;
};

TEST_F(AchievementManagerTest, AClaimPaysTheStarAndCarriesTheRestOver) {
    StartAchievements(nlohmann::json::array({Row(5, 5, {10, 50, 100}, {15, 25, 40})}));
    Achievement& served = A(5);
    // 57 is beyond both 10 and 50, yet only the current star's target of 10 is measured against
    // it.
    hub->OnServedCustomer.Emit(57);
    EXPECT_EQ(served.Progress(), 57);
    EXPECT_TRUE(served.EnableClaimReward());
    EXPECT_TRUE(achievements->HasReminder());
    const int diamonds = Wallet().Diamond();
    int paid = 0;
    ASSERT_TRUE(served.TryClaimReward(paid, false));
    EXPECT_EQ(paid, 15);
    EXPECT_EQ(Wallet().Diamond(), diamonds + 15);
    EXPECT_EQ(served.Star(), 1);
    // 57 less the claimed target of 10 leaves 47, short of 50, so the next claim is refused and
    // sets paid back to 0.
    EXPECT_EQ(served.Progress(), 47);
    EXPECT_EQ(served.Target(), 50);
    EXPECT_FALSE(served.TryClaimReward(paid, false));
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(achievements->HasReminder());
    // 47 + 3 reaches 50 exactly. The second star's 25 diamonds double to 50, and with the first 15
    // the wallet has gained 65.
    hub->OnServedCustomer.Emit(3);
    ASSERT_TRUE(served.TryClaimReward(paid, true));
    EXPECT_EQ(paid, 50) << "doubled after a video";
    EXPECT_EQ(Wallet().Diamond(), diamonds + 65);
}

TEST_F(AchievementManagerTest, AfterTheLastStarTheAchievementShowsItsLastTargetFull) {
    StartAchievements(nlohmann::json::array({Row(5, 5, {1, 2}, {1, 1})}));
    Achievement& served = A(5);
    int paid = 0;
    // 3 is exactly 1 + 2, so both stars can be claimed in a row from a single event.
    hub->OnServedCustomer.Emit(3);
    ASSERT_TRUE(served.TryClaimReward(paid, false));
    ASSERT_TRUE(served.TryClaimReward(paid, false));
    EXPECT_EQ(served.Star(), 2);
    // The carried progress is 0 by now, but a finished achievement reports its last target for
    // both values. It still cannot be claimed, as no star is left.
    EXPECT_EQ(served.Progress(), 2);
    EXPECT_EQ(served.Target(), 2);
    EXPECT_FALSE(served.EnableClaimReward());
    hub->OnServedCustomer.Emit(100);
    EXPECT_FALSE(served.TryClaimReward(paid, false));
}

TEST_F(AchievementManagerTest, EachTypeCountsItsOwnEvent) {
    StartAchievements(nlohmann::json::array({
        Row(10, 0, {100}, {1}, "3"),                     // boost 3
        Row(11, 4, {100}, {1}, "3"),                     // three-dish combos
        Row(12, 4, {100}, {1}, "three"),                 // not a combo length
        Row(13, 5, {100}, {1}),                          // customers
        Row(14, 8, {100}, {1}, "burger,fries,unknown"),  // these dishes
        Row(15, 9, {100}, {1}),                          // likes
        Row(16, 6, {100}, {1}),                          // not tracked
    }));
    // Checked before any event is raised: the unsupported type is reported while the achievements
    // start.
    EXPECT_TRUE(log.Contains("Achievement[16] unknow Type: 6"));
    // The first argument is the boost and the second the amount. Row 10 asks for boost 3, so it
    // gains 2 and ignores the 5 of boost 4.
    hub->OnUseBoost.Emit(3, 2);
    hub->OnUseBoost.Emit(4, 5);
    // The map goes from combo length to count: row 11 takes the 4 combos of length 3 and leaves
    // the 7 of length 2.
    hub->OnCompletedCombo.Emit(std::map<int, int>{{2, 7}, {3, 4}});
    hub->OnServedCustomer.Emit(9);
    hub->OnServedCustomer.Emit(-1);  // added as it comes
    // Row 14 adds up its listed dishes, 5 + 2 = 7. Cola is not listed, and a listed dish absent
    // from the map adds nothing.
    hub->OnCompletedFood.Emit(std::map<std::string, int>{{"burger", 5}, {"fries", 2}, {"cola", 6}});
    hub->OnReceivedLike.Emit(12);
    const std::pair<int, int> expected[] = {{10, 2}, {11, 4}, {12, 0}, {13, 8}, {14, 7}, {15, 12}, {16, 0}};
    for (const auto& [id, progress] : expected) EXPECT_EQ(A(id).Progress(), progress) << "achievement " << id;
    EXPECT_TRUE(log.Contains("Achievement12 Arg1 Error, ComboLevel Must Be Int"));
}

TEST_F(AchievementManagerTest, APlayDayCountsOncePerNewUtcDayWhenTheLoginBonusCountsIt) {
    StartAchievements(nlohmann::json::array({Row(20, 11, {2, 5}, {1, 1})}));
    auto& bonus = StartSubsystem<DailyBonusManager>();
    Achievement& days = A(20);
    EXPECT_EQ(days.Progress(), 0) << "the start counts nothing";
    // Called twice on the same day to show that the second call counts nothing.
    bonus.CalculateConsecutiveLoginDays();
    bonus.CalculateConsecutiveLoginDays();
    EXPECT_EQ(days.Progress(), 1) << "once on the first day";
    clock.Advance(kDay);
    // Asking for the bonus state also counts the new day, without a direct call to the
    // calculation.
    bonus.GetDailyBonusState(1);
    EXPECT_EQ(days.Progress(), 2);
    // Three days back from the second day lies before the first one counted.
    clock.Set(clock.UtcNowMs() - 3 * kDay);
    bonus.CalculateConsecutiveLoginDays();
    EXPECT_EQ(days.Progress(), 2) << "a clock set back is no new day";
    // The amount raised does not matter: on a counted day even 9 adds nothing.
    hub->OnPlayTotalDay.Emit(9);
    EXPECT_EQ(days.Progress(), 2) << "a raise on a day already counted adds nothing";
    EXPECT_TRUE(days.EnableClaimReward());
}

TEST_F(AchievementManagerTest, ARestaurantsTierRisesWithItsSlowestLevelAndIsNeverLowered) {
    // Neither row has an Arg1, so it is the id that ties row 1 to restaurant 1.
    StartAchievements(nlohmann::json::array({Row(1, 12, {1, 2, 3}, {5, 10, 20}), Row(2, 12, {1}, {5})}));
    Achievement& first = A(1);
    ZarnSublevel* sublevel = Sublevel(1011);
    ASSERT_NE(sublevel, nullptr);
    hub->OnCompletedLevel.Emit(sublevel);
    EXPECT_EQ(first.Progress(), 0) << "no level has passed a sublevel";
    // The tier follows the slowest level, so every level has to move on before it rises to 1.
    FinishEveryLevel(1);
    hub->OnCompletedLevel.Emit(sublevel);
    EXPECT_EQ(first.Progress(), 1);
    EXPECT_EQ(A(2).Progress(), 0) << "another restaurant's achievement";
    int paid = 0;
    ASSERT_TRUE(first.TryClaimReward(paid, false));
    // The claim takes the target of 1 off the progress of 1. The next event sets progress from the
    // tier again, so it returns to 1 instead of adding up.
    EXPECT_EQ(first.Progress(), 0);
    hub->OnCompletedLevel.Emit(sublevel);
    EXPECT_EQ(first.Progress(), 1) << "back to the tier, not claimable against 2";
    EXPECT_FALSE(first.EnableClaimReward());
    FinishEveryLevel(1);  // every level at its third sublevel
    hub->OnCompletedLevel.Emit(sublevel);
    EXPECT_EQ(first.Progress(), 2);
    EXPECT_TRUE(first.EnableClaimReward());
    // 5 is above the tier of 2 that the event works out, so the larger value stays.
    first.SetProgress(5);
    hub->OnCompletedLevel.Emit(sublevel);
    EXPECT_EQ(first.Progress(), 5) << "never lowered";
}

TEST_F(AchievementManagerTest, TheNoticesOpenOneAfterAnotherOncePerAchievementThenTheChainGoesOn) {
    StartAchievements(
        nlohmann::json::array({Row(5, 5, {10, 20}, {1, 1}), Row(6, 9, {1}, {1}), Row(7, 9, {50}, {1})}));
    // 12 reaches row 5's target of 10. The 3 likes below reach row 6's target of 1 but not row 7's
    // 50, so two notices wait.
    hub->OnServedCustomer.Emit(12);
    hub->OnReceivedLike.Emit(3);
    EXPECT_FALSE(achievements->IsUnlocked()) << "counted before the feature is shown";
    ASSERT_EQ(achievements->NotifyQueue().size(), 2u);
    int continued = 0;
    ASSERT_TRUE(achievements->CheckAchievementNotify([&] { ++continued; }));
    std::vector<std::string> titles;
    for (int i = 0; i < 2; ++i) {
        auto* notice = WaitOpen<AchievementCompleteWindow>();
        ASSERT_NE(notice, nullptr);
        titles.push_back(Text(*notice, "Root/Title"));
        EXPECT_EQ(continued, 0);
        TapAt(*notice, "Root/ButtonConfirm");
        // The second notice may open as soon as the first closes, so a window of this type can
        // still be there on the first pass. Only the last one has to be seen closed.
        ASSERT_TRUE(WaitClosed<AchievementCompleteWindow>() || i == 0);
        Frames(30);
    }
    // The notices come in the order of the queue, and the callback has run once for the whole
    // chain, not once per notice.
    EXPECT_EQ(titles, (std::vector<std::string>{"title_5", "title_6"}));
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(A(5).AnimationPlayed());
    // The save keys its records by the id as a string.
    EXPECT_TRUE(Cook().AchievementProgressDict()["6"]->AnimationPlayed());
    // A later star brings no notice again.
    int paid = 0;
    ASSERT_TRUE(A(5).TryClaimReward(paid, false));
    // 12 - 10 + 20 = 22 passes the second target of 20. The star can be claimed, but the notice is
    // remembered per achievement and not per star, so none is queued.
    hub->OnServedCustomer.Emit(20);
    EXPECT_TRUE(A(5).EnableClaimReward());
    EXPECT_FALSE(achievements->CheckAchievementNotify([&] { ++continued; }));
    EXPECT_TRUE(achievements->HasReminder());
}

TEST_F(AchievementManagerTest, AReplacedSaveGivesEveryAchievementItsOwnRecord) {
    // Both rows count the same event, so each stands at 4 before the save is replaced.
    StartAchievements(nlohmann::json::array({Row(5, 5, {10}, {1}), Row(6, 5, {10}, {1})}));
    hub->OnServedCustomer.Emit(4);
    // The new save has a record for 5 alone, with 11 against a target of 10 and its notice already
    // shown.
    LoadSave(R"({"_achievementprogressdict": {"5": {"_achievementprogress": 11, "_animationplayed": true,
                                                     "_currentstar": 0}}})");
    EXPECT_EQ(A(5).Progress(), 11);
    EXPECT_EQ(A(6).Progress(), 0) << "a record made for it in the new save";
    EXPECT_TRUE(achievements->HasReminder());
    EXPECT_TRUE(achievements->NotifyQueue().empty()) << "its notice was shown already";
    // The event must reach the record in the new save: row 6 goes from 0 to 1 there, and its
    // earlier 4 is gone.
    hub->OnServedCustomer.Emit(1);
    EXPECT_EQ(Cook().AchievementProgressDict()["6"]->AchievementProgress(), 1);
}

TEST_F(AchievementManagerTest, TheHudEntryIsShownFromTheUnlockSublevel) {
    StartAchievements(nlohmann::json::array({Row(5, 5, {10}, {1})}));
    EXPECT_FALSE(hud.IsUnlocked(LobbyFeature::Achievement));
    // Winning up to one sublevel short of the configured number is already enough to show the
    // entry.
    WinUpTo(GameTable("Global")[0]["AchievementUnlockLevel"].get<int>() - 1);
    EXPECT_TRUE(hud.IsUnlocked(LobbyFeature::Achievement));
    // The HUD asks the manager through its registered entry, so a claimable star shows as a
    // reminder there too.
    hub->OnServedCustomer.Emit(10);
    EXPECT_TRUE(hud.HasReminder(LobbyFeature::Achievement));
    EXPECT_NE(dynamic_cast<AchievementWindow*>(hud.OpenWindow(LobbyFeature::Achievement)), nullptr);
}

}  // namespace
}  // namespace game::testing
