/*
 * Declares the bonus window and its nested row widget. The window keeps references to the prefab
 * nodes found at creation plus its own collect flag, and reads levels, prices and counts from the
 * manager whenever it redraws. Ticks drive the timer side, clicks drive collects and upgrades, and
 * both redraw through the refresh methods.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/core/scheduler_float.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Button;
class Object;
class RectTransform;
class RichTextLabel;
}  // namespace engine

namespace game {

class HourlyBonusManager;

// The candy maker: the time to the next batch with its pay-to-skip price, the collect, and the
// upgrade to the next level with what it adds.
class HourlyBonusWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/MainUI/HourlyBonus";
    // Matches the nodes numbered 1 to 7 that on_create looks up, so the prefab and this value have
    // to change together.
    static constexpr int SchedulePoints = 7;

    // One attribute row: the current value and, below the top level, an arrow and the next value.
    class UpgradePropertyUI : public vexa::BaseUI {
    public:
        void Refresh(int current, int next, bool has_next);
        static void VisitFields(engine::FieldVisitor<UpgradePropertyUI> auto&) {}

    protected:
        void on_create() override;

    private:
        engine::Ref<engine::Object> _current_rt;
        engine::Ref<engine::RichTextLabel> _current_count_text;
        engine::Ref<engine::Object> _arrow_rt;
        engine::Ref<engine::Object> _next_rt;
        engine::Ref<engine::RichTextLabel> _next_count_text;
    };

    // Reports the state as last drawn, so it can trail the manager's timer until the next refresh.
    bool EnableCollect() const { return _enable_collect; }
    static void VisitFields(engine::FieldVisitor<HourlyBonusWindow> auto&) {}

protected:
    void on_create() override;
    void on_destroy() override;
    void on_tick(float elapsed) override;

private:
    // May return null.
    HourlyBonusManager* maker() const;
    int held() const;
    void refresh_timer();
    void refresh_upgrade();
    void on_get_it_now_clicked();
    void on_upgrade_clicked();
    void collect();
    void open_diamond_store();
    void show(const engine::Ref<engine::Object>& node, bool shown);

    engine::Ref<engine::RichTextLabel> _get_time_now_time_text;
    // Shown in turn with _get_it_now_disable_button, which replaces it while storage is full.
    engine::Ref<engine::Object> _get_it_now_button;
    engine::Ref<engine::Object> _get_time_now_icon;
    engine::Ref<engine::RichTextLabel> _get_time_now_price_text;
    engine::Ref<engine::Object> _get_it_now_disable_button;
    engine::Ref<engine::Object> _upgrade_button;
    engine::Ref<engine::RichTextLabel> _upgrade_price_text;
    engine::Ref<engine::Object> _level_max_button;
    engine::Ref<UpgradePropertyUI> _candy_upgrade_property_ui;
    engine::Ref<UpgradePropertyUI> _capacity_upgrade_property_ui;
    engine::Ref<engine::RichTextLabel> _level_text;
    engine::Ref<engine::RectTransform> _level_notice_rt;
    // Index 0 belongs to level 1, here and in _level_fill_rt_list.
    std::vector<engine::Ref<engine::RectTransform>> _level_notice_position_rt_list;
    std::vector<engine::Ref<engine::Object>> _level_fill_rt_list;
    engine::Ref<engine::RichTextLabel> _candy_text_text;
    engine::Ref<engine::RectTransform> _fly_start_rt;
    engine::Ref<engine::RectTransform> _fly_end_rt;
    vexa::SchedulerFloat _update_scheduler;
    // Set when refresh_timer enters the collect state; cleared by a running timer or by collect().
    bool _enable_collect = false;
};

}  // namespace game
