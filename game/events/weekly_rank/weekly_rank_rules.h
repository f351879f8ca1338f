#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

class PlayerRankInfo;

namespace vexa {
struct WeeklyRankRewardConfig;
}

namespace game::weekly_rank {

// The key of a tournament's run record, from the server's tournament id read as UTF-16 code units:
// the same id finds the same record after a restart.
std::int32_t StorageKey(std::u16string_view id);
// The same over a UTF-8 id (as the server sends it); a malformed byte counts as U+FFFD.
std::int32_t StorageKey(std::string_view utf8_id);
std::u16string ToUtf16(std::string_view utf8);

// Higher score first; equal scores by the smaller player id; equal score and player id, a bot's
// entry (a player group id holding "_A" or "_B") after the player's own.
void SortLeaderboard(std::vector<PlayerRankInfo>& list);
// The 1-based position of the first entry of `player_id`; 0 when there is none.
int PositionOf(const std::vector<PlayerRankInfo>& list, std::uint64_t player_id);
// The 1-based position of the first entry whose score is at most `score`; the list's length when
// every entry is higher (0 for an empty list).
int RankByScore(const std::vector<PlayerRankInfo>& list, std::uint64_t score);

// The rank reward row of `rank`: the first row whose next row's Range is above the rank, else the
// last; -1 for an empty table.
int RankRewardRowIndex(const std::vector<vexa::WeeklyRankRewardConfig>& rows, int rank);

// Days until tournament level k+1 opens with `days_left` whole days of the tournament left, as a new
// tournament counts them and as a taken-up one does.
std::int32_t InitDaysUntilOpen(std::int32_t days_left, int k);
std::int32_t RefreshDaysUntilOpen(std::int32_t days_left, int k);

// Whether the two instants (UTC ms) fall on different local calendar dates.
bool IsDaySpan(std::uint64_t t1, std::uint64_t t2);

}  // namespace game::weekly_rank
