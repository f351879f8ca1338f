#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/signal.h"
#include "game/liveops/inner_activity.h"
#include "game/model/reward_data.h"

namespace vexa {
struct FoodRushActivityConfig;
struct InneractivityConfigGroup;
struct SweetCakeActivityConfig;
}  // namespace vexa

namespace game {

class ZarnSublevel;

// What the sweet cake and the food rush share: a weekday run whose points come from level results;
// each reward row's box opens once the points reach the row's threshold and is claimed in the
// event's window; claiming the last box completes the run. `Row` is the kind's table row.
template <class Row>
class PointBoxActivity : public InnerActivity {
public:
    using RowType = Row;
    const vexa::InneractivityConfigGroup* ConfigGroup() const;
    const std::vector<Row>& Rows() const;
    // The current run's points, 0 without a run.
    std::int32_t Points() const;

    // A row's claim state: a reached row is stored as waiting when first asked.
    ActivitySubStatus GetStatus(const Row& row);
    // Grants a waiting row and marks it claimed; `all_reward_claimed` when every row is claimed now,
    // which completes the run. False, with nothing granted, for a row that does not wait.
    bool TryClaimReward(const Row& row, std::vector<RewardData>& reward_list, bool& all_reward_claimed,
                        bool willDouble);
    std::vector<RewardData> CreateRewardDataList(const Row& row, bool willDouble) const;
    bool check_all_reward_claimed();
    bool check_any_reward_wait_claim();

    bool CheckOpen(bool print_log) override;
    bool IsShowScheduler() override { return true; }
    void InitSchedulerUI(const SchedulerUIInit& init_callback) override;

protected:
    PointBoxActivity(std::string_view activity_name, std::string_view display_name,
                     std::string_view scheduler_template);

    std::vector<InnerActivityConfig> create_config_list() override;
    void on_refresh_reminder() override;
    // The first pop-up of a run opens the window; later ones only while a box waits, through the
    // engine's main pop-up (which counts and reports that pop-up itself, before the notification
    // pop-up counts and reports it once more).
    bool try_open_notification_window(ActivityWindow*& window) override;
    // Adds `points` to the current run; nothing without one.
    void add_points(std::int32_t points);

private:
    std::string_view _scheduler_template;
};

extern template class PointBoxActivity<vexa::SweetCakeActivityConfig>;
extern template class PointBoxActivity<vexa::FoodRushActivityConfig>;

// The sweet cake: one point for every completed sublevel that gives keys.
class SweetCakeActivity : public PointBoxActivity<vexa::SweetCakeActivityConfig> {
public:
    SweetCakeActivity();
    ActivityWindow* OpenMainWindow() override;
    ActivityEntryUI* CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                   engine::Object& column) override;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    engine::Signal<ZarnSublevel*>::Id _completed_id = 0;
};

// The food rush: one point for every customer served in a completed level, in every mode of play.
class FoodRushActivity : public PointBoxActivity<vexa::FoodRushActivityConfig> {
public:
    FoodRushActivity();
    ActivityWindow* OpenMainWindow() override;
    ActivityEntryUI* CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                   engine::Object& column) override;
    void on_served_customer(int count) { add_points(count); }

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    engine::Signal<int>::Id _served_id = 0;
};

}  // namespace game
