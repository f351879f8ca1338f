/*
 * Runs a win-streak ladder whose claim marks sit in the current run's SubStatusDict, keyed by row
 * Id. GetStatus combines those marks with the streak and curLevel, and claiming, the reminder and
 * the completion check are all built on it. refresh_level derives curLevel and ActivateTarget from
 * the first unclaimed row, so it must run after a tier is finished before the next tier's rows can
 * wait. TryClaimReward leaves the streak alone; the window resets it once a tier is done.
 */
#include "game/events/mini/puppy_house_activity.h"

#include <algorithm>

#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/events/mini/mini_event_common.h"
#include "game/events/mini/puppy_house_windows.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"

namespace game {

namespace {
// SubStatusDict holds plain integers, so these enum values are what gets stored; renumbering the
// enum would change the meaning of marks already written.
constexpr std::int32_t kWaiting = static_cast<std::int32_t>(ActivitySubStatus::WaitClaim);
constexpr std::int32_t kClaimed = static_cast<std::int32_t>(ActivitySubStatus::Claimed);
}  // namespace

PuppyHouseActivity::PuppyHouseActivity() {
    _activity_name = activity_names::kPuppyHouse;
    ActivityDebugDisplayName = "小狗寻家";
}

// Ids count from 1: 1 to 3 give tier 0, 4 to 6 give tier 1. The window finds rows by position, so
// Ids must be consecutive and in table order.
int PuppyHouseActivity::TierOf(const vexa::PuppyHouseActivityConfig& row) {
    return (row.Id - 1) / kRowsPerTier;
}

const vexa::InneractivityConfigGroup* PuppyHouseActivity::ConfigGroup() const {
    return mini_events::ActivityTables(*this);
}

const std::vector<vexa::PuppyHouseActivityConfig>& PuppyHouseActivity::Rows() const {
    return mini_events::RowsOf(ConfigGroup(), &vexa::InneractivityConfigGroup::PuppyHouseActivityConfigList);
}

engine::Task PuppyHouseActivity::on_init(vexa::ParamList param_list) {
    co_await WinStreakActivity::on_init(std::move(param_list));
    refresh_level();
}

std::vector<InnerActivityConfig> PuppyHouseActivity::create_config_list() {
    if (Rows().empty()) {
        warning("create_config_list: no {0} rows; the event never opens", _activity_name);
        return {};
    }
    // The first row alone carries the schedule of the whole event.
    const vexa::PuppyHouseActivityConfig& first = Rows().front();
    InnerActivityConfig config =
        mini_events::WeekdayRule(first.Id, first.UnlockLevel, first.Duration, first.WeeklyOpenDayList, true);
    config.SetOriginConfig(&first);
    return {config};
}

bool PuppyHouseActivity::CheckOpen(bool print_log) { return CheckOpenWithWeek(print_log); }

// With rows 1 to 4 claimed, row 5 is the first open one, so curLevel becomes (5 - 1) / 3 = 1. When
// every row is claimed, curLevel ends at 0 and ActivateTarget keeps its last value.
void PuppyHouseActivity::refresh_level() {
    curLevel = 0;
    for (const vexa::PuppyHouseActivityConfig& row : Rows()) {
        if (GetStatus(row) == ActivitySubStatus::Claimed) continue;
        curLevel = TierOf(row);
        ActivateTarget = static_cast<float>(row.WinCount);
        return;
    }
}

ActivitySubStatus PuppyHouseActivity::GetStatus(const vexa::PuppyHouseActivityConfig& row) {
    const InnerActivityData* run = CurrentActivity();
    if (!run || !run->Storage) return ActivitySubStatus::None;
    auto& states = run->Storage->SubStatusDict();
    // Tested before the streak, because a claimed row must stay claimed after the streak goes back
    // to 0.
    if (const std::int32_t* state = states.Find(row.Id); state && *state == kClaimed)
        return ActivitySubStatus::Claimed;
    // A stored waiting mark alone is not enough: the streak must stand at the row's count again.
    if (Streak() < row.WinCount || curLevel < TierOf(row)) return ActivitySubStatus::None;
    // Asking for the status also writes to the run's storage, so this is not a pure read.
    states.Set(row.Id, kWaiting);
    return ActivitySubStatus::WaitClaim;
}

std::vector<RewardData> PuppyHouseActivity::CreateRewardDataList(const vexa::PuppyHouseActivityConfig& row,
                                                                 bool willDouble) const {
    return mini_events::Rewards(*this, row.RewardList, row.RewardCountList, willDouble);
}

bool PuppyHouseActivity::TryClaimReward(const vexa::PuppyHouseActivityConfig& row,
                                        std::vector<RewardData>& rewards, bool& all_reward_claimed,
                                        bool willDouble) {
    rewards.clear();
    all_reward_claimed = false;
    if (GetStatus(row) != ActivitySubStatus::WaitClaim) return false;
    rewards = CreateRewardDataList(row, willDouble);
    mini_events::Grant(*this, rewards);
    // Storage needs no null check: WaitClaim is returned only when a run with storage exists. The
    // mark comes before the reminder refresh, which would otherwise still count this row as
    // waiting.
    CurrentActivity()->Storage->SubStatusDict().Set(row.Id, kClaimed);
    on_refresh_reminder();
    if (check_all_reward_claimed()) {
        CompleteCurrentActivity(true);
        all_reward_claimed = true;
    }
    return true;
}

bool PuppyHouseActivity::check_all_reward_claimed() {
    return std::all_of(Rows().begin(), Rows().end(), [this](const vexa::PuppyHouseActivityConfig& row) {
        return GetStatus(row) == ActivitySubStatus::Claimed;
    });
}

void PuppyHouseActivity::on_refresh_reminder() {
    bool waiting = false;
    for (const vexa::PuppyHouseActivityConfig& row : Rows())
        if (GetStatus(row) == ActivitySubStatus::WaitClaim) waiting = true;
    HasReminder = waiting;
}

float PuppyHouseActivity::SchedulerProgress() {
    refresh_level();
    if (!CurrentActivity()) return 0.f;
    // A streak of 2 towards a target of 5 gives 0.4; a target of 0 counts as full and avoids the
    // division.
    return ActivateTarget > 0.f ? std::min(static_cast<float>(Streak()) / ActivateTarget, 1.f) : 1.f;
}

void PuppyHouseActivity::InitSchedulerUI(const SchedulerUIInit& init_callback) {
    if (init_callback)
        init_callback(std::string(PuppyHouseWindow::SchedulerPrefabPath), [](vexa::BaseUI*) {});
}

ActivityWindow* PuppyHouseActivity::OpenMainWindow() {
    vexa::UIManager* ui = mini_events::UI(*this);
    return ui ? ui->OpenWindow<PuppyHouseWindow>(vexa::UILayer::Common) : nullptr;
}

ActivityWindow* PuppyHouseActivity::OpenWarning(std::function<void()> exit_callback,
                                                std::function<void()> continue_callback) {
    vexa::UIManager* ui = mini_events::UI(*this);
    PuppyHouseWarning* window = ui ? ui->OpenWindow<PuppyHouseWarning>(vexa::UILayer::Common) : nullptr;
    // Without a window both callbacks are dropped uncalled, so the caller has to handle a null
    // result.
    if (window) window->Init(std::move(exit_callback), std::move(continue_callback));
    return window;
}

ActivityEntryUI* PuppyHouseActivity::CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                                   engine::Object& column) {
    return vexa::BaseUI::Create<PuppyHouseActivityEntry>(template_path, &column, ui, nullptr);
}

}  // namespace game
