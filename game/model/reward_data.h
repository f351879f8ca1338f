#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/gamedata/game_config_group.h"

namespace game {

// One grant named by the configuration: which reward row and how much of it.
struct RewardData {
    std::optional<vexa::RewardsConfig> Config;  // none when the id has no row
    std::int32_t Count = 0;                     // an amount, a number of boosts, or seconds
    std::optional<std::string> CustomSprite;    // replaces the row's icon in the claim window

    // One record per id, in order; a missing count reads as 1; willDouble doubles every count.
    static std::vector<RewardData> CreateList(const std::vector<int>& ids, const std::vector<int>& counts,
                                              const std::vector<vexa::RewardsConfig>& rows, bool willDouble);
    static std::vector<RewardData> CreateList(const std::vector<vexa::RewardsConfig>& rows,
                                              const std::vector<int>& counts);
};

// The rewards of a task-point row, looked up in the Rewards table of the given group.
std::vector<RewardData> ConvertRewardDataList(const vexa::FrenzypointConfig& row,
                                              const vexa::GameConfigGroup& game_config);

}  // namespace game
