/*
 * Builds reward lists by pairing reward rows with counts, from id and count vectors, from rows
 * already found, or from the semicolon-separated texts of a config row. Ids are resolved by a
 * linear search in the reward table, and an id without a row keeps its entry with an empty Config,
 * so readers must check it. The vector forms fill in missing counts with 1, while the text form
 * drops what has no partner.
 */
#include "game/model/reward_data.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace game {
namespace {

// Returns a copy of the row, so the result doesn't depend on the table's lifetime. If an id occurs
// twice, the first row wins.
std::optional<vexa::RewardsConfig> find_row(const std::vector<vexa::RewardsConfig>& rows, int id) {
    for (const auto& row : rows)
        if (row.Id == id) return row;
    return std::nullopt;
}

std::int32_t doubled(std::int32_t count) {
    // Saturated so that a large configured count cannot overflow.
    const std::int64_t value = static_cast<std::int64_t>(count) * 2;
    // 1,500,000,000 doubles to 3,000,000,000 in 64 bits and is returned as 2,147,483,647.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The parts are views into the given text, which must outlive them. Empty parts are kept so that
// positions still line up between two lists: "5;;7" gives "5", "" and "7", and an empty text gives
// one empty part.
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(';', start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

std::optional<int> parse_int(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus sign, so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be consumed: "12x" is refused rather than read as 12, and so is a
    // number too large for int.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::vector<RewardData> RewardData::CreateList(const std::vector<int>& ids, const std::vector<int>& counts,
                                               const std::vector<vexa::RewardsConfig>& rows,
                                               bool willDouble) {
    std::vector<RewardData> list;
    list.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        RewardData data;
        data.Config = find_row(rows, ids[i]);
        // Ids beyond the end of the counts get 1: ids {4, 7} with counts {3} give 3 and 1. The
        // default is set before doubling, so it becomes 2 when willDouble is set.
        data.Count = i < counts.size() ? counts[i] : 1;
        if (willDouble) data.Count = doubled(data.Count);
        list.push_back(std::move(data));
    }
    return list;
}

std::vector<RewardData> RewardData::CreateList(const std::vector<vexa::RewardsConfig>& rows,
                                               const std::vector<int>& counts) {
    std::vector<RewardData> list;
    list.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RewardData data;
        data.Config = rows[i];
        data.Count = i < counts.size() ? counts[i] : 1;
        list.push_back(std::move(data));
    }
    return list;
}

std::vector<RewardData> ConvertRewardDataList(const vexa::FrenzypointConfig& row,
                                              const vexa::GameConfigGroup& game_config) {
    // Stands in when the group has no reward table, so that the reference below has something to
    // bind to; the entries then carry counts but no Config.
    static const std::vector<vexa::RewardsConfig> kNoRows;
    const auto& rows = game_config.RewardsConfigList ? *game_config.RewardsConfigList : kNoRows;
    const auto types = split(row.RewardType);
    const auto counts = split(row.RewardCount);
    std::vector<RewardData> list;
    const std::size_t n = std::min(types.size(), counts.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto id = parse_int(types[i]);
        const auto count = parse_int(counts[i]);
        // A pair with an unreadable half is skipped whole, without shifting the others: types
        // "1;x;3" with counts "10;20;30" give id 1 with 10 and id 3 with 30. Two empty texts give
        // an empty list this way.
        if (!id || !count) continue;
        RewardData data;
        data.Config = find_row(rows, *id);
        data.Count = *count;
        list.push_back(std::move(data));
    }
    return list;
}

}  // namespace game
