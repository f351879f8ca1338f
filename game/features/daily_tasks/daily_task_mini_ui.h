#pragma once
#include <optional>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/core/scheduler_float.h"
#include "framework/ui/base_ui.h"
#include "game/features/daily_tasks/daily_task_manager.h"

namespace engine {
class Image;
class RichTextLabel;
class Slider;
}  // namespace engine
namespace vexa {
class UIManager;
}

namespace game {

// A small card on the lobby's HUD that replays, one after another, the task progress made since the
// last visit: the bar runs from the old to the new value in two seconds, holds for one, and the card
// hides once the queue is empty.
class DailyTaskMiniUI : public vexa::BaseUI {
public:
    static constexpr float FillSeconds = 2.f;
    static constexpr float HoldSeconds = 1.f;

    bool Busy() const { return _current_progress_node.has_value(); }
    float DrawnValue() const { return _current_progress; }
    static void VisitFields(engine::FieldVisitor<DailyTaskMiniUI> auto&) {}

protected:
    void on_create() override;
    void on_destroy() override;
    // Destroyed with the HUD's objects, not through the window manager.
    void OnDestroy() override;

private:
    void stop_ticking();
    void on_real_time_tick(float dt);
    void look_for_work();
    void draw();

    engine::Ref<DailyTaskManager> _daily_task_manager;
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::RichTextLabel> _name;
    engine::Ref<engine::RichTextLabel> _desc;
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::RichTextLabel> _slider_text;
    std::optional<DailyTaskProgressNode> _current_progress_node;
    float _current_progress = 0.f;
    float _escape_time = 0.f;
    std::optional<vexa::SchedulerFloat> _finished_scheduler;
    engine::Ref<vexa::UIManager> _tick_owner;
    engine::Signal<float>::Id _tick_id = 0;
};

}  // namespace game
