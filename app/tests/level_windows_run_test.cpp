// The program's first level as a player meets it: its target window at the start and a result
// window at its end, each answering taps at screen points.
#include <gtest/gtest.h>

#include <string>

#include "app/game.h"
#include "app/testing/game_process.h"
#include "engine/log.h"
#include "engine/rect_transform.h"
#include "engine/testing/temp_folder.h"
#include "engine/ui_input.h"
#include "framework/scenes/scene_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/restaurant/level_failed_ui.h"
#include "game/restaurant/level_retry_ui.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/start_game_target_ui.h"

namespace game {
namespace {

class LevelWindowsRunTest : public ::testing::Test {
protected:
    LevelWindowsRunTest() { engine::SetLogSink(&sink); }
    ~LevelWindowsRunTest() override { engine::SetLogSink(nullptr); }

    template <class T>
    static T* Window(Game& game) {
        return game.Framework().UIManager()->FindWindow<T>(std::string(T::DefaultPrefabPath));
    }
    // A tap where the node is drawn on the screen.
    static void Tap(testing::GameProcess& run, const vexa::WindowUI& window, const std::string& path) {
        engine::Object* node = path.empty() ? &window.GetObject() : window.GetObject().Find(path);
        ASSERT_NE(node, nullptr) << path;
        const engine::Rect rect = node->GetComponent<engine::RectTransform>()->WorldRect();
        ASSERT_NE(run.GetGame().UIInput, nullptr);
        run.GetGame().UIInput->Tap(rect.Center());
        run.RunFrames(1);
    }

    engine::MemoryLogSink sink;
    engine::testing::TempFolder dir;
};

TEST_F(LevelWindowsRunTest, TheFirstLevelShowsItsTargetsAndEndsInTheFailedWindowWithoutGuests) {
    testing::GameProcess run(dir.Path().string());
    Game& game = run.GetGame();
    ASSERT_TRUE(run.RunUntil([&] { return game.IsGameStarted(); }));
    auto* level = dynamic_cast<RestaurantScene*>(game.Framework().SceneManager()->CurrentScene());
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(run.RunUntil([&] {
        auto* target = Window<StartGameTargetUI>(game);
        return target && target->CloseEnabled();
    }));
    EXPECT_NE(Window<RestaurantControllerUI>(game), nullptr);
    EXPECT_TRUE(level->InPause());
    // The whole screen is the target window's button: a tap in the screen's middle closes it.
    const engine::Screen& screen = run.Engine().GetScreen();
    game.UIInput->Tap({screen.width * 0.5f, screen.height * 0.5f});
    ASSERT_TRUE(run.RunUntil([&] { return Window<StartGameTargetUI>(game) == nullptr; }, 60));
    EXPECT_FALSE(level->InPause());

    // No guests come yet: the clock runs out and, with no second chance unlocked, the level fails.
    ASSERT_TRUE(run.RunUntil([&] { return Window<LevelFailedUI>(game) != nullptr; }, 95 * 60));
    EXPECT_EQ(level->GetRestaurantShareData().State(), RestaurantSceneState::Failed);
    run.RunFrames(120);  // the failed window holds the touches for a moment
    Tap(run, *Window<LevelFailedUI>(game), "LevelFailedUI/Button/RetryButton");
    ASSERT_TRUE(run.RunUntil([&] { return Window<LevelRetryUI>(game) != nullptr; }, 60));
}

}  // namespace
}  // namespace game
