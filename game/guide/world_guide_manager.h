#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "framework/core/module.h"
#include "framework/core/service_registry.h"
#include "game/guide/guide_manager.h"
#include "game/guide/guide_overlay_set.h"
#include "game/guide/guide_types.h"
#include "game/model/services/world_guide_types.h"
#include "game/model/services/guide_services.h"
#include "game/model/services/lobby_services.h"

namespace vexa {
class CookStorage;
struct GameConfigGroup;
}  // namespace vexa

namespace game {

class FoodCookerGuider;
class WorldBoostGuider;
class WorldCheckGuider;
class WorldCommonGuider;

// The tutorial of the lobby, the world map and the windows around them: shows one step at a time
// over an element that its caller names, waits for a touch or a time-out, runs the caller's
// callbacks and records finished steps in the save. Multi-step flows belong to its guider modules
// and to the windows that call it.
class WorldGuideManager : public vexa::Module<GuideManager>,
                          public WorldGuides,
                          public WorldGuideFlows,
                          public WorldCheckGuides,
                          public WorldGuideSteps {
public:
    WorldGuideManager();
    ~WorldGuideManager() override;

    // Shows the step; false (and nothing changes) when it is finished and not `ignoreFinished`, when
    // a step is already up, or when the request has no target or no inside callback.
    bool TryShowGuide(WorldGuideData data, bool ignoreFinished = false);
    // Takes the current step down without saving it.
    void HideGuide() override;
    void SaveStep(WorldGuideStepType step);
    bool IsFinished(WorldGuideStepType step) const;

    bool IsRunning() override { return _is_running; }
    bool Running() const { return _is_running; }
    // Runs `callback` once, 2 s after a hide when no step is up by then; at once when none is up now.
    void OnGuideHideOnce(std::function<void()> callback) override;

    WorldGuideStepType CurrentStep() const { return _current_step; }
    // Where a touch finishes the step up now (screen point); none while no step is up.
    std::optional<engine::Vector2> PendingTouchPoint() const;
    // A flow that moved on in a window of its own names the step it is in.
    void SetCurrentStep(WorldGuideStepType step) { _current_step = step; }
    int SubStep() const { return _sub_step; }
    bool IsSave() const { return _is_save; }
    bool IsForceGuide() const { return _is_force_guide; }
    bool OutsideAsInside() const { return _outside_as_inside; }
    float MaxWaitTime() const { return _max_wait_time; }
    float TickTime() const { return _tick_time; }

    // A touch on the mask or the touch catcher: where it fell, the point in the mask's canvas and
    // the touch's screen point.
    void OnTouchMaskEvent(GameGuideTouchMask result, engine::Vector2 pos, engine::Vector2 screen_pos);

    // ---- the guiders' entry points, as the lobby's windows and its chain reach them ----
    engine::Task StartCookerPageGuides(CookerFoodUpgradeUI* page, ZarnSublevel* sublevel) override;
    engine::Task StartGuiderForceHighlightCooker(CookerFoodUpgradeUI* page, float unlocked_time) override;
    engine::Task CheckBoostGuide(LevelInfoState1UI* state_ui) override;
    // ---- the lobby's pop-up chain and its map and windows ----
    bool CheckGuideBeforeChooseLevel(vexa::WindowUI& world_ui, vexa::WindowUI& hud, LobbyNext next) override;
    bool CheckGuide(const RestaurantShareData& data, vexa::WindowUI& world_ui, vexa::WindowUI& hud,
                    LobbyNext next) override;
    bool EnableTriggerCookerUpgradeAfterFailed2051(int sublevel_id) override;
    bool IsStepFinished(int step) override;
    bool TryShowGuide(const WorldGuideRequest& request) override;
    void SaveStep(int step) override;

    const GuideOverlaySet& Overlays() const { return _overlays; }
    WorldCommonGuider* CommonGuider() const { return _common_guider; }
    WorldBoostGuider* BoostGuider() const { return _boost_guider; }
    WorldCheckGuider* CheckGuider() const { return _check_guider; }
    FoodCookerGuider* CookerGuider() const { return _food_cooker_guider; }
    vexa::Framework* Framework() const;
    // The game-wide tables (the Tutorial rows); null before they load.
    const vexa::GameConfigGroup* GameConfig() const;
    vexa::CookStorage* Storage() const;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;

private:
    void show_bubble(int tutorial_id, float scale);
    void point_finger(const engine::RectTransform& target, bool from_left);
    void on_hidden_for_a_while();

    GuideOverlaySet _overlays;
    bool _is_running = false;
    WorldGuideStepType _current_step = static_cast<WorldGuideStepType>(0);
    int _sub_step = 0;
    bool _is_save = false;
    bool _is_force_guide = false;
    bool _outside_as_inside = false;
    float _max_wait_time = 30.f;
    float _tick_time = 0.f;
    engine::Vector2 _touch_point;  // the hole's middle on the screen
    std::function<void()> _inside_callback;
    std::function<void(engine::Vector2)> _inside_with_pos_callback;
    std::function<void()> _outside_callback;
    std::function<void()> _post_callback;
    std::function<void()> _timeout_callback;
    std::vector<std::function<void()>> _on_guide_hide_once;
    WorldCommonGuider* _common_guider = nullptr;
    WorldBoostGuider* _boost_guider = nullptr;
    WorldCheckGuider* _check_guider = nullptr;
    FoodCookerGuider* _food_cooker_guider = nullptr;
    vexa::ServiceRegistry::Installation _installation;
    vexa::ServiceRegistry::Installation _flows_installation;
    vexa::ServiceRegistry::Installation _checks_installation;
    vexa::ServiceRegistry::Installation _steps_installation;
};

}  // namespace game
