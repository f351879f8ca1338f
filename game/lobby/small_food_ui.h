#pragma once
#include <functional>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/core/scheduler_float.h"
#include "framework/ui/base_ui.h"

namespace engine {
class Object;
class RectTransform;
class RichTextLabel;
}  // namespace engine

namespace game {

class HourlyBonusManager;
class RewardNoticeUI;

// The lobby's candy button: the candies held or the batch waiting, the time to the next batch, a dot
// while a batch is ready; a tap collects the ready batch through a reward notice, or opens the candy
// maker.
class SmallFoodUI : public vexa::BaseUI {
public:
    // Where flying candy rewards land.
    engine::RectTransform* SmallFoodTarget() const { return _small_food_target.Get(); }
    bool EnableCollect() const { return _enable_collect; }
    // Shown once the level that unlocks the candy boost has been won.
    bool IsShown() const { return _shown; }

    // `next_callback` (may be empty) runs once when the window this opened has closed; when nothing
    // opened it runs at once.
    void OnSmallFoodClicked(std::function<void()> next_callback);

    void Update() override;
    static void VisitFields(engine::FieldVisitor<SmallFoodUI> auto&) {}

protected:
    void on_create() override;

private:
    HourlyBonusManager* hourly_bonus_manager() const;
    int held() const;
    void refresh_count();
    void refresh_time();
    void set_collect(bool value);
    void collect_from_notice();

    engine::Ref<engine::RectTransform> _small_food_target;
    engine::Ref<engine::Object> _small_food_dot;
    engine::Ref<engine::RichTextLabel> _small_food_text;
    engine::Ref<engine::RichTextLabel> _small_food_time_text;
    vexa::SchedulerFloat _update_scheduler;
    bool _enable_collect = false;
    bool _shown = false;
};

}  // namespace game
