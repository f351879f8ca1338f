/*
 * Puts a level's windows on screen through the framework's window manager and gives each one its
 * scene. The window openers share one shape: look up the manager, open on the common layer, return
 * false if either step yields nothing, then run Init. The target window also leaves its scene
 * behind for FlyTarget, so that call has an effect only after a successful OpenTargetWindow.
 */
#include "game/restaurant/restaurant_level_windows.h"

#include <utility>

#include "framework/core/logger.h"
#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/restaurant/level_completed_ui.h"
#include "game/restaurant/level_failed_ui.h"
#include "game/restaurant/more_guest_ui.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/restaurant_pause_ui.h"
#include "game/restaurant/restaurant_ui.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/start_game_target_ui.h"

namespace game {

// Logs the missing manager here once per call, so callers just treat null as a failed open.
vexa::UIManager* RestaurantLevelWindows::ui_of(RestaurantScene& scene) {
    vexa::Framework* framework = scene.Framework();
    vexa::UIManager* ui = framework ? framework->UIManager() : nullptr;
    if (!ui) vexa::Logger::Error("RestaurantLevelWindows: the level has no window manager");
    return ui;
}

bool RestaurantLevelWindows::OpenPlayfield(RestaurantScene& scene) { return RestaurantUI::Open(scene); }

bool RestaurantLevelWindows::OpenHud(RestaurantScene& scene) {
    vexa::UIManager* ui = ui_of(scene);
    auto* hud = ui ? ui->OpenWindow<RestaurantControllerUI>(vexa::UILayer::Common) : nullptr;
    if (!hud) return false;
    hud->Init(scene);
    return true;
}

bool RestaurantLevelWindows::OpenTargetWindow(RestaurantScene& scene, std::function<void()> on_closed) {
    vexa::UIManager* ui = ui_of(scene);
    auto* window = ui ? ui->OpenWindow<StartGameTargetUI>(vexa::UILayer::Common) : nullptr;
    if (!window) return false;
    // Remembered only once the window exists; a failed open keeps the earlier scene and never runs
    // `on_closed`.
    _target_scene = &scene;
    window->Init(scene);
    window->OnWindowClose.Connect([on_closed = std::move(on_closed)](vexa::WindowUI&) {
        // Callers may pass no callback, and calling an empty std::function would throw.
        if (on_closed) on_closed();
    });
    return true;
}

void RestaurantLevelWindows::FlyTarget() {
    RestaurantScene* scene = _target_scene.Get();
    vexa::UIManager* ui = scene ? ui_of(*scene) : nullptr;
    // With no scene remembered this does nothing and logs nothing; a scene without a manager is
    // logged by ui_of.
    if (scene && ui) StartGameTargetUI::FlyTarget(*scene, *ui);
}

bool RestaurantLevelWindows::OpenCompletedWindow(RestaurantScene& scene) {
    vexa::UIManager* ui = ui_of(scene);
    auto* window = ui ? ui->OpenWindow<LevelCompletedUI>(vexa::UILayer::Common) : nullptr;
    if (!window) return false;
    window->Init(scene);
    return true;
}

bool RestaurantLevelWindows::OpenFailedWindow(RestaurantScene& scene) {
    vexa::UIManager* ui = ui_of(scene);
    auto* window = ui ? ui->OpenWindow<LevelFailedUI>(vexa::UILayer::Common) : nullptr;
    if (!window) return false;
    window->Init(scene);
    return true;
}

bool RestaurantLevelWindows::OpenSecondChanceWindow(RestaurantScene& scene, BoostType boost) {
    vexa::UIManager* ui = ui_of(scene);
    auto* window = ui ? ui->OpenWindow<MoreGuestUI>(vexa::UILayer::Common) : nullptr;
    if (!window) return false;
    // Unlike the other windows here, this one needs the boost as well as the scene.
    window->Init(scene, boost);
    return true;
}

bool RestaurantLevelWindows::OpenPauseWindow(RestaurantScene& scene) {
    vexa::UIManager* ui = ui_of(scene);
    auto* window = ui ? ui->OpenWindow<RestaurantPauseUI>(vexa::UILayer::Common) : nullptr;
    if (!window) return false;
    window->Init(scene);
    return true;
}

}  // namespace game
