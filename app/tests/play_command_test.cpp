// The program's main job: the auto-player plays levels of the shipped data with a new player, and the
// results come out as a table or as JSON, the same for the same seed.
#include "app/play_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_folder_lock.h"
#include "app/game.h"
#include "app/testing/game_process.h"
#include "app/tests/program_run_test.h"
#include "app/tests/run_windows.h"
#include "debug/restaurant_robot.h"
#include "engine/file_system.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/ui_input.h"
#include "game/guide/game_guide_manager.h"
#include "game/guide/guide_manager.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/start_game_target_ui.h"

namespace game {
namespace {

class PlayCommandTest : public testing::ProgramRunTest {
protected:
    PlayCommandTest() {
        play.data_dir = options.data_dir;
        play.package_dir = QB_TEST_PACKAGE_DIR;
        play.seed = 7;
        // CPU time is the one thing a replay may not repeat: a fixed stand-in, a tenth of a second a
        // reading.
        play.cpu_seconds = [this] { return (readings++) * 0.1; };
    }
    nlohmann::json PlayJson(int* code = nullptr) {
        play.json = true;
        std::ostringstream out;
        const int result = Play(play, out);
        if (code) *code = result;
        try {
            return nlohmann::json::parse(out.str());
        } catch (const nlohmann::json::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << out.str();
            return {};
        }
    }
    PlayOptions play;
    int readings = 0;
};

TEST_F(PlayCommandTest, TheRobotCompletesTheFirstLevel) {
    std::vector<std::uint64_t> frames_run;
    play.frames_run = [&](std::uint64_t frames) { frames_run.push_back(frames); };
    int code = -1;
    const nlohmann::json doc = PlayJson(&code);
    ASSERT_EQ(doc["levels"].size(), 1u) << doc.dump(2);
    const nlohmann::json& level = doc["levels"][0];
    EXPECT_EQ(level["level"], 1011);
    EXPECT_EQ(level["result"], "passed") << doc.dump(2);
    EXPECT_GE(level["reached"].get<int>(), level["target_value"].get<int>());
    EXPECT_EQ(level["target"], "coins");
    EXPECT_GT(level["served"].get<int>(), 0);
    EXPECT_EQ(level["star_tier"], 1) << "the level's first star";
    EXPECT_GT(level["coins_paid"].get<int>(), 0) << "the completed window paid the level";
    EXPECT_GT(level["frames"].get<int>(), 0);
    EXPECT_NEAR(level["cpu_seconds"].get<double>(), 0.1, 1e-9) << "one reading before play, one after";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(doc["summary"]["passed"], 1);
    EXPECT_GT(doc["wallet"]["coins"].get<int>(), 0);
    ASSERT_EQ(frames_run.size(), 1u) << "told once, as the results are written";
    EXPECT_GT(frames_run[0], level["frames"].get<std::uint64_t>())
        << "the start-up's, the lobby's and the scene change's frames with the level's";
}

TEST_F(PlayCommandTest, TheRobotGoesThroughTheFirstLevelsTutorialStepByStepAndCompletesTheLevel) {
    play.log_level = vexa::Logger::LogLevel::Log;
    const nlohmann::json doc = PlayJson();
    ASSERT_EQ(doc["levels"].size(), 1u) << doc.dump(2);
    EXPECT_EQ(doc["levels"][0]["result"], "passed") << doc.dump(2);
    std::vector<std::string> steps;
    int touches = 0;
    for (const auto& line : sink.Lines()) {
        if (const size_t at = line.text.find("OnStepBegan: "); at != std::string::npos)
            steps.push_back(line.text.substr(at));
        touches += line.text.find("tutorial touch: ") != std::string::npos;
    }
    // The cooking and serving guide, then the combo guide it leads to.
    EXPECT_EQ(steps, (std::vector<std::string>{"OnStepBegan: 1", "OnStepBegan: 2", "OnStepBegan: 3",
                                               "OnStepBegan: 4", "OnStepBegan: 5", "OnStepBegan: 6",
                                               "OnStepBegan: 7", "OnStepBegan: 8", "OnStepBegan: 9",
                                               "OnStepBegan: 1", "OnStepBegan: 2"}));
    EXPECT_GE(touches, 7) << "a touch for each step that waits for one";
}

TEST_F(PlayCommandTest, TheSameSeedGivesTheSameTableByteForByte) {
    std::ostringstream first, second;
    Play(play, first);
    readings = 0;
    Play(play, second);
    EXPECT_EQ(first.str(), second.str());
    EXPECT_NE(first.str().find("quillbrook play: seed 7, 1 level\n"), std::string::npos) << first.str();
    EXPECT_NE(first.str().find("\n1011   passed"), std::string::npos) << first.str();
    EXPECT_NE(first.str().find("summary: 1 of 1 passed"), std::string::npos) << first.str();
}

// The program's own play ends its process once the results are out, without the teardown: the child
// prints what a play that returns prints, byte for byte, ends with the play's exit code, and leaves its
// store's log beside the store with the save and the device id in it.
TEST_F(PlayCommandTest, AProcessEndedAfterTheResultsPrintsThemWholeAndKeepsItsStore) {
    const testing::ChildEnd end = testing::RunInChild([&] {
        PlayOptions ending = play;
        ending.end_process_after_summary = true;
        Play(ending, std::cout);  // a return ends the child with 99: the process was not ended
    });
    const std::string& ended = end.out;
    EXPECT_EQ(end.exit_code, 0) << ended;

    const std::filesystem::path store = std::filesystem::path(play.data_dir) / "play" / "prefs.sqlite";
    EXPECT_TRUE(std::filesystem::exists(store.string() + "-wal")) << "left for the next open";
    {
        engine::KeyValueStore kept(store.string());
        EXPECT_EQ(kept.GetString("Quillbrook1_DeviceID").size(), 32u);
        EXPECT_TRUE(kept.HasKey("Storage"));
    }

    std::ostringstream returned;
    EXPECT_EQ(Play(play, returned), 0);
    EXPECT_EQ(ended, returned.str());
    EXPECT_NE(ended.find("\ncpu: "), std::string::npos) << "the last line:\n" << ended;
}

// A play given no data folder keeps its player in a folder of its own under the system's temporary
// folder while it plays, and removes it when it ends, whether it returns or ends its process: nothing is
// left where it was started or in the temporary folder.
TEST_F(PlayCommandTest, APlayWithoutADataFolderPlaysInATemporaryOneAndRemovesIt) {
    namespace fs = std::filesystem;
    const fs::path temporary = dir.Path() / "tmp";
    fs::create_directories(temporary);
    const char* kept_tmpdir = std::getenv("TMPDIR");
    const std::string previous = kept_tmpdir ? kept_tmpdir : "";
    ::setenv("TMPDIR", temporary.c_str(), 1);
    const fs::path started_in = fs::current_path();
    const bool had_default = fs::exists(started_in / ".quillbrook-data");

    PlayOptions own = play;
    own.data_dir.clear();
    std::vector<std::string> while_playing;
    own.stop_after = [&](const PlayedLevel&) {
        for (const auto& entry : fs::directory_iterator(temporary))
            if (fs::exists(entry.path() / "play" / "prefs.sqlite"))
                while_playing.push_back(entry.path().filename().string());
        return true;
    };
    std::ostringstream out;
    EXPECT_EQ(Play(own, out), 0) << out.str();
    ASSERT_EQ(while_playing.size(), 1u) << "the player's save in one folder of the temporary folder";
    EXPECT_TRUE(while_playing[0].starts_with("quillbrook-play-")) << while_playing[0];
    EXPECT_TRUE(fs::is_empty(temporary)) << "removed once the play returned";

    own.stop_after = nullptr;
    own.end_process_after_summary = true;
    const testing::ChildEnd end = testing::RunInChild([&] { Play(own, std::cout); });
    EXPECT_EQ(end.exit_code, 0) << end.out;
    EXPECT_NE(end.out.find("summary: 1 of 1 passed"), std::string::npos) << end.out;
    EXPECT_TRUE(fs::is_empty(temporary)) << "removed before the process ended";

    EXPECT_EQ(fs::exists(started_in / ".quillbrook-data"), had_default) << "nothing where it was started";
    if (kept_tmpdir)
        ::setenv("TMPDIR", previous.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

// A play on a data folder another program holds is refused before it empties the folder's play folder,
// whose save stays as it was.
TEST_F(PlayCommandTest, ADataFolderInUseIsRefusedAndItsPlayFolderKept) {
    const std::filesystem::path kept = std::filesystem::path(play.data_dir) / "play" / "prefs.sqlite";
    std::filesystem::create_directories(kept.parent_path());
    ASSERT_TRUE(engine::files::WriteAllText(kept.string(), "another play's save"));
    std::string error;
    const auto held = DataFolderLock::Take(play.data_dir, error);
    ASSERT_NE(held, nullptr) << error;
    std::ostringstream out;
    EXPECT_EQ(Play(play, out), 1);
    EXPECT_NE(out.str().find("quillbrook play: the data folder " + play.data_dir +
                             " is in use by another quillbrook"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(engine::files::ReadAllText(kept.string()), "another play's save");
}

// An interrupted play (SIGINT, SIGTERM) stops where it is and writes the rows of the levels it played
// and the summary so far, never the level under way, and answers 128 + the signal's number.
TEST_F(PlayCommandTest, AnInterruptedPlayWritesWhatItPlayedAndEndsWithTheSignal) {
    play.all = true;
    play.restaurant = 1;
    bool first_done = false;
    int frames_after = 0;
    play.stop_after = [&](const PlayedLevel&) {
        first_done = true;
        return false;
    };
    // Well into the next level: the lobby's walk to it and its first seconds.
    play.interrupted = [&] { return first_done && ++frames_after > 1200 ? SIGINT : 0; };
    int code = -1;
    const nlohmann::json doc = PlayJson(&code);
    EXPECT_EQ(code, 128 + SIGINT);
    ASSERT_EQ(doc["levels"].size(), 1u) << doc.dump(2);
    EXPECT_EQ(doc["levels"][0]["level"], 1011);
    EXPECT_EQ(doc["levels"][0]["result"], "passed");
    EXPECT_EQ(doc["summary"]["levels"], 1);
    EXPECT_EQ(doc["summary"]["passed"], 1);
    EXPECT_EQ(doc["interrupted"]["signal"], "SIGINT");
    EXPECT_EQ(doc["interrupted"]["planned"], 18);

    first_done = false;
    frames_after = 0;
    play.json = false;
    play.interrupted = [&] { return first_done && ++frames_after > 1200 ? SIGTERM : 0; };
    std::ostringstream table;
    EXPECT_EQ(Play(play, table), 128 + SIGTERM);
    const std::string text = table.str();
    EXPECT_TRUE(text.starts_with("quillbrook play: seed 7, 1 level\n")) << text;
    EXPECT_NE(text.find("\n1011   passed "), std::string::npos) << text;
    EXPECT_NE(text.find("\ninterrupted by SIGTERM after 1 of 18 planned levels; the level under way is not "
                        "counted\nsummary: 1 of 1 passed, 0 failed, 0 not played"),
              std::string::npos)
        << text;
}

// Interrupted before its first level, a play writes its empty table and summary all the same.
TEST_F(PlayCommandTest, APlayInterruptedDuringTheStartUpWritesAnEmptyTable) {
    play.interrupted = [] { return SIGTERM; };
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(Play(play, out, errors), 128 + SIGTERM);
    EXPECT_EQ(errors.str(), "");
    EXPECT_TRUE(out.str().starts_with("quillbrook play: seed 7, 0 levels\n")) << out.str();
    EXPECT_NE(out.str().find("interrupted by SIGTERM after 0 of 0 planned levels"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("\nsummary: 0 of 0 passed"), std::string::npos) << out.str();
}

TEST_F(PlayCommandTest, AnUnknownLevelIsRefusedWithAMessage) {
    play.level = 9999;
    play.json = true;
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(Play(play, out, errors), 1);
    EXPECT_EQ(errors.str(), "quillbrook play: world 1 has no sublevel 9999\n");
    EXPECT_EQ(out.str(), "") << "no results, and no message among them";
}

// An event world's levels, after the first level, each entered from the lobby in the event's mode by
// the HUD's play button and the event's level panel, never directly; every special level passes.
TEST_F(PlayCommandTest, AnEventWorldsLevelsArePlayedInItsModeThroughItsLevelPanel) {
    play.world = 101;
    play.log_level = vexa::Logger::LogLevel::Log;
    engine::MemoryLogSink log;
    engine::SetLogSink(&log);
    int code = -1;
    const nlohmann::json doc = PlayJson(&code);
    engine::SetLogSink(nullptr);
    ASSERT_EQ(doc["levels"].size(), 11u) << doc.dump(2);
    EXPECT_EQ(doc["levels"][0]["level"], 1011) << "the new player's first level comes first";
    for (int n = 1; n <= 10; ++n) {
        const nlohmann::json& level = doc["levels"][static_cast<size_t>(n)];
        EXPECT_EQ(level["level"], 101000 + n * 10 + 1) << "the special levels in table order";
        EXPECT_EQ(level["result"], "passed") << level.dump(2);
    }
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(log.Contains("special level is unlocked, just go.")) << "the special level panel opened";
    EXPECT_FALSE(log.Contains("entered directly"));
}

TEST_F(PlayCommandTest, TheChristmasLevelsArePlayedAsFestivalLevelsOfTheirOwnMap) {
    play.world = 202;
    play.stop_after = [](const PlayedLevel& level) { return level.level_id == 202021; };
    const nlohmann::json doc = PlayJson();
    ASSERT_EQ(doc["levels"].size(), 3u) << doc.dump(2);
    EXPECT_EQ(doc["levels"][1]["level"], 202011);
    EXPECT_EQ(doc["levels"][2]["level"], 202021);
    EXPECT_EQ(doc["levels"][1]["result"], "passed") << doc.dump(2);
    EXPECT_EQ(doc["levels"][2]["result"], "passed") << doc.dump(2);
}

TEST_F(PlayCommandTest, AWorldWithoutEventLevelsIsRefusedWithAMessage) {
    play.world = 1;
    std::ostringstream out;
    EXPECT_EQ(Play(play, out), 1);
    EXPECT_NE(out.str().find("world 1 is no event world with levels to play"), std::string::npos)
        << out.str();
}

// The balance check of the shipped data: the robot plays every sublevel of the first restaurant on one
// save and passes each, in the order a new player goes: wherever the lobby's world guides lead, and
// otherwise the next sublevel of the restaurant; then it goes on from the lobby into the second
// restaurant, which the first one's keys open, and passes its first level. The other restaurants'
// sublevels are left to `quillbrook play --all`, which prints them in seconds; under the sanitizers one
// restaurant is what the suite can afford.
// The pizzeria's like levels of its later rounds, where its single oven is slowest against the guests'
// happy spell: each is passed by the robot when played on its own.
TEST_F(PlayCommandTest, ThePizzeriasLaterLikeLevelsArePassedByTheRobot) {
    for (int sublevel : {2043, 2053, 2063}) {
        SCOPED_TRACE(sublevel);
        play.level = sublevel;
        const nlohmann::json doc = PlayJson();
        ASSERT_EQ(doc["levels"].size(), 2u) << doc.dump(2);
        const nlohmann::json& level = doc["levels"][1];
        EXPECT_EQ(level["level"], sublevel);
        EXPECT_EQ(level["target"], "likes");
        EXPECT_EQ(level["result"], "passed") << level.dump(2);
        EXPECT_EQ(level["lost"], 0) << level.dump(2);
    }
}

TEST_F(PlayCommandTest, PlayingEverySublevelCompletesTheFirstRestaurantAndEntersTheNext) {
    play.all = true;
    play.stop_after = [](const PlayedLevel& level) { return level.level_id / 1000 == 2; };
    play.log_level = vexa::Logger::LogLevel::Log;
    engine::MemoryLogSink log;
    engine::SetLogSink(&log);
    const nlohmann::json doc = PlayJson();
    engine::SetLogSink(nullptr);
    ASSERT_EQ(doc["levels"].size(), 19u) << doc.dump(2);
    std::string not_passed;
    std::vector<int> order;
    for (size_t i = 0; i < 18; ++i) {
        const nlohmann::json& level = doc["levels"][i];
        EXPECT_EQ(level["level"].get<int>() / 1000, 1) << "a sublevel of another restaurant was played";
        if (level["result"] != "passed") not_passed += " " + std::to_string(level["level"].get<int>());
        order.push_back(level["level"].get<int>());
    }
    EXPECT_EQ(not_passed, "") << "sublevels of restaurant 1 the robot cannot pass";
    EXPECT_EQ(doc["levels"][17]["level"], 1063);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end()) << "a sublevel was played twice";

    // The guides of a new player's way, each followed by a touch where it pointed.
    EXPECT_EQ(doc["levels"][1]["level"], 1021)
        << "the level list's guide leads from the first win to the next level";
    EXPECT_EQ(doc["levels"][2]["level"], 1031) << "and after it to the level behind the key box";
    for (const char* step :
         {"world guide E_Select_1021, sub-step 2: touched", "world guide E_Select_1031, sub-step 3: touched",
          "world guide E_UpgradeCookerOrFood, sub-step 6: touched",
          "world guide E_SuperBoost, sub-step 1: touched",
          "world guide E_UnlockNewRestaurant, sub-step 2: touched"})
        EXPECT_TRUE(log.Contains(step)) << step;
    // The new restaurant's window and its opening are left behind on the map, and the marker opens
    // the second restaurant's first level.
    const nlohmann::json& next = doc["levels"][18];
    EXPECT_EQ(next["level"], 2011);
    // The pizzeria's first level: lemonade from the jug's juice and sausage pizzas baked from the
    // board, every guest served.
    EXPECT_EQ(next["result"], "passed") << next.dump(2);
    EXPECT_GT(next["served"].get<int>(), 0) << next.dump(2);
    EXPECT_EQ(next["lost"], 0) << next.dump(2);
    EXPECT_FALSE(log.Contains("is not open in the lobby")) << "every sublevel was reached by taps";
    // Every sound, picture and template the lobby, the level windows, the guides and the levels looked
    // up on the way is shipped.
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find("load_resource not found"), std::string::npos) << line.text;
}

// After a level, lost or won, the run goes on from the lobby to the next planned sublevel, even where
// the lobby's play button opens the level window on another level than the planned one (here the
// first restaurant's, while the plan is in the third): every planned sublevel up to the stop gets a
// result of its own, and a lost one counts as failed, not as a level that could not be played.
struct GoesOnCase {
    const char* name;
    int stand_back;  // the sublevel the auto-player leaves alone so that it fails; 0: none
    int stop_after;
    std::vector<int> levels;
};

TEST_F(PlayCommandTest, AfterAFailedOrAPassedLevelTheRunGoesOnToThePlannedOne) {
    const GoesOnCase cases[] = {
        {"after_a_lost_level", 3011, 3022, {1011, 3011, 3012, 3013, 3021, 3022}},
        {"after_a_won_level_entered_directly", 0, 3012, {1011, 3011, 3012}},
    };
    for (const GoesOnCase& c : cases) {
        SCOPED_TRACE(c.name);
        play.all = true;
        play.restaurant = 3;
        const int stand_back = c.stand_back;
        play.stand_back = [stand_back](int id) { return id == stand_back; };
        const int stop_after = c.stop_after;
        play.stop_after = [stop_after](const PlayedLevel& level) { return level.level_id == stop_after; };
        readings = 0;
        int code = -1;
        const nlohmann::json doc = PlayJson(&code);
        std::vector<int> levels;
        for (const nlohmann::json& level : doc["levels"]) {
            levels.push_back(level["level"].get<int>());
            EXPECT_NE(level["result"], "not played") << level.dump(2);
            // A level's star tier is which of its level's stars it is, passed or failed; a failed level
            // pays nothing, whatever tips and combo coins its guests gave while it ran.
            EXPECT_EQ(level["star_tier"], level["level"].get<int>() % 10) << level.dump(2);
            if (level["level"] == c.stand_back) {
                EXPECT_EQ(level["result"], "failed") << level.dump(2);
                EXPECT_EQ(level["coins_paid"], 0) << level.dump(2);
            }
        }
        EXPECT_EQ(levels, c.levels) << doc.dump(2);
        EXPECT_EQ(doc["summary"]["not_played"], 0);
        EXPECT_NE(code, 1) << "no level was left unplayed";
        if (c.stand_back != 0) {
            EXPECT_EQ(code, 2) << "a failed level is reported as one";
        }
    }
}

// The robot in a level of the real game: registered disabled, it hears every order from the start,
// and once enabled it decides at the level's speed.
class RobotInLevelTest : public ::testing::Test {
protected:
    RestaurantScene* Level() { return dynamic_cast<RestaurantScene*>(run.CurrentScene()); }
    void CloseTarget() {
        Game& game = run.GetGame();
        auto target = [&] { return testing::RunWindow<StartGameTargetUI>(run); };
        ASSERT_TRUE(run.RunUntil([&] { return target() && target()->CloseEnabled(); }));
        const engine::Screen& screen = run.Engine().GetScreen();
        game.UIInput->Tap({screen.width * 0.5f, screen.height * 0.5f});
        ASSERT_TRUE(run.RunUntil([&] { return target() == nullptr; }, 60));
    }
    // The first level's tutorial, played through by touches where it waits, as a new player would.
    void FinishTutorial() {
        GameGuideManager* tutorial = testing::RunLevelTutorial(run);
        ASSERT_NE(tutorial, nullptr);
        testing::FollowLevelTutorial(run, *tutorial, 30, 60 * 60);
        ASSERT_FALSE(tutorial->IsRunning());
    }
    engine::testing::TempFolder dir;
    testing::GameProcess run{dir.Path().string(), [](engine::Engine& engine) { engine.SetRandomSeed(7); }};
};

TEST_F(RobotInLevelTest, StaysOffButHearsTheOrdersThenDecidesEveryFifthOfALevelSecond) {
    ASSERT_TRUE(run.RunUntil([&] { return run.GetGame().IsGameStarted(); }));
    RestaurantScene* level = Level();
    ASSERT_NE(level, nullptr);
    CloseTarget();
    FinishTutorial();
    RestaurantRobot* robot = level->submodule<RestaurantRobot>();
    ASSERT_NE(robot, nullptr);
    EXPECT_FALSE(robot->IsEnabled());
    ASSERT_TRUE(run.RunUntil([&] { return !robot->CustomerOrders().empty(); }, 30 * 60))
        << "a guest showed an order while the robot was off";
    EXPECT_EQ(robot->DecisionsMade(), 0);

    robot->SetEnable(true);
    run.RunFrames(60);  // one second at the level's speed 1
    EXPECT_EQ(robot->DecisionsMade(), 5);
    level->SetTimescale(2.f);
    run.RunFrames(60);  // one second at speed 2: ten decisions
    EXPECT_EQ(robot->DecisionsMade(), 15);
    level->Pause();
    run.RunFrames(60);
    EXPECT_EQ(robot->DecisionsMade(), 15) << "the paused level holds its robot";
    level->Resume();
    EXPECT_TRUE(run.RunUntil([&] { return robot->ActionsDone() > 0; }, 30 * 60)) << "it serves the orders";
}

}  // namespace
}  // namespace game
