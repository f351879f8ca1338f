/*
 * Drives the life of an activity kind's runs on top of records kept in the account save.
 * RefreshStorage rebuilds the current run from those records, check_open walks the kind's rules in
 * order and starts the first that passes, and close_activity ends a run whether time, a close
 * rule, completion or a debug command asked for it. The current run shares its record with the
 * save, so writes through it change the saved data directly. Timestamps are in milliseconds while
 * rule durations and intervals are in seconds, hence the factors of 1000. Asking for the remaining
 * time, even through IsOpen, closes a run that has expired.
 */
#include "game/liveops/inner_activity.h"

#include <algorithm>

#include "framework/analytics/analytics_events.h"
#include "framework/core/utils.h"
#include "framework/gamedata/common_storage.h"
#include "game/liveops/activity_entry_ui.h"
#include "game/liveops/activity_kind_order.h"
#include "game/liveops/activity_window.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/monetisation_services.h"
#include "platform/clock.h"

namespace game {

namespace {

// Records store the status as a plain integer, so each write and comparison of a status goes
// through this cast.
std::int32_t status_value(InnerActivity::ActivityStatus status) { return static_cast<std::int32_t>(status); }

// Time since `since`, none while the clock reads earlier (a clock set back).
std::uint64_t elapsed_since(std::uint64_t now, std::uint64_t since) { return now > since ? now - since : 0; }

}  // namespace

// close_activity sends these names as the reason of the close event, so renaming one changes the
// analytics data. A value outside the enum comes out as its number: 5 gives "5".
std::string ToString(InnerActivity::ActivityStatus status) {
    switch (status) {
        case InnerActivity::ActivityStatus::Unopened: return "Unopened";
        case InnerActivity::ActivityStatus::Opening: return "Opening";
        case InnerActivity::ActivityStatus::TimeEnd: return "TimeEnd";
        case InnerActivity::ActivityStatus::TriggerEnd: return "TriggerEnd";
        case InnerActivity::ActivityStatus::ConfigEnd: return "ConfigEnd";
        case InnerActivity::ActivityStatus::DebugEnd: return "DebugEnd";
        case InnerActivity::ActivityStatus::Completed: return "Completed";
    }
    return std::to_string(static_cast<std::int32_t>(status));
}

InnerActivity::InnerActivity() = default;

engine::Task InnerActivity::on_init(vexa::ParamList) {
    // The rules must exist before the records are read: RefreshStorage looks each open record up
    // by rule id, and with an empty list it would end unexpired runs as ConfigEnd.
    ConfigList = create_config_list();
    RefreshStorage();
    co_return;
}

// Without rules check_open has nothing to start, so a kind supplies its own list here.
std::vector<InnerActivityConfig> InnerActivity::create_config_list() { return {}; }

// Hook for a run that has just ended; its record already carries the final status. It is reached
// from close_activity and, for runs that expired before the records were bound, from
// RefreshStorage, which sends no close event.
void InnerActivity::on_closed(const InnerActivityData&) {}

// ---- records ----

void InnerActivity::bind_group_storage() {
    // Cleared first so that a failed bind leaves no record of an earlier save behind; the other
    // methods take null as having no runs.
    GroupStorage = nullptr;
    InnerActivityManager* manager = ActivityManager();
    vexa::CommonStorage* common = manager ? manager->CommonStorage().get() : nullptr;
    if (!common) {
        error("no account save: {0} keeps no runs", _activity_name);
        return;
    }
    auto& groups = common->ActivityGroupDataDict();
    GroupStorage = groups.EnsureGetValue(_activity_name);
    if (!GroupStorage) {  // a save that holds null for the kind
        GroupStorage = std::make_shared<vexa::ActivityGroupDataStorage>();
        groups.Set(_activity_name, GroupStorage);
    }
}

void InnerActivity::RefreshStorage() {
    bind_group_storage();
    const std::uint64_t now = vexa::Utils::CurrentTimestamp();
    _current.reset();
    if (!GroupStorage) return;
    // A copy: on_closed of a kind may touch other records of the save.
    const std::vector<std::pair<std::int32_t, std::shared_ptr<vexa::ActivityDataStorage>>> records(
        GroupStorage->ActivityDataDict().begin(), GroupStorage->ActivityDataDict().end());
    for (const auto& [id, record] : records) {
        // Records that already ended keep their status; just those saved as Opening are judged
        // again.
        if (!record || record->Status() != status_value(ActivityStatus::Opening)) continue;
        const InnerActivityConfig* config = find_config(id);
        // The end instant itself counts as expired, the same boundary as in
        // CalculateRemainingMillisecond.
        if (now >= record->EndTimestamp()) {
            record->SetStatus(status_value(ActivityStatus::TimeEnd));
            // A record whose rule is gone is still marked as ended, but the hook is skipped
            // because it needs the rule's config.
            if (config) {
                HasReminder = false;
                on_closed(InnerActivityData{*config, record});
            }
            continue;
        }
        // An unexpired run goes on if its rule still exists; otherwise it ends as ConfigEnd, with
        // neither hook nor event.
        if (config)
            _current = InnerActivityData{*config, record};  // the last one still open wins
        else
            record->SetStatus(status_value(ActivityStatus::ConfigEnd));
    }
}

// The result points into ConfigList, so it holds only until that list changes. Null means that no
// rule has this id.
const InnerActivityConfig* InnerActivity::find_config(std::int32_t id) const {
    const auto it = std::find_if(ConfigList.begin(), ConfigList.end(),
                                 [id](const InnerActivityConfig& config) { return config.Id == id; });
    return it == ConfigList.end() ? nullptr : &*it;
}

// ---- the run ----

void InnerActivity::open_activity(const InnerActivityConfig& config, std::shared_ptr<vexa::ActivityDataStorage> data) {
    if (!GroupStorage) {
        error("no group record: {0} cannot open rule {1}", _activity_name, config.Id);
        return;
    }
    // A first run gets a new record, stored in the save under the rule's id. Callers look for an
    // existing record first, since a null here replaces whatever is stored under that id.
    if (!data) {
        data = std::make_shared<vexa::ActivityDataStorage>();
        GroupStorage->ActivityDataDict().Set(config.Id, data);
    }
    const std::uint64_t now = vexa::Utils::CurrentTimestamp();
    // The count grows over all runs of the rule and feeds the cap in check_open. The completed
    // count and the last pop-up time are likewise left standing, while the per-run fields below
    // are reset because the record is reused.
    data->SetOpenTimes(data->OpenTimes() + 1);
    data->SetStartTimestamp(now);
    // OpenDuration is in seconds: 3600 sets the end 3,600,000 ms after the start.
    data->SetEndTimestamp(now + config.OpenDuration * 1000);
    data->SetStatus(status_value(ActivityStatus::Opening));
    data->SetProgress(0);
    data->SetAnimateProgress(0);
    data->SimpleRewardDataList().Clear();
    data->SubStatusDict().Clear();
    data->SubStatusDict2().Clear();
    data->SetIsSuccess(false);
    data->SetConfigChooseId(0);
    data->SetIsPurchase(false);
    data->SubProgressDict().Clear();
    data->PopupStatusList().Clear();
    data->SetRandomCheckCount(0);
    data->SetPopupTimes(0);
    HasReminder = false;
    // The run must be current before the hooks and the listeners below, which may ask this kind
    // about it. The reminder is cleared earlier so that on_refresh_reminder can raise it again.
    _current = InnerActivityData{config, data};
    on_opened();
    on_refresh_reminder();
    if (auto* hub = Services().Find<GameEventManager>(); hub && !hub->OnActivityOpened.Empty())
        hub->OnActivityOpened.Emit(this);
    SendActivityEvent(vexa::ActivityBI::ACTIVITY_EVENT_OPEN, false);
}

void InnerActivity::resume_activity(const InnerActivityConfig& config,
                                    std::shared_ptr<vexa::ActivityDataStorage> data) {
    // A null record leaves the current run and the reminder as they are.
    if (!data) return;
    HasReminder = false;
    _current = InnerActivityData{config, std::move(data)};
}

void InnerActivity::close_activity(ActivityStatus status) {
    // Closing without a run does nothing, so callers such as close_companions need not check
    // first.
    if (!_current) return;
    SendActivityEvent(vexa::ActivityBI::ACTIVITY_EVENT_CLOSE, false, ToString(status));
    // The status is written before the hook, so on_closed sees the record as ended. The run stays
    // current until the hook returns, which lets the hook still use CurrentActivity.
    _current->Storage->SetStatus(status_value(status));
    // A copy: a kind's on_closed may close other kinds, or ask this one again.
    const InnerActivityData closing = *_current;
    on_closed(closing);
    _current.reset();
    HasReminder = false;
}

void InnerActivity::CompleteCurrentActivity(bool isSuccess) {
    if (!_current) return;
    // The results go into the record before it is closed, because closing drops the current run
    // and on_closed may read them.
    vexa::ActivityDataStorage& record = *_current->Storage;
    record.SetCompleteTimestamp(vexa::Utils::CurrentTimestamp());
    record.SetIsSuccess(isSuccess);
    // Counts failed completions as well as successes. With a CompletedTimesLimit of 1, either
    // result stops the rule from reopening.
    record.SetCompletedTimes(record.CompletedTimes() + 1);
    // Two events follow each other for a completed run: this one, then the close event with the
    // reason "Completed".
    SendActivityEvent(vexa::ActivityBI::ACTIVITY_EVENT_COMPLETED, false);
    close_activity(ActivityStatus::Completed);
}

std::uint64_t InnerActivity::CalculateRemainingMillisecond() {
    if (!_current) return 0;
    const std::uint64_t now = vexa::Utils::CurrentTimestamp();
    const std::uint64_t end = _current->Storage->EndTimestamp();
    // Testing before subtracting keeps the unsigned difference from wrapping. At or past the end
    // the run is closed here, so this getter can run on_closed and send an event.
    if (now < end) return end - now;
    close_activity(ActivityStatus::TimeEnd);
    return 0;
}

std::int32_t InnerActivity::CalculateRemainingSeconds() {
    // Division drops the fraction: 1,999 ms gives 1 and 999 ms gives 0. A result of 0 can
    // therefore come while the run is still current.
    return static_cast<std::int32_t>(CalculateRemainingMillisecond() / 1000);
}

bool InnerActivity::CheckClose() {
    if (!_current) return false;
    InnerActivityManager* manager = ActivityManager();
    if (!manager) return false;
    // Refers into the current run, which close_activity resets, so it must not be read after that
    // call.
    const InnerActivityConfig& config = _current->Config;
    // Where check_open passes true, the rule's "or" flag and print_log, this call passes false
    // three times.
    if (!manager->CheckCondition(*this, config.CloseTypeList, config.CloseParamList, ActivityDebugDisplayName,
                                 false, false, false))
        return false;
    close_activity(ActivityStatus::TriggerEnd);
    return true;
}

// ---- open test and decision ----

bool InnerActivity::IsSpecialActivity() { return false; }
bool InnerActivity::IsFestivalActivity() { return false; }
bool InnerActivity::IsChristmasActivity() { return false; }

// The kind flags choose which restaurant mode the kind belongs to; a kind with none of them is
// open just when no such mode is on. Christmas is asked before festival, so a kind answering yes
// to both follows Christmas mode.
bool InnerActivity::IsOpen() {
    RestaurantModes& modes = Services().Get<RestaurantModes>();
    const bool special = modes.IsSpecialMode();
    const bool festival = modes.IsFestivalMode();
    const bool christmas = modes.IsChristmasMode();
    bool gate = false;
    if (IsSpecialActivity())
        gate = special;
    else if (IsChristmasActivity())
        gate = christmas;
    else if (IsFestivalActivity())
        gate = festival;
    else
        gate = !special && !festival && !christmas;
    // With the gate shut the time is not asked, so a run hidden by a mode stays current, even past
    // its end, until something else asks.
    return gate && CalculateRemainingSeconds() > 0;
}

// Ignores the rules' weekday lists; CheckOpenWithWeek is the variant that applies them.
bool InnerActivity::CheckOpen(bool print_log) { return check_open(print_log, false); }

bool InnerActivity::CheckOpenWithWeek(bool print_log) { return check_open(print_log, true); }

bool InnerActivity::CheckWeek(const std::vector<std::int32_t>& paramList) {
    const int today = platform::LocalNow().weekday;
    // An empty list matches no day, so a rule without weekdays gets no first run through
    // CheckOpenWithWeek.
    return std::find(paramList.begin(), paramList.end(), today) != paramList.end();
}

bool InnerActivity::check_open(bool print_log, bool with_week) {
    // A run with a whole second left answers at once and no rule is looked at. For an expired run
    // the same call closes it first, so the rules below start from an ended record.
    if (CalculateRemainingSeconds() > 0) {
        on_refresh_reminder();
        return true;
    }
    InnerActivityManager* manager = ActivityManager();
    if (!manager || !GroupStorage) return false;
    const std::uint64_t now = vexa::Utils::CurrentTimestamp();
    const auto [latest_end, open_times] = run_totals();
    // A sum equal to the cap does not block: a cap of 1 lets a re-openable rule run a second time.
    if (_max_open_times != 0 && open_times > _max_open_times) return false;

    // A copy: opening a run (code 6 opens the starter pack) may not change this kind's rules, but a
    // listener of the open event may reach back into this kind.
    const std::vector<InnerActivityConfig> rules = ConfigList;
    // Order in the list is priority: the first rule that passes is opened and the rest are not
    // tried.
    for (const InnerActivityConfig& config : rules) {
        std::shared_ptr<vexa::ActivityDataStorage> record;
        if (const auto* found = GroupStorage->ActivityDataDict().Find(config.Id)) record = *found;
        // A record means this rule has run before. Such a rule must pass the reopen checks and
        // does not fall through to the first-run path below.
        if (record) {
            if (!config.EnableReopen) continue;
            // A limit of 0 means no limit.
            if (config.CompletedTimesLimit > 0 && record->CompletedTimes() >= config.CompletedTimesLimit) continue;
            // The wait counts from the latest end among all the kind's records, not just this
            // rule's. With an interval of 3600, an end 30 minutes ago gives 1,800,000 < 3,600,000
            // and the rule is skipped. Closing early does not move the stored end, so after such a
            // close the wait still starts at the planned end.
            if (elapsed_since(now, latest_end) < config.OpenInterval * 1000) continue;
            // The presence of the reopen type list switches types and parameters together, which
            // keeps the two lists paired. Without it the opening lists are used, though still with
            // ReopenConditionOr.
            const bool reopen_lists = config.ReopenTypeList.has_value();
            if (!manager->CheckCondition(*this, reopen_lists ? config.ReopenTypeList : config.OpenTypeList,
                                         reopen_lists ? config.ReopenParamList : config.OpenParamList,
                                         ActivityDebugDisplayName, true, config.ReopenConditionOr, print_log))
                continue;
            open_activity(config, record);
            return true;
        }
        // A first run has no interval or completion limit to meet, only the opening conditions
        // and, if asked for, the weekday.
        if (!manager->CheckCondition(*this, config.OpenTypeList, config.OpenParamList, ActivityDebugDisplayName,
                                     true, config.OpenConditionOr, print_log))
            continue;
        if (with_week && !CheckWeek(config.WeekList)) continue;
        open_activity(config, nullptr);
        return true;
    }
    return false;
}

InnerActivity::RunTotals InnerActivity::run_totals() const {
    RunTotals totals;
    if (!GroupStorage) return totals;
    for (const auto& [id, record] : GroupStorage->ActivityDataDict()) {
        // A null record adds nothing. Two records opened 2 and 1 times give 3 openings, and the
        // later of their ends is kept.
        if (!record) continue;
        totals.latest_end = std::max(totals.latest_end, record->EndTimestamp());
        totals.open_times += record->OpenTimes();
    }
    return totals;
}

// ---- pop-ups ----

ActivityWindow* InnerActivity::OpenMainWindow() { return nullptr; }

bool InnerActivity::try_open_notification_window(ActivityWindow*& window) {
    window = nullptr;
    // open_activity sets the count to 0, which makes this once per run. TryPopupMainWindow raises
    // the same count, so its pop-up also uses up the notification.
    if (!_current || _current->Storage->PopupTimes() > 0) return false;
    window = OpenMainWindow();
    return window != nullptr;
}

bool InnerActivity::TryPopupMainWindow(ActivityWindow*& window, bool ignoreInterval) {
    window = nullptr;
    // IsOpen comes first, so a kind outside its mode, or without a running run, is turned away
    // before CheckOpen could start one. The last test guards the dereference below, since these
    // virtual calls may end the run.
    if (!IsOpen() || !CheckOpen(false) || !_current) return false;
    vexa::ActivityDataStorage& record = *_current->Storage;
    const std::uint64_t now = vexa::Utils::CurrentTimestamp();
    // The default interval of 86,400,000 ms is one day. The last pop-up time survives a reopening,
    // so a new run on the same record still waits out the rest.
    if (!ignoreInterval && elapsed_since(now, record.LastPopupTimestamp()) < _popup_interval_ms) return false;
    // Without a window the caller would wait for a close that never comes: nothing is shown then.
    window = OpenMainWindow();
    if (!window) {
        warning("{0} has no main window to pop up", _activity_name);
        return false;
    }
    // Event, time and count are written after the window is known to exist, so a failed attempt
    // does not use up the interval.
    SendActivityEvent(vexa::ActivityBI::ACTIVITY_EVENT_MAIN_WINDOW_POPUP, true);
    record.SetLastPopupTimestamp(now);
    record.SetPopupTimes(record.PopupTimes() + 1);
    WatchMainWindowClose(*window);
    return true;
}

bool InnerActivity::TryPopupNotificationWindow(ActivityWindow*& window) {
    window = nullptr;
    // The run is tested once more after the hook, because opening a window may have ended it and
    // its record is written below. Neither the pop-up interval nor the last pop-up time plays a
    // part here.
    if (!IsOpen() || !CheckOpen(false) || !try_open_notification_window(window) || !_current) return false;
    if (!window) {  // a kind that said yes without a window: nothing to wait for
        warning("{0} has no notification window to pop up", _activity_name);
        return false;
    }
    SendActivityEvent(vexa::ActivityBI::ACTIVITY_EVENT_MAIN_WINDOW_POPUP, true);
    _current->Storage->SetPopupTimes(_current->Storage->PopupTimes() + 1);
    WatchMainWindowClose(*window);
    return true;
}

void InnerActivity::WatchMainWindowClose(ActivityWindow& window) {
    // The window may outlive the kind at teardown; the handle then reads null.
    engine::Ref<InnerActivity> self(this);
    // OpenMainWindow does not connect this itself, so whoever opens the window calls this method
    // to get the close reported.
    window.OnWindowClose.Connect([self](vexa::WindowUI& closed) {
        if (InnerActivity* activity = self.Get()) activity->ReportMainWindowClosed(closed);
    });
}

void InnerActivity::ReportMainWindowClosed(const vexa::WindowUI& window) const {
    // The signal hands over the base window type. A window that is no ActivityWindow gives null
    // here and is reported as a plain close.
    const auto* main_window = dynamic_cast<const ActivityWindow*>(&window);
    SendActivityEvent(main_window && main_window->ClickedPlay ? vexa::ActivityBI::ACTIVITY_EVENT_MAIN_WINDOW_ENTER_LEVEL
                                                              : vexa::ActivityBI::ACTIVITY_EVENT_MAIN_WINDOW_CLOSE,
                      false);
}

void InnerActivity::SendActivityEvent(vexa::ActivityBI bi, bool is_auto, std::string_view reason) const {
    vexa::AnalyticsEvents::AddActivityEvent(bi, _activity_name, is_auto, reason, 0, 0);
}

// ---- scheduler and purchases: the kinds fill these ----

ActivityEntryUI* InnerActivity::CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                              engine::Object& column) {
    return vexa::BaseUI::Create<ActivityEntryUI>(template_path, &column, ui, nullptr);
}

