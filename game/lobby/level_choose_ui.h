#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "framework/ui/window_ui.h"

namespace engine {
class RichTextLabel;
class Toggle;
}  // namespace engine

namespace vexa {
class NativeManager;
}

namespace game {

class ChallengeModeUI;
class CookerFoodUpgradeUI;
class FoodCookerStateUI;
class LevelCellUI;
class LevelListUI;
class RestaurantShareData;
class ZarnChallengeLevel;
class ZarnLevel;
class ZarnRestaurant;
class ZarnSublevel;

// One tab of the level window: its toggle, what a change of it does, and its two badges (a red
// point for a recommended upgrade, an upgrade notice when an item can level up), never both.
class LevelChooseToggleUI : public vexa::BaseUI {
public:
    void Init(std::function<void(bool)> callback);
    void Select();
    void RefreshRedPoint(bool show_red_point, bool show_upgrade);
    engine::Toggle* Toggle() const { return _toggle.Get(); }
    bool RedPointShown() const;
    bool UpgradeNoticeShown() const;

    static void VisitFields(engine::FieldVisitor<LevelChooseToggleUI> auto&) {}

protected:
    void on_create() override;

private:
    engine::Ref<engine::Toggle> _toggle;
    std::function<void(bool)> _callback;
    engine::Ref<engine::Object> _red_point, _upgrade_notice;
};

// A restaurant's level window: the level list with the selected level's info and play button, the
// food and cooker upgrade pages with their shared detail panel, and the challenge levels. After a
// level the lobby's follow-up chain opens it to fly what the level earned, or on an upgrade tab after
// a failure; the chain goes on once through the callback it hands in.
class LevelChooseUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/MainUI/LevelChoose";

    // Binds the window to `restaurant` on the first call only.
    void Init(ZarnRestaurant& restaurant);
    // Selects the level tab and the level's cell; with check_guide the level tutorials run once the
    // window is fully open.
    void FocusLevel(ZarnLevel* level, bool check_guide);
    // After a completed level: flies its keys and experience (or a challenge level's rewards), then
    // hands `next_callback` on.
    void CheckLevelCompletedFlow(const RestaurantShareData& data, std::function<void()> next_callback);
    // After a failed level that suggested an upgrade: opens on the cooker tab when a cooker can level
    // up, else on the food tab, and hands `next_callback` on at once.
    void FocusUpgrade(const RestaurantShareData& data, std::function<void()> next_callback);
    void OnLevelCellSelected(LevelCellUI& cell);
    void SetMaskActive(bool active);
    bool MaskActive() const;

    ZarnRestaurant* Restaurant() const { return _restaurant; }
    LevelChooseToggleUI* LevelToggle() const { return _level_toggle.Get(); }
    LevelChooseToggleUI* FoodToggle() const { return _food_toggle.Get(); }
    LevelChooseToggleUI* CookerToggle() const { return _cooker_toggle.Get(); }
    LevelChooseToggleUI* ChallengeModeToggle() const { return _challenge_toggle.Get(); }
    LevelListUI* LevelList() const { return _level_list.Get(); }
    CookerFoodUpgradeUI* FoodPage() const { return _food_page.Get(); }
    CookerFoodUpgradeUI* CookerPage() const { return _cooker_page.Get(); }
    ChallengeModeUI* ChallengeMode() const { return _challenge_mode.Get(); }
    FoodCookerStateUI* FoodCookerState() const { return _food_cooker_state.Get(); }
    // A completed-level or upgrade flow still owes the lobby chain its callback.
    bool HoldsNextCallback() const { return static_cast<bool>(_next_callback); }

    static void VisitFields(engine::FieldVisitor<LevelChooseUI> auto&) {}

protected:
    void on_create() override;
    void on_destroy() override;
    void on_close() override;
    void on_tick(float elapsed) override;

private:
    void init_after_show();
    void focus_level_now(ZarnLevel* level, bool check_guide);
    void fit_screen();
    // Hands the lobby chain's callback on once: after the running world-map guide hides, else now.
    void hand_on_next();
    void bind_tab_group();
    void show_detail_panel();
    std::array<LevelChooseToggleUI*, 4> Tabs() const;
    // After the list's cell tutorials, the upgrade pages' and the boost guides for `sublevel`.
    engine::Task focus_level_flow();
    engine::Task upgrade_guide_check(ZarnSublevel* sublevel);
    engine::Task completed_flow(ZarnSublevel* sublevel, int keys, int exp, bool challenge,
                                std::shared_ptr<ZarnChallengeLevel> challenge_level);

    ZarnRestaurant* _restaurant = nullptr;  // owned by the progression tree
    engine::Ref<engine::Object> _root, _mask, _festival_title;
    engine::Ref<engine::RichTextLabel> _title_text;
    engine::Ref<LevelChooseToggleUI> _level_toggle, _food_toggle, _cooker_toggle, _challenge_toggle;
    engine::Ref<LevelListUI> _level_list;
    engine::Ref<CookerFoodUpgradeUI> _food_page, _cooker_page;
    engine::Ref<ChallengeModeUI> _challenge_mode;
    engine::Ref<engine::Toggle> _current_tab;
    engine::Ref<FoodCookerStateUI> _food_cooker_state;
    engine::Ref<vexa::NativeManager> _native;
    std::uint64_t _screen_id = 0;
    std::function<void()> _next_callback;
};

}  // namespace game
