/*
 * Replays queued task progress one node at a time, driven by the UI manager's real-time tick.
 * look_for_work takes a node from the task manager's queue and shows the card, the tick runs the
 * bar and then the hold, and look_for_work is asked again, hiding the card when nothing waits.
 * _current_progress_node and _finished_scheduler together are the state: no node means idle, a
 * node alone means filling, both mean holding.
 */
#include "game/features/daily_tasks/daily_task_mini_ui.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/object.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "platform/format.h"

namespace game {

void DailyTaskMiniUI::on_create() {
    _daily_task_manager = engine::Ref<DailyTaskManager>(Services().Find<DailyTaskManager>());
    _icon = find_component<engine::Image>("Image1");
    _name = find_component<engine::RichTextLabel>("Text1");
    _desc = find_component<engine::RichTextLabel>("Text2");
    _slider = find_component<engine::Slider>("Slider");
    _slider_text = find_component<engine::RichTextLabel>("Slider/Fill Area/Number");
    _current_progress_node.reset();
    _finished_scheduler.reset();
    _escape_time = 0.f;
    if (vexa::UIManager* ui = GetUIManager()) {
        _tick_owner = engine::Ref<vexa::UIManager>(ui);
        // The lambda keeps a Ref and checks it instead of using a bare this, so a tick that finds
        // the card gone does nothing.
        _tick_id = ui->OnRealTimeTickCallback.Connect([self = engine::Ref<DailyTaskMiniUI>(this)](float dt) {
            if (DailyTaskMiniUI* card = self.Get()) card->on_real_time_tick(dt);
        });
    }
    look_for_work();
}

void DailyTaskMiniUI::on_destroy() { stop_ticking(); }

void DailyTaskMiniUI::OnDestroy() {
    stop_ticking();
    BaseUI::OnDestroy();
}

void DailyTaskMiniUI::stop_ticking() {
    if (vexa::UIManager* ui = _tick_owner.Get()) ui->OnRealTimeTickCallback.Disconnect(_tick_id);
    // Both destroy hooks call this; with the owner cleared, the second call finds nothing to
    // disconnect.
    _tick_owner = nullptr;
}

void DailyTaskMiniUI::look_for_work() {
    if (_current_progress_node) return;
    DailyTaskManager* tasks = _daily_task_manager.Get();
    if (!tasks || tasks->ProgressNodeQueue().empty()) {
        GetObject().SetActive(false);
        return;
    }
    GetObject().SetActive(true);
    // Copied out before pop_front destroys the queue's element; row below refers to this copy.
    _current_progress_node = tasks->ProgressNodeQueue().front();
    tasks->ProgressNodeQueue().pop_front();
    const vexa::TaskConfig& row = _current_progress_node->Config;
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    if (engine::Image* icon = _icon.Get()) icon->SetSprite(find_sprite("DailyTaskAtlas", row.TaskIcon));
    if (engine::RichTextLabel* name = _name.Get()) name->SetText(translator.Translate(row.Name, {}));
    if (engine::RichTextLabel* desc = _desc.Get())
        desc->SetText(translator.Translate(row.Desc, {std::to_string(row.Count)}));
    _escape_time = 0.f;
    _current_progress = static_cast<float>(_current_progress_node->PreviousProgress);
    draw();
}

void DailyTaskMiniUI::on_real_time_tick(float dt) {
    if (!_current_progress_node) {
        // An idle card asks again on each tick, which is how a hidden one comes back when a node
        // is queued later.
        look_for_work();
        return;
    }
    if (_finished_scheduler) {
        if (!_finished_scheduler->Tick(dt, false)) return;
        // Both must be cleared first, since look_for_work returns at once while a node is set.
        _current_progress_node.reset();
        _finished_scheduler.reset();
        look_for_work();
        return;
    }
    const auto& node = *_current_progress_node;
    if (_current_progress >= static_cast<float>(node.CurrentProgress)) {
        _finished_scheduler.emplace().Init(HoldSeconds);
    } else {
        _escape_time += dt;
        // A straight line over FillSeconds: from 3 to 8, after 0.5 s, 0.5 / 2 * 5 + 3 = 4.25,
        // drawn as 4. A long last tick may overshoot 8; draw cuts that back, and the next tick
        // starts the hold.
        _current_progress =
            _escape_time / FillSeconds * static_cast<float>(node.CurrentProgress - node.PreviousProgress) +
            static_cast<float>(node.PreviousProgress);
    }
    draw();
}

void DailyTaskMiniUI::draw() {
    if (!_current_progress_node) return;
    const auto& node = *_current_progress_node;
    const int target = node.Config.Count;
    // Past the target the card stops at it: a task done shows full, as 10/10.
    const float value = std::min({_current_progress, static_cast<float>(node.CurrentProgress),
                                  static_cast<float>(std::max(target, 0))});
    // A target of zero or less cannot be divided by, so the bar shows full.
    if (engine::Slider* slider = _slider.Get())
        slider->SetValueWithoutNotify(target > 0 ? value / static_cast<float>(target) : 1.f);
    if (engine::RichTextLabel* text = _slider_text.Get())
        text->SetText(platform::Format("{0}/{1}", static_cast<int>(std::floor(value)), target));
}

}  // namespace game
