// The tabs of the features around the levels, the live-ops activities, the ads, the analytics
// service and the native interface.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "debug/window/debug_window.h"
#include "framework/gamedata/activity_data_storage.h"
#include "framework/gamedata/activity_group_data_storage.h"
#include "framework/ui/ui_manager.h"
#include "game/agreement/contact_us_window.h"
#include "game/agreement/like_us_window.h"
#include "game/agreement/privacy_window.h"
#include "game/agreement/rate_us_window.h"
#include "game/features/achievements/achievement_manager.h"
#include "game/features/daily_bonus/daily_bonus_manager.h"
#include "game/features/daily_tasks/daily_task_manager.h"
#include "game/features/minigames/coin_spin_manager.h"
#include "game/liveops/inner_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/lobby/hourly_bonus_manager.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_manager.h"
#include "game/store/ads/logic_ads_manager.h"
#include "game/store/membership_mgr.h"
#include "platform/analytics.h"
#include "platform/format.h"

namespace game {

namespace {

// A button that opens a window of class T on the common layer and answers whether it exists.
template <class T>
std::function<bool()> opens(vexa::UIManager* ui) {
    // A null ui ends the test before the call. The window pointer is reduced to a bool, so the
    // button can report a window that did not open.
    return [ui] { return ui && ui->OpenWindow<T>(vexa::UILayer::Common) != nullptr; };
}

// The activity picked in "活动", the rule picked of its rules, and that rule's stored run record.
struct ActivityTab {
    // Pointers borrowed from the activity manager, in the order of the names in the dropdown;
    // choose turns an index into one of them.
    std::vector<InnerActivity*> activities;
    InnerActivity* activity = nullptr;
    // A copy of the picked config, empty when the activity has none or the index is out of range.
    std::optional<InnerActivityConfig> rule;
    // The widgets from here down start as null and are filled by create_activity_panel. choose
    // writes to all of them, directly or through its helpers, so they must exist before it runs.
    DebugText* open = nullptr;
    DebugTextDropdown* rules = nullptr;
    DebugText* status = nullptr;
    DebugText* opened = nullptr;
    DebugText* completed = nullptr;
    DebugInputButtonUI* progress = nullptr;

