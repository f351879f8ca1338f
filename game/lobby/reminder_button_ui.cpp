/*
 * Ties a click callback and a polled condition to a button and its reminder dot. Init stores both
 * and finds the nodes; after that the condition is asked again on enable and on each scheduler
 * tick in Update, and its answer switches the dot.
 */
#include "game/lobby/reminder_button_ui.h"

#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui_button.h"

namespace game {

ReminderButtonUI* ReminderButtonUI::Init(std::function<void()> click_callback, std::function<bool()> func,
                                         const std::string& reminder_path) {
    // The empty path makes the other overload register this node itself as the button.
    return Init(std::move(click_callback), std::string(), std::move(func), reminder_path);
}

ReminderButtonUI* ReminderButtonUI::Init(std::function<void()> click_callback, const std::string& button_path,
                                         std::function<bool()> func, const std::string& reminder_path) {
    _click_callback = std::move(click_callback);
    _func = std::move(func);
    _refresh_scheduler.Init(1.f);
    _button = button_path.empty() ? register_button([this] { OnClicked(); })
                                  : register_button(button_path, [this] { OnClicked(); });
    _reminder_rt = engine::Ref<engine::Object>(GetObject().Find(reminder_path));
    if (engine::Object* dot = _reminder_rt.Get()) dot->SetActive(false);
    RefreshReminder();
    return this;
}

void ReminderButtonUI::RefreshReminder() {
    engine::Object* dot = _reminder_rt.Get();
    // A call made before Init, or after the dot is gone, changes nothing.
    if (!dot) return;
    // A missing condition counts as false and keeps the dot hidden.
    dot->SetActive(_func && _func());
}

bool ReminderButtonUI::IsReminderActive() const {
    const engine::Object* dot = _reminder_rt.Get();
    return dot && dot->ActiveSelf();
}

void ReminderButtonUI::OnClicked() {
    if (_click_callback) _click_callback();
}

void ReminderButtonUI::OnEnable() {
    vexa::BaseUI::OnEnable();
    RefreshReminder();
}

void ReminderButtonUI::Update() {
    if (_refresh_scheduler.Tick(engine::Time::DeltaTime(), /*auto_reset=*/true)) RefreshReminder();
}

}  // namespace game
