#pragma once
#include <functional>
#include <string>

#include "engine/ref.h"
#include "framework/core/scheduler_float.h"
#include "framework/ui/base_ui.h"

namespace engine {
class Button;
class Object;
}  // namespace engine

namespace game {

// A button with a reminder dot that re-evaluates itself once a second while it is shown.
class ReminderButtonUI : public vexa::BaseUI {
public:
    // This node is the button.
    ReminderButtonUI* Init(std::function<void()> click_callback, std::function<bool()> func,
                           const std::string& reminder_path);
    // The button is the child at `button_path`.
    ReminderButtonUI* Init(std::function<void()> click_callback, const std::string& button_path,
                           std::function<bool()> func, const std::string& reminder_path);
    void RefreshReminder();
    bool IsReminderActive() const;
    void OnClicked();

    void OnEnable() override;
    void Update() override;

private:
    engine::Button* _button = nullptr;  // on this node or a child: lives as long as this piece
    engine::Ref<engine::Object> _reminder_rt;
    std::function<void()> _click_callback;
    std::function<bool()> _func;
    vexa::SchedulerFloat _refresh_scheduler;
};

}  // namespace game
