#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/analytics/analytics_enums.h"
#include "framework/core/module.h"
#include "framework/gamedata/activity_group_data_storage.h"
#include "game/liveops/inner_activity_config.h"
#include "game/model/services/activity_services.h"

namespace engine {
class Object;
}
namespace vexa {
class BaseUI;
class UIManager;
class WindowUI;
struct ShopConfig;
}  // namespace vexa

namespace game {

class ActivityEntryUI;
class ActivityWindow;
class InnerActivityManager;
struct VerifiedPurchase;

// The base of every time-limited activity kind: it keeps the kind's saved run records, knows the
// current run, starts and ends runs, answers how long the run has left and pops the run's main window
// up by itself. Nothing runs on a timer: an expired run is noticed and closed the next time anyone
// asks for its remaining time, asks whether it is open, or the records are bound again.
class InnerActivity : public vexa::Module<InnerActivityManager> {
public:
    // The saved state of a run record.
    enum class ActivityStatus : std::int32_t {
        Unopened = 0,
        Opening = 1,
        TimeEnd = 10,
        TriggerEnd = 11,
        ConfigEnd = 12,
        DebugEnd = 13,
        Completed = 99,
    };
    // The saved state of one step or tier inside a run.
    using ActivitySubStatus = game::ActivitySubStatus;
    // Hands a kind's scheduler-slot template path and a callback that gets the created panel.
    using SchedulerUIInit =
        std::function<void(const std::string& template_path, std::function<void(vexa::BaseUI*)> on_created)>;

    InnerActivity();
    InnerActivity(const InnerActivity&) = delete;
    InnerActivity& operator=(const InnerActivity&) = delete;

    const std::string& ActivityName() const { return _activity_name; }
    InnerActivityManager* ActivityManager() const { return _main_module; }
    // The current run, or null while none is open.
    const InnerActivityData* CurrentActivity() const { return _current ? &*_current : nullptr; }

    // Shown in the open-rule logs and the debug tab.
    std::string ActivityDebugDisplayName;
    // The kind's open rules, built once at start by create_config_list.
    std::vector<InnerActivityConfig> ConfigList;
    // The kind's saved group record in the account save, re-bound on every save reset.
    std::shared_ptr<vexa::ActivityGroupDataStorage> GroupStorage;
    // The red dot: something waits for the player.
    bool HasReminder = false;

    virtual bool IsOpen();
    virtual bool IsSpecialActivity();
    virtual bool IsFestivalActivity();
    virtual bool IsChristmasActivity();
    // Whether a run is current after the call, starting one when a rule passes.
    virtual bool CheckOpen(bool print_log);
    // Evaluates the rule's close lists and ends the run with TriggerEnd when they hold.
    virtual bool CheckClose();
    virtual bool TryPopupNotificationWindow(ActivityWindow*& window);
    virtual bool TryPopupMainWindow(ActivityWindow*& window, bool ignoreInterval);
    // The kind's main window, opened; the base opens none.
    virtual ActivityWindow* OpenMainWindow();
    // The main window showing an ended run once more, when the kind wants that run shown now; the
    // base has none.
    virtual ActivityWindow* TryPopupEndedWindow() { return nullptr; }
    // The kind's button in a lobby column, made from `template_path` under `column`: the base entry
    // unless the kind has its own.
    virtual ActivityEntryUI* CreateEntryUI(vexa::UIManager& ui, const std::string& template_path, engine::Object& column);
    // The fill of the scheduler slot, 0 to 1.
    virtual float SchedulerProgress();
    virtual bool IsShowScheduler();
    virtual void InitSchedulerUI(const SchedulerUIInit& init_callback);
    virtual std::uint64_t CalculateRemainingMillisecond();
    virtual std::int32_t CalculateRemainingSeconds();
    virtual void CompleteCurrentActivity(bool isSuccess);
    // Every purchase the store reports, whichever kind's product it is.
    virtual void OnPurchaseSuccess(const VerifiedPurchase& purchase);