    // Finds the stored record by the picked rule's id. The result is null without an activity, a
    // rule, a group storage or an entry for that id, and refresh_record then shows the unopened
    // state with counts of 0.
    std::shared_ptr<vexa::ActivityDataStorage> record() const {
        if (!activity || !rule || !activity->GroupStorage) return nullptr;
        std::shared_ptr<vexa::ActivityDataStorage> found;
        activity->GroupStorage->ActivityDataDict().TryGetValue(rule->Id, found);
        return found;
    }
    // Reads the activity's current run, which need not belong to the rule picked in the list.
    // Without a run or its storage the value is "0".
    std::string run_progress() const {
        const InnerActivityData* run = activity ? activity->CurrentActivity() : nullptr;
        return run && run->Storage ? std::to_string(run->Storage->Progress()) : "0";
    }
    // Switches the whole tab to another activity. The activity is set first, since the open text,
    // the rule ids and the rule itself are all taken from it.
    void choose(int index) {
        // An index out of range gives null, which covers choose(0) with no activities at all; the
        // texts then show their empty values.
        activity = index >= 0 && index < static_cast<int>(activities.size()) ? activities[index] : nullptr;
        refresh_open();
        std::vector<std::string> ids;
        // The ids keep the order of ConfigList, because choose_rule uses the picked position as an
        // index into that same list.
        if (activity)
            for (const InnerActivityConfig& config : activity->ConfigList)
                ids.push_back(std::to_string(config.Id));
        rules->RefreshOptionList(ids);
        rules->InitIndex(0);
        // Called directly, so the rule and its texts are set here without relying on the dropdown
        // to call back.
        choose_rule(0);
    }
    void choose_rule(int index) {
        // Cleared first, so a failed range check leaves no rule from the activity picked before.
        // With two configs, index 1 sets a rule and index 2 leaves it empty.
        rule.reset();
        if (activity && index >= 0 && index < static_cast<int>(activity->ConfigList.size()))
            rule = activity->ConfigList[index];
        refresh_record();
    }
    void refresh_open() {
        open->SetText(platform::Format("活动是否开启: {0}", activity && activity->IsOpen()));
    }
    // Mixes two sources: status and counts come from the picked rule's record, the progress from
    // the activity's current run.
    void refresh_record() {
        const std::shared_ptr<vexa::ActivityDataStorage> stored = record();
        // The status is stored as a plain value and cast back to the enum; a rule without a record
        // counts as Unopened.
        const auto state = stored ? static_cast<InnerActivity::ActivityStatus>(stored->Status())
                                  : InnerActivity::ActivityStatus::Unopened;
        status->SetText(platform::Format("活动配置状态: {0}", ToString(state)));
        opened->SetText(platform::Format("开启次数: {0}", stored ? stored->OpenTimes() : 0));
        completed->SetText(platform::Format("完成次数: {0}", stored ? stored->CompletedTimes() : 0));
        // Overwrites whatever stands in the input field, including a number typed but not yet
        // sent.
        progress->SetText(run_progress());
    }
};

}  // namespace

// ---------------------------------------------------------------- 外围系统

DebugTabPanel* DebugWindow::create_subsystem_panel() {
    DebugTabPanel* panel = create_debug_panel("SubsystemPanel");
    if (!panel) return panel;
    vexa::UIManager* ui = GetUIManager();
    const ZarnManager* zarn = subsystem<ZarnManager>();
    // Falls back to the key itself when the manager is missing, so the options still have a
    // readable label.
    const auto translate = [zarn](const std::string& key) { return zarn ? zarn->Translate(key) : key; };
    // A pick list of entries whose entry shows the picked one's progress, and whose button sets it.
    const auto progress_list = [panel]<class T>(const std::string& label, const std::vector<T*>& entries,
                                                const std::vector<std::string>& options) {
        // The options and entries must have the same length and order, as the picked index is used
        // on entries. The field starts with the first entry's progress, or "0" for an empty list.
        // Both callbacks keep their own copy of the pointers, not of the entries.
        DebugDropdownInputButtonUI* row = panel->AddDebugDropdownInputIntButton(
            options, label, entries.empty() ? "0" : std::to_string(entries.front()->Progress()),
            [entries](int index, int value) {
                // An empty list makes every index invalid, so the button answers false instead of
                // reading past the end.
                if (index < 0 || index >= static_cast<int>(entries.size())) return false;
                entries[static_cast<size_t>(index)]->SetProgress(value);
                return true;
            });
        if (row)
            row->SetSelectedCallback([row, entries](int index) {
                if (index < 0 || index >= static_cast<int>(entries.size())) return false;
                row->SetText(std::to_string(entries[static_cast<size_t>(index)]->Progress()));
                return true;
            });
    };
    // A feature whose manager is missing simply gets no controls; the same goes for the daily
    // tasks and the daily bonus below.
    if (AchievementManager* achievements = subsystem<AchievementManager>()) {
        std::vector<std::string> options;
        // Walks the same list that is passed to progress_list afterwards, which keeps each option
        // at its achievement's index.
        for (const Achievement* a : achievements->DisplayAchievementList())
            options.push_back(platform::Format("{0} {1}", a->ID(), translate(a->Config().Title)));
        progress_list("设置成就进度", achievements->DisplayAchievementList(), options);
    }
    if (DailyTaskManager* tasks = subsystem<DailyTaskManager>()) {
        panel->AddDebugButton("强制刷新每日任务活跃度",
                              std::function<void()>([tasks] { tasks->CheckRefreshActivation(true); }));
        // The field shows the activation from when the tab was built; the answer of SetActivation
        // becomes the button's.
        panel->AddDebugInputIntButton(
            "设置每日任务\n活跃度", std::to_string(tasks->CurrentActivation()),
            std::function<bool(int)>([tasks](int v) { return tasks->SetActivation(v); }));
        panel->AddDebugButton("检查刷新每日任务", std::function<void()>([tasks] { tasks->CheckRefresh(); }));
        panel->AddDebugButton("强制刷新每日任务",
                              std::function<void()>([tasks] { tasks->CheckRefreshDailyTask(true); }));
        std::vector<DailyTask*> slots;
        std::vector<std::string> options;
        // The manager's list owns the tasks, and slots only borrows them. Both vectors grow
        // together, so an option and its task share one index.
        for (const std::unique_ptr<DailyTask>& task : tasks->DailyTaskList()) {
            slots.push_back(task.get());
            // The index and the name are joined without a space: index 3 with the name "Win" reads
            // "3Win". A task without a config shows its index alone.
            options.push_back(std::to_string(task->Index()) +
                              (task->Config() ? translate(task->Config()->Name) : std::string()));
        }
        progress_list("设置每日任务进度", slots, options);
    }
    if (DailyBonusManager* bonus = subsystem<DailyBonusManager>()) {
        panel->AddDebugButton("刷新每日登录[下一天]",
                              std::function<void()>([bonus] { bonus->DebugToNextDay(); }));
        panel->AddDebugButton("刷新每日登录[重置]",
                              std::function<void()>([bonus] { bonus->DebugToReset(); }));
    }
    // Unlike the managers above, this one is looked up at the press, so the button is there even
    // without it and then does nothing.
    panel->AddDebugButton("重置金币轮盘", std::function<void()>([this] {
                              if (auto* spin = subsystem<CoinSpinManager>()) spin->ResetSpinTimes();
                          }));
    panel->AddDebugButton("打开隐私声明", opens<PrivacyWindow>(ui));
    panel->AddDebugButton("打开ContactUs", opens<ContactUsWindow>(ui));
    panel->AddDebugButton("打开RateUs", opens<RateUsWindow>(ui));
    panel->AddDebugButton("打开LikeUs", opens<LikeUsWindow>(ui));
    panel->AddDebugButton("重置小蛋糕时间", std::function<void()>([this] {
                              if (auto* bonus = subsystem<HourlyBonusManager>())
                                  bonus->DebugForwardHourlyBonusTime();
                          }));
    panel->AddDebugButton("清除今日订阅领取次数", std::function<void()>([this] {
                              if (auto* membership = subsystem<MembershipMgr>())
                                  membership->DebugClearMembershipRewardToday([] {});
                          }));
    return panel;
}

// ---------------------------------------------------------------- 活动

DebugTabPanel* DebugWindow::create_activity_panel() {
    DebugTabPanel* panel = create_debug_panel("ActivityPanel");
    auto* manager = subsystem<InnerActivityManager>();
    // Without the activity manager the panel is returned with no controls; without a panel the
    // result is null.
    if (!panel || !manager) return panel;

    // Shared by the callbacks below, which run after this function has returned and need the same
    // picked activity and rule.
    auto tab = std::make_shared<ActivityTab>();
    tab->activities = manager->ActivityList();
    std::vector<std::string> names;
    // One name per activity in list order, which makes the dropdown's index valid for
    // tab->activities.
    for (const InnerActivity* activity : tab->activities) names.push_back(activity->ActivityDebugDisplayName);
    panel->AddDebugTextDropdown(
        "活动", names,
        [tab](int index) {
            // choose handles an index out of range itself, so the pick can be accepted without a
            // check here.
            tab->choose(index);
            return true;
        },
        false);
    // Left blank here, like the three texts further down; the first call of choose fills them.
    tab->open = panel->AddDebugText("");
    tab->rules = panel->AddDebugTextDropdown(
        "配置", {},
        [tab](int index) {
            tab->choose_rule(index);
            return true;
        },
        false);
    tab->status = panel->AddDebugText("");
    tab->opened = panel->AddDebugText("");
    tab->completed = panel->AddDebugText("");
    tab->progress = panel->AddDebugInputIntButton(
        "进度值", "0", std::function<void(int)>([tab](int value) {
            // The value goes to the current run of the picked activity, whichever rule is picked.
            // Without a run the input is ignored.
            const InnerActivityData* run = tab->activity ? tab->activity->CurrentActivity() : nullptr;
            if (run && run->Storage) {
                run->Storage->SetProgress(value);
                // Both stored values are set to the same number, so the progress and its animated
                // counterpart agree after the change.
                run->Storage->SetAnimateProgress(value);
            }
        }));
    // Must come after the last widget is made: it writes to the open text, the rule list, the
    // three record texts and the progress field.
    tab->choose(0);

    // Each operation's answer is the button's; a change it made shows in the texts at once.
    const auto operation = [panel, tab](const std::string& label, std::function<bool(InnerActivity&)> run) {
        DebugButtonUI* button = panel->AddDebugButton(label, std::function<bool()>([tab, run] {
                                                          // run is called only with an activity picked. When
                                                          // it answers false, the texts are left as they are.
                                                          if (!tab->activity || !run(*tab->activity))
                                                              return false;
                                                          tab->refresh_open();
                                                          tab->refresh_record();
                                                          return true;
                                                      }));
        button->ShowMessage = true;
    };
    // The rule is read through tab at the press, so the latest pick is used; without one the
    // activity is not touched and the button answers false.
    operation("使用当前配置开启活动",
              [tab](InnerActivity& activity) { return tab->rule && activity.DebugOpen(*tab->rule); });
    operation("关闭活动", [](InnerActivity& activity) { return activity.DebugClose(); });
    operation("清除活动开启间隔", [](InnerActivity& activity) { return activity.DebugClearOpenInterval(); });
    operation("清除活动数据", [](InnerActivity& activity) { return activity.DebugClearActivity(); });
    operation("触发活动开启检测", [](InnerActivity& activity) { return activity.CheckOpen(true); });
    return panel;
}

// ---------------------------------------------------------------- 广告

DebugTabPanel* DebugWindow::create_ads_panel() {
    DebugTabPanel* panel = create_debug_panel("AdsPanel");
    if (!panel) return panel;
    panel->AddDebugButton("打开Debug面板", std::function<void()>([this] {
                              if (auto* ads = subsystem<LogicAdsManager>()) ads->ShowDebugger();
                          }));
    // A missing ads manager and a refused video both give false as the button's answer. No
    // placement is named and the other arguments are null, so this tab is not told how the video
    // ends.
    panel->AddDebugButton("打开激励视频", std::function<bool()>([this] {
                              auto* ads = subsystem<LogicAdsManager>();
                              return ads && ads->TryShowRewardedVideo(LogicRewardedVideoPlacement::None,
                                                                      nullptr, nullptr);
                          }));
    panel->AddDebugButton("打开插屏", std::function<bool()>([this] {
                              auto* ads = subsystem<LogicAdsManager>();
                              return ads &&
                                     ads->TryShowInterstitial(LogicInterstitialPlacement::None, nullptr, 0);
                          }));
    return panel;
}

// ---------------------------------------------------------------- 数据采集

DebugTabPanel* DebugWindow::create_bi_panel() {
    DebugTabPanel* panel = create_debug_panel("BIPanel");
    if (!panel) return panel;
    // Taken once, so the lines below keep the values from when the tab was built.
    const platform::AnalyticsFacts facts = platform::CurrentAnalytics().Facts();
    panel->AddDebugText("DeviceID: " + facts.device_id);
    panel->AddDebugText("Appid: " + facts.app_id);
    panel->AddDebugText("ServerUrl: " + facts.server_url);
    panel->AddDebugText(platform::Format("Mode: {0}", facts.mode));
    panel->AddDebugText(platform::Format("TimeZone: {0}", facts.time_zone));
    panel->AddDebugText("TimeZoneId: " + facts.time_zone_id);
    // Asks for the current analytics service at the press instead of keeping the one used for the
    // facts above.
    panel->AddDebugButton("Flush", std::function<void()>([] { platform::CurrentAnalytics().Flush(); }));
    return panel;
}

// ---------------------------------------------------------------- 原生接口

// The native interface's tab has no controls of its own: the device's facts are on the account tab.
DebugTabPanel* DebugWindow::create_native_panel() { return create_debug_panel("NativePanel"); }

}  // namespace game
