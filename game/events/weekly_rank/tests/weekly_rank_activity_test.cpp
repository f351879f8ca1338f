/*
 * Plays the weekly tournament over several application runs against a test server. A test sets the
 * server's tournament, begins a run with StartRun or Restart, and calls CheckServer, which opens,
 * takes up or closes the tournament and returns false when a result window holds the lobby's
 * chain. Much of what is checked lives in the save: the running tournament's id and rank, the last
 * rank with the tournament it belongs to, and the ids already claimed. Together they let a
 * finished result wait across restarts and be paid once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/events/weekly_rank/tests/weekly_rank_fixture.h"
#include "game/model/zarn_currency_manager.h"
#include "game/rewards/claim_reward_window.h"

namespace game::testing {
namespace {

using Status = InnerActivity::ActivityStatus;

// Adds to the shared fixture the passage from one tournament to the next with the first one's
// reward still untaken.
class WeeklyRankActivityTest : public WeeklyRankTest {
protected:
    // A run of week 1 ending with the player at `week_1_rank`, then `next` arriving after a restart:
    // its server check opens week 1's result window, which holds the chain.
    void NextTournamentArrives(int week_1_rank, const tools::GameServer::Tournament& next) {
        server->SetTournament(Week("week-1", 6));
        StartRun();
        ASSERT_TRUE(CheckServer());
        // Written after the check, because the opening of a new tournament puts the current rank
        // back to 0.
        Cook().SetCurWeeklyRank(week_1_rank);
        server->SetTournament(next);
        // The status is asked once per application run, so the next tournament is noticed only
        // after a restart.
        Restart();
        EXPECT_FALSE(CheckServer());
        ASSERT_TRUE(IsOpen<WeeklyRankNoticeWindow>());
        EXPECT_EQ(Window<WeeklyRankNoticeWindow>()->Rank(), week_1_rank);
    }
};

TEST_F(WeeklyRankActivityTest, TheFirstTournamentStoresItsIdMakesItsRecordAndStartsItsFieldsAfresh) {
    // Leftovers of a save from before any tournament: they must not carry into it.
    Cook().SetCurWeeklyRank(7);
    Cook().SetCurWeeklyRankBotAScore(55);
    Cook().WeeklyRankLevelScores().Set(101, 999);
    server->SetTournament(Week("week-1", 6, 4));
    WeeklyRankActivity& tournament = StartRun();
    EXPECT_FALSE(tournament.IsOpen()) << "nothing is known before the server answers";
    EXPECT_FALSE(tournament.CheckOpen(false)) << "the lobby's open pass never opens it";
    EXPECT_TRUE(log.Contains("RankActivity: activity auto check will always return false"));

    ASSERT_TRUE(CheckServer());
    EXPECT_TRUE(tournament.IsOpen());
    EXPECT_EQ(Cook().WeeklyRankActivityId(), "week-1");
    const auto record = Record("week-1");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(tournament.CurrentActivity(), nullptr);
    EXPECT_EQ(tournament.CurrentActivity()->Storage, record);
    EXPECT_EQ(record->OpenTimes(), 1);
    EXPECT_EQ(record->Status(), static_cast<int>(Status::Opening));
    // The tournament ends an hour past its whole days: 6 x 86,400 + 3600 = 522,000 seconds from
    // now. The record keeps milliseconds, while the remaining time is given in seconds.
    EXPECT_EQ(record->EndTimestamp(), (NowS() + 6 * kDayS + 3600) * 1000);
    EXPECT_EQ(tournament.CalculateRemainingSeconds(), static_cast<std::int32_t>(6 * kDayS + 3600));

    EXPECT_EQ(Cook().CurWeeklyRank(), 0);
    EXPECT_EQ(Cook().CurWeeklyRankBotAScore(), 0u);
    EXPECT_TRUE(Cook().WeeklyRankLevelScores().Empty());
    EXPECT_EQ(tournament.GetTotalScore(), 0u);
    EXPECT_EQ(DaysUntilOpen(), (std::vector<int>{1, 2, 3, 4, 5}))
        << "a new tournament counts its levels afresh";
    ASSERT_EQ(tournament.WeeklyRankLevelList().size(), 5u);
    EXPECT_EQ(tournament.GetLevel(1)->GetConfig().MapId, 1);
    // Levels are asked for by number from 1, while their rows have ids of their own, 105 for level
    // 5. The scores and passed marks in the save go by the row id, so level 1's stand under 101.
    EXPECT_EQ(tournament.GetLevel(5)->ActivityConfig().Id, 105);
    EXPECT_FALSE(tournament.GetGroupId().empty());
    // These are the 4 entries the tournament was set up with. The player has sent no score yet, so
    // neither it nor its bots are on the board.
    EXPECT_EQ(tournament.InfoList().size(), 4u) << "the leaderboard is read with the opening";
    EXPECT_EQ(Requests("/api/game/activity/rank/status"), 1);
    EXPECT_EQ(Requests("/api/game/activity/rank/read"), 1);

    // The lobby asks once per application run.
    EXPECT_TRUE(CheckServer());
    EXPECT_EQ(Requests("/api/game/activity/rank/status"), 1);
}

TEST_F(WeeklyRankActivityTest, TheSameTournamentAfterARestartTakesItsRecordAndScoresUpUnchanged) {
    server->SetTournament(Week("week-1", 6));
    StartRun();
    ASSERT_TRUE(CheckServer());
    const auto first = Record("week-1");
    const std::uint64_t started = first->StartTimestamp();
    Cook().WeeklyRankLevelScores().Set(101, 500);
    Cook().PassedWeeklyRankLevels().Set(101, true);
    // One level is left claimed and the next one waiting, so the restart has to bring back two
    // different states from the record, and the waiting one has to raise the reminder again.
    rank->UpdateRewardClaimState(rank->GetLevel(1)->ActivityConfig(), ActivitySubStatus::Claimed);
    rank->UpdateRewardClaimState(rank->GetLevel(2)->ActivityConfig(), ActivitySubStatus::WaitClaim);
    // With an hour gone by, a record opened a second time would show another start timestamp.
    clock.Advance(3'600'000);

    WeeklyRankActivity& again = Restart();
    EXPECT_FALSE(again.IsOpen());
    EXPECT_EQ(again.CurrentActivity(), nullptr)
        << "the bound record is not a rule's: it waits for the server";
    ASSERT_TRUE(CheckServer());
    const auto record = Record("week-1");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(again.CurrentActivity(), nullptr);
    EXPECT_EQ(again.CurrentActivity()->Storage, record);
    EXPECT_EQ(record->OpenTimes(), 1) << "taken up, not opened again";
    EXPECT_EQ(record->StartTimestamp(), started);
    EXPECT_EQ(again.GetClaimState(again.GetLevel(1)->ActivityConfig()), ActivitySubStatus::Claimed);
    EXPECT_TRUE(again.HasReminder) << "level 2's reward still waits";
    EXPECT_EQ(again.GetScoreByLevelId(1), 500);
    EXPECT_TRUE(again.GetLevel(1)->IsPassed());
    EXPECT_EQ(again.GetTotalScore(), 500u);
    EXPECT_EQ(DaysUntilOpen(), (std::vector<int>{0, 1, 2, 3, 4}))
        << "a taken-up tournament counts as it goes on";
    EXPECT_EQ(again.GetRecommendedLevel(), 1) << "the only open level is passed: it is still the one offered";
}

TEST_F(WeeklyRankActivityTest, LevelsOpenByWholeDaysLeftAsTheClockMoves) {
    // Both lists hold the days until levels 1 to 5 open, where 0 or less means open. The first
    // applies to the run that meets the tournament, the other to later runs of the same one.
    struct Case {
        std::uint64_t days_left;
        std::vector<int> first, later;
        int recommended;
    };
    // Each level opens a day after the one before it, and the highest open level is recommended.
    // With 3 days left, a later run counts -1, 0, 1, 2, 3: levels 1 and 2 are open, so 2 is
    // offered. With 0 days left, level 5 has come down to 0 and is offered.
    const Case cases[] = {
        {6, {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}, 1},
        {4, {-1, 0, 1, 2, 3}, {0, 1, 2, 3, 4}, 1},
        {3, {-2, -1, 0, 1, 2}, {-1, 0, 1, 2, 3}, 2},
        {0, {-5, -4, -3, -2, -1}, {-4, -3, -2, -1, 0}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days_left);
        // An id of its own makes each case a new tournament; with the same id the check would take
        // the earlier one up and the first list would not apply.
        const std::string id = "week-d" + std::to_string(c.days_left);
        server->SetTournament(Week(id, c.days_left));
        // There is no activity before the first StartRun, so the first case creates it and the
        // others restart it.
        if (!rank)
            StartRun();
        else
            Restart();
        ASSERT_TRUE(CheckServer());
        EXPECT_EQ(DaysUntilOpen(), c.first);
        // A later run of the same tournament counts by the other table.
        clock.Advance(60'000);
        Restart();
        ASSERT_TRUE(CheckServer());
        EXPECT_EQ(DaysUntilOpen(), c.later);
        EXPECT_EQ(rank->GetRecommendedLevel(), c.recommended);
        const auto [state, text] = rank->GetLevelStatus(5);
        EXPECT_EQ(state, c.later[4] > 0 ? WeeklyRankLevelState::Close : WeeklyRankLevelState::Open);
    }
}

TEST_F(WeeklyRankActivityTest, TheLeaderboardSortsTiesAndPutsThePlayersBotsAfterIt) {
    server->SetTournament(Week("week-1", 6));
    StartRun();
    ASSERT_TRUE(CheckServer());
    Cook().WeeklyRankLevelScores().Set(101, 400);
    Restart();
    ASSERT_TRUE(CheckServer());
    // The entries go in with rivals on the player's own score of 400, so their places depend on
    // how ties are settled.
    PutEntry("week-1", 50, 700, "Zed");
    PutEntry("week-1", 40, 400, "Ann");
    PutEntry("week-1", 60, 400, "Bo");
    // A bot carries the player's own id and is told apart by the suffix on its group id.
    PutEntry("week-1", player, 400, "bot", "_B");
    rank->SendPlayerInfo();
    Exchange();
    std::vector<std::string> order;
    // Shortens each entry to its id, with 0 for the player's, followed by whatever its group id
    // has after the group's own. The player comes out as "0" and its B bot as "0_B". The cut needs
    // each group id to be at least as long as the group's, since substr throws past the end.
    for (const PlayerRankInfo& e : rank->InfoList())
        order.push_back(std::to_string(e.player_id() == player ? 0 : e.player_id()) +
                        e.player_group_id().substr(rank->GetGroupId().size()));
    // The player (the server's first, id 1) before the rivals of its score, its B bot at 400 right
    // after it; its A bot at 0 last.
    ASSERT_EQ(player, 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"50", "0", "0_B", "40", "60", "0_A"}));
    EXPECT_EQ(Cook().CurWeeklyRank(), 2);
    ASSERT_NE(rank->MyInfo(), nullptr);
    EXPECT_EQ(rank->MyInfo()->score(), 400u);
    // A score's rank is one more than the number of entries above it: just the 700 beats 400,
    // which gives 2, and nothing beats 10,000, which gives 1.
    EXPECT_EQ(rank->GetRankByScore(400), 2);
    EXPECT_EQ(rank->GetRankByScore(10'000), 1);
}

TEST_F(WeeklyRankActivityTest, TheRivalBotsMoveOnlyAfterTheScoreChangedTwiceADaySixHoursApart) {
    server->SetTournament(Week("week-1", 6));
    StartRun();
    ASSERT_TRUE(CheckServer());
    Cook().WeeklyRankLevelScores().Set(101, 1000);
    Restart();
    ASSERT_TRUE(CheckServer());
    Cook().SetCurWeeklyRankScore(1000);  // what the last score update sent
    const int updates = Requests("/api/game/activity/rank/update");

    rank->OnWindowOpen();
    Exchange();
    const std::uint64_t a = Cook().CurWeeklyRankBotAScore();
    const std::uint64_t b = Cook().CurWeeklyRankBotBScore();
    // The scores are drawn at random, so the test checks bounds. For a player at 1000, A may land
    // on either side, from 900 to 1030, while B stays ahead, from 1001 to 1100.
    EXPECT_GE(a, 900u);
    EXPECT_LE(a, 1030u);
    EXPECT_GE(b, 1001u);
    EXPECT_LE(b, 1100u);
    EXPECT_EQ(Requests("/api/game/activity/rank/update"), updates + 1) << "the new bot scores are sent";
    EXPECT_EQ(LastStatus("/api/game/activity/rank/update"), 200) << "the server takes the client's draw";
    EXPECT_EQ(Cook().BotScoreChangeCountToday(), 1);
    const std::uint64_t changed_at = Cook().OldBotScoreChangeTimeStamp();
    EXPECT_EQ(changed_at, clock.UtcNowMs());

    // The first change was at about 22:13 local time; six hours on is the next local date.
    clock.Set(changed_at + 21'600'000);
    // The score changes too, which removes the other ground for a refusal and leaves the answer to
    // the time gap.
    Cook().WeeklyRankLevelScores().Set(101, 1200);
    Cook().SetCurWeeklyRankScore(1200);
    // Across local midnight the count restarts, so the gap decides here.
    EXPECT_FALSE(rank->CheckNeedBotScoreChange()) << "exactly six hours does not pass";
    clock.Advance(1);
    // The check is more than a question: when it passes, it counts a change itself. The count
    // below is 1 on the new date although no draw was asked for in between, so calling it an extra
    // time would use up one of the day's two changes.
    EXPECT_TRUE(rank->CheckNeedBotScoreChange()) << "six hours and a millisecond passes";
    EXPECT_EQ(Cook().BotScoreChangeCountToday(), 1) << "a new local date restarted the count";
    // This second change falls at about 4:13 local time. Seven hours on is 11:13 and fourteen
    // hours on is 18:13 of the same date, so the latter meets the limit of two; twenty-four hours
    // on is the next date.
    const std::uint64_t second = clock.UtcNowMs();
    Cook().SetCurWeeklyRankScore(1300);
    clock.Set(second + 7 * 3'600'000ull);
    EXPECT_TRUE(rank->CheckNeedBotScoreChange());
    EXPECT_EQ(Cook().BotScoreChangeCountToday(), 2);
    Cook().SetCurWeeklyRankScore(1400);
    clock.Set(second + 14 * 3'600'000ull);
    EXPECT_FALSE(rank->CheckNeedBotScoreChange()) << "two changes already on this local date";
    clock.Set(second + 24 * 3'600'000ull);
    EXPECT_TRUE(rank->CheckNeedBotScoreChange()) << "after local midnight the count restarts";

    Cook().SetCurWeeklyRankScore(1400);
    // The check compares the current score with the one kept from the last change. Making both
    // 1400 leaves that as the reason to refuse, since the gap is over six hours and the new date
    // has counted one change.
    Cook().SetOldWeeklyRankScore(1400);
    clock.Advance(7 * 3'600'000ull);
    EXPECT_FALSE(rank->CheckNeedBotScoreChange()) << "the score did not change since the last change";
    // Score, gap and count would all allow a change here, so the refusal comes from the special
    // mode shutting the tournament.
    modes.Special = true;
    Cook().SetCurWeeklyRankScore(1500);
    clock.Advance(8 * 3'600'000ull);
    EXPECT_FALSE(rank->CheckNeedBotScoreChange()) << "no bot change while the tournament is shut";
    EXPECT_TRUE(log.Contains("Rank is not open, no need to update bot."));
}

TEST_F(WeeklyRankActivityTest, ABotThatWouldLeadOrTrailIsDrawnAgainWithinItsBounds) {
    server->SetTournament(Week("week-1", 6));
    StartRun();
    ASSERT_TRUE(CheckServer());
    Cook().SetCurWeeklyRankScore(1000);
    // The board holds only the player at 1000: every bot above it would lead.
    PutEntry("week-1", player, 1000, "me");
    // The board has to be read back before a draw, because the draw depends on how many entries
    // stand above the bot.
    rank->RefreshPlayerInfo(nullptr);
    Exchange();
    // One random draw could keep to the bounds by luck, so twenty are made. The bot scores go back
    // to 0 after each one so that an earlier result does not affect the next.
    for (int draw = 0; draw < 20; ++draw) {
        rank->ChangeBotScore();
        SCOPED_TRACE(draw);
        // A bot that would lead is held to at most 1010, ten points over the player's 1000, well
        // under the 1030 and 1100 that a first draw may reach.
        EXPECT_LE(Cook().CurWeeklyRankBotAScore(), 1010u);
        EXPECT_LE(Cook().CurWeeklyRankBotBScore(), 1010u);
        Cook().SetCurWeeklyRankBotAScore(0);
        Cook().SetCurWeeklyRankBotBScore(0);
    }
    // Ten or more entries above: A is drawn again within its bounds, B again below three percent above.
    for (int i = 0; i < 12; ++i) PutEntry("week-1", 500 + static_cast<std::uint64_t>(i), 5000, "R");
    rank->RefreshPlayerInfo(nullptr);
    Exchange();
    for (int draw = 0; draw < 20; ++draw) {
        rank->ChangeBotScore();
        SCOPED_TRACE(draw);
        // Twelve rivals at 5000 leave either bot 13th at best, so the rule for trailing bots
        // applies. B's ceiling comes down from 1100 to 1030, while A keeps its range of 900 to
        // 1030.
        EXPECT_GE(Cook().CurWeeklyRankBotAScore(), 900u);
        EXPECT_LE(Cook().CurWeeklyRankBotAScore(), 1030u);
        EXPECT_GE(Cook().CurWeeklyRankBotBScore(), 1001u);
        EXPECT_LE(Cook().CurWeeklyRankBotBScore(), 1030u);
        Cook().SetCurWeeklyRankBotAScore(0);
        Cook().SetCurWeeklyRankBotBScore(0);
    }
    // The first level's target raises both bounds: a score of 0 still draws at least the target.
    Cook().SetCurWeeklyRankScore(0);
    rank->ChangeBotScore();
    EXPECT_GE(Cook().CurWeeklyRankBotAScore(), 150u);
    EXPECT_LE(Cook().CurWeeklyRankBotAScore(), 160u);
}

TEST_F(WeeklyRankActivityTest, ANewTournamentHandsOutTheLastRankBeforeTheChainGoesOn) {
    server->SetTournament(Week("week-1", 6));
    StartRun();
    ASSERT_TRUE(CheckServer());
    Cook().SetCurWeeklyRank(3);
    Cook().WeeklyRankLevelScores().Set(101, 800);
    server->SetTournament(Week("week-2", 6));
    Restart();
    const int gems = Gems();
    const int coins = Coins();
    EXPECT_FALSE(CheckServer()) << "the chain waits for the reward";
    ASSERT_TRUE(IsOpen<WeeklyRankNoticeWindow>());
    WeeklyRankNoticeWindow* notice = Window<WeeklyRankNoticeWindow>();
    EXPECT_EQ(notice->Rank(), 3);
    // Rows are counted from 0, so rank 3 takes the third row, the one that pays the 20 gems and
    // 400 coins checked below.
    EXPECT_EQ(notice->RewardRowIndex(), 2);
    EXPECT_EQ(Cook().WeeklyRankActivityId(), "week-2");
    // Week 1's rank has been moved to the last rank by now, so the reset does not lose the reward
    // still on show.
    EXPECT_EQ(Cook().CurWeeklyRank(), 0) << "the new tournament's fields are reset at once";
    EXPECT_TRUE(Cook().WeeklyRankLevelScores().Empty());
    ASSERT_NE(Record("week-2"), nullptr);
    EXPECT_TRUE(rank->IsOpen());

    notice->TakeReward();
    RunFrames(30);
    EXPECT_EQ(Gems(), gems + 20);
    EXPECT_EQ(Coins(), coins + 400);
    EXPECT_TRUE(Cook().WeeklyRankRewardClaimDictionary().ContainsKey("week-1"))
        << "marked under the finished id";
    EXPECT_FALSE(Cook().WeeklyRankRewardClaimDictionary().ContainsKey("week-2"));
    EXPECT_EQ(Cook().LastWeeklyRank(), 0) << "the new tournament's own result is still to come";

    // A second take of the same result grants nothing.
    std::vector<RewardData> granted;
    // Goes round the window and asks for rank 3's row directly. A refusal must also leave the list
    // of granted rewards empty, since a caller may show what it finds there.
    const auto* row = rank->RankRewardRow(3);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(rank->TryClaimReward(*row, granted));
    EXPECT_TRUE(granted.empty());
    EXPECT_EQ(Gems(), gems + 20);
}

TEST_F(WeeklyRankActivityTest, ALastRankLeftUntakenWhenANewTournamentArrivesWaitsAcrossARestartAndPaysOnce) {
    const int gems = Gems();
    // A failed ASSERT inside the helper returns from the helper alone, so the macro is needed to
    // stop the test as well.
    ASSERT_NO_FATAL_FAILURE(NextTournamentArrives(3, Week("week-2", 6)));
    EXPECT_EQ(Cook().CurWeeklyRank(), 0) << "the new tournament still starts afresh";
    EXPECT_EQ(Cook().LastWeeklyRank(), 3);
    // The rank is kept together with its tournament's id. The saved running id is already week-2,
    // and without this name the claim could not be marked under week-1.
    EXPECT_EQ(Cook().LastWeeklyRankActivityId(), "week-1");

    // Closed without taking: nothing is granted and the result still waits, in the save too.
    Window<WeeklyRankNoticeWindow>()->Close();
    RunFrames(30);
    EXPECT_EQ(Gems(), gems);
    Restart();
    EXPECT_EQ(Cook().LastWeeklyRank(), 3);
    EXPECT_EQ(Cook().LastWeeklyRankActivityId(), "week-1");

    // The same tournament on the next run offers the earlier result again, and the chain waits for it.
    EXPECT_FALSE(CheckServer());
    ASSERT_TRUE(IsOpen<WeeklyRankNoticeWindow>());
    EXPECT_EQ(Window<WeeklyRankNoticeWindow>()->Rank(), 3);
    EXPECT_TRUE(rank->IsOpen());
    EXPECT_EQ(Cook().WeeklyRankActivityId(), "week-2");
    TakeShownResult();
    EXPECT_EQ(Gems(), gems + 20);
    EXPECT_TRUE(Cook().WeeklyRankRewardClaimDictionary().ContainsKey("week-1"));
    EXPECT_FALSE(Cook().WeeklyRankRewardClaimDictionary().ContainsKey("week-2"));
    EXPECT_EQ(Cook().LastWeeklyRank(), 0) << "the running tournament's own result is still to come";
    // The name is cleared along with the rank, which leaves the pair free for week 2's own result.
    EXPECT_EQ(Cook().LastWeeklyRankActivityId(), "");

    // Taken once: later runs offer nothing more of it.
    Restart();
    EXPECT_TRUE(CheckServer());
    EXPECT_FALSE(IsOpen<WeeklyRankNoticeWindow>());
    EXPECT_EQ(Gems(), gems + 20);
}

TEST_F(WeeklyRankActivityTest, AnEarlierResultStillWaitingAtTheNewTournamentsEndComesFirstThenItsOwn) {
    ASSERT_NO_FATAL_FAILURE(NextTournamentArrives(3, Week("week-2", 0)));
    Window<WeeklyRankNoticeWindow>()->Close();
    RunFrames(30);

    // Week 2 ends while week 1's rank waits: week 1's reward is handed out first, week 2's rank kept.
    Cook().SetCurWeeklyRank(2);
    // A tournament with 0 whole days left still has its extra hour, so one millisecond more than
    // 3600 seconds takes the clock past week 2's end.
    clock.Advance(3600 * 1000 + 1);
    const int gems = Gems();
    ASSERT_TRUE(rank->CheckActivityFinishState([] {}));
    ASSERT_TRUE(IsOpen<WeeklyRankNoticeWindow>());
    EXPECT_EQ(Window<WeeklyRankNoticeWindow>()->Rank(), 3);
    TakeShownResult();
    EXPECT_EQ(Gems(), gems + 20);
    // Asking for the remaining time also ends a run that is over, and that end moves the run's
    // rank into the last rank. There is room for one waiting result, so week 2's rank goes in
    // after week 1's was taken.
    EXPECT_EQ(rank->CalculateRemainingSeconds(), 0) << "the run ends as its time is asked";
    EXPECT_EQ(Cook().LastWeeklyRank(), 2) << "week 2's rank is pinned once the earlier one was taken";
    EXPECT_EQ(Cook().LastWeeklyRankActivityId(), "week-2");

    // Week 3 arrives: week 2's result is handed out under its own id, once.
    server->SetTournament(Week("week-3", 6));
    Restart();
    EXPECT_FALSE(CheckServer());
    ASSERT_TRUE(IsOpen<WeeklyRankNoticeWindow>());
    EXPECT_EQ(Window<WeeklyRankNoticeWindow>()->Rank(), 2);
    TakeShownResult();
    // Rank 3 paid 20 gems for week 1 and rank 2 pays 30 for week 2, which makes 50 since the gems
    // were counted.
    EXPECT_EQ(Gems(), gems + 20 + 30);
    EXPECT_TRUE(Cook().WeeklyRankRewardClaimDictionary().ContainsKey("week-2"));
    EXPECT_FALSE(Cook().WeeklyRankRewardClaimDictionary().ContainsKey("week-3"));
    std::vector<RewardData> granted;
    const auto* row = rank->RankRewardRow(2);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(rank->TryClaimReward(*row, granted)) << "no result is being handed out any more";
    EXPECT_EQ(Gems(), gems + 20 + 30);
}

TEST_F(WeeklyRankActivityTest, ASaveWithoutTheResultsTournamentNameTakesItForTheSavedTournament) {
    struct Case {
        const char* name;
        const char* next_id;  // the tournament the server runs when the old save is loaded
        bool offered;         // the server check hands the waiting result out
    };
    const Case cases[] = {
        {"the saved tournament still runs: its result waits for its end, as before", "old-week", false},
        {"a new tournament: the saved one's result is handed out and kept until taken", "new-week", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->SetTournament(Week("old-week", 6));
        if (!rank)
            StartRun();
        else
            Restart();
        // Both cases use the id old-week, and a mark left under it would make the waiting result
        // count as taken.
        Cook().WeeklyRankRewardClaimDictionary().Clear();
        Cook().SetWeeklyRankActivityId("old-week");
        Cook().SetLastWeeklyRank(4);
        Cook().SetLastWeeklyRankActivityId("");
        // An empty tournament name is left out of the written save, so clearing it is enough to
        // get a save of the older form.
        const std::string old_save = storage->SerializeStorage();
        ASSERT_EQ(old_save.find("_lastWeeklyRankActivityId"), std::string::npos)
            << "with no tournament named the save has the older form";
        server->SetTournament(Week(c.next_id, 6));
        const int coins = Coins();
        // Starts the run from the saved text, so the missing name passes through real loading and
        // is not just an empty field in memory.
        RestartFrom(old_save);
        EXPECT_EQ(Cook().LastWeeklyRank(), 4);
        EXPECT_EQ(Cook().LastWeeklyRankActivityId(), "") << "an absent name loads empty";

        // The two answers are opposites. If old-week still runs, no window opens, the chain goes
        // on and rank 4 stays in the save; if new-week has come, the window opens and holds the
        // chain.
        EXPECT_EQ(CheckServer(), !c.offered);
        EXPECT_EQ(IsOpen<WeeklyRankNoticeWindow>(), c.offered);
        if (!c.offered) {
            EXPECT_EQ(Cook().LastWeeklyRank(), 4);
            continue;
        }
        EXPECT_EQ(Window<WeeklyRankNoticeWindow>()->Rank(), 4);
        EXPECT_EQ(Cook().LastWeeklyRankActivityId(), "old-week") << "named once the new tournament came";
        Window<WeeklyRankNoticeWindow>()->Close();
        // The result is left untaken over one more restart, to show that the name it was just
        // given is now in the save and the offer comes back.
        Restart();
        EXPECT_FALSE(CheckServer());
        TakeShownResult();
        EXPECT_EQ(Coins(), coins + 300);
        EXPECT_TRUE(Cook().WeeklyRankRewardClaimDictionary().ContainsKey("old-week"));
        EXPECT_EQ(Cook().LastWeeklyRank(), 0);
    }
}

TEST_F(WeeklyRankActivityTest, TheEndHandsTheRankRewardOutOnceAcrossTheRunsEndAndARestart) {
    server->SetTournament(Week("week-1", 0));
    StartRun();
    ASSERT_TRUE(CheckServer());
    Cook().SetCurWeeklyRank(2);
    bool continued = false;
    EXPECT_FALSE(rank->CheckActivityFinishState([&] { continued = true; })) << "not over yet";
    clock.Advance(3600 * 1000 + 1);
    const int gems = Gems();
    // True means that the check has taken over and will run the continuation itself, after the
    // result window and then the reward window it leads to. The caller must not go on by itself in
    // that case.
    ASSERT_TRUE(rank->CheckActivityFinishState([&] { continued = true; }));
    EXPECT_FALSE(rank->IsOpen());
    ASSERT_TRUE(IsOpen<WeeklyRankNoticeWindow>());
    EXPECT_EQ(Window<WeeklyRankNoticeWindow>()->Rank(), 2);
    Window<WeeklyRankNoticeWindow>()->TakeReward();
    RunFrames(30);
    EXPECT_EQ(Gems(), gems + 30);
    auto* shown = framework->UIManager()->FindWindow<ClaimRewardWindow>(std::string());
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(continued) << "not before the shown reward is claimed";
    Tap(PathOf(*shown->GetObject().Find("ContentGroup/Button")));
    RunFrames(30);
    EXPECT_TRUE(continued) << "the continuation runs once the shown reward closes";
    // A taken result leaves -1 here, which is not the same as the 0 of a tournament whose result
    // is still to come. If it went back to 0, the run's end just below would set rank 2 waiting
    // again.
    EXPECT_EQ(Cook().LastWeeklyRank(), -1);

    // The run ends when its time is next asked; that does not set the taken result again.
    EXPECT_EQ(rank->CalculateRemainingSeconds(), 0);
    EXPECT_EQ(Record("week-1")->Status(), static_cast<int>(Status::TimeEnd));
    EXPECT_EQ(Cook().LastWeeklyRank(), -1);

    // The next application run: the server says it is over; nothing more is handed out.
    Restart();
    EXPECT_TRUE(CheckServer()) << "the chain goes straight on";
    EXPECT_FALSE(IsOpen<WeeklyRankNoticeWindow>());
    EXPECT_EQ(Gems(), gems + 30);
    EXPECT_FALSE(rank->IsOpen());
}

TEST_F(WeeklyRankActivityTest, AClaimMarkedForTheFinishedTournamentIsNeverHandedOutAgain) {
    server->SetTournament(Week("week-1", 6));
    StartRun();
    ASSERT_TRUE(CheckServer());
    // A save from before the fix: the reward was taken, then the run's end set the rank pending again.
    Cook().WeeklyRankRewardClaimDictionary().Set("week-1", true);
    // No tournament is named for this rank, so it counts for the saved week-1. That id is already
    // marked as claimed, and the mark wins over the waiting rank.
    Cook().SetLastWeeklyRank(4);
    server->SetTournament(Week("week-2", 6));
    const int coins = Coins();
    Restart();
    EXPECT_TRUE(CheckServer()) << "nothing to take: the chain goes on";
    EXPECT_FALSE(IsOpen<WeeklyRankNoticeWindow>());
    EXPECT_EQ(Coins(), coins);
}

TEST_F(WeeklyRankActivityTest, ATournamentClosedByTheServerEndsTheRunAndHandsOutOnlyAPendingResult) {
    struct Case {
        const char* name;
        std::uint64_t is_open;
        int last_rank;  // set before the closing answer
        int cur_rank;
        bool notice;
    };
    // A last rank of -1 says the result was taken, so the current rank of 5 is not offered. With a
    // last rank of 0 the same 5 is handed out. The third case has no rank at all and tests the
    // closing alone.
    const Case cases[] = {
        {"closed with the reward taken", 0, -1, 5, false},
        {"closed with a rank to hand out", 0, 0, 5, true},
        {"an open value other than 1 is closed", 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->SetTournament(Week(std::string("t-") + c.name, 6));
        if (!rank)
            StartRun();
        else
            Restart();
        Cook().SetLastWeeklyRank(0);  // nothing left over from the case before
        Cook().SetCurWeeklyRank(0);
        ASSERT_TRUE(CheckServer());
        ASSERT_TRUE(rank->IsOpen());
        // The ranks go in after the opening check, as a new tournament starts with its current
        // rank at 0 and would wipe them.
        Cook().SetLastWeeklyRank(c.last_rank);
        Cook().SetCurWeeklyRank(c.cur_rank);
        tools::GameServer::Tournament closed = Week(std::string("t-") + c.name, 6);
        closed.is_open = c.is_open;
        // The value 0 is played by a server with no tournament at all, the value 2 by the same
        // tournament answering with another open value.
        if (c.is_open == 0)
            server->SetTournament(std::nullopt);
        else
            server->SetTournament(closed);
        Restart();
        EXPECT_EQ(CheckServer(), !c.notice);
        EXPECT_EQ(IsOpen<WeeklyRankNoticeWindow>(), c.notice);
        EXPECT_FALSE(rank->IsOpen());
        EXPECT_EQ(rank->CurrentActivity(), nullptr);
        // A window left open would still be found in the next case and spoil its check.
        if (c.notice) Window<WeeklyRankNoticeWindow>()->Close();
        RunFrames(30);
    }
}

TEST_F(WeeklyRankActivityTest, AFailedStatusRequestChangesNothingAndTheChainGoesOn) {
    server->SetTournament(Week("week-1", 6));
    // Set before the run begins, so it meets the single status request of that run. A failed
    // answer must not be read as a closed tournament, nor hold the player back from the lobby.
    server->InjectFault("/api/game/activity/rank/status", tools::GameServer::Fault::WithError(500, 10));
    StartRun();
    EXPECT_TRUE(CheckServer());
    EXPECT_FALSE(rank->IsOpen());
    EXPECT_EQ(rank->CurrentActivity(), nullptr);
    EXPECT_TRUE(Cook().WeeklyRankActivityId().empty());
    EXPECT_TRUE(rank->WeeklyRankLevelList().empty());
}

TEST_F(WeeklyRankActivityTest, AMapIdThatIsNoNumberBuildsNoLevels) {
    tools::GameServer::Tournament week = Week("week-x", 6);
    // The server sends the map id as text, and the levels are found by its number. Text that does
    // not convert costs the levels alone: the tournament opens and the text is kept as it came.
    week.map_id = "map-x";
    server->SetTournament(week);
    StartRun();
    ASSERT_TRUE(CheckServer());
    EXPECT_TRUE(rank->IsOpen()) << "the tournament itself runs";
    EXPECT_TRUE(rank->WeeklyRankLevelList().empty());
    EXPECT_EQ(rank->GetRankMapId(), "map-x");
    EXPECT_TRUE(log.Contains("the tournament's map id map-x is not a number: no levels"));
}

TEST_F(WeeklyRankActivityTest, TheSpecialAndFestivalModesShutTheTournamentButChristmasDoesNot) {
    server->SetTournament(Week("week-1", 6));
    StartRun();
    ASSERT_TRUE(CheckServer());
    struct Case {
        bool special, festival, christmas, open;
    };
    for (const Case& c : {Case{true, false, false, false}, Case{false, true, false, false},
                          Case{false, false, true, true}, Case{false, false, false, true}}) {
        modes.Special = c.special;
        modes.Festival = c.festival;
        modes.Christmas = c.christmas;
        EXPECT_EQ(rank->IsOpen(), c.open) << c.special << c.festival << c.christmas;
        // Levels reach the tournament through this service, so its answer has to follow the modes
        // just as the activity's own does.
        EXPECT_EQ(services.Get<LevelActivities>().IsWeeklyRankOpen(), c.open);
    }
}

TEST_F(WeeklyRankActivityTest, ALevelsFirstClearRewardIsPaidOnceAndTheWinStreakCounts) {
    server->SetTournament(Week("week-1", 6));
    StartRun();
    ASSERT_TRUE(CheckServer());
    const vexa::WeeklyRankActivityConfig& row = rank->GetLevel(2)->ActivityConfig();  // 5 gems
    LevelActivities& level = services.Get<LevelActivities>();
    // The state goes from None through WaitClaim to Claimed, and a claim pays from WaitClaim
    // alone. A level's first clear therefore has to be marked as waiting before its reward can be
    // taken.
    EXPECT_EQ(level.GetWeeklyRankClaimState(row), ActivitySubStatus::None);
    std::vector<RewardData> granted;
    EXPECT_FALSE(level.TryClaimWeeklyRankReward(row, granted)) << "nothing waits yet";
    level.UpdateWeeklyRankClaimState(row, ActivitySubStatus::WaitClaim);
    const int gems = Gems();
    ASSERT_TRUE(level.TryClaimWeeklyRankReward(row, granted));
    // The same list was passed to the refused claim before, so a size of 1 also shows that the
    // refusal added nothing.
    ASSERT_EQ(granted.size(), 1u);
    EXPECT_EQ(granted[0].Count, 5);
    EXPECT_EQ(Gems(), gems + 5);
    EXPECT_EQ(level.GetWeeklyRankClaimState(row), ActivitySubStatus::Claimed);
    EXPECT_FALSE(level.TryClaimWeeklyRankReward(row, granted)) << "a second completion pays nothing";
    EXPECT_EQ(Gems(), gems + 5);

    // The signals carry null here, so the streak has to be counted without reading the level. Two
    // completions give 2 steps to animate, marking them played brings that to 0, and the failed
    // level leaves the record's progress at 0.
    hub->OnCompletedLevel.Emit(nullptr);
    hub->OnCompletedLevel.Emit(nullptr);
    EXPECT_EQ(rank->GetAnimtaionProgress(), 2);
    rank->SetProgressAnimationPlayed();
    EXPECT_EQ(rank->GetAnimtaionProgress(), 0);
    hub->OnLevelFailed.Emit(nullptr);
    EXPECT_EQ(rank->CurrentActivity()->Storage->Progress(), 0);
}

TEST_F(WeeklyRankActivityTest, ALevelsBetterScoreIsSentWithTheBotsAndTheBoardIsReadBack) {
    server->SetTournament(Week("week-1", 6, 2));
    StartRun();
    ASSERT_TRUE(CheckServer());
    // The name holds markup, which has to reach the server and come back in the board entry
    // unchanged.
    Common().SetPlayerName("Chef <b>Me</b>");
    auto level = rank->GetLevel(1);
    // One call sets off the whole exchange: the score goes into the save under row 101, an update
    // carries it to the server with the bots, and the board is read back.
    level->ClaimScore(WeeklyRankLevelResult{0, 300});
    Exchange();
    EXPECT_EQ(Cook().WeeklyRankLevelScores()[101], 300);
    EXPECT_EQ(Cook().CurWeeklyRankScore(), 300u);
    EXPECT_TRUE(log.Contains("SUpdateRankActivity Success"));
    ASSERT_NE(rank->MyInfo(), nullptr);
    EXPECT_EQ(rank->MyInfo()->score(), 300u);
    EXPECT_EQ(rank->MyInfo()->player_name(), "Chef <b>Me</b>");
    EXPECT_EQ(rank->InfoList().size(), 5u) << "two rivals, the player and its two bots";

    // A refused update is logged, and the scores stay to go with the next one.
    server->InjectFault("/api/game/activity/rank/update", tools::GameServer::Fault::WithError(400, 2, "no"));
    level->ClaimScore(WeeklyRankLevelResult{0, 400});
    Exchange();
    EXPECT_TRUE(log.Contains("error SUpdateRankActivity rank: msg:no, code:ParameterError"));
    // The save takes the better score without waiting for the server, and a refusal does not undo
    // it.
    EXPECT_EQ(Cook().WeeklyRankLevelScores()[101], 400);
    // Sending again takes the score from the save, so the 400 that was refused before now reaches
    // the board.
    rank->SendPlayerInfo();
    Exchange();
    EXPECT_EQ(rank->MyInfo()->score(), 400u);
}

}  // namespace
}  // namespace game::testing
