#pragma once
#include <vector>

#include "game/liveops/inner_activity.h"
#include "game/model/reward_data.h"

namespace vexa {
struct InneractivityConfigGroup;
struct JuniorFundActivityConfig;
}  // namespace vexa

namespace game {

// The junior fund: a beginner's event that opens once in a player's life, at the check where the
// highest completed sublevel equals its first row's level exactly. Each row is unlocked by reaching
// its sublevel and claimed plainly or, after a rewarded video, doubled; claiming every row completes
// the run.
class JuniorFundActivity : public InnerActivity {
public:
    JuniorFundActivity();

    const vexa::InneractivityConfigGroup* ConfigGroup() const;
    const std::vector<vexa::JuniorFundActivityConfig>& Rows() const;

    ActivitySubStatus GetStatus(const vexa::JuniorFundActivityConfig& row);
    // Grants a waiting row (every count doubled with `willDouble`) and marks it claimed; the last
    // claim completes the run. False, with nothing granted, for a row that does not wait.
    bool TryClaimReward(const vexa::JuniorFundActivityConfig& row, std::vector<RewardData>& reward_list,
                        bool willDouble);
    std::vector<RewardData> CreateRewardDataList(const vexa::JuniorFundActivityConfig& row,
                                                 bool willDouble) const;

    ActivityWindow* OpenMainWindow() override;

protected:
    std::vector<InnerActivityConfig> create_config_list() override;
    void on_refresh_reminder() override;
};

}  // namespace game
