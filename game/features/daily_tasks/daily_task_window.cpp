/*
 * Shows the daily tasks and the activation chests, and passes the player's taps on to
 * DailyTaskManager, which owns the state. The window builds one row per task slot and one widget
 * per chest it finds in its prefab, and each keeps a plain pointer into the manager's lists. A tap
 * asks the manager to claim or replace, then the widget reads its slot again through Refresh, so
 * nothing is cached here but references to UI nodes. Work that ends later, such as a video, a
 * flight or a delay, holds a Ref and checks it. A one-second tick drives renewal and the
 * countdowns.
 */
#include "game/features/daily_tasks/daily_task_window.h"

#include <string>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/skeleton_animation.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/analytics/analytics_events.h"
#include "framework/core/utils.h"
#include "framework/localize/translator.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/features/daily_tasks/daily_task_manager.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_utils.h"
#include "game/model/zarn_world.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/common_reward_tips_window.h"
#include "game/rewards/fly_effect_ui_extension.h"
#include "platform/format.h"

namespace game {

namespace {

constexpr const char* kTaskAtlas = "DailyTaskAtlas";

// A node absent from the prefab leaves its Ref empty, and the text is then dropped without an
// error; set_active treats its node the same way.
void set_text(const engine::Ref<engine::RichTextLabel>& label, std::string text) {
    if (engine::RichTextLabel* l = label.Get()) l->SetText(std::move(text));
}

void set_active(const engine::Ref<engine::Object>& node, bool active) {
    if (engine::Object* n = node.Get()) n->SetActive(active);
}

std::string translate(const vexa::BaseUI& ui, const std::string& key, std::vector<std::string> args = {}) {
    return ui.Services().Get<vexa::Translator>().Translate(key, args);
}

}  // namespace

// ---- one task row ----

void DailyTaskWindow::DailyTaskUI::on_create() {
    _icon = find_component<engine::Image>("Image");
    _name = find_component<engine::RichTextLabel>("Name");
    _desc = find_component<engine::RichTextLabel>("Desc");
    _activation_icon = find_component<engine::RectTransform>("RewardPreviewGroup/ActiveLevelGroup/IconImage");
    _activation_count =
        find_component<engine::RichTextLabel>("RewardPreviewGroup/ActiveLevelGroup/QuantityText");
    _diamond_icon = find_component<engine::RectTransform>("RewardPreviewGroup/DiamondGroup/IconImage");
    _diamond_count = find_component<engine::RichTextLabel>("RewardPreviewGroup/DiamondGroup/QuantityText");
    _slider = find_component<engine::Slider>("Slider");
    _slider_text = find_component<engine::RichTextLabel>("Slider/Fill Area/Number");
    _undone_state = GetObject().Find("BottomGroup/UndoneState");
    _task_clear = GetObject().Find("BottomGroup/TaskClear");
    _claim_button = GetObject().Find("BottomGroup/GetRewardButton");
    register_button("BottomGroup/UndoneState/RefreshButton", [this] { on_refresh_clicked(); });
    register_button("BottomGroup/UndoneState/GotoViewButton", [this] { on_goto_clicked(); });
    register_button("BottomGroup/GetRewardButton", [this] { on_claim_clicked(); });
}

// Must run before the row is of use: until then _task is null, Refresh hides the row and the
// button handlers do nothing.
void DailyTaskWindow::DailyTaskUI::Init(DailyTaskWindow& window, DailyTask& task) {
    _window = engine::Ref<DailyTaskWindow>(&window);
    _task = &task;
    Refresh();
}

// Redraws the row wholly from its slot, so it can be called at any time and after any change. A
// slot without a task hides the row, and a later call shows it again once the slot is filled.
void DailyTaskWindow::DailyTaskUI::Refresh() {
    if (!_task || !_task->HasTask()) {
        GetObject().SetActive(false);
        return;
    }
    GetObject().SetActive(true);
    const vexa::TaskConfig& row = *_task->Config();
    if (engine::Image* icon = _icon.Get()) icon->SetSprite(find_sprite(kTaskAtlas, row.TaskIcon));
    set_text(_name, translate(*this, row.Name));
    set_text(_desc, translate(*this, row.Desc, {std::to_string(row.Count)}));
    set_text(_activation_count, std::to_string(row.Point));
    set_text(_diamond_count, std::to_string(row.Diamond));
    // Set without notifying, so that drawing the progress does not count as the player moving the
    // slider.
    if (engine::Slider* slider = _slider.Get()) slider->SetValueWithoutNotify(_task->Percent());
    // The progress may pass the target: 12 of 10 shows as it is.
    set_text(_slider_text, platform::Format("{0}/{1}", _task->Progress(), row.Count));
    // The three groups follow two flags. Not complete shows the refresh and goto buttons; complete
    // but unclaimed shows the claim button; complete and claimed shows the clear mark.
    set_active(_undone_state, !_task->IsComplete());
    set_active(_task_clear, _task->IsClaimed());
    set_active(_claim_button, _task->IsComplete() && !_task->IsClaimed());
}

// Replaces the task in two steps that both end later: the player confirms, then a rewarded video
// is shown, and its callback does the replacement. Nothing is changed if either callback does not
// come.
void DailyTaskWindow::DailyTaskUI::on_refresh_clicked() {
    vexa::UIManager* ui = GetUIManager();
    if (!ui || !_task) return;
    vexa::CommonWindow::Data data;
    data.Content = "&key.UI_dailytask_refresh_tip";
    // Captured by both callbacks in place of this, because the row may be gone by the time the
    // player confirms or the video ends.
    const engine::Ref<DailyTaskUI> self(this);
    data.OnConfirm = [self] {
        DailyTaskUI* row = self.Get();
        if (!row) return;
        row->Services().Get<AdsService>().QuickShowRewardedVideo(
            LogicRewardedVideoPlacement::RefreshDailyTask, [self] {
                DailyTaskUI* shown = self.Get();
                // Everything is looked up afresh here, as the checks made at the tap may no longer
                // hold.
                DailyTaskManager* tasks = shown ? shown->Services().Find<DailyTaskManager>() : nullptr;
                if (!shown || !shown->_task || !tasks) return;
                // Sent before the replacement, since afterwards the slot's ID would be that of the
                // new task.
                vexa::AnalyticsEvents::AddGameEvent(
                    vexa::GameEventBI::GAME_EVENT_DAILYTASK_REFRESH_SINGLETASK,
                    /*is_auto=*/false, std::to_string(shown->_task->ID()));
                tasks->RefreshSingleDailyTask(*shown->_task);
                shown->Refresh();
            });
    };
    ui->OpenCommonWindow(std::move(data));
}

// Leads the player from the task to the level window. Without a current world no level window
// opens, but this one closes all the same. The close comes last, so the row is not used after it.
void DailyTaskWindow::DailyTaskUI::on_goto_clicked() {
    if (!_task) return;
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_DAILYTASK_GOTO, /*is_auto=*/false,
                                        std::to_string(_task->ID()));
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    if (ZarnWorld* world = zarn ? zarn->CurrentWorld() : nullptr) world->OpenLevelWindow(true);
    if (DailyTaskWindow* window = _window.Get()) window->Close();
}

