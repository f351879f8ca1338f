/*
 * Opens an event from the first table row, works out for each row whether it is locked, waiting or
 * claimed, and pays the rows out. A row's state comes from the player's level plus the run's
 * stored sub-status, and GetStatus both reads and writes that store. Claims, the reminder and the
 * completion check all go through it, so they need a current run with storage.
 */
#include "game/events/mini/junior_fund_activity.h"

#include <algorithm>

#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/events/mini/junior_fund_windows.h"
#include "game/events/mini/mini_event_common.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"

namespace game {

namespace {
constexpr std::int32_t kEqualsLevelCondition = 7;
constexpr std::int32_t kWaiting = static_cast<std::int32_t>(ActivitySubStatus::WaitClaim);
constexpr std::int32_t kClaimed = static_cast<std::int32_t>(ActivitySubStatus::Claimed);
}  // namespace

JuniorFundActivity::JuniorFundActivity() {
    _activity_name = activity_names::kJuniorFund;
    ActivityDebugDisplayName = "新手基金";
}

const vexa::InneractivityConfigGroup* JuniorFundActivity::ConfigGroup() const {
    return mini_events::ActivityTables(*this);
}

const std::vector<vexa::JuniorFundActivityConfig>& JuniorFundActivity::Rows() const {
    return mini_events::RowsOf(ConfigGroup(), &vexa::InneractivityConfigGroup::JuniorFundActivityConfigList);
}

std::vector<InnerActivityConfig> JuniorFundActivity::create_config_list() {
    if (Rows().empty()) {
        warning("create_config_list: no {0} rows; the fund never opens", _activity_name);
        return {};
    }
    // The first row alone supplies the id, the opening level and the duration. It is taken by
    // reference, so the address given to SetOriginConfig points into the table and not at a local
    // that dies on return.
    const vexa::JuniorFundActivityConfig& first = Rows().front();
    InnerActivityConfig config;
    config.Id = first.Id;
    // Only at a check where the highest completed sublevel is exactly the first row's: a player who
    // passed it before any check never sees the fund.
    config.OpenTypeList = std::vector<std::int32_t>{kEqualsLevelCondition};
    config.OpenParamList = {first.UnlockLevel};
    config.OpenDuration = first.Duration;
    config.EnableReopen = false;
    config.SetOriginConfig(&first);
    return {config};
}

ActivitySubStatus JuniorFundActivity::GetStatus(const vexa::JuniorFundActivityConfig& row) {
    const InnerActivityData* run = CurrentActivity();
    if (!run || !run->Storage) return ActivitySubStatus::None;
    // The level is tested before the store, so a row below its level is None whatever was stored.
    // With UnlockLevel 20, a highest level of 19 gives None and 20 goes on to the lookup.
    if (mini_events::RealMaxLevel(*this) < row.UnlockLevel) return ActivitySubStatus::None;
    auto& states = run->Storage->SubStatusDict();
    if (const std::int32_t* state = states.Find(row.Id); state && *state == kClaimed)
        return ActivitySubStatus::Claimed;
    // Any stored value but Claimed, or none at all, becomes waiting here, so merely asking for the
    // status changes the run's storage.
    states.Set(row.Id, kWaiting);
    return ActivitySubStatus::WaitClaim;
}

std::vector<RewardData> JuniorFundActivity::CreateRewardDataList(const vexa::JuniorFundActivityConfig& row,
                                                                 bool willDouble) const {
    return mini_events::Rewards(*this, row.RewardList, row.RewardCountList, willDouble);
}

bool JuniorFundActivity::TryClaimReward(const vexa::JuniorFundActivityConfig& row,
                                        std::vector<RewardData>& reward_list, bool willDouble) {
    reward_list.clear();
    if (GetStatus(row) != ActivitySubStatus::WaitClaim) return false;
    reward_list = CreateRewardDataList(row, willDouble);
    mini_events::Grant(*this, reward_list);
    // Must come before the reminder and the completion check, which both read this state again.
    // While it still said waiting, a second call would grant the row once more.
    CurrentActivity()->Storage->SubStatusDict().Set(row.Id, kClaimed);
    on_refresh_reminder();
    if (std::all_of(Rows().begin(), Rows().end(),
                    [this](const auto& r) { return GetStatus(r) == ActivitySubStatus::Claimed; }))
        CompleteCurrentActivity(true);
    return true;
}

void JuniorFundActivity::on_refresh_reminder() {
    bool waiting = false;
    for (const vexa::JuniorFundActivityConfig& row : Rows())
        if (GetStatus(row) == ActivitySubStatus::WaitClaim) waiting = true;
    HasReminder = waiting;
}

ActivityWindow* JuniorFundActivity::OpenMainWindow() {
    vexa::UIManager* ui = mini_events::UI(*this);
    return ui ? ui->OpenWindow<JuniorFundWindow>(vexa::UILayer::Common) : nullptr;
}

}  // namespace game
