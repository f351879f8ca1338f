/*
 * Exercises the login bonus manager on a seven-row table and a clock the tests move by hand: the
 * streak, claims, the play-day event, the pop-up's conditions, the debug steps and the HUD entry.
 * A test calls StartBonus first, may then write a streak into the save, and only afterwards asks
 * or claims. That order matters because asking for a state counts the day and changes the save.
 * The last claim's reward and the play-day counts raised are kept in the fixture for the checks.
 */
#include "game/features/daily_bonus/daily_bonus_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gamedata/cook_storage.h"
#include "game/features/daily_bonus/daily_bonus_window.h"
#include "game/model/currency_types.h"
#include "game/testing/daily_features_fixture.h"

namespace game::testing {
namespace {

using State = DailyBonusManager::BonusState;

class DailyBonusManagerTest : public DailyFeaturesTest {
protected:
    // Day 1 and the odd days pay 10 x day diamonds, day 2 two candies, day 4 an unknown kind.
    void StartBonus() {
        GameTable("Dailybonus") = nlohmann::json::parse(R"([
            {"Id": 1, "Type": 1, "Reward": 10, "Arg1": 0, "Image": "daily_bonus_1"},
            {"Id": 2, "Type": 2, "Reward": 2, "Arg1": 6, "Image": "daily_bonus_2"},
            {"Id": 3, "Type": 1, "Reward": 30, "Arg1": 0, "Image": "daily_bonus_3"},
            {"Id": 4, "Type": 7, "Reward": 40, "Arg1": 0, "Image": "daily_bonus_4"},
            {"Id": 5, "Type": 1, "Reward": 50, "Arg1": 0, "Image": "daily_bonus_5"},
            {"Id": 6, "Type": 1, "Reward": 60, "Arg1": 0, "Image": "daily_bonus_6"},
            {"Id": 7, "Type": 1, "Reward": 70, "Arg1": 0, "Image": "daily_bonus_7"}])");
        // An hour into a UTC day, so that half a day later is still the same day.
        clock.Set(clock.UtcNowMs() / kDay * kDay + 3'600'000);
        StartGame();
        // Connected before the manager starts, so a login counted during the start would show up
        // in play_days.
        hub->OnPlayTotalDay.Connect([this](int days) { play_days.push_back(days); });
        bonus = &StartSubsystem<DailyBonusManager>();
    }
    // The login bonus's own analytics events.
    std::vector<std::string> BonusEvents() {
        std::vector<std::string> events;
        // Events without DAILYBONUS in their text are left out, so those of other features do not
        // disturb the comparisons.
        for (const std::string& e : Tracked("GameEvent"))
            if (e.find("DAILYBONUS") != std::string::npos) events.push_back(e);
        return events;
    }
    // Asking for the states counts today as a login, so the tests also use this call to make the
    // first count.
    std::vector<State> States() {
        std::vector<State> states;
        for (int day = 1; day <= 7; ++day) states.push_back(bonus->GetDailyBonusState(day));
        return states;
    }
    // A streak of `days` consecutive logins ending yesterday, and no claim today.
    void StreakUntilYesterday(int days) {
        // Yesterday as the last login gives a gap of 1, so the next query counts one more:
        // StreakUntilYesterday(2) makes today cycle day 3.
        Cook().SetLastLoginDay(DailyBonusManager::Today() - 1);
        Cook().SetConsecutiveLoginDays(days);
    }
    // The manager clears `reward` at the start of a claim, so after a refusal nothing is left from
    // an earlier one.
    bool Claim(int day, int ratio = 1) { return bonus->ClaimBonusAtDay(day, ratio, reward); }
    void NextDay() { clock.Advance(kDay); }

