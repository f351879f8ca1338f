#pragma once
#include <functional>

#include "engine/ref.h"
#include "game/restaurant/level_services.h"

namespace vexa {
class UIManager;
}

namespace game {

// The level's windows as the level controller opens them: the HUD, the level-start targets, the
// completed, failed and second-chance windows and the pause window, each on the Common layer of the
// scene's window manager, and the playfield's host window. The program installs it for every level.
class RestaurantLevelWindows : public LevelWindows {
public:
    bool OpenPlayfield(RestaurantScene& scene) override;
    bool OpenHud(RestaurantScene& scene) override;
    bool OpenTargetWindow(RestaurantScene& scene, std::function<void()> on_closed) override;
    void FlyTarget() override;
    bool OpenCompletedWindow(RestaurantScene& scene) override;
    bool OpenFailedWindow(RestaurantScene& scene) override;
    bool OpenSecondChanceWindow(RestaurantScene& scene, BoostType boost) override;
    bool OpenPauseWindow(RestaurantScene& scene) override;

private:
    static vexa::UIManager* ui_of(RestaurantScene& scene);
    // The level whose target window opened last, for its flight after the magic boost card.
    engine::Ref<RestaurantScene> _target_scene;
};

}  // namespace game