    // ---- what the lobby asks of a kind; the base answers from the current run's record ----
    // The run the kind's windows show and act on: the current one, unless a kind keeps an ended run
    // shown (the battle passes' grace period).
    virtual const InnerActivityData* ShownActivity() const { return CurrentActivity(); }
    // Progress not yet shown by the lobby's flight to the kind's entry: the current run's progress
    // above its animated progress, 0 without a run.
    virtual std::int32_t GetAnimtaionProgress() const;
    // The flight has landed: the animated progress catches up with the progress.
    virtual void SetProgressAnimationPlayed();
    // A reward of the shown run waits to be claimed: a step or tier stored as WaitClaim.
    virtual bool HasRewardWaitClaim();

    // Binds the kind to the save's group record and rebuilds the current run from it.
    void RefreshStorage();
    void CloseActiviy(ActivityStatus status) { close_activity(status); }
    bool isActivityClosed() const { return !_current; }
    // As CheckOpen, with the weekday list added to the first run of each rule.
    bool CheckOpenWithWeek(bool print_log);
    // Whether the list holds the local weekday of today.
    static bool CheckWeek(const std::vector<std::int32_t>& paramList);

    // The debug tab's operations.
    bool DebugOpen(const InnerActivityConfig& config);
    bool DebugClose();
    bool DebugClearOpenInterval();
    bool DebugClearActivity();

    // The "ActivityEvent" analytics record of this kind (main progress and shop id 0).
    void SendActivityEvent(vexa::ActivityBI bi, bool is_auto, std::string_view reason = {}) const;
    // The record of a main window's close, shown by itself or on a tap: whether the player left it
    // to play a level. WatchMainWindowClose sends it when the window closes.
    void ReportMainWindowClosed(const vexa::WindowUI& window) const;
    void WatchMainWindowClose(ActivityWindow& window);

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    virtual std::vector<InnerActivityConfig> create_config_list();
    virtual void on_opened() {}
    virtual void on_closed(const InnerActivityData& data);
    virtual void on_refresh_reminder() {}
    // Starts a run of `config` on its record (a new one when `data` is null).
    void open_activity(const InnerActivityConfig& config, std::shared_ptr<vexa::ActivityDataStorage> data);
    void close_activity(ActivityStatus status);
    // Makes `data` the current run of `config` just as it stands, nothing reset and no hook run: a
    // kind whose runs are decided elsewhere (the server) takes its record up again with it.
    void resume_activity(const InnerActivityConfig& config, std::shared_ptr<vexa::ActivityDataStorage> data);
    // Whether the run's notification pop-up shows now; the base shows the main window once per run.
    virtual bool try_open_notification_window(ActivityWindow*& window);
    // Ends, with `status`, the runs of the kinds that end with this kind's run (its place's
    // EndsWithIt: a seasonal restaurant's pass and pack), found by their names.
    void close_companions(ActivityStatus status = ActivityStatus::TimeEnd);
    // Whether a kind that grants takes this report of a purchase: false for a transaction this kind
    // took before in this run (the same purchase reported again, by a second or a replaced store). A
    // report without a transaction id cannot be told apart and is always taken.
    bool take_purchase_once(const VerifiedPurchase& purchase);
    // What the open decision weighs of the kind's stored runs: the latest end of any of them and the sum
    // of their openings.
    struct RunTotals {
        std::uint64_t latest_end = 0;
        std::int64_t open_times = 0;
    };
    RunTotals run_totals() const;

    std::string _activity_name = "InnerActivity";
    std::uint64_t _popup_interval_ms = 86'400'000;
    std::int32_t _max_open_times = 0;  // 0: no cap on the kind's runs

private:
    bool check_open(bool print_log, bool with_week);
    const InnerActivityConfig* find_config(std::int32_t id) const;
    void bind_group_storage();

    std::optional<InnerActivityData> _current;
    std::set<std::string, std::less<>> _taken_transactions;
};

std::string ToString(InnerActivity::ActivityStatus status);

}  // namespace game