void DailyTaskWindow::DailyTaskUI::on_claim_clicked() {
    DailyTaskManager* tasks = Services().Find<DailyTaskManager>();
    if (!_task || !tasks || !_task->HasTask()) return;
    // A copy, not a reference into the slot: the amounts flown below stay those of the task that
    // was claimed, whatever the claim does to the slot.
    const vexa::TaskConfig row = *_task->Config();
    // The claim sends this event too when it succeeds, so a claim is counted twice.
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_DAILYTASK_CLAIM_SINGLETASK,
                                        /*is_auto=*/false, std::to_string(row.Id));
    // The manager decides whether the claim is due and pays it. On false nothing was paid, so the
    // row stays as it is and no reward flies.
    if (!tasks->TryClaimDailyTaskReward(*_task)) return;
    // Comes before the flights and their early returns, so the claim button goes away even when
    // there is nothing to fly from or to.
    Refresh();
    vexa::UIManager* ui = GetUIManager();
    if (!ui) return;
    if (engine::RectTransform* diamond = _diamond_icon.Get())
        FlyEffectUIExtension::FlyDiamonds(*ui, diamond->WorldPosition(), row.Diamond, {}, 1.2f, nullptr);
    DailyTaskWindow* window = _window.Get();
    engine::RectTransform* handle = window ? window->ActivationSliderHandleRT() : nullptr;
    engine::RectTransform* from = _activation_icon.Get();
    if (!from || !handle) return;
    // The flight's callback redraws the activation side of the window. That covers the chests as
    // well as the bar, because the new points may have made one claimable: 20 points from a task
    // reach a chest that requires 20. The callback checks the window again, which may be closed by
    // then.
    FlyEffectUIExtension::FlyActivation(*ui, from->WorldPosition(), handle->WorldPosition(), {}, row.Point,
                                        0.8f, [target = _window] {
                                            if (DailyTaskWindow* w = target.Get()) w->RefreshActivation();
                                        });
}

