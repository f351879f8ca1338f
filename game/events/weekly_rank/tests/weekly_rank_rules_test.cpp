/*
 * Checks the tournament's rules as plain functions, with no account or server: storage keys,
 * leaderboard order and ranks, reward rows, level opening days and the change of the local date.
 * Most tests walk a table of inputs and expected results, and `SCOPED_TRACE` names the failing
 * row. `entry` and `order` build leaderboards and turn them into short strings that are easy to
 * compare. Only the date test needs a clock, which it installs for its own scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/api/proto/api/activity.pb.h"
#include "framework/gamedata/game_config_group.h"
#include "game/events/weekly_rank/weekly_rank_rules.h"
#include "platform/clock.h"

namespace game::weekly_rank {
namespace {

TEST(StorageKey, MatchesTheKnownVectorsOverUtf16CodeUnits) {
    struct Case {
        const char* name;
        std::string id;
        std::int32_t key;
    };
    const Case cases[] = {
        {"empty", "", 371'857'150},
        {"abc", "abc", 1'099'313'834},
        {"one unit", "a", 372'029'373},
        {"one pair", "ab", 1'093'630'535},
        {"three units beyond ASCII", "锦标赛", -1'720'769'374},
        {"a surrogate pair counts as two units", "\xF0\x9F\x98\x80", 1'126'268'081},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StorageKey(std::string_view(c.id)), c.key);
    }
    // The explicit length 3 keeps the zero and the "y" in the view, so the equal keys show that
    // the walk itself stops there.
    EXPECT_EQ(StorageKey(std::string_view("x\0y", 3)), StorageKey(std::string_view("x")))
        << "a unit 0 ends the walk";
    EXPECT_EQ(StorageKey(std::u16string_view(u"abc")), 1'099'313'834);
    // The literal is split because "a" is a hex digit and would otherwise be read as part of the
    // `\xFF` escape.
    EXPECT_EQ(ToUtf16("\xFF"
                      "a"),
              std::u16string(u"\uFFFD"
                             u"a"))
        << "a malformed byte is one replacement unit";
}

PlayerRankInfo entry(std::uint64_t player, std::uint64_t score, std::string group = "g") {
    PlayerRankInfo info;
    info.set_player_id(player);
    info.set_score(score);
    info.set_player_group_id(std::move(group));
    return info;
}

// Joins id and group, as in "7g_B", because a player and its bots share one id and only the group
// tells them apart.
std::vector<std::string> order(const std::vector<PlayerRankInfo>& list) {
    std::vector<std::string> out;
    for (const PlayerRankInfo& e : list) out.push_back(std::to_string(e.player_id()) + e.player_group_id());
    return out;
}

TEST(SortLeaderboard, HighScoresFirstThenSmallerIdsThenBotsAfterTheirPlayer) {
    // The three entries of player 7 tie on score and id. The plain group must move ahead of the
    // suffixed ones, while "g_B" stays before "g_A" as in the input, so suffixes are not sorted by
    // letter.
    std::vector<PlayerRankInfo> list = {entry(7, 500, "g_B"), entry(9, 800), entry(7, 500, "g"),
                                        entry(3, 500),        entry(5, 900), entry(7, 500, "g_A"),
                                        entry(2, 100)};
    SortLeaderboard(list);
    const std::vector<std::string> want = {"5g", "9g", "3g", "7g", "7g_B", "7g_A", "2g"};
    EXPECT_EQ(order(list), want);
    std::vector<PlayerRankInfo> empty;
    SortLeaderboard(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(RankByScore, FindsTheFirstEntryAtOrBelowTheScore) {
    const std::vector<PlayerRankInfo> list = {entry(1, 1000), entry(2, 800), entry(3, 800), entry(4, 500)};
    struct Case {
        std::uint64_t score;
        int rank;
    };
    // A score of 900 lies between 1000 and 800 and takes rank 2; 800 takes the first of the tied
    // places. A score of 100 is below the whole list and gets the last rank, 4, not 5.
    for (const Case& c :
         {Case{1200, 1}, Case{1000, 1}, Case{900, 2}, Case{800, 2}, Case{600, 4}, Case{100, 4}}) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(RankByScore(list, c.score), c.rank);
    }
    EXPECT_EQ(RankByScore({}, 5), 0);
    // Looks up the player, not the score: player 3 is third although its score of 800 ranks 2
    // above. 0 means not found.
    EXPECT_EQ(PositionOf(list, 3), 3);
    EXPECT_EQ(PositionOf(list, 99), 0);
}

TEST(RankRewardRowIndex, ARowCoversRanksUpToTheNextRowsRange) {
    std::vector<vexa::WeeklyRankRewardConfig> rows(5);
    // Each number is the first rank of its row: rank 10 still falls in row 3 because row 4 starts
    // at 11, and the last row has no upper end.
    const int ranges[] = {1, 2, 3, 4, 11};
    for (size_t i = 0; i < rows.size(); ++i) rows[i].Range = ranges[i];
    struct Case {
        int rank, row;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{5, 3}, Case{10, 3},
                          Case{11, 4}, Case{40, 4}}) {
        SCOPED_TRACE(c.rank);
        EXPECT_EQ(RankRewardRowIndex(rows, c.rank), c.row);
    }
    EXPECT_EQ(RankRewardRowIndex({}, 1), -1);
}

TEST(DaysUntilOpen, NewAndTakenUpTournamentsCountAsTheirTables) {
    struct Case {
        int days_left;
        std::vector<int> init, refresh;
    };
    // For level k the first table is k + min(days, 6) - 5 and the second k + min(days, 4) - 4.
    // With 3 days left, level 0 gives -2 and -1; values below zero are kept, not clamped.
    const Case cases[] = {
        {6, {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}},        {5, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {4, {-1, 0, 1, 2, 3}, {0, 1, 2, 3, 4}},       {3, {-2, -1, 0, 1, 2}, {-1, 0, 1, 2, 3}},
        {1, {-4, -3, -2, -1, 0}, {-3, -2, -1, 0, 1}}, {0, {-5, -4, -3, -2, -1}, {-4, -3, -2, -1, 0}},
        {9, {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days_left);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(InitDaysUntilOpen(c.days_left, k), c.init[static_cast<size_t>(k)]);
            EXPECT_EQ(RefreshDaysUntilOpen(c.days_left, k), c.refresh[static_cast<size_t>(k)]);
        }
    }
}

TEST(IsDaySpan, ComparesLocalCalendarDates) {
    constexpr std::uint64_t kHour = 3'600'000;
    const std::uint64_t midnight_utc = 1'700'006'400'000ull;  // 2023-11-15 00:00 UTC
    platform::ManualClock clock(midnight_utc, static_cast<std::int64_t>(9 * kHour));
    platform::ScopedClock scoped(clock);
    // In UTC+9 the local day starts at 15:00 UTC.
    EXPECT_FALSE(IsDaySpan(midnight_utc - kHour, midnight_utc + kHour))
        << "one local date across UTC midnight";
    // 14:00 and 15:00 UTC are 23:00 and 00:00 local, so one hour changes the date. The next pair
    // runs from 00:00 to 23:00 local and stays within one date despite its 23 hours.
    EXPECT_TRUE(IsDaySpan(midnight_utc + 14 * kHour, midnight_utc + 15 * kHour)) << "across local midnight";
    EXPECT_FALSE(IsDaySpan(midnight_utc + 15 * kHour, midnight_utc + 38 * kHour));
    EXPECT_TRUE(IsDaySpan(0, midnight_utc)) << "never changed before";
}

}  // namespace
}  // namespace game::weekly_rank
