/*
 * Holds the tournament's plain calculations: hashing an id into a storage key, ordering and
 * searching the leaderboard, picking a reward row and counting days. The functions keep no state
 * of their own, and RankByScore leans on SortLeaderboard having put the highest score first. Ranks
 * are 1-based, while reward row indexes are 0-based with -1 for none.
 */
#include "game/events/weekly_rank/weekly_rank_rules.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "framework/api/proto/api/activity.pb.h"
#include "framework/gamedata/game_config_group.h"
#include "platform/clock.h"

namespace game::weekly_rank {

// Units at even positions feed h1 and those at odd positions h2, up to the end or a zero unit. The
// arithmetic is unsigned, so overflow wraps predictably; another constant or order would give
// saved records other keys. For "a", h1 becomes 5381 * 33 ^ 97 = 177604 and h2 stays 5381.
std::int32_t StorageKey(std::u16string_view id) {
    std::uint32_t h1 = 5381;
    std::uint32_t h2 = 5381;
    for (std::size_t i = 0; i < id.size() && id[i] != 0; i += 2) {
        h1 = (h1 * 33u) ^ static_cast<std::uint32_t>(id[i]);
        if (i + 1 >= id.size() || id[i + 1] == 0) break;
        h2 = (h2 * 33u) ^ static_cast<std::uint32_t>(id[i + 1]);
    }
    return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        std::uint32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; valid && k <= extra; ++k) {
            if (i + static_cast<std::size_t>(k) >= utf8.size()) {
                valid = false;
                break;
            }
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // Only the lead byte is consumed, so the bytes after it are read afresh: a cut-off E2 82
        // gives two U+FFFD.
        if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // Surrogate pair: U+1F600 less 0x10000 is 0xF600, giving D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::int32_t StorageKey(std::string_view utf8_id) {
    return StorageKey(std::u16string_view(ToUtf16(utf8_id)));
}

namespace {

bool is_bot(const PlayerRankInfo& info) {
    const std::string& group = info.player_group_id();
    return group.find("_A") != std::string::npos || group.find("_B") != std::string::npos;
}

}  // namespace

// Entries equal in all three respects keep their incoming order, as the sort is stable.
void SortLeaderboard(std::vector<PlayerRankInfo>& list) {
    std::stable_sort(list.begin(), list.end(), [](const PlayerRankInfo& a, const PlayerRankInfo& b) {
        if (a.score() != b.score()) return a.score() > b.score();
        if (a.player_id() != b.player_id()) return a.player_id() < b.player_id();
        return !is_bot(a) && is_bot(b);
    });
}

int PositionOf(const std::vector<PlayerRankInfo>& list, std::uint64_t player_id) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].player_id() == player_id) return static_cast<int>(i) + 1;
    return 0;
}

// With scores 90, 70, 50, a score of 70 gives 2 and a score of 10 gives 3.
int RankByScore(const std::vector<PlayerRankInfo>& list, std::uint64_t score) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].score() <= score) return static_cast<int>(i) + 1;
    return static_cast<int>(list.size());
}

// With Ranges 1, 4, 11, rank 5 gives index 1 and rank 20 gives index 2.
int RankRewardRowIndex(const std::vector<vexa::WeeklyRankRewardConfig>& rows, int rank) {
    if (rows.empty()) return -1;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        if (rows[i + 1].Range > rank) return static_cast<int>(i);
    return static_cast<int>(rows.size()) - 1;
}

// With 7 days left the cap makes it 6: k = 0 gives 1 and k = 4 gives 5. Few days left can take the
// result below zero.
std::int32_t InitDaysUntilOpen(std::int32_t days_left, int k) { return std::min(days_left, 6) + k - 5; }
// With 7 days left the cap makes it 4, so k = 0 gives 0 and k = 4 gives 4.
std::int32_t RefreshDaysUntilOpen(std::int32_t days_left, int k) { return std::min(days_left, 4) + k - 4; }

bool IsDaySpan(std::uint64_t t1, std::uint64_t t2) {
    const platform::Clock& clock = platform::CurrentClock();
    const auto local = [&](std::uint64_t t) {
        // Each instant uses its own offset, so a daylight saving change between the two doesn't
        // shift either date.
        const platform::CivilTime civil =
            platform::CivilFromUnixMs(static_cast<std::int64_t>(t) + clock.LocalOffsetMs(t));
        return std::tuple(civil.year, civil.month, civil.day);
    };
    return local(t1) != local(t2);
}

}  // namespace game::weekly_rank
