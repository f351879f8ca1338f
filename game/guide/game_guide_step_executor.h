#pragma once
#include "framework/gamedata/gameguide_config_group.h"
#include "game/guide/guide_types.h"

namespace game {

class GameGuideManager;

// Runs one step of an in-level guide: places the mask, the finger and the speech bubble, performs
// the step's action on the level when it begins, and decides when the step is over (its finish
// event or touch, once its fixed duration has passed, or its end time). Made for each step and
// dropped when the next begins or the guide ends.
class GameGuideStepExecutor {
public:
    GameGuideStepExecutor(GameGuideManager& manager, vexa::GameGuideStepConfig config);
    GameGuideStepExecutor(const GameGuideStepExecutor&) = delete;
    GameGuideStepExecutor& operator=(const GameGuideStepExecutor&) = delete;

    const vexa::GameGuideStepConfig& Config() const { return _config; }
    bool IsStepFinished() const { return _is_step_finished; }

    void OnStepBegan();
    // An event of the level while this step runs.
    void OnGameEvent(GameGuideEventType e_type, int param_id);
    // A touch on the mask.
    void OnTouchMaskEvent(GameGuideTouchMask result);
    bool IsFinished() const;
    // Whether a touch on the mask would end the step now.
    bool WaitsForTouch() const;
    void OnStepEnded();

private:
    // Whether a touch-type finish may count yet (its fixed duration has passed).
    bool is_pass_duration(GameGuideEventType finish_event) const;
    double elapsed() const;
    void perform_action();
    void grant_boost_button_boost();

    GameGuideManager& _manager;
    vexa::GameGuideStepConfig _config;
    bool _is_step_finished = false;
    double _start_time = 0.0;
};

}  // namespace game
