#pragma once
#include <string>
#include <vector>

#include "engine/ref.h"
#include "framework/core/scheduler_float.h"
#include "framework/ui/base_ui.h"

namespace engine {
class Image;
class RichTextLabel;
}  // namespace engine

namespace game {

class InnerActivity;

// The strip of up to three activity slots on the level result windows: the open activities that
// want a slot, most time left first, each with its countdown, a progress fill and the kind's own
// content panel. The slots never re-fill; a slot whose activity has ended hides for good.
class ActivitySchedulerUI : public vexa::BaseUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/Common/ActivityScheduler";
    static constexpr int SlotCount = 3;

    // The content panel a kind asks for in its slot.
    class ActivitySchedulerActivityContent : public vexa::BaseUI {};

    // One slot: "Root/Activity_{0}" of the strip.
    class ActivitySchedulerActivityUI : public vexa::BaseUI {
    public:
        InnerActivity* Activity() const { return _activity.Get(); }
        float FinalProgress() const { return _final_progress; }
        void Init(InnerActivity* activity);
        void Update() override;

    protected:
        void on_create() override;

    private:
        void refresh();
        void on_clicked();

        engine::Ref<InnerActivity> _activity;
        engine::Ref<engine::Image> _progress_image;      // "ProgressImage"
        engine::Ref<engine::RichTextLabel> _timer_text;  // "TimerGroup/TimerText"
        engine::Ref<engine::Object> _content_rt;         // "Content"
        float _final_progress = 0.f;
        vexa::SchedulerFloat _update_scheduler;
    };

    // Sorts the list by remaining whole seconds, most first, and shows its first three.
    ActivitySchedulerUI* Init(std::vector<InnerActivity*>& activity_list);
    const std::vector<engine::Ref<ActivitySchedulerActivityUI>>& Slots() const { return _activity_ui_list; }

protected:
    void on_create() override;

private:
    std::vector<engine::Ref<ActivitySchedulerActivityUI>> _activity_ui_list;
};

}  // namespace game
