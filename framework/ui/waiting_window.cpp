/*
 * Keeps the busy window up for as long as its hold count stays above zero, and can hold back its
 * visuals for a set delay. Init hides the spinner and background, and Update, which works only
 * while the window is Opened, runs the delay down and brings them back.
 */
#include "framework/ui/waiting_window.h"

#include "engine/rect_transform.h"
#include "engine/time.h"
#include "engine/ui_image.h"

namespace vexa {

void RegisterWaitingWindowViewComponent() {
    engine::ComponentFactory::Register<WaitingWindowView>("WaitingWindowView");
}

void WaitingWindow::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    _view = GetObject().GetComponent<WaitingWindowView>();
    if (!_view) error("WaitingWindow: not found WaitingWindowView in [{0}]", GetObject().Name());
    engine::Image* background = _view ? _view->Background.Get() : nullptr;
    // Read before Init can set the alpha to 0, so Update has the template's value to restore.
    _origin_alpha = background ? background->Alpha() : 1.f;
    _reference = 1;
}

void WaitingWindow::Init(float delay_time) {
    if (delay_time <= 0.f) return;
    _delay_scheduler = SchedulerFloat{};
    _delay_scheduler->Init(delay_time);
    if (_view) {
        if (engine::RectTransform* spinner = _view->WaitingRT.Get()) spinner->GetObject().SetActive(false);
        if (engine::Image* background = _view->Background.Get()) background->SetAlpha(0.f);
    }
}

void WaitingWindow::AddReference() { ++_reference; }

void WaitingWindow::SubReference() {
    // Only the step from 1 to 0 closes: with two holds, the first release leaves 1 and the second
    // closes.
    const int was = _reference--;
    if (was == 1) Close();
}

void WaitingWindow::Update() {
    if (State() != WindowState::Opened) return;
    const float dt = engine::Time::DeltaTime();
    engine::RectTransform* spinner = _view ? _view->WaitingRT.Get() : nullptr;
    if (spinner) spinner->GetObject().GetTransform().Rotate(_rotate_direction, -200.f * dt);
    if (_delay_scheduler && _delay_scheduler->Tick(dt, true)) {
        if (spinner) spinner->GetObject().SetActive(true);
        if (engine::Image* background = _view ? _view->Background.Get() : nullptr)
            background->SetAlpha(_origin_alpha);
        _delay_scheduler.reset();
    }
}

}  // namespace vexa
