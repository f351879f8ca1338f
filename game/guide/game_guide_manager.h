#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "framework/core/module.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/gameguide_config_group.h"
#include "game/guide/game_guide_step_executor.h"
#include "game/guide/guide_manager.h"
#include "game/guide/guide_types.h"
#include "game/restaurant/level_services.h"

namespace vexa {
class CookStorage;
}

namespace game {

class CustomerManager;
class GuideArrowUI;
class GuideMaskUI;
class GuideNpcSayUI;
class RestaurantSceneUI;
class RestaurantScene;

// The in-level tutorial, driven by the guide tables: it matches what the level reports against the
// guide groups, runs the first group that matches as a guide of ordered steps (dimming mask with a
// hole, finger, speech bubble, an action on the level, a finish event or touch), lets the event that
// started the guide finish its work when the guide ends, and remembers finished guides in the save.
// One guide runs at a time. While it runs it is the level's LevelTutorial.
class GameGuideManager : public vexa::Module<GuideManager>, public LevelTutorial {
public:
    // The guide that ResetSpecialGuide re-arms.
    static constexpr int ComboGuideGroupId = 7;

    ~GameGuideManager() override;

    // ---- LevelTutorial ----
    void OnEnterRestaurantScene(RestaurantScene& scene) override;
    void OnExitRestaurantScene(RestaurantScene& scene) override;
    void OnGameEvent(GameGuideEvent event) override;
    void ResetSpecialGuide(int current_level_id) override;
    bool IsRunning() override { return _is_running; }

    // Stops a running guide without finishing it: nothing saved, no end action, no GuideFinished.
    void ResetGameGuide();
    // The running guide's restrictions on stations; without a guide everything is allowed.
    bool CheckIfCanProvideFood(int area_id, int food_id) const override;
    bool CheckIfCanAddChildFood(int area_id, int child_food_id) const override;
    bool MayRefuseChildFood() const override { return _is_running && _current_guide_group; }
    bool IsAreaIdInBlackList(int area_id) const override;

    int CurrentGuideId() const { return _current_guide_id; }
    int CurrentStepIndex() const { return _current_step_index; }
    const vexa::GameGuideGroupConfig* CurrentGuideGroup() const {
        return _current_guide_group ? &*_current_guide_group : nullptr;
    }
    const GameGuideEvent* TriggerEventData() const { return _trigger_event_data ? &*_trigger_event_data : nullptr; }
    const GameGuideStepExecutor* CurrentExecutor() const { return _executor.get(); }
    RestaurantScene* GetRestaurantScene() const { return _restaurant_scene.Get(); }
    GuideMaskUI* GuideMask() const { return _guide_mask.Get(); }
    GuideNpcSayUI* GuideNpcSay() const { return _guide_npc_say.Get(); }
    GuideArrowUI* GuideArrow() const { return _guide_arrow.Get(); }
    const vexa::GameguideConfigGroup* Config() const { return _config; }

    // The screen point where the running step waits for a touch on its mask (the hole's middle, or
    // the screen's middle for a step that goes on at any touch); none while no touch would count.
    // What an auto-player touches to follow the guide.
    std::optional<engine::Vector2> PendingTouchPoint() const;

    // ---- what the steps use ----
    bool InitNewGuide(int guide_id);
    void SaveGameGuide(int guide_group_id, bool val);
    // The done flag; a guide without an entry gets one (false), which marks the save dirty.
    bool GetGameGuideState(int guide_group_id);
    void InitMask(bool has_mask, bool has_arrow, engine::Vector2 center, float radius, float gradient,
                  bool is_transparent);
    void InitArrow(bool has_mask, bool has_arrow, engine::Vector2 center, float radius);
    // A touch on the mask: first the step's, then a tap inside the hole goes on to the level.
    void OnTouchMaskEvent(GameGuideTouchMask result, engine::Vector2 pos, engine::Vector2 touch_pos);
    // The level's playfield, HUD and guests while they are there; null otherwise.
    RestaurantSceneUI* Playfield() const;
    RestaurantHud& Hud() const;
    CustomerManager* Customers() const;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;

private:
    void OnGuideBegan();
    void ActionStep();
    void OnGuideEnded();
    // Whether the group may start from the event; `error` is set for a cell that does not parse.
    bool candidate_passes(const vexa::GameGuideGroupConfig& group, const GameGuideEvent& event, bool& error);
    // No guide starts from the event: its producer's work runs now, and a failed level settles.
    void finish_unguided(GameGuideEvent& event);
    void create_overlays();
    void hide_overlays();
    void allow_all_clicks();
    vexa::CookStorage* storage() const;
    // The running guide's food for an area of its restricted list; none when the area is not listed.
    std::optional<int> restricted_food(int area_id) const;

    int _current_guide_id = 0;
    int _current_step_index = 0;
    std::optional<vexa::GameGuideGroupConfig> _current_guide_group;
    std::optional<GameGuideEvent> _trigger_event_data;
    std::vector<vexa::GameGuideStepConfig> _steps;
    std::unique_ptr<GameGuideStepExecutor> _executor;
    bool _is_running = false;
    engine::Ref<RestaurantScene> _restaurant_scene;
    engine::Ref<GuideMaskUI> _guide_mask;
    engine::Ref<GuideNpcSayUI> _guide_npc_say;
    engine::Ref<GuideArrowUI> _guide_arrow;
    const vexa::GameguideConfigGroup* _config = nullptr;  // held by the configuration manager
    vexa::ServiceRegistry::Installation _tutorial_installation;
    vexa::ServiceRegistry::Installation _manager_installation;
};

}  // namespace game
