#pragma once
// The benchmarks' way into play: a new player's first level, started and past its target window.
#include <string>

#include "app/testing/game_process.h"
#include "engine/ui_input.h"
#include "framework/scenes/scene_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/start_game_target_ui.h"

namespace bench {

// Null when the level did not get that far.
inline game::RestaurantScene* StartFirstLevel(game::testing::GameProcess& run) {
    game::Game& game = run.GetGame();
    if (!run.RunUntil([&] { return game.IsGameStarted(); }, 3000)) return nullptr;
    auto* level = dynamic_cast<game::RestaurantScene*>(game.Framework().SceneManager()->CurrentScene());
    auto target = [&] {
        return game.Framework().UIManager()->FindWindow<game::StartGameTargetUI>(
            std::string(game::StartGameTargetUI::DefaultPrefabPath));
    };
    if (!level || !run.RunUntil([&] { return target() && target()->CloseEnabled(); })) return nullptr;
    const engine::Screen& screen = run.Engine().GetScreen();
    game.UIInput->Tap({screen.width * 0.5f, screen.height * 0.5f});
    if (!run.RunUntil([&] { return target() == nullptr; }, 60)) return nullptr;
    return level;
}

}  // namespace bench
