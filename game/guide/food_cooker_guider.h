#pragma once
#include <functional>
#include <optional>

#include "engine/task.h"
#include "framework/analytics/analytics_enums.h"
#include "framework/core/module.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/game_config_group.h"
#include "game/model/services/world_guide_types.h"
#include "game/model/services/guide_services.h"

namespace engine {
class Object;
}

namespace game {

class CookerFoodUpgradeUI;
class LevelChooseToggleUI;
class UpgradeCellUI;
class WorldGuideManager;
class ZarnManager;
class ZarnRestaurant;
class ZarnSublevel;

// The cooker-upgrade guides: the forced walkthrough after an early level, the single pointers after
// sublevel 1041 and after failing 2051, and the walkthrough across the level failed and retry
// windows. Only the step in progress is kept here; the save holds only finished steps.
class FoodCookerGuider : public vexa::Module<WorldGuideManager>, public LevelFailGuides {
public:
    // The cooker the walkthrough after a failed 2051 points at, as the pizzeria's upgrade table
    // numbers its items (its pans); the shipped data rules check that the table holds it.
    static constexpr int AfterFailed2051ItemId = 20050;

    engine::Task StartGuiderForce(ZarnSublevel* completed_sublevel, CookerFoodUpgradeUI* ui);
    engine::Task StartGuiderCookerUpgrade(ZarnSublevel* sublevel, CookerFoodUpgradeUI* ui);
    engine::Task StartGuiderCookerUpgradeAfterFailed2051(ZarnSublevel* sublevel, CookerFoodUpgradeUI* ui);
    engine::Task StartGuiderForceHighlightCooker(CookerFoodUpgradeUI* ui, float unlockedTime);
    bool EnableTriggerCookerUpgradeAfterFailed2051(ZarnSublevel* sublevel) const;

    engine::Task StartGuiderOnLevelFailedUI(ZarnRestaurant* restaurant, engine::Object* target,
                                            std::function<void()> callback) override;
    engine::Task StartGuiderOnLevelRetryUI(ZarnRestaurant* restaurant, std::function<engine::Task()> CheckWinStreak,
                                           engine::Object* target, std::function<void()> callback,
                                           int LevelId) override;
    void SetWorldGuideStep(int step) override;

    bool CanStartForceGuide() const;
    bool CanStartFailedGuide() const;
    // At quit: a walkthrough left after at least one upgrade counts as finished.
    void Save();

    WorldGuideStepType CurrentFlow() const { return _step; }
    int CurrentSubStep() const { return _sub_step; }
    int UpgradeItemCount() const { return _upgrade_item_count; }

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    WorldGuideManager& manager() const { return *_main_module; }
    bool world_step_up() const;
    bool finished(WorldGuideStepType step) const;
    bool sublevel_completed(int id) const;
    bool restaurant_can_level_up(ZarnRestaurant* restaurant) const;
    static UpgradeCellUI* first_upgradable_cell(CookerFoodUpgradeUI& ui);
    // The walkthrough's sub-steps that follow a touch, each a frame later.
    engine::Task force_cell(engine::Ref<CookerFoodUpgradeUI> ui, float wait_seconds, int sub_step);
    engine::Task force_exp_bar(engine::Ref<CookerFoodUpgradeUI> ui);
    engine::Task force_upgrade(engine::Ref<CookerFoodUpgradeUI> ui, int sub_step);
    engine::Task force_level_tab(engine::Ref<CookerFoodUpgradeUI> ui);
    engine::Task failed_retry_button(engine::Ref<engine::Object> target, std::function<void()> callback);
    void start(engine::Ref<CookerFoodUpgradeUI> ui, engine::Task task);
    void press_upgrade(CookerFoodUpgradeUI& ui);
    // The steps the walkthroughs share. Each shows one request and answers whether it is up.
    // A page tab: a touch sends `tapped` and selects the tab.
    bool show_tab_step(LevelChooseToggleUI& tab, WorldGuideStepType step, int sub_step, int tutorial_id,
                       bool is_save, vexa::FTEEvent tapped, std::function<void()> outside = {});
    // A cell of the page: a touch selects the cell and then runs `then`.
    bool show_cell_step(engine::Ref<CookerFoodUpgradeUI> ui, UpgradeCellUI& cell, WorldGuideStepType step,
                        int sub_step, int tutorial_id, std::function<void()> then, std::function<void()> outside = {});
    // The info panel's upgrade button, a frame after the touch before: a touch runs `before`, presses
    // the upgrade and then runs `then`.
    engine::Task upgrade_button_step(engine::Ref<CookerFoodUpgradeUI> ui, WorldGuideStepType step, int sub_step,
                                     bool is_save, std::function<void()> then, std::function<void()> outside = {},
                                     std::function<void()> before = {});
    // An outside touch that ends the flow for good.
    std::function<void()> save_and_hide(WorldGuideStepType step);

    std::optional<vexa::GlobalConfig> _global_config;
    ZarnManager* _zarn = nullptr;
    WorldGuideStepType _step = WorldGuideStepType::E_None;
    int _sub_step = 0;
    int _upgrade_item_count = 0;
    vexa::ServiceRegistry::Installation _installation;
};

}  // namespace game
