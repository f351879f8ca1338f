/*
 * Runs two weekday events on one template: level results arrive as signals and add points to the
 * current run's storage, and each table row turns claimable once the points reach its threshold.
 * GetStatus is the single place that works out a row's state; claiming, the reminder and the
 * completion check all go through it. The concrete events add their signal, connected in on_init
 * and released in on_cleanup, and their window. Progress and claim states live in the run's
 * storage, so without a run the points read as 0 and no row can be claimed.
 */
#include "game/events/mini/point_box_activity.h"

#include <algorithm>
#include <string>

#include "engine/ref.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/events/mini/mini_event_common.h"
#include "game/events/mini/point_box_windows.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/activity_names.h"
#include "game/model/zarn_sublevel.h"

namespace game {

namespace {

// The storage keeps row states as plain integers, hence the casts.
constexpr std::int32_t kWaiting = static_cast<std::int32_t>(ActivitySubStatus::WaitClaim);
constexpr std::int32_t kClaimed = static_cast<std::int32_t>(ActivitySubStatus::Claimed);

// Maps a row type to its list in the config group. The general template has no body, so another
// row type needs its own specialisation before Rows can work with it.
template <class Row>
constexpr std::optional<std::vector<Row>> vexa::InneractivityConfigGroup::*table_of();
template <>
constexpr std::optional<std::vector<vexa::SweetCakeActivityConfig>> vexa::InneractivityConfigGroup::*
table_of<vexa::SweetCakeActivityConfig>() {
    return &vexa::InneractivityConfigGroup::SweetCakeActivityConfigList;
}
template <>
constexpr std::optional<std::vector<vexa::FoodRushActivityConfig>> vexa::InneractivityConfigGroup::*
table_of<vexa::FoodRushActivityConfig>() {
    return &vexa::InneractivityConfigGroup::FoodRushActivityConfigList;
}

}  // namespace

template <class Row>
PointBoxActivity<Row>::PointBoxActivity(std::string_view activity_name, std::string_view display_name,
                                        std::string_view scheduler_template)
    : _scheduler_template(scheduler_template) {
    this->_activity_name = std::string(activity_name);
    this->ActivityDebugDisplayName = std::string(display_name);
}

template <class Row>
const vexa::InneractivityConfigGroup* PointBoxActivity<Row>::ConfigGroup() const {
    return mini_events::ActivityTables(*this);
}

template <class Row>
const std::vector<Row>& PointBoxActivity<Row>::Rows() const {
    return mini_events::RowsOf(ConfigGroup(), table_of<Row>());
}

template <class Row>
std::int32_t PointBoxActivity<Row>::Points() const {
    const InnerActivityData* run = this->CurrentActivity();
    return run && run->Storage ? run->Storage->Progress() : 0;
}

// The first row alone sets the run's id, unlock level, duration and opening weekdays; these fields
// are not read from later rows here.
template <class Row>
std::vector<InnerActivityConfig> PointBoxActivity<Row>::create_config_list() {
    if (Rows().empty()) {
        this->warning("create_config_list: no {0} rows; the event never opens", this->_activity_name);
        return {};
    }
    const Row& first = Rows().front();
    InnerActivityConfig config =
        mini_events::WeekdayRule(first.Id, first.UnlockLevel, first.Duration, first.WeeklyOpenDayList, true);
    // The reference gives the address of the row inside the table, not of a local copy.
    config.SetOriginConfig(&first);
    return {config};
}

template <class Row>
bool PointBoxActivity<Row>::CheckOpen(bool print_log) {
    return this->CheckOpenWithWeek(print_log);
}

// Changes only the stored progress. A row's state follows when GetStatus next compares the points
// with its threshold.
template <class Row>
void PointBoxActivity<Row>::add_points(std::int32_t points) {
    if (const InnerActivityData* run = this->CurrentActivity(); run && run->Storage)
        run->Storage->SetProgress(run->Storage->Progress() + points);
}

// Asking has a side effect: a reached, unclaimed row is written to the storage as waiting, which
// is why this method is not const. With a threshold of 30, 29 points give None and 30 give
// WaitClaim.
template <class Row>
ActivitySubStatus PointBoxActivity<Row>::GetStatus(const Row& row) {
    const InnerActivityData* run = this->CurrentActivity();
    if (!run || !run->Storage) return ActivitySubStatus::None;
    if (run->Storage->Progress() < row.ServeCustomer) return ActivitySubStatus::None;
    auto& states = run->Storage->SubStatusDict();
    // The claimed state has to be looked up before the write below, which would otherwise turn a
    // claimed row back into a waiting one and let it pay out again.
    if (const std::int32_t* state = states.Find(row.Id); state && *state == kClaimed)
        return ActivitySubStatus::Claimed;
    states.Set(row.Id, kWaiting);
    return ActivitySubStatus::WaitClaim;
}

template <class Row>
std::vector<RewardData> PointBoxActivity<Row>::CreateRewardDataList(const Row& row, bool willDouble) const {
    return mini_events::Rewards(*this, row.RewardList, row.RewardCountList, willDouble);
}

template <class Row>
bool PointBoxActivity<Row>::TryClaimReward(const Row& row, std::vector<RewardData>& reward_list,
                                           bool& all_reward_claimed, bool willDouble) {
    // Both outputs are reset first, so a refused claim leaves an empty list and false rather than
    // the caller's old values.
    reward_list.clear();
    all_reward_claimed = false;
    // WaitClaim also proves that a run with storage exists, which the unchecked access further
    // down relies on.
    if (GetStatus(row) != ActivitySubStatus::WaitClaim) return false;
    reward_list = CreateRewardDataList(row, willDouble);
    mini_events::Grant(*this, reward_list);
    this->CurrentActivity()->Storage->SubStatusDict().Set(row.Id, kClaimed);
    // Comes after the row is marked, or the box just claimed would still light the reminder.
    on_refresh_reminder();
    // Completion comes last because the check reads the states from the current run. With three
    // rows, the claim that finds the other two already claimed ends the run.
    if (check_all_reward_claimed()) {
        this->CompleteCurrentActivity(true);
        all_reward_claimed = true;
    }
    return true;
}

// True for an empty table, as all_of is on an empty range; false without a run, since each row
// then reads as None.
template <class Row>
bool PointBoxActivity<Row>::check_all_reward_claimed() {
    return std::all_of(Rows().begin(), Rows().end(),
                       [this](const Row& row) { return GetStatus(row) == ActivitySubStatus::Claimed; });
}

template <class Row>
bool PointBoxActivity<Row>::check_any_reward_wait_claim() {
    bool waiting = false;
    // The loop goes on after a hit, so GetStatus stores the waiting state of every reached,
    // unclaimed row.
    for (const Row& row : Rows())
        if (GetStatus(row) == ActivitySubStatus::WaitClaim) waiting = true;
    return waiting;
}

template <class Row>
void PointBoxActivity<Row>::on_refresh_reminder() {
    this->HasReminder = check_any_reward_wait_claim();
}

template <class Row>
bool PointBoxActivity<Row>::try_open_notification_window(ActivityWindow*& window) {
    window = nullptr;
    const InnerActivityData* run = this->CurrentActivity();
    if (!run || !run->Storage) return false;
    // A run not yet popped up opens its window even with nothing to claim. After that the reminder
    // flag, as last set by on_refresh_reminder, decides.
    if (run->Storage->PopupTimes() == 0) {
        window = this->OpenMainWindow();
        return window != nullptr;
    }
    return this->HasReminder && this->TryPopupMainWindow(window, true);
}

template <class Row>
void PointBoxActivity<Row>::InitSchedulerUI(const SchedulerUIInit& init_callback) {
    if (init_callback) init_callback(std::string(_scheduler_template), [](vexa::BaseUI*) {});
}

// The template's bodies are in this file and the header declares these instances extern, so the
// code for both row types is produced here. A new kind of event needs a line in both places.
template class PointBoxActivity<vexa::SweetCakeActivityConfig>;
template class PointBoxActivity<vexa::FoodRushActivityConfig>;

// ---- the sweet cake ----

SweetCakeActivity::SweetCakeActivity()
    : PointBoxActivity(activity_names::kSweetCake, "甜蜜蛋糕", SweetCakeWindow::SchedulerPrefabPath) {}

// The handler reaches the activity through a Ref and checks it, so a signal that arrives after the
// activity is gone does nothing.
engine::Task SweetCakeActivity::on_init(vexa::ParamList param_list) {
    if (auto* hub = Services().Find<GameEventManager>()) {
        const engine::Ref<SweetCakeActivity> self(this);
        _completed_id = hub->OnCompletedLevel.Connect([self](ZarnSublevel* level) {
            SweetCakeActivity* me = self.Get();
            // The fragment count is only a condition: a level with UnlockFragment 3 adds one
            // point, just like a level with 1, and a level with 0 adds none.
            if (me && level && level->Config().UnlockFragment > 0) me->add_points(1);
        });
    } else {
        warning("no event hub: {0} counts nothing", _activity_name);
    }
    co_await InnerActivity::on_init(std::move(param_list));
}

// The id from on_init is what releases the handler. It is cleared afterwards so that no stale id
// remains.
engine::Task SweetCakeActivity::on_cleanup() {
    if (auto* hub = Services().Find<GameEventManager>()) hub->OnCompletedLevel.Disconnect(_completed_id);
    _completed_id = 0;
    co_await InnerActivity::on_cleanup();
}

// Null without a UI manager, which the first pop-up of a run reports as not opened.
ActivityWindow* SweetCakeActivity::OpenMainWindow() {
    vexa::UIManager* ui = mini_events::UI(*this);
    return ui ? ui->OpenWindow<SweetCakeWindow>(vexa::UILayer::Common) : nullptr;
}

ActivityEntryUI* SweetCakeActivity::CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                                  engine::Object& column) {
    return vexa::BaseUI::Create<SweetCakeActivityEntry>(template_path, &column, ui, nullptr);
}

