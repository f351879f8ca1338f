#pragma once
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/core/scheduler_float.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Animator;
class Image;
class Object;
class RectTransform;
class RichTextLabel;
class SkeletonAnimation;
class Slider;
}  // namespace engine

namespace game {

class DailyTask;
class DailyTaskActivationNode;
class DailyTaskManager;

// The three daily tasks, the activation bar with its chests and the two countdowns. While open it
// renews the tasks and resets the points when their time comes.
class DailyTaskWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/DailyTask/DailyTask";

    // One task row: what it asks, what it pays, its progress, and its replace, go and claim buttons.
    class DailyTaskUI : public vexa::BaseUI {
    public:
        void Init(DailyTaskWindow& window, DailyTask& task);
        void Refresh();
        DailyTask* Task() const { return _task; }
        static void VisitFields(engine::FieldVisitor<DailyTaskUI> auto&) {}

    protected:
        void on_create() override;

    private:
        void on_refresh_clicked();
        void on_goto_clicked();
        void on_claim_clicked();

        engine::Ref<DailyTaskWindow> _window;
        DailyTask* _task = nullptr;  // a slot of the manager, which outlives every window
        engine::Ref<engine::Image> _icon;
        engine::Ref<engine::RichTextLabel> _name;
        engine::Ref<engine::RichTextLabel> _desc;
        engine::Ref<engine::RectTransform> _activation_icon;
        engine::Ref<engine::RichTextLabel> _activation_count;
        engine::Ref<engine::RectTransform> _diamond_icon;
        engine::Ref<engine::RichTextLabel> _diamond_count;
        engine::Ref<engine::Slider> _slider;
        engine::Ref<engine::RichTextLabel> _slider_text;
        engine::Ref<engine::Object> _undone_state;
        engine::Ref<engine::Object> _task_clear;
        engine::Ref<engine::Object> _claim_button;
    };

    // One chest: its threshold and its look by state; a tap shows its rewards or claims it.
    class ActivationNodeUI : public vexa::BaseUI {
    public:
        void Init(DailyTaskActivationNode& node);
        void Refresh();
        DailyTaskActivationNode* Node() const { return _node; }
        static void VisitFields(engine::FieldVisitor<ActivationNodeUI> auto&) {}

    protected:
        void on_create() override;

    private:
        void on_clicked();
        void show_rewards();
        // The chest's base name: the first three characters of what its track 0 plays.
        std::string base_name() const;

        DailyTaskActivationNode* _node = nullptr;
        engine::Ref<engine::RichTextLabel> _quantity_text;
        engine::Ref<engine::Animator> _animator;
        engine::Ref<engine::SkeletonAnimation> _chest;
    };

    void RefreshDailyTask();
    void RefreshActivation();
    void RefreshTimer();
    engine::RectTransform* ActivationSliderHandleRT() const { return _handle.Get(); }
    const std::vector<engine::Ref<DailyTaskUI>>& TaskRows() const { return _daily_task_ui_list; }
    const std::vector<engine::Ref<ActivationNodeUI>>& ChestWidgets() const {
        return _activation_node_ui_list;
    }
    static void VisitFields(engine::FieldVisitor<DailyTaskWindow> auto&) {}

protected:
    void on_create() override;
    void on_open() override;
    void on_destroy() override;
    void on_tick(float elapsed) override;

private:
    DailyTaskManager* manager() const;

    engine::Ref<DailyTaskManager> _daily_task_manager;
    engine::Ref<engine::RichTextLabel> _daily_task_timer_text;
    engine::Ref<engine::RichTextLabel> _activation_timer_text;
    engine::Ref<engine::Slider> _activation_slider;
    engine::Ref<engine::RectTransform> _handle;
    engine::Ref<engine::RichTextLabel> _activation_text;
    std::vector<engine::Ref<ActivationNodeUI>> _activation_node_ui_list;
    std::vector<engine::Ref<DailyTaskUI>> _daily_task_ui_list;
    vexa::SchedulerFloat _refresh_scheduler;
    engine::Signal<>::Id _refresh_id = 0;
};

// How the activation points work. A tap closes it, but only once its opening has played.
class DailyTaskHelpWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/DailyTask/DailyTaskHelp";
    static constexpr std::string_view OpeningState = "open";

    // Called by the opening animation when it ends.
    void OnAnimationFinished() { _animation_finished = true; }
    bool AnimationFinished() const { return _animation_finished; }
    static void VisitFields(engine::FieldVisitor<DailyTaskHelpWindow> auto&) {}

protected:
    void on_create() override;

private:
    bool _animation_finished = false;
};

// Registers the help window's animation event.
void RegisterDailyTaskComponents();

}  // namespace game
