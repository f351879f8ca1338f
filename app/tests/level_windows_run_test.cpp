// The program's first level as a player meets it: its target window at the start and a result
// window at its end, each answering taps at screen points.
#include <gtest/gtest.h>

#include <string>

#include "app/game.h"
#include "app/testing/game_process.h"
#include "app/tests/program_log.h"
#include "app/tests/run_windows.h"
#include "engine/testing/temp_folder.h"
#include "engine/ui_input.h"
#include "game/model/restaurant_share_data.h"
#include "game/restaurant/level_failed_ui.h"
#include "game/restaurant/level_retry_ui.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/start_game_target_ui.h"

namespace game {
namespace {

using testing::RunWindow;

class LevelWindowsRunTest : public ::testing::Test {
protected:
    testing::ProgramLog sink;
    engine::testing::TempFolder dir;
    // The run keeps the real clock: its one button tap needs no gap before it.
    testing::PlayerTaps taps{nullptr, 0};
};

TEST_F(LevelWindowsRunTest, TheFirstLevelShowsItsTargetsAndEndsInTheFailedWindowWithoutGuests) {
    testing::GameProcess run(dir.Path().string());
    Game& game = run.GetGame();
    ASSERT_TRUE(run.RunUntil([&] { return game.IsGameStarted(); }));
    auto* level = dynamic_cast<RestaurantScene*>(run.CurrentScene());
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(run.RunUntil([&] {
        auto* target = RunWindow<StartGameTargetUI>(run);
        return target && target->CloseEnabled();
    }));
    EXPECT_NE(RunWindow<RestaurantControllerUI>(run), nullptr);
    EXPECT_TRUE(level->InPause());
    // The whole screen is the target window's button: a tap in the screen's middle closes it.
    const engine::Screen& screen = run.Engine().GetScreen();
    game.UIInput->Tap({screen.width * 0.5f, screen.height * 0.5f});
    ASSERT_TRUE(run.RunUntil([&] { return RunWindow<StartGameTargetUI>(run) == nullptr; }, 60));
    EXPECT_FALSE(level->InPause());

    // No guests come yet: the clock runs out and, with no second chance unlocked, the level fails.
    ASSERT_TRUE(run.RunUntil([&] { return RunWindow<LevelFailedUI>(run) != nullptr; }, 95 * 60));
    EXPECT_EQ(level->GetRestaurantShareData().State(), RestaurantSceneState::Failed);
    run.RunFrames(120);  // the failed window holds the touches for a moment
    taps.TapAt(run, *RunWindow<LevelFailedUI>(run), "LevelFailedUI/Button/RetryButton");
    ASSERT_TRUE(run.RunUntil([&] { return RunWindow<LevelRetryUI>(run) != nullptr; }, 60));
}

}  // namespace
}  // namespace game