float InnerActivity::SchedulerProgress() { return 0.f; }
bool InnerActivity::IsShowScheduler() { return false; }
// Leaves the callback uncalled, so the slot gets no content panel.
void InnerActivity::InitSchedulerUI(const SchedulerUIInit&) {}
void InnerActivity::OnPurchaseSuccess(const VerifiedPurchase&) {}

// Asking also marks the id: the first call with an id returns true and the next returns false.
// Call it once per report, right where the grant is decided. The ids live in this object, not in
// the save record, and opening or closing a run does not clear them.
bool InnerActivity::take_purchase_once(const VerifiedPurchase& purchase) {
    if (purchase.transaction_id.empty()) return true;
    if (_taken_transactions.contains(purchase.transaction_id)) {
        warning("{0} refuses transaction {1} reported again", _activity_name, purchase.transaction_id);
        return false;
    }
    _taken_transactions.emplace(purchase.transaction_id);
    return true;
}

// ---- the lobby's questions ----

std::int32_t InnerActivity::GetAnimtaionProgress() const {
    if (!_current || !_current->Storage) return 0;
    // Progress 12 with animated progress 9 leaves 3 to show. The clamp gives 0 when the animated
    // value is the higher one.
    return std::max(_current->Storage->Progress() - _current->Storage->AnimateProgress(), 0);
}