    DailyBonusManager* bonus = nullptr;
    std::optional<RewardData> reward;
    std::vector<int> play_days;
};

TEST_F(DailyBonusManagerTest, TheFirstQueryCountsDayOneWhichAloneIsClaimable) {
    StartBonus();
    // The save's last login day is 0, a gap far above one day, so the streak is worked out as 1
    // and day 1 is claimable.
    EXPECT_TRUE(bonus->HasReminder()) << "worked out at the start, before the first count";
    EXPECT_EQ(Cook().LastLoginDay(), 0) << "the start counts nothing";
    EXPECT_EQ(States(),
              (std::vector<State>{State::CanClaim, State::WaitToClaim, State::WaitToClaim, State::WaitToClaim,
                                  State::WaitToClaim, State::WaitToClaim, State::WaitToClaim}));
    // The count was stored by the States() call above.
    EXPECT_EQ(Cook().ConsecutiveLoginDays(), 1);
    EXPECT_EQ(Cook().LastLoginDay(), DailyBonusManager::Today());
}

TEST_F(DailyBonusManagerTest, AClaimPaysTheDayOnceAndTheRestOfTheDayNothingIsClaimable) {
    StartBonus();
    StreakUntilYesterday(2);
    const int before = Wallet().Diamond();
    ASSERT_TRUE(Claim(3));
    ASSERT_TRUE(reward && reward->Config);
    EXPECT_EQ(reward->Count, 30);
    EXPECT_EQ(reward->Config->Type, 1) << "the first diamond row of the rewards table";
    EXPECT_EQ(Wallet().Diamond(), before + 30);
    EXPECT_EQ(BonusEvents(), (std::vector<std::string>{"GameEvent GAME_EVENT_DAILYBONUS_CLAIM_REWARD 3"}));
    EXPECT_EQ(bonus->GetDailyBonusState(3), State::Claimed);
    // Days 1 and 2 were never claimed here; they read as claimed because the cycle has moved past
    // them.
    EXPECT_EQ(States(),
              (std::vector<State>{State::Claimed, State::Claimed, State::Claimed, State::WaitToClaim,
                                  State::WaitToClaim, State::WaitToClaim, State::WaitToClaim}));
    EXPECT_FALSE(bonus->HasReminder());
    // Today's number is now the stored claim day, and a claim needs a stored day below today.
    EXPECT_FALSE(Claim(3)) << "a second claim the same day";
    EXPECT_FALSE(reward.has_value());
    EXPECT_EQ(Wallet().Diamond(), before + 30);
}

TEST_F(DailyBonusManagerTest, ADoubledClaimPaysTwiceAndABoostDayGrantsItsBoost) {
    StartBonus();
    StreakUntilYesterday(1);
    // The streak of 1 becomes 2, so day 2 is current; its reward of 2 with ratio 2 gives 4.
    ASSERT_TRUE(Claim(2, 2));
    ASSERT_TRUE(reward && reward->Config);
    EXPECT_EQ(reward->Count, 4);
    // The boost id comes from Arg1 of the day 2 row.
    EXPECT_EQ(reward->Config->BoostId, 6);
    EXPECT_EQ(Wallet().GetBoostCount(6), 4);
}

TEST_F(DailyBonusManagerTest, ADayOfAnUnknownKindGrantsNothingButIsMarkedClaimed) {
    StartBonus();
    StreakUntilYesterday(3);
    const int diamonds = Wallet().Diamond();
    // Type 7 is neither diamond nor boost, so the claim succeeds with an empty Config and the
    // wallet is left alone.
    ASSERT_TRUE(Claim(4));
    ASSERT_TRUE(reward.has_value());
    EXPECT_FALSE(reward->Config.has_value());
    EXPECT_EQ(Wallet().Diamond(), diamonds);
    EXPECT_EQ(bonus->GetDailyBonusState(4), State::Claimed);
}

TEST_F(DailyBonusManagerTest, DaysOutsideTheCycleAndDaysNotTodayAreRefused) {
    StartBonus();
    // 0, 8 and -1 fail the range check before the save is touched; 2 and 7 are still waiting, as
    // the streak is at day 1.
    for (int day : {0, 8, -1, 2, 7}) {
        EXPECT_FALSE(Claim(day)) << day;
        EXPECT_FALSE(reward.has_value()) << day;
    }
    EXPECT_EQ(Cook().LastClaimDailyBonusDay(), 0);
    // The claim event is sent only after the checks have passed.
    EXPECT_TRUE(BonusEvents().empty());
}

TEST_F(DailyBonusManagerTest, TheStreakFollowsTheUtcDaysAcrossTheCycleAndItsGaps) {
    StartBonus();
    struct Step {
        std::uint64_t advance_ms;
        int consecutive;
        int claimable_day;  // 0: none
    };
    // Consecutive days, a day skipped, the cycle's end, a clock set back, a second query the same day.
    const Step steps[] = {
        {0, 1, 1},    {kDay, 2, 2}, {kDay, 3, 3}, {2 * kDay, 1, 1}, {kDay, 2, 2}, {kDay, 3, 3},
        {kDay, 4, 4}, {kDay, 5, 5}, {kDay, 6, 6}, {kDay, 7, 7},     {kDay, 8, 1}, {kDay / 2, 8, 1},
    };
    int step_number = 0;
    for (const Step& step : steps) {
        // The step of two days restarts the streak at 1. A streak of 8 is cycle day 1 again, as 8
        // % 7 = 1. The last step moves from 01:00 to 13:00 of the same day, so the count stays at
        // 8.
        clock.Advance(step.advance_ms);
        EXPECT_EQ(bonus->CalculateConsecutiveLoginDays(), step.consecutive) << "step " << step_number;
        const std::vector<State> states = States();
        for (int day = 1; day <= 7; ++day) {
            // Nothing is claimed on this walk: the current day stays claimable, and the days
            // before it read as claimed by their place alone.
            const State expected = day < step.claimable_day    ? State::Claimed
                                   : day == step.claimable_day ? State::CanClaim
                                                               : State::WaitToClaim;
            EXPECT_EQ(states[day - 1], expected) << "step " << step_number << ", day " << day;
        }
        ++step_number;
    }
}

TEST_F(DailyBonusManagerTest, AClockSetBackKeepsTheStreakAndGrantsNoSecondClaim) {
    StartBonus();
    StreakUntilYesterday(3);
    ASSERT_TRUE(Claim(4));
    const int diamonds = Wallet().Diamond();
    // The gap is now -3, which is not a new day, so the streak stays at 4, but the earlier day is
    // stored as the last login.
    clock.Set(clock.UtcNowMs() - 3 * kDay);
    EXPECT_EQ(bonus->CalculateConsecutiveLoginDays(), 4);
    EXPECT_EQ(bonus->GetDailyBonusState(4), State::Claimed) << "the claim's day is after today";
    EXPECT_FALSE(Claim(4));
    EXPECT_EQ(Wallet().Diamond(), diamonds);
    // Back at the true date, the claim still holds.
    clock.Set(clock.UtcNowMs() + 3 * kDay);
    // Coming back is a gap of 3 from the stored day, so the streak restarts at 1. Day 4 is now
    // refused as a day still to come, and day 1 would be refused because the claim day equals
    // today.
    EXPECT_FALSE(Claim(4));
    EXPECT_EQ(bonus->GetDailyBonusState(5), State::WaitToClaim);
}

TEST_F(DailyBonusManagerTest, ANewDayRaisesThePlayDayEventOnceBeforeTheDayIsWritten) {
    StartBonus();
    EXPECT_TRUE(play_days.empty()) << "the start counts nothing";
    std::vector<std::int32_t> stored_when_raised;
    // Reads the save from inside the event, which shows whether the new day was written before or
    // after it was raised.
    hub->OnPlayTotalDay.Connect(
        [this, &stored_when_raised](int) { stored_when_raised.push_back(Cook().LastLoginDay()); });
    // Two rounds of seven queries raise one event: the first query stores today, and the others
    // find a gap of 0.
    States();
    States();
    EXPECT_EQ(play_days, std::vector<int>{1});
    EXPECT_EQ(stored_when_raised, std::vector<std::int32_t>{0}) << "raised while the new day is not stored";
    NextDay();
    bonus->CalculateConsecutiveLoginDays();
    clock.Set(clock.UtcNowMs() - 2 * kDay);  // set back: no new day
    bonus->CalculateConsecutiveLoginDays();
    EXPECT_EQ(play_days, (std::vector<int>{1, 2}));
}

TEST_F(DailyBonusManagerTest, ThePopUpNeedsTheUnlockAClaimableDayAndAReadyVideo) {
    StartBonus();
    vexa::WindowUI* window = nullptr;
    ads.ready = {LogicRewardedVideoPlacement::DailyBonus};
    // The video is ready and day 1 is claimable, so only the unlock level stands in the way.
    EXPECT_FALSE(bonus->TryOpenDailyBonus(window)) << "before the unlock sublevel";
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(bonus->HasReminder()) << "left as it was before the unlock";

    const int unlock = GameTable("Global")[0]["DailyBonusUnlockLevel"].get<int>();
    // Winning every sublevel before the unlock level is what unlocks it.
    WinUpTo(unlock - 1);
    ASSERT_TRUE(zarn->IsSublevelUnlocked(unlock));
    ads.ready.clear();
    EXPECT_FALSE(bonus->TryOpenDailyBonus(window)) << "no video is ready";
    // The pop-up event is sent only once all conditions hold, so a refused attempt leaves no
    // trace.
    EXPECT_TRUE(BonusEvents().empty());

    ads.ready = {LogicRewardedVideoPlacement::DailyBonus};
    ASSERT_TRUE(bonus->TryOpenDailyBonus(window));
    EXPECT_NE(dynamic_cast<DailyBonusWindow*>(window), nullptr);
    EXPECT_EQ(BonusEvents(), (std::vector<std::string>{"GameEvent GAME_EVENT_DAILYBONUS_POPUP"}));
    // Closed before the next attempt, so a window left open cannot affect it.
    window->Close();
    ASSERT_TRUE(WaitClosed<DailyBonusWindow>());

    ASSERT_TRUE(Claim(1));
    // The video is still ready and the level unlocked, so the refusal comes from the claimed day
    // alone.
    EXPECT_FALSE(bonus->TryOpenDailyBonus(window)) << "nothing left to claim today";
    EXPECT_FALSE(bonus->HasReminder());
}

TEST_F(DailyBonusManagerTest, TheDebugStepsMakeTheNextDayOrTheFirstDayClaimable) {
    StartBonus();
    ASSERT_TRUE(Claim(1));
    const std::int32_t login = Cook().LastLoginDay();
    bonus->DebugToNextDay();
    EXPECT_EQ(Cook().ConsecutiveLoginDays(), 2);
    // The streak went from 1 to 2, and the claim day is set to one less, 1, far below today's
    // number.
    EXPECT_EQ(Cook().LastClaimDailyBonusDay(), 1);
    EXPECT_EQ(bonus->GetDailyBonusState(2), State::CanClaim);
    EXPECT_TRUE(bonus->HasReminder());
    bonus->DebugToReset();
    EXPECT_EQ(Cook().ConsecutiveLoginDays(), 1);
    EXPECT_EQ(bonus->GetDailyBonusState(1), State::CanClaim);
    // Neither debug step moves the login day, so the queries between them find no new day and keep
    // the streak they were given.
    EXPECT_EQ(Cook().LastLoginDay(), login);
}

TEST_F(DailyBonusManagerTest, TheHudEntryOpensTheWindowAndShowsTheReminder) {
    StartBonus();
    EXPECT_TRUE(hud.HasReminder(LobbyFeature::DailyBonus));
    // No video was made ready here, and the window opens all the same, unlike the pop-up.
    vexa::WindowUI* window = hud.OpenWindow(LobbyFeature::DailyBonus);
    EXPECT_NE(dynamic_cast<DailyBonusWindow*>(window), nullptr) << "whatever the video";
    ASSERT_TRUE(WaitOpened(window));
    // Claimed on the manager and not through the window; the HUD entry is the manager itself, so
    // it sees the refreshed flag.
    ASSERT_TRUE(Claim(1));
    EXPECT_FALSE(hud.HasReminder(LobbyFeature::DailyBonus));
}

}  // namespace
}  // namespace game::testing
