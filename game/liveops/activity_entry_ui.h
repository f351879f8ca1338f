#pragma once
#include <cstdint>

#include "engine/ref.h"
#include "framework/core/scheduler_float.h"
#include "framework/ui/base_ui.h"

namespace engine {
class Object;
class RichTextLabel;
}  // namespace engine
namespace vexa {
class WindowUI;
}

namespace game {

class InnerActivity;

// The base of the activity buttons in the lobby's activity columns: a countdown, a red dot and a
// tap that opens the activity's main window. Once a second it refreshes and, when its activity is
// no longer open, destroys itself.
class ActivityEntryUI : public vexa::BaseUI {
public:
    InnerActivity* Activity() const { return _activity.Get(); }

    virtual ActivityEntryUI* Init(InnerActivity* activity);
    // Final: between its ticks the entry rests out of the frame's walk, so nothing else may hang on it.
    void Update() final;
    // Where the lobby's flight of the activity's new progress lands; null: on the entry itself.
    virtual engine::Object* FlyTarget() const { return nullptr; }
    // The entry's own count-up of `amount` arriving (the piggy bank's diamonds); the base has none.
    virtual void PlayAnimation(int /*amount*/) {}

protected:
    void on_create() override;
    virtual void on_clicked();
    virtual void on_close(vexa::WindowUI& wd);
    void refresh();

private:
    // The frames the walk leaves it out of, made up for before its next tick.
    void catch_up();
    void rest(float dt);

    engine::Ref<InnerActivity> _activity;
    engine::Ref<engine::Object> _time_rt;           // "TimeNode", optional
    engine::Ref<engine::RichTextLabel> _time_text;  // "TimeNode/Text"
    engine::Ref<engine::Object> _reminder_rt;       // "ReminderSign", optional
    vexa::SchedulerFloat _tick_scheduler;
    bool _ticking = false;  // a period only with an activity
    // The frames of the rest under way it was left out of so far (the engine adds them as it ends). Of
    // the last rest worked out: the timer's value and delta time it started from, its length, how many
    // frames it asked for and the timer's value after all of them.
    std::uint32_t _missed = 0;
    float _rest_from = -1.f;
    float _rest_dt = 0.f;
    float _rest_length = 0.f;
    std::uint32_t _rest_frames = 0;
    float _rest_value = 0.f;
};

// An entry that the lobby's flights of new progress land on: its "FlyRT" child.
class FlyEntryUI : public ActivityEntryUI {
public:
    engine::Object* FlyRT() const { return _fly_rt.Get(); }
    engine::Object* FlyTarget() const override { return FlyRT(); }

protected:
    void on_create() override;

private:
    engine::Ref<engine::Object> _fly_rt;
};

}  // namespace game