void InnerActivity::SetProgressAnimationPlayed() {
    if (_current && _current->Storage) _current->Storage->SetAnimateProgress(_current->Storage->Progress());
}

bool InnerActivity::HasRewardWaitClaim() {
    // Asks for the shown run, not the current one, so a kind that keeps an ended run on show still
    // reports its unclaimed rewards.
    const InnerActivityData* run = ShownActivity();
    if (!run || !run->Storage) return false;
    const auto waits = [](const vexa::StorageDictionary<std::int32_t, std::int32_t>& states) {
        return std::any_of(states.begin(), states.end(), [](const auto& entry) {
            return entry.second == static_cast<std::int32_t>(ActivitySubStatus::WaitClaim);
        });
    };
    return waits(run->Storage->SubStatusDict()) || waits(run->Storage->SubStatusDict2());
}

void InnerActivity::close_companions(ActivityStatus status) {
    const ActivityKindSlot* slot = FindActivityKindSlot(_activity_name);
    InnerActivityManager* manager = ActivityManager();
    if (!slot || !manager) return;
    // Empty names are skipped, as are kinds the manager does not know. Each companion closes
    // through its own close_activity, so its hook and close event run too, and one without a run
    // is left unchanged.
    for (std::string_view name : slot->EndsWithIt)
        if (InnerActivity* companion = name.empty() ? nullptr : manager->FindActivity(name))
            companion->CloseActiviy(status);
}

