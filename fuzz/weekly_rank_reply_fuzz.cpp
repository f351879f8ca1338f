// The weekly tournament's replies as the client reads them: the status (the tournament's id, which keys
// its saved run, and its times) and a group's leaderboard (sorted, the player's place found in it, a
// score's rank). "<reply type>\n<bytes>", the type SGetActivityStatus or SListRankActivity.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/api/proto/api/activity.pb.h"
#include "fuzz/reply_support.h"
#include "game/events/weekly_rank/weekly_rank_rules.h"

namespace {

namespace rules = game::weekly_rank;

void read_status(const SGetActivityStatus& reply) {
    // The same id keys the same run, whichever form it is read in.
    fuzz::Check(rules::StorageKey(reply.id()) == rules::StorageKey(rules::ToUtf16(reply.id())),
                "an id keys one run");
    (void)rules::IsDaySpan(reply.start_time(), reply.end_time());
    // The days until each level opens, over the tournament's whole days as the client counts them.
    const std::int64_t span = static_cast<std::int64_t>(static_cast<std::int32_t>(reply.end_time())) -
                              static_cast<std::int32_t>(reply.start_time());
    const auto days_left = static_cast<std::int32_t>(span / 86'400);
    for (int k = 0; k < 5; ++k) {
        (void)rules::InitDaysUntilOpen(days_left, k);
        (void)rules::RefreshDaysUntilOpen(days_left, k);
    }
}

void read_leaderboard(const SListRankActivity& reply) {
    std::vector<PlayerRankInfo> board(reply.players().begin(), reply.players().end());
    rules::SortLeaderboard(board);
    fuzz::Check(board.size() == static_cast<std::size_t>(reply.players_size()), "sorting keeps every entry");
    for (std::size_t i = 1; i < board.size(); ++i)
        fuzz::Check(board[i - 1].score() >= board[i].score(), "higher scores first");
    // The first entries' places, each found by a walk of the board (a whole board's would take long).
    for (std::size_t i = 0; i < board.size() && i < 256; ++i) {
        const PlayerRankInfo& entry = board[i];
        const int place = rules::PositionOf(board, entry.player_id());
        fuzz::Check(place >= 1 && static_cast<std::size_t>(place) <= board.size() &&
                        board[static_cast<std::size_t>(place - 1)].player_id() == entry.player_id(),
                    "a player on the board has a place there");
        const int rank = rules::RankByScore(board, entry.score());
        fuzz::Check(rank >= 1 && static_cast<std::size_t>(rank) <= board.size(),
                    "a score ranks on the board");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::QuietReplies(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DispatchReply<SGetActivityStatus, SListRankActivity>(fuzz::AsText(data, size), &read_status,
                                                               &read_leaderboard);
    return 0;
}
