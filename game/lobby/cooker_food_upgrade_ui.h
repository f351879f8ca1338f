#pragma once
#include <array>
#include <climits>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "framework/gamedata/config_extension.h"
#include "framework/ui/base_ui.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace game {

class CookerFoodUpgradeUI;
class FoodCookerStateUI;
class LevelChooseToggleUI;
class LevelChooseUI;
class ZarnRestaurant;
class ZarnRestaurantUpgradeItem;
class ZarnSublevel;

// One food or cooker of an upgrade page: its picture or its locked lid or box, the level pips (the
// trial level's pip blinking), the recommend badge and the upgrade notice.
class UpgradeCellUI : public vexa::BaseUI {
public:
    // How long a newly unlocked item's reveal takes.
    static constexpr float UnlockedTime = 1.f;

    void Init(ZarnRestaurantUpgradeItem& item, CookerFoodUpgradeUI& page, FoodCookerStateUI* detail);
    // On each opening of the tab: reveals a newly unlocked item, idles a locked one.
    void Refresh();
    void RefreshRecommend(const ZarnRestaurantUpgradeItem* item);
    void SetSelected(bool value);
    bool IsSelected() const;
    void OnUpgrade();
    void OnOneTimeOffUpgrade();
    void PlayUpgradeVFXEffect();

    ZarnRestaurantUpgradeItem& Item() const { return *_item; }
    bool IsRecommended = false;
    bool RecommendShown() const;
    bool UpgradeNoticeShown() const;
    // Pips 1 to 3 showing, and whether pip 2 or 3 blinks.
    std::array<bool, 3> PipsShown() const;
    bool PipBlinking(int pip) const;

    static void VisitFields(engine::FieldVisitor<UpgradeCellUI> auto&) {}

protected:
    void on_create() override;
    void on_destroy() override;

private:
    void draw_level_state();
    void draw_normal();
    void draw_trial();
    void draw_pips(int shown_level);
    void stop_blinks();
    engine::Task unlock_animation();
    void play(const char* state);

    ZarnRestaurantUpgradeItem* _item = nullptr;  // owned by the restaurant's upgrade set
    CookerFoodUpgradeUI* _page = nullptr;        // the page that owns this cell
    FoodCookerStateUI* _detail = nullptr;        // the window's panel, which outlives its pages' cells
    engine::Ref<engine::Object> _cell, _ring, _cooker_box, _food_lid, _recommend, _pip_group, _notice;
    engine::Ref<engine::Image> _image;
    std::array<engine::Ref<engine::Object>, 3> _pips;
    engine::Ref<engine::Animator> _animator;
    std::array<engine::TweenHandle, 2> _blinks;  // pips 2 and 3
};

// A scrolling page of the restaurant's foods or cookers, one cell each, sharing the window's detail
// panel: it marks the recommended item and badges its tab.
class CookerFoodUpgradeUI : public vexa::BaseUI {
public:
    void Init(LevelChooseUI& choose_ui, ZarnRestaurant& restaurant, LevelChooseToggleUI* toggle_ui,
              FoodCookerStateUI* food_cooker_state_ui, vexa::UpgradeConfigType config_type);
    void OnCellClicked(UpgradeCellUI& cell, bool force);
    // `selected_level` becomes the recommend level unless it is -1.
    void RefreshUpgradeSign(int selected_level);
    void SetMaskActive(bool active);
    // The page's part of the window's upgrade guide check for `sublevel`.
    engine::Task StartCheckGuide(ZarnSublevel* sublevel);

    LevelChooseUI* ChooseUI() const { return _choose_ui; }
    ZarnRestaurant* Restaurant() const { return _restaurant; }
    LevelChooseToggleUI* ToggleUI() const { return _toggle; }
    FoodCookerStateUI* FoodCookerState() const { return _detail; }
    vexa::UpgradeConfigType ConfigType() const { return _config_type; }
    const std::vector<engine::Ref<UpgradeCellUI>>& CellList() const { return _cells; }
    UpgradeCellUI* SelectedCell() const { return _selected.Get(); }
    int RecommendLevel() const { return _recommend_level; }

    static void VisitFields(engine::FieldVisitor<CookerFoodUpgradeUI> auto&) {}

private:
    void on_tab(bool on);

    LevelChooseUI* _choose_ui = nullptr;    // the window this page is a part of
    ZarnRestaurant* _restaurant = nullptr;  // owned by the progression tree
    LevelChooseToggleUI* _toggle = nullptr;
    FoodCookerStateUI* _detail = nullptr;
    vexa::UpgradeConfigType _config_type = vexa::UpgradeConfigType::Food;
    std::vector<engine::Ref<UpgradeCellUI>> _cells;
    engine::Ref<UpgradeCellUI> _selected;
    int _recommend_level = INT_MAX;
};

}  // namespace game
