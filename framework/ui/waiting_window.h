#pragma once
#include <optional>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "framework/core/scheduler_float.h"
#include "framework/core/vexa_behaviour.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace vexa {

// The parts of the busy window's template.
class WaitingWindowView : public VexaBehaviour {
public:
    engine::Ref<engine::Image> Background;
    engine::Ref<engine::RectTransform> WaitingRT;

    static void VisitFields(engine::FieldVisitor<WaitingWindowView> auto& v) {
        v.Field("Background", &WaitingWindowView::Background);
        v.Field("WaitingRT", &WaitingWindowView::WaitingRT);
    }
};

// The shared busy window: a spinner that blocks the screen while the game waits, shared by every
// waiter through a hold count.
class WaitingWindow : public WindowUI {
public:
    // With delay_time above 0 the window blocks at once but shows its spinner and background only
    // once delay_time has passed after it is fully open.
    void Init(float delay_time);
    void AddReference();
    void SubReference();
    int Reference() const { return _reference; }
    bool IsDelaying() const { return _delay_scheduler.has_value(); }

    void Update() override;

protected:
    void on_create() override;

private:
    engine::Vector3 _rotate_direction{0.f, 0.f, 1.f};
    WaitingWindowView* _view = nullptr;
    std::optional<SchedulerFloat> _delay_scheduler;
    float _origin_alpha = 1.f;
    int _reference = 1;
};

// Lets window templates carry "WaitingWindowView".
void RegisterWaitingWindowViewComponent();

}  // namespace vexa