// ---- one chest ----

void DailyTaskWindow::ActivationNodeUI::on_create() {
    _quantity_text = find_component<engine::RichTextLabel>("Root/ActiveLevelGroup/__QuantityText");
    _animator = find_component<engine::Animator>("");
    _chest = find_component<engine::SkeletonAnimation>("Root/BoxGroup/Image");
    register_button([this] { on_clicked(); });
}

// Stores the address of a node that must outlive the widget. No other code sets _node, so once it
// is set it stays non-null.
void DailyTaskWindow::ActivationNodeUI::Init(DailyTaskActivationNode& node) {
    _node = &node;
    Refresh();
}

// Reads the chest's look from what it is playing, so each chest keeps its own without any table.
// The names set in this file all begin with that same prefix: "abc_idle", "abc_open" and "abc"
// each give back "abc", and the result is stable over repeated calls. Before track 0 plays, the
// starting animation serves. A name shorter than three characters comes back whole.
std::string DailyTaskWindow::ActivationNodeUI::base_name() const {
    const engine::SkeletonAnimation* chest = _chest.Get();
    const engine::SkeletonAnimation::TrackState* track = chest ? chest->Track(0) : nullptr;
    const std::string playing =
        track ? track->animation : (chest ? chest->StartingAnimation() : std::string());
    return playing.substr(0, 3);
}

void DailyTaskWindow::ActivationNodeUI::Refresh() {
    if (!_node) return;
    set_text(_quantity_text, std::to_string(_node->Config().RequirePoint));
    // Read before SetAnimation below replaces the track it is read from.
    const std::string base = base_name();
    const char* cell_state = "GiftCell1_normal";
    // The defaults are the look of a chest still short of its points: idle, played once. One that
    // can be claimed loops the same idle animation, and one already claimed plays its opening once
    // and stays there.
    std::string chest = base + "_idle";
    bool loop = false;
    switch (_node->GetState()) {
        case DailyTaskActivationNode::State::Doing:
            break;
        case DailyTaskActivationNode::State::WaitClaim:
            cell_state = "GiftCell1_Complete";
            loop = true;
            break;
        case DailyTaskActivationNode::State::Complete:
            cell_state = "GiftCell1_Opened";
            chest = base + "_open";
            break;
    }
    if (engine::Animator* animator = _animator.Get()) animator->Play(cell_state);
    if (engine::SkeletonAnimation* skeleton = _chest.Get()) skeleton->SetAnimation(0, chest, loop);
}

// Opens the reward tips at the chest's parent node, or at the origin when that has no
// RectTransform. It only shows what the chest holds and claims nothing.
void DailyTaskWindow::ActivationNodeUI::show_rewards() {
    vexa::UIManager* ui = GetUIManager();
    const engine::SkeletonAnimation* chest = _chest.Get();
    const engine::Object* parent = chest ? chest->GetObject().Parent() : nullptr;
    const auto* at = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!ui || !_node) return;
    if (auto* tips = ui->OpenWindow<CommonRewardTipsWindow>(vexa::UILayer::Common))
        tips->Init(_node->GetRewardDataList(), at ? at->WorldPosition() : engine::Vector3{});
}

