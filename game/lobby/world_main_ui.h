#pragma once
#include <cstdint>
#include <string>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/core/scheduler_float.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Object;
class ScrollRect;
struct SafeArea;
}  // namespace engine

namespace vexa {
enum class DeviceOrientation;
class NativeManager;
}  // namespace vexa

namespace game {

class GameEventManager;
class InnerActivity;
class ReminderButtonUI;
class TopUI;

// The lobby's HUD over the world map: the play button, the currency bar, the candy maker button, the
// store, the fold-out menu, the membership and rewarded-video buttons and the two scrolling columns
// of live-ops activity entries.
class WorldMainUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/MainUI/MainUI";
    // Width over height at or below which the screen counts as a tablet.
    static constexpr float PadAspect = 1.3876405f;

    TopUI* GetTopUI() const { return _top_ui.Get(); }
    // The candy maker button piece, null when the lobby has none.
    vexa::BaseUI* SmallFoodUI() const { return _small_food_ui.Get(); }
    ReminderButtonUI* StoreButton() const { return _store_button.Get(); }
    engine::Object* PlayButton() const { return _play_button.Get(); }
    engine::Object* ActivityLeftRT() const { return _activity_left.Get(); }
    engine::Object* ActivityRightRT() const { return _activity_right.Get(); }
    bool IsPad() const { return isPad; }
    bool IsMenuOpen() const;

    void OnStoreClicked();
    void OnPlayClicked();
#if QB_DEBUG_TOOLS
    // The debug window's: hides the debug button again, or the membership and store buttons.
    void DisableDebugButton();
    void DebugDisableStore();
#endif

    void Update() override;

protected:
    void on_create() override;
    void on_destroy() override;

private:
    bool event_mode() const;
    void bind_buttons();
    void bind_membership();
    void toggle_menu();
    void open_from_menu(int feature);
    // The menu's portrait, from the stored one.
    void draw_portrait();
    void refresh_activity_columns();
    void on_scroll_changed(engine::ScrollRect& scroll, engine::Object& up, engine::Object& down);
    void check_rewarded_video();
    void on_rewarded_video_clicked();
    void on_screen_changed(vexa::DeviceOrientation orientation, const engine::SafeArea& safe_area);

    engine::Ref<TopUI> _top_ui;
    engine::Ref<vexa::BaseUI> _small_food_ui;
    engine::Ref<ReminderButtonUI> _store_button;
    engine::Ref<engine::Object> _play_button;
    engine::Ref<engine::Object> _debug_button;
    engine::Ref<ReminderButtonUI> _integration_button;
    engine::Ref<engine::Object> _integration_rt;
    engine::Ref<engine::Object> _rewarded_video_button;
    engine::Ref<engine::Object> _activity_root_rt;
    engine::Ref<engine::Object> _activity_left;
    engine::Ref<engine::Object> _activity_right;
    engine::Ref<engine::Object> _membership;
    engine::Ref<engine::Object> _membership_2;
    vexa::SchedulerFloat _rv_scheduler;
    bool isPad = false;
    engine::Ref<GameEventManager> _hub;
    engine::Signal<InnerActivity*>::Id _activity_opened_id = 0;
    engine::Ref<vexa::NativeManager> _native;
    std::uint64_t _screen_changed_id = 0;
};

}  // namespace game