// ---- the food rush ----

FoodRushActivity::FoodRushActivity()
    : PointBoxActivity(activity_names::kFoodRush, "美食冲刺", FoodRushWindow::SchedulerPrefabPath) {}

engine::Task FoodRushActivity::on_init(vexa::ParamList param_list) {
    if (auto* hub = Services().Find<GameEventManager>()) {
        const engine::Ref<FoodRushActivity> self(this);
        // Unlike the sweet cake, the signal's number is itself the score: a level with 7 served
        // customers adds 7 points.
        _served_id = hub->OnServedCustomer.Connect([self](int count) {
            if (FoodRushActivity* me = self.Get()) me->on_served_customer(count);
        });
    } else {
        warning("no event hub: {0} counts nothing", _activity_name);
    }
    co_await InnerActivity::on_init(std::move(param_list));
}

engine::Task FoodRushActivity::on_cleanup() {
    if (auto* hub = Services().Find<GameEventManager>()) hub->OnServedCustomer.Disconnect(_served_id);
    _served_id = 0;
    co_await InnerActivity::on_cleanup();
}

ActivityWindow* FoodRushActivity::OpenMainWindow() {
    vexa::UIManager* ui = mini_events::UI(*this);
    return ui ? ui->OpenWindow<FoodRushWindow>(vexa::UILayer::Common) : nullptr;
}

ActivityEntryUI* FoodRushActivity::CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                                 engine::Object& column) {
    return vexa::BaseUI::Create<FoodRushActivityEntry>(template_path, &column, ui, nullptr);
}

}  // namespace game
