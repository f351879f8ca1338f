#include "game/liveops/activity_entry_ui.h"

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

void ActivityEntryUI::Update() {
    if (!_ticking || !_tick_scheduler.Tick(engine::Time::DeltaTime(), true)) return;
    refresh();
    InnerActivity* activity = _activity.Get();
    if (!activity || !activity->IsOpen()) {
        _ticking = false;
        DestroySelf();
    }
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