// A tap claims only in the WaitClaim state. Before that and after the claim it shows the rewards
// instead, and leaves the manager alone.
void DailyTaskWindow::ActivationNodeUI::on_clicked() {
    if (!_node) return;
    engine::Animator* animator = _animator.Get();
    switch (_node->GetState()) {
        case DailyTaskActivationNode::State::Doing:
            show_rewards();
            if (animator) animator->Play("GiftCell1_click");
            return;
        case DailyTaskActivationNode::State::Complete:
            show_rewards();
            return;
        case DailyTaskActivationNode::State::WaitClaim:
            break;
    }
    DailyTaskManager* tasks = Services().Find<DailyTaskManager>();
    // A missing manager or a refused claim gets the plain click animation, and the chest keeps its
    // state.
    if (!tasks || !tasks->TryClaimActivationReward(*_node)) {
        if (animator) animator->Play("GiftCell1_click");
        return;
    }
    if (engine::SkeletonAnimation* skeleton = _chest.Get()) skeleton->SetAnimation(0, base_name(), true);
    vexa::UIManager* ui = GetUIManager();
    if (!ui) return;
    // Touch is off for the second in which the chest plays, so no other tap can come between the
    // claim and its reward window. The callback below is what turns it on again.
    ui->SetEnableTouch(false);
    const engine::Ref<ActivationNodeUI> self(this);
    const engine::Ref<vexa::UIManager> manager(ui);
    delay_call(
        [self, manager] {
            vexa::UIManager* windows = manager.Get();
            // Done before the widget is checked, so a chest that has gone meanwhile does not leave
            // the screen without touch.
            if (windows) windows->SetEnableTouch(true);
            ActivationNodeUI* widget = self.Get();
            if (!widget || !windows) return;
            // The node has been Complete since the claim, but the chest still plays its claim
            // animation; this gives it the opened look.
            widget->Refresh();
            // TryClaimActivationReward has already paid these rewards, a second earlier. The node
            // was checked at the tap and is never set back to null.
            if (auto* claimed = windows->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common))
                claimed->Init(widget->_node->GetRewardDataList(), nullptr, nullptr);
        },
        1.f);
}

// ---- the window ----

DailyTaskManager* DailyTaskWindow::manager() const { return _daily_task_manager.Get(); }

// Builds the window from what the manager holds. Without a manager it still opens and its buttons
// work, but it has no rows or chests and its timers keep the prefab's text.
void DailyTaskWindow::on_create() {
    if (engine::Object* panel = GetObject().Find("DailyTask")) {
        // The same panel is what animates and what bounds the taps: one outside its rectangle
        // closes the window.
        Property().CommonAnimationTransform = panel;
        Property().CloseWhenClickOutsideWindowRect =
            engine::Ref<engine::RectTransform>(panel->GetComponent<engine::RectTransform>());
    }
    _daily_task_manager = engine::Ref<DailyTaskManager>(Services().Find<DailyTaskManager>());
    _daily_task_timer_text =
        find_component<engine::RichTextLabel>("DailyTask/BottomGroup/__DailyTaskTimerText");
    _activation_timer_text =
        find_component<engine::RichTextLabel>("DailyTask/ProgressGroup/RefreshTimerGroup/__TimerText");
    _activation_slider = find_component<engine::Slider>("DailyTask/ProgressGroup/__ProgressBar");
    _handle =
        find_component<engine::RectTransform>("DailyTask/ProgressGroup/__ProgressBar/Handle Slide Area");
    _activation_text = find_component<engine::RichTextLabel>(
        "DailyTask/ProgressGroup/__ProgressBar/ActiveLevel/__LevelText");
    _activation_node_ui_list.clear();
    _daily_task_ui_list.clear();
    if (DailyTaskManager* tasks = manager()) {
        for (const auto& node : tasks->ActivationNodeList()) {
            const std::string path =
                "DailyTask/ProgressGroup/GiftGroup/__StageGroup" + std::to_string(node->Index() + 1);
            // Checked first because the created widget is used below without a null check. A
            // missing group costs that one chest and an error in the log; the others are still
            // built.
            if (!GetObject().Find(path)) {
                error("on_create: no chest widget at {0}", path);
                continue;
            }
            ActivationNodeUI* widget = create_ui<ActivationNodeUI>(path);
            widget->Init(*node);
            _activation_node_ui_list.emplace_back(widget);
        }
        for (const auto& task : tasks->DailyTaskList()) {
            auto* row = create_ui<DailyTaskUI>("Common/DailyTask/DailyTaskItem", "DailyTask/Layout");
            if (!row) continue;
            row->Init(*this, *task);
            _daily_task_ui_list.emplace_back(row);
        }
        // The callback holds a bare this, so on_destroy must disconnect it by this id before the
        // window goes.
        _refresh_id = tasks->OnRefreshCallback.Connect([this] { RefreshDailyTask(); });
    }
    register_button("DailyTask/ProgressGroup/InformationButton", [this] {
        if (vexa::UIManager* ui = GetUIManager()) ui->OpenWindow<DailyTaskHelpWindow>(vexa::UILayer::Common);
    });
    register_button("DailyTask/close", [this] { Close(); });
    _refresh_scheduler.Init(1.f);
    RefreshTimer();
    delay_call(
        [this] {
            // Init has drawn the rows and chests already, but the bar and the points text get
            // their values only from RefreshActivation, here or in on_open.
            RefreshDailyTask();
            RefreshActivation();
        },
        0.f);
}

