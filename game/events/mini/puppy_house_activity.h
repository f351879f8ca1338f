#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "game/events/mini/win_streak_activity.h"
#include "game/liveops/activity_kind_answers.h"
#include "game/model/reward_data.h"

namespace vexa {
struct InneractivityConfigGroup;
struct PuppyHouseActivityConfig;
}  // namespace vexa

namespace game {

// The puppy house: a win-streak ladder on chosen weekdays. Its rows come in tiers of three, shown as
// houses; a row can be claimed once the streak reaches its WinCount while its tier is the current
// one. Claiming a tier's third row sets the streak back to 0 and moves the ladder on; claiming every
// row completes the run.
class PuppyHouseActivity : public WinStreakActivity, public PuppyHouseAnswers {
public:
    static constexpr int kRowsPerTier = 3;

    PuppyHouseActivity();

    const vexa::InneractivityConfigGroup* ConfigGroup() const;
    const std::vector<vexa::PuppyHouseActivityConfig>& Rows() const;
    // The tier of a row: (Id - 1) / 3.
    static int TierOf(const vexa::PuppyHouseActivityConfig& row);

    // The WinCount of the first row not yet claimed (the scheduler's full mark) and the tier it is in.
    float ActivateTarget = 1.f;
    int curLevel = 0;
    int CurrentLevel() override { return curLevel; }
    void refresh_level();

    // A row's claim state; a reached row of the current or an earlier tier is stored as waiting.
    ActivitySubStatus GetStatus(const vexa::PuppyHouseActivityConfig& row);
    // Grants a waiting row and marks it claimed; `all_reward_claimed` when that was the last row,
    // which completes the run. False, with nothing granted, for a row that does not wait.
    bool TryClaimReward(const vexa::PuppyHouseActivityConfig& row, std::vector<RewardData>& rewards,
                        bool& all_reward_claimed, bool willDouble);
    std::vector<RewardData> CreateRewardDataList(const vexa::PuppyHouseActivityConfig& row,
                                                 bool willDouble) const;
    bool check_all_reward_claimed();

    bool CheckOpen(bool print_log) override;
    ActivityWindow* OpenMainWindow() override;
    // The give-up warning: `exit_callback` carries on giving up, `continue_callback` goes back.
    ActivityWindow* OpenWarning(std::function<void()> exit_callback, std::function<void()> continue_callback);
    ActivityEntryUI* CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                   engine::Object& column) override;
    float SchedulerProgress() override;
    bool IsShowScheduler() override { return true; }
    void InitSchedulerUI(const SchedulerUIInit& init_callback) override;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    std::vector<InnerActivityConfig> create_config_list() override;
    void on_refresh_reminder() override;
};

}  // namespace game
