#pragma once
#include <string>
#include <string_view>

namespace engine {
class Object;
}
namespace vexa {
class UIManager;
struct RewardsConfig;
}  // namespace vexa

namespace game {

// The template of the tournament's reward cells.
inline constexpr std::string_view WeeklyRankRewardCellPath = "Activity/WeeklyRank/WeeklyRankReward";

// Shows one reward in a cell made from that template: the reward's picture from the common atlas in
// "_Image" and `text` in "_Text".
void FillWeeklyRankRewardCell(engine::Object& cell, vexa::UIManager& ui, const vexa::RewardsConfig& reward,
                              const std::string& text);

}  // namespace game