// ---- debug tab ----

bool InnerActivity::DebugOpen(const InnerActivityConfig& config) {
    // Just the id of the passed config is used; the run opens with the kind's own rule.
    // Conditions, interval and cap are bypassed, yet the opening still adds to the count that the
    // cap is measured against.
    if (IsOpen() || !find_config(config.Id) || !GroupStorage) return false;
    std::shared_ptr<vexa::ActivityDataStorage> record;
    if (const auto* found = GroupStorage->ActivityDataDict().Find(config.Id)) record = *found;
    open_activity(*find_config(config.Id), record);
    return true;
}

bool InnerActivity::DebugClose() {
    // A run hidden by a restaurant mode is not closed here. One that has expired is closed by
    // IsOpen itself as TimeEnd, and the answer is false.
    if (!IsOpen()) return false;
    close_activity(ActivityStatus::DebugEnd);
    return true;
}

bool InnerActivity::DebugClearOpenInterval() {
    if (!GroupStorage || GroupStorage->ActivityDataDict().Empty()) return false;
    const auto& first = *GroupStorage->ActivityDataDict().begin();
    // For a kind with a single record, an end of 0 makes the time since the last run as long as
    // the whole clock, so the reopen interval is met. If that record is still running, the next
    // question for its remaining time closes it as TimeEnd.
    if (first.second) first.second->SetEndTimestamp(0);
    return true;
}

bool InnerActivity::DebugClearActivity() {
    // Closing comes before the records are removed, so the hook and the close event still have the
    // run's data. With the records go the opening and completion counts, and every rule counts as
    // not yet run.
    if (IsOpen()) close_activity(ActivityStatus::DebugEnd);
    if (GroupStorage) GroupStorage->ActivityDataDict().Clear();
    // A run kept out of sight by a restaurant mode would otherwise stay current on a removed record.
    _current.reset();
    HasReminder = false;
    return true;
}

}  // namespace game
