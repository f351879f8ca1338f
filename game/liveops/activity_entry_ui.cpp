#include "game/liveops/activity_entry_ui.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui_text.h"
#include "framework/core/utils.h"
#include "framework/ui/window_ui.h"
#include "game/liveops/activity_window.h"
#include "game/liveops/inner_activity.h"

namespace game {

void ActivityEntryUI::on_create() {
    register_button([this] { on_clicked(); });
    _time_rt = GetObject().Find("TimeNode");
    if (engine::Object* time_node = _time_rt.Get())
        _time_text = find_component<engine::RichTextLabel>("Text", time_node, false);
    _reminder_rt = GetObject().Find("ReminderSign");
}

ActivityEntryUI* ActivityEntryUI::Init(InnerActivity* activity) {
    // A timer started again owes nothing to the one before.
    GetObject().GetEngine().Wake(*this);
    _missed = 0;
    _activity = activity;
    _ticking = activity != nullptr;
    if (_ticking) _tick_scheduler.Init(1.f);
    refresh();
    return this;
}

void ActivityEntryUI::refresh() {
    InnerActivity* activity = _activity.Get();
    if (!activity) return;
    // Asking the remaining time is what closes a run whose end has passed.
    if (engine::RichTextLabel* text = _time_text.Get())
        text->SetText(vexa::Utils::FormatSecondToTimeString(activity->CalculateRemainingSeconds(), false));
    if (engine::Object* dot = _reminder_rt.Get()) dot->SetActive(activity->HasReminder);
}

void ActivityEntryUI::catch_up() {
    if (_missed == 0) return;
    if (_missed == _rest_frames) {
        _tick_scheduler.EscapeValue = _rest_value;
    } else {
        // Cut short: the same sums one by one, none of which reaches the length.
        for (std::uint32_t i = 0; i < _missed; ++i) _tick_scheduler.Tick(_rest_dt, true);
    }
    _missed = 0;
}

// Most frames only add their time to the one-second timer: the entry sleeps through those that cannot
// reach its length at this frame's delta time, which it works out now with the very sums it would do.
void ActivityEntryUI::rest(float dt) {
    constexpr std::uint32_t kLongest = 1024;
    if (!(dt > 0.f)) return;
    const float from = _tick_scheduler.EscapeValue;
    // Each tick starts again from 0: mostly the same sums as the rest before.
    if (from != _rest_from || dt != _rest_dt || _tick_scheduler.MaxValue != _rest_length) {
        float value = from;
        std::uint32_t frames = 0;
        while (frames < kLongest) {
            const float next = value + dt;
            if (!(next < _tick_scheduler.MaxValue)) break;
            value = next;
            ++frames;
        }
        _rest_from = from;
        _rest_dt = dt;
        _rest_length = _tick_scheduler.MaxValue;
        _rest_frames = frames;
        _rest_value = value;
    }
    if (_rest_frames > 0) GetObject().GetEngine().RestUpdates(*this, _rest_frames, _missed);
}

void ActivityEntryUI::Update() {
    if (!_ticking) return;
    catch_up();
    const float dt = engine::Time::DeltaTime();
    if (!_tick_scheduler.Tick(dt, true)) {
        rest(dt);
        return;
    }
    refresh();
    InnerActivity* activity = _activity.Get();
    if (!activity || !activity->IsOpen()) {
        _ticking = false;
        DestroySelf();
        return;
    }
    rest(dt);
}

void ActivityEntryUI::on_clicked() {
    InnerActivity* activity = _activity.Get();
    if (!activity) return;
    activity->SendActivityEvent(vexa::ActivityBI::ACTIVITY_EVENT_MAIN_WINDOW_POPUP, false);
    ActivityWindow* window = activity->OpenMainWindow();
    if (!window) return;
    engine::Ref<ActivityEntryUI> self(this);
    window->OnWindowClose.Connect([self](vexa::WindowUI& closed) {
        if (ActivityEntryUI* entry = self.Get()) entry->on_close(closed);
    });
}

void ActivityEntryUI::on_close(vexa::WindowUI& wd) {
    if (InnerActivity* activity = _activity.Get()) activity->ReportMainWindowClosed(wd);
}

void FlyEntryUI::on_create() {
    ActivityEntryUI::on_create();
    _fly_rt = GetObject().Find("FlyRT");
}

}  // namespace game