void DailyTaskWindow::on_open() {
    RefreshDailyTask();
    RefreshActivation();
}

void DailyTaskWindow::on_destroy() {
    if (DailyTaskManager* tasks = manager()) tasks->OnRefreshCallback.Disconnect(_refresh_id);
}

void DailyTaskWindow::on_tick(float elapsed) {
    if (!_refresh_scheduler.Tick(elapsed, true)) return;
    // Comes before the timers, so that a renewal falling due in this second shows its new
    // countdown and not a spent one.
    if (DailyTaskManager* tasks = manager()) tasks->CheckRefresh();
    RefreshTimer();
}

void DailyTaskWindow::RefreshDailyTask() {
    for (const auto& row : _daily_task_ui_list)
        if (DailyTaskUI* r = row.Get()) r->Refresh();
}

void DailyTaskWindow::RefreshActivation() {
    const DailyTaskManager* tasks = manager();
    if (!tasks) return;
    for (const auto& widget : _activation_node_ui_list)
        if (ActivationNodeUI* w = widget.Get()) w->Refresh();
    if (engine::Slider* slider = _activation_slider.Get())
        slider->SetValueWithoutNotify(tasks->ActivationPercent());
    set_text(_activation_text, std::to_string(tasks->CurrentActivation()));
}

void DailyTaskWindow::RefreshTimer() {
    const DailyTaskManager* tasks = manager();
    if (!tasks) return;
    // The manager gives milliseconds and this format takes whole seconds: 1999 becomes 1, and a
    // full day becomes 86400, well within an int. The other formatter takes the milliseconds as
    // they are.
    set_text(_daily_task_timer_text,
             ZarnUtils::GetTimeString("%hh:%mm:%ss",
                                      static_cast<int>(tasks->CalculateRefreshDailyTaskTime() / 1000)));
    set_text(_activation_timer_text,
             vexa::Utils::FormatMillisecondToTimeString(tasks->CalculateRefreshActivationTime(), false));
}

// ---- the help window ----

void DailyTaskHelpWindow::on_create() {
    // The window brings its own opening animation, so the common one is turned off, and the empty
    // rectangle leaves closing to the button below.
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    Property().CloseWhenClickOutsideWindowRect = engine::Ref<engine::RectTransform>();
    register_button([this] {
        // The flag starts false and only the animation event sets it, so a tap during the opening
        // is ignored.
        if (_animation_finished) Close();
    });
    // The opening tells the window, at its end, that taps may close it.
    if (auto* opening = GetObject().GetComponent<engine::Animator>()) opening->Play(OpeningState);
}

// Ties the event name in the animation to the method that sets the flag. It has to run before the
// help window's opening reaches its end, and the string must match the event's name, or taps would
// not close the window.
void RegisterDailyTaskComponents() {
    engine::AnimationEvents::Register<DailyTaskHelpWindow>("OnAnimationFinished",
                                                           &DailyTaskHelpWindow::OnAnimationFinished);
}

}  // namespace game
