// The first level's tutorial as a new player meets it in the program: the guide starts when play
// starts, walks the player through cooking and serving one burger and through the combos by touches
// where its hole and finger point, and does not come back in the next run of the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game.h"
#include "app/testing/game_process.h"
#include "app/tests/program_log.h"
#include "app/tests/run_windows.h"
#include "engine/testing/temp_folder.h"
#include "framework/core/logger.h"
#include "game/guide/game_guide_manager.h"
#include "game/guide/guide_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/restaurant_scene_ui.h"
#include "game/restaurant/restaurant_ui.h"
#include "game/restaurant/start_game_target_ui.h"

namespace game {
namespace {

class LevelTutorialRunTest : public ::testing::Test {
protected:
    // Enters the first level and waits until its target window has closed by itself.
    static RestaurantScene* PlayFirstLevel(testing::GameProcess& run) {
        Game& game = run.GetGame();
        EXPECT_TRUE(run.RunUntil([&] { return game.IsGameStarted(); }));
        auto* level = dynamic_cast<RestaurantScene*>(run.CurrentScene());
        EXPECT_NE(level, nullptr);
        if (!level) return nullptr;
        EXPECT_TRUE(run.RunUntil(
            [&] { return level->IsStarted() && testing::RunWindow<StartGameTargetUI>(run) == nullptr; }, 20 * 60));
        return level;
    }
    // Enters the first level and answers its tutorial, which play's start sets going; null (the test
    // failed) when the level or a running tutorial is missing.
    static GameGuideManager* FirstLesson(testing::GameProcess& run, RestaurantScene*& level) {
        level = PlayFirstLevel(run);
        GameGuideManager* tutorial = level ? testing::RunLevelTutorial(run) : nullptr;
        const bool running = tutorial && tutorial->IsRunning();
        EXPECT_TRUE(running) << "play's start is the first level's trigger";
        return running ? tutorial : nullptr;
    }
    // Touches where the running guide waits, a moment after it asks, until no guide runs; the touches made.
    static int FollowTutorial(testing::GameProcess& run, GameGuideManager& tutorial) {
        return testing::FollowLevelTutorial(run, tutorial, 40, 120 * 60);
    }
    int LogCount(const std::string& fragment) const {
        int n = 0;
        for (const auto& line : sink.Lines()) n += line.text.find(fragment) != std::string::npos;
        return n;
    }
    std::vector<std::string> StepLines() const {
        std::vector<std::string> out;
        for (const auto& line : sink.Lines())
            if (const size_t at = line.text.find("OnStepBegan: "); at != std::string::npos)
                out.push_back(line.text.substr(at));
        return out;
    }

    testing::ProgramLog sink{vexa::Logger::LogLevel::Log};  // the steps are log lines
    engine::testing::TempFolder dir;
};

TEST_F(LevelTutorialRunTest, ANewPlayersFirstLevelRunsItsTutorialOnceByTouchesWhereItPoints) {
    {
        testing::GameProcess run(dir.Path().string());
        RestaurantScene* level = nullptr;
        GameGuideManager* tutorial = FirstLesson(run, level);
        ASSERT_NE(tutorial, nullptr);
        EXPECT_EQ(tutorial->CurrentGuideId(), 1);

        // The player touches where the guide waits for a touch, a moment after it asks, and waits
        // otherwise; a touch where it asks is what moves the guide on.
        const int touches = FollowTutorial(run, *tutorial);
        ASSERT_FALSE(tutorial->IsRunning()) << "stuck at guide " << tutorial->CurrentGuideId() << " step index "
                                            << tutorial->CurrentStepIndex() << " after " << touches << " touches";
        EXPECT_EQ(StepLines(), (std::vector<std::string>{"OnStepBegan: 1", "OnStepBegan: 2", "OnStepBegan: 3",
                                                         "OnStepBegan: 4", "OnStepBegan: 5", "OnStepBegan: 6",
                                                         "OnStepBegan: 7", "OnStepBegan: 8", "OnStepBegan: 9",
                                                         "OnStepBegan: 1", "OnStepBegan: 2"}));
        const RestaurantShareData& data = level->GetRestaurantShareData();
        EXPECT_EQ(data.ServeCustomerCount, 1) << "the tutorial's burger was served";
        EXPECT_EQ(data.State(), RestaurantSceneState::Playing);
        EXPECT_FALSE(level->InPause());
        EXPECT_LT(level->ElapsedTime(), 1.f) << "the clock starts over once the tutorial ends";
        run.RunFrames(120);  // the save is written
    }
    const size_t first_run_steps = StepLines().size();

    testing::GameProcess again(dir.Path().string());
    RestaurantScene* level = PlayFirstLevel(again);
    ASSERT_NE(level, nullptr);
    again.RunFrames(30);
    ASSERT_NE(testing::RunLevelTutorial(again), nullptr);
    EXPECT_FALSE(testing::RunLevelTutorial(again)->IsRunning()) << "the tutorial is remembered as done";
    EXPECT_EQ(StepLines().size(), first_run_steps);
    EXPECT_FALSE(level->InPause());
}

// The lesson teaches one burger on the first plate: the second plate and the drink trays take no tap
// while it runs, even one passed on from a hole over them, and take taps again once it is over.
TEST_F(LevelTutorialRunTest, TheFirstLessonKeepsTheOtherTraysOutUntilItEnds) {
    testing::GameProcess run(dir.Path().string());
    RestaurantScene* level = nullptr;
    GameGuideManager* tutorial = FirstLesson(run, level);
    ASSERT_NE(tutorial, nullptr);
    auto* window = testing::RunWindow<RestaurantUI>(run);
    RestaurantSceneUI* view = window ? window->GetRestaurantSceneUI() : nullptr;
    ASSERT_NE(view, nullptr);
    // A tap at the middle of a tap area, as the guide passes on a touch inside its hole.
    auto tap = [&](const std::string& area) {
        for (const RestaurantSceneUI::TapArea& a : view->TapAreas())
            if (a.name == area) {
                view->CheckClickEvent(a.position, /*force_check=*/true);
                run.RunFrames(1);
                return;
            }
        ADD_FAILURE() << "no tap area " << area;
    };
    for (const char* tray : {"tray_plate_2", "tray_drink_1", "tray_drink_2"}) tap(tray);
    tap("tray_plate_1");
    EXPECT_EQ(LogCount("OnGameEvent: TouchArea, 11"), 0) << "the second plate took a tap";
    EXPECT_EQ(LogCount("OnGameEvent: TouchArea, 13"), 0);
    EXPECT_EQ(LogCount("OnGameEvent: TouchArea, 14"), 0);
    EXPECT_EQ(LogCount("OnGameEvent: TouchArea, 10"), 1) << "the lesson's own plate takes taps";

    FollowTutorial(run, *tutorial);
    ASSERT_FALSE(tutorial->IsRunning());
    EXPECT_EQ(level->GetRestaurantShareData().ServeCustomerCount, 1) << "the lesson's burger was served";
    tap("tray_plate_2");
    EXPECT_EQ(LogCount("OnGameEvent: TouchArea, 11"), 1) << "after the lesson the second plate takes taps";
}

}  // namespace
}  // namespace game
