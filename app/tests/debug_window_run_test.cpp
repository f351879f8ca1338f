// The debug window in whole runs of the program, driven by a developer's taps: the three hidden
// buttons that open it, and its tabs acting on the game they belong to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "app/game_analytics.h"
#include "app/testing/game_process.h"
#include "app/tests/account_startup_test.h"
#include "app/tests/program_log.h"
#include "app/tests/run_windows.h"
#include "debug/restaurant_robot.h"
#include "debug/window/audio_broadcast_window.h"
#include "debug/window/debug_language_window.h"
#include "debug/window/debug_window.h"
#include "debug/window/debug_window_opener.h"
#include "debug/window/testing/debug_window_lookup.h"
#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/object.h"
#include "engine/testing/temp_folder.h"
#include "engine/type_name.h"
#include "engine/ui_button.h"
#include "engine/ui_dropdown.h"
#include "engine/ui_input.h"
#include "engine/ui_raycast.h"
#include "engine/ui_text.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/core/environment.h"
#include "framework/device/native_manager.h"
#include "framework/gamedata/activity_data_storage.h"
#include "framework/gamedata/activity_group_data_storage.h"
#include "framework/gamedata/ads_config_group.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/localize/localize_manager.h"
#include "framework/save/storage_manager.h"
#include "framework/scenes/scene_manager.h"
#include "framework/services/share_data_manager.h"
#include "framework/ui/common_message_ui.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/account/ab_test_manager.h"
#include "game/agreement/contact_us_window.h"
#include "game/agreement/like_us_window.h"
#include "game/agreement/privacy_window.h"
#include "game/agreement/rate_us_window.h"
#include "game/events/mini/point_box_activity.h"
#include "game/events/mini/point_box_windows.h"
#include "game/events/weekly_rank/weekly_rank_activity.h"
#include "game/features/achievements/achievement_manager.h"
#include "game/features/daily_bonus/daily_bonus_manager.h"
#include "game/features/daily_tasks/daily_task_manager.h"
#include "game/liveops/inner_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/lobby/hourly_bonus_manager.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/reminder_button_ui.h"
#include "game/lobby/world_main_ui.h"
#include "game/login/login_scene.h"
#include "game/login/login_ui.h"
#include "game/model/currency_types.h"
#include "game/model/restaurant_scene_param.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/debug_services.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_weekly_rank_level.h"
#include "game/model/zarn_world.h"
#include "game/restaurant/level_completed_ui.h"
#include "game/restaurant/level_failed_ui.h"
#include "game/restaurant/more_guest_ui.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/restaurant_ui.h"
#include "game/restaurant/start_game_target_ui.h"
#include "game/rewards/claim_reward_window.h"
#include "game/store/ads/logic_ads_manager.h"
#include "game/store/membership_mgr.h"
#include "game/store/store_manager.h"
#include "game/store/store_window.h"
#include "game/testing/window_taps.h"
#include "platform/analytics.h"
#include "platform/clock.h"

namespace game {
namespace {

// The step for every frame here. Waits are counted in frames: 120 are 2 seconds, 1200 are 20, and
// the robot's 200 * 60 are 200 seconds of play.
constexpr float kFrame = 1.f / 60.f;
using Fault = tools::GameServer::Fault;

using testing::Labels;
using testing::Options;
using testing::ShownPanel;
using testing::Widget;

// The tests share one pattern: Start brings up the program, Panel opens the debug window on a tab,
// Tap, Enter and Pick work its controls as a player's finger would, and the checks read the game's
// own managers and saves. Every helper reaches the game through `run`, so they work between Start
// and the end of that run.
class DebugWindowRunTest : public ::testing::Test {
protected:
    // A new player, who starts in the first level; the run has ended its start-up when this returns.
    RestaurantScene* Start(const std::function<void(engine::Engine&)>& before_game = {}) {
        // Assigning builds the new process before the old one is destroyed, so a test that starts
        // twice resets `run` first. Each Start in one test uses the same player folder, and what
        // an earlier run wrote there is found by the next. `before_game` is handed the engine,
        // which lets a test change its paths.
        run = std::make_unique<testing::GameProcess>((dir.Path() / "player").string(), before_game);
        EXPECT_TRUE(StepUntil([&] { return run->GetGame().IsGameStarted(); }, 3000));
        RestaurantScene* level = nullptr;
        // Being the current scene is not enough: the level must also have started and the scene
        // change must be over, or the first taps could land in the middle of a transition.
        EXPECT_TRUE(StepUntil(
            [&] {
                level = Level();
                return level && level->IsStarted() && !Scenes().IsChangingScene();
            },
            1200));
        return level;
    }
    void Step(int n = 1) { testing::StepWithClock(*run, clock, kFrame, n); }
    bool StepUntil(const std::function<bool()>& done, int max_frames) {
        return testing::StepWithClockUntil(*run, clock, kFrame, done, max_frames);
    }
    // This and the accessors below look their object up at each call instead of keeping it, so
    // they stay right after `run` has been replaced by a later Start.
    vexa::SceneManager& Scenes() { return *run->GetGame().Framework().SceneManager(); }
    vexa::UIManager& Ui() { return *run->GetGame().Framework().UIManager(); }
    vexa::ServiceRegistry& Services() { return run->GetGame().HostedServices(); }
    ZarnManager& Zarn() { return *run->Subsystem<ZarnManager>(); }
    ZarnCurrencyManager& Wallet() { return *Zarn().Currency(); }
    vexa::StorageManager& Storage() { return *run->GetGame().Framework().StorageManager(); }
    RestaurantScene* Level() { return dynamic_cast<RestaurantScene*>(run->CurrentScene()); }
    template <class T>
    T* Window() {
        // Null while no such window exists; the tests use it both to wait for a window and to wait
        // for it to be gone.
        return testing::RunWindow<T>(*run);
    }
    template <class T>
    bool Open() {
        T* window = Window<T>();
        // Stricter than Window: a window that exists but is still opening or closing does not
        // count.
        return window && window->State() == vexa::WindowUI::WindowState::Opened;
    }

    LobbyScene* EnterLobby() {
        // Asks the router directly instead of tapping through the level's end, so a test can reach
        // the lobby with the level unfinished. Gives null if the lobby does not arrive in time,
        // which callers assert on.
        Services().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
        EXPECT_TRUE(StepUntil(
            [&] { return dynamic_cast<LobbyScene*>(run->CurrentScene()) && !Scenes().IsChangingScene(); },
            1200));
        return dynamic_cast<LobbyScene*>(run->CurrentScene());
    }

    // The window as the debug buttons open it, on its tab, once it is fully open.
    DebugWindow& OpenDebug(std::string_view tab) {
        // The service is looked up by its interface, but opening on a chosen tab is done through
        // the concrete opener. The pointer form of the cast gives null when another implementation
        // is installed, and the next line then reports it.
        auto* opener = dynamic_cast<DebugWindowOpener*>(&Services().Get<DebugWindowService>());
        EXPECT_NE(opener, nullptr) << "the program installs the window's opener";
        DebugWindow* window = opener ? opener->Open(tab) : nullptr;
        EXPECT_NE(window, nullptr);
        // Taps go to positions on the screen, so the window has to be fully open, and its panel
        // laid out, before a control can be hit.
        EXPECT_TRUE(StepUntil([&] { return Open<DebugWindow>(); }, 120));
        Step(2);  // the panel has laid out
        return *window;
    }
    DebugTabPanel& Panel(std::string_view tab) { return ShownPanel(OpenDebug(tab)); }

    void TapNode(engine::Object& node) { taps.TapNode(*run, node); }
    void Tap(const DebugButtonUI& button) { TapNode(button.GetObject()); }
    void Enter(DebugInputButtonUI& row, const std::string& text) {
        // Typing alone changes just the input text; the row's button is what applies it.
        testing::Type(*row.Input, text);
        Tap(*row.Button);
    }
    void Pick(DebugDropdownUI& list, int index) {
        // The list is opened by a tap of its own, and an item is then hit at its centre on the
        // screen, so the pick passes through the same input path as a player's. `index` counts
        // from zero. A failed ASSERT in here leaves Pick but not the calling test, which goes on
        // with the failure recorded.
        TapNode(list.GetObject());
        engine::Dropdown& dropdown = *list.Dropdown();
        ASSERT_TRUE(dropdown.IsExpanded());
        const std::vector<engine::Object*> items = dropdown.Items();
        ASSERT_LT(index, static_cast<int>(items.size()));
        const std::optional<engine::Vector2> point = testing::CentreOnScreen(*items[index], "Item");
        ASSERT_TRUE(point);
        taps.TapScreen(*run, *point);
    }
    static int Shown(const DebugDropdownUI& list) { return list.Dropdown()->Value(); }
    // The toasts shown so far, oldest first.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        // Read from the text components of the message window itself. Empty texts are skipped, and
        // while no message window exists the result is an empty list.
        if (auto* toasts = Ui().FindWindow<vexa::CommonMessageUI>(std::string()))
            for (const engine::Text* text : toasts->GetObject().GetComponentsInChildren<engine::Text>())
                if (!text->GetText().empty()) out.push_back(text->GetText());
        return out;
    }

    void TearDown() override {
        if (::testing::Test::HasFailure() && std::getenv("QB_DUMP_LOG"))
            for (const auto& line : sink.Lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
    }

    // Declaration order matters, as destruction runs backwards: `taps` goes before the `run` it
    // works on, and the run before the clock, the folder and the sink it uses. The sink keeps
    // lines from level Log up, because several tests search for ordinary log lines and not for
    // errors.
    testing::ProgramLog sink{vexa::Logger::LogLevel::Log};
    engine::testing::TempFolder dir;
    platform::ManualClock clock{1'700'000'000'000ull};
    platform::ScopedClock clock_scope{clock};
    std::unique_ptr<testing::GameProcess> run;
    // The callback runs two frames through Step, so the clock moves along with the frames and a
    // control has reacted when the test looks at it.
    testing::PlayerTaps taps{&clock, 300, [this](testing::GameProcess&) { Step(2); }};
};

// ---------------------------------------------------------------- the hidden buttons

TEST_F(DebugWindowRunTest, EachHiddenDebugButtonOpensTheWindowOnItsOwnTab) {
    // Each case brings the game to its screen through `enter`, then names the button's path in
    // that window and the tab it must open.
    struct Case {
        const char* where;
        std::function<vexa::WindowUI*()> enter;  // the window that owns the button, open
        const char* path;
        std::string_view tab;
    };
    ASSERT_NE(Start(), nullptr);
    // The order is part of the test: the first case needs the level that Start leaves, the second
    // moves to the lobby and the third from there to the login. A case that cannot reach its
    // screen returns null, which ends the test at the check on `owner`.
    const Case cases[] = {
        {"the level's HUD", [&] { return Window<RestaurantControllerUI>(); }, "DebugButton",
         DebugWindow::Tab_Game},
        {"the world map's HUD",
         [&]() -> vexa::WindowUI* {
             if (!EnterLobby()) return nullptr;
             EXPECT_TRUE(StepUntil([&] { return Window<WorldMainUI>() != nullptr; }, 600));
             return Window<WorldMainUI>();
         },
         "DebugButton", DebugWindow::Tab_Level},
        {"the login window",
         [&]() -> vexa::WindowUI* {
             Services().Get<SceneRouter>().EnterLogin();
             EXPECT_TRUE(StepUntil(
                 [&] { return Window<LoginUI>() != nullptr && !Scenes().IsChangingScene(); }, 1200));
             return Window<LoginUI>();
         },
         "ButtonGroup/DebugButton", DebugWindow::Tab_Account},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        vexa::WindowUI* owner = c.enter();
        ASSERT_NE(owner, nullptr);
        engine::Object* node = owner->GetObject().Find(c.path);
        ASSERT_NE(node, nullptr);
        // The node is found although it is inactive. A button that is shown by mistake fails here
        // before its handler is tried.
        EXPECT_FALSE(node->ActiveSelf()) << "the button never shows";
        engine::Button* button = node->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr);
        clock.Advance(1000);
        // Hidden, it takes no press; its handler is there all the same in a build with the tools.
        button->OnClick().Emit();
        ASSERT_TRUE(StepUntil([&] { return Open<DebugWindow>(); }, 120));
        DebugWindow& window = *Window<DebugWindow>();
        EXPECT_EQ(window.Layer(), vexa::UILayer::Common);
        ASSERT_NE(window.TabUI().CurrentTabItemUI, nullptr);
        EXPECT_EQ(window.TabUI().CurrentTabItemUI->ItemName(), c.tab);
        // The window has to be gone before the next case, or the next wait for an open debug
        // window would be satisfied at once by this one.
        window.Close();
        ASSERT_TRUE(StepUntil([&] { return Window<DebugWindow>() == nullptr; }, 120));
    }
}

// ---------------------------------------------------------------- 局内关卡

TEST_F(DebugWindowRunTest, TheRobotSwitchPlaysTheLevelToItsEnd) {
    RestaurantScene* level = Start();
    ASSERT_NE(level, nullptr);
    auto* robot = dynamic_cast<RestaurantRobot*>(level->Robot());
    ASSERT_NE(robot, nullptr);
    DebugTabPanel& panel = Panel(DebugWindow::Tab_Game);
    DebugTextToggle& robot_switch = Widget<DebugTextToggle>(panel, "机器人");
    EXPECT_FALSE(robot_switch.Value()) << "the level registers its robot switched off";
    TapNode(robot_switch.Switch().GetObject());
    EXPECT_TRUE(robot_switch.Value());
    EXPECT_TRUE(robot->IsEnabled());
    // The toast names the switch, the value asked for and the outcome. Comparing the whole list
    // also shows that one tap gave exactly one toast.
    EXPECT_EQ(Toasts(), std::vector<std::string>{"机器人 => True 成功"});
    Window<DebugWindow>()->Close();

    // The target window holds play until it is tapped away, as a player would.
    ASSERT_TRUE(StepUntil(
        [&] { return Window<StartGameTargetUI>() && Window<StartGameTargetUI>()->CloseEnabled(); }, 600));
    const engine::Screen& screen = run->Engine().GetScreen();
    // The target window takes a tap once CloseEnabled holds, which is why the wait asks for that
    // and not just for the window. The middle of the screen stands for a tap wherever the player
    // likes.
    taps.TapScreen(*run, {screen.width * 0.5f, screen.height * 0.5f});
    // The limit is 200 seconds of game time at 60 frames each; the wait ends as soon as the
    // completed window appears.
    ASSERT_TRUE(StepUntil([&] { return Window<LevelCompletedUI>() != nullptr; }, 200 * 60))
        << "the robot plays the first level to a win";
    EXPECT_EQ(level->GetRestaurantShareData().State(), RestaurantSceneState::Completed);
}

TEST_F(DebugWindowRunTest, AnImmediateWinOrLossTakesTheLevelsPathAndClosesTheWindow) {
    struct Case {
        const char* button;
        RestaurantSceneState state;
    };
    // Winning and losing each end the level, so each case gets a whole run of its own, and
    // `run.reset()` ends it before the next Start.
    for (const Case c : {Case{"立即成功", RestaurantSceneState::Completed},
                         Case{"立即失败", RestaurantSceneState::Failed}}) {
        SCOPED_TRACE(c.button);
        RestaurantScene* level = Start();
        ASSERT_NE(level, nullptr);
        Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Game), c.button));
        // Checked straight after the tap, with no further wait: the button changes the level's
        // state at once, while the window may take up to 120 frames to go.
        EXPECT_EQ(level->GetRestaurantShareData().State(), c.state);
        EXPECT_TRUE(StepUntil([&] { return Window<DebugWindow>() == nullptr; }, 120));
        run.reset();
    }
}

// Both ends of the range are accepted, and a refused entry changes neither the level's scale nor
// the placeholder, which shows the last value taken.
TEST_F(DebugWindowRunTest, TheSpeedEntryTakesScalesFromZeroToEightOnly) {
    RestaurantScene* level = Start();
    ASSERT_NE(level, nullptr);
    DebugInputButtonUI& speed = Widget<DebugInputButtonUI>(Panel(DebugWindow::Tab_Game), "倍速");
    EXPECT_EQ(speed.Input->PlaceholderText(), "1") << "the level's own scale";
    struct Case {
        const char* typed;
        bool taken;
        float scale;
    };
    // The rows build on each other. After 0, 8 and 2.5 have been taken the scale is 2.5, so 8.5,
    // -1, a word and an empty entry must each leave it at 2.5. The row after 0 also shows that the
    // window still answers while the level stands still.
    for (const Case c :
         {Case{"0", true, 0.f}, Case{"8", true, 8.f}, Case{"2.5", true, 2.5f}, Case{"8.5", false, 2.5f},
          Case{"-1", false, 2.5f}, Case{"fast", false, 2.5f}, Case{"", false, 2.5f}}) {
        SCOPED_TRACE(c.typed);
        Enter(speed, c.typed);
        EXPECT_FLOAT_EQ(level->Timescale(), c.scale);
        EXPECT_EQ(speed.Input->PlaceholderText(), c.taken ? c.typed : "2.5");
    }
}

// The same tab opened from the lobby, where there is no level to act on. The switch and the speed
// entry leave their values as they were, and the win button closes the window without changing the
// scene.
TEST_F(DebugWindowRunTest, WithoutALevelTheLevelControlsRefuseAndTheWinOnlyClosesTheWindow) {
    ASSERT_NE(Start(), nullptr);
    ASSERT_NE(EnterLobby(), nullptr);
    DebugTabPanel& panel = Panel(DebugWindow::Tab_Game);
    DebugTextToggle& robot_switch = Widget<DebugTextToggle>(panel, "机器人");
    TapNode(robot_switch.Switch().GetObject());
    EXPECT_FALSE(robot_switch.Value()) << "refused: the switch goes back";
    EXPECT_EQ(Toasts(), std::vector<std::string>{"机器人 => True 失败"});
    DebugInputButtonUI& speed = Widget<DebugInputButtonUI>(panel, "倍速");
    // In a level the placeholder is that level's scale, \"1\"; without one it is the fixed text
    // \"1.0f\". It staying \"1.0f\" after the entry shows that 2 was not taken.
    EXPECT_EQ(speed.Input->PlaceholderText(), "1.0f");
    Enter(speed, "2");
    EXPECT_EQ(speed.Input->PlaceholderText(), "1.0f") << "refused: the entry keeps what was typed";
    Tap(Widget<DebugButtonUI>(panel, "立即成功"));
    EXPECT_TRUE(StepUntil([&] { return Window<DebugWindow>() == nullptr; }, 120));
    EXPECT_NE(dynamic_cast<LobbyScene*>(run->CurrentScene()), nullptr);
}

// ---------------------------------------------------------------- 大地图关卡

class DebugLevelTabRunTest : public DebugWindowRunTest {
protected:
    // The four pick lists and the two state texts of the tab.
    struct Lists {
        DebugTextDropdown* worlds;
        DebugTextDropdown* restaurants;
        DebugTextDropdown* levels;
        DebugTextDropdown* sublevels;
        DebugText* level_state;
        DebugText* sublevel_state;
    };
    Lists Find(DebugTabPanel& panel) {
        // The two state texts change with every pick, so they cannot be looked up by a fixed label
        // and are taken by their order in the panel instead: first the level's, then the
        // sublevel's. A new text placed before them would shift both. With fewer than two, `at`
        // throws instead of reading past the end.
        std::vector<DebugText*> texts;
        for (const engine::Ref<DebugUI>& ref : panel.Widgets())
            if (auto* text = dynamic_cast<DebugText*>(ref.Get())) texts.push_back(text);
        EXPECT_GE(texts.size(), 2u);
        return {&Widget<DebugTextDropdown>(panel, "世界"),
                &Widget<DebugTextDropdown>(panel, "餐厅"),
                &Widget<DebugTextDropdown>(panel, "关卡"),
                &Widget<DebugTextDropdown>(panel, "子关卡"),
                texts.at(0),
                texts.at(1)};
    }
};

// Expected options come from the game's own world, restaurant and level lists, so the test follows
// the data. The states, by contrast, are written out, since they are those of a new player.
TEST_F(DebugLevelTabRunTest, EachListIsFilledFromThePickAboveItAndTheTextsShowThePickedStates) {
    ASSERT_NE(Start(), nullptr);
    Lists lists = Find(Panel(DebugWindow::Tab_Level));
    ZarnWorld& first = *Zarn().WorldList().front();
    const std::vector<std::string> worlds = Options(lists.worlds->List());
    ASSERT_EQ(worlds.size(), Zarn().WorldList().size());
    EXPECT_EQ(worlds[0], "World1 " + Zarn().Translate(first.Config().WorldName));
    const std::vector<std::string> restaurants = Options(lists.restaurants->List());
    ASSERT_EQ(restaurants.size(), first.RestaurantList().size());
    EXPECT_EQ(restaurants[0], "Map1 " + Zarn().Translate(first.RestaurantList()[0]->Config().MapName));
    const ZarnRestaurant& map1 = *first.RestaurantList()[0];
    EXPECT_EQ(Options(lists.levels->List()).size(), map1.LevelList().size());
    EXPECT_EQ(Options(lists.levels->List()).front(), "1");
    std::vector<std::string> sublevels;
    for (const ZarnSublevel* s : map1.LevelList()[0]->SublevelList()) sublevels.push_back(s->DisplayID());
    EXPECT_EQ(Options(lists.sublevels->List()), sublevels);
    EXPECT_EQ(lists.level_state->Text(), "关卡状态: Unlocked") << "a new player's first level";
    EXPECT_EQ(lists.sublevel_state->Text(), "子关卡状态: Current");

    // Picks count from zero, so this is the second sublevel, still locked because the first one is
    // the current one.
    Pick(lists.sublevels->List(), 1);
    EXPECT_EQ(lists.sublevel_state->Text(), "子关卡状态: Locked");
    // Choosing a level refills the sublevel list and puts it back to its first entry. The sublevel
    // picked just before was the second, so a selection that was kept would show as 1 here.
    Pick(lists.levels->List(), 1);
    EXPECT_EQ(Shown(lists.sublevels->List()), 0) << "a new level starts its sublevels at the first";
    EXPECT_EQ(lists.level_state->Text(), "关卡状态: Locked");
    // The same rule one step up: a new restaurant refills the level list and selects its first
    // level, which is still locked for this player.
    Pick(lists.restaurants->List(), 1);
    EXPECT_EQ(Shown(lists.levels->List()), 0);
    EXPECT_EQ(Options(lists.levels->List()).size(), first.RestaurantList()[1]->LevelList().size());
    EXPECT_EQ(lists.level_state->Text(), "关卡状态: Locked");
}

// Each button's number is a ceiling of wins per level, applied to the levels in front of the
// picked one. The test counts completed sublevels, not stars.
TEST_F(DebugLevelTabRunTest, TheUnlockButtonsWinEveryLevelBeforeThePickedOneToTheirLimit) {
    struct Case {
        const char* button;
        int sublevels_won;  // of each level before the picked one
    };
    // Every case uses the same player folder, and the win counts are compared for equality. Going
    // from 1 to 3 keeps the cases valid even where a run finds the wins of the one before; the
    // reverse order would not.
    for (const Case c :
         {Case{"解锁至关卡[全1星]", 1}, Case{"解锁至关卡[全2星]", 2}, Case{"解锁至关卡[全3星]", 3}}) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(Start(), nullptr);
        DebugTabPanel& panel = Panel(DebugWindow::Tab_Level);
        // Index 3 is the fourth level, so the levels at 0, 1 and 2 are to be won and the one at 3
        // is the limit itself.
        Pick(Find(panel).levels->List(), 3);
        Tap(Widget<DebugButtonUI>(panel, c.button));
        const std::vector<ZarnLevel*>& levels = Zarn().GetRestaurant(1)->LevelList();
        for (int i = 0; i < 3; ++i) {
            int won = 0;
            for (const ZarnSublevel* s : levels[i]->SublevelList())
                won += s->State() == SublevelState::Completed;
            // A level with fewer sublevels than the button's number can be won just that often:
            // with the button for 2, a level of three sublevels expects 2 and a level of one
            // expects 1.
            EXPECT_EQ(won, std::min<int>(c.sublevels_won, levels[i]->SublevelList().size()))
                << "level " << i + 1;
        }
        for (const ZarnSublevel* s : levels[3]->SublevelList())
            EXPECT_NE(s->State(), SublevelState::Completed) << "the picked level itself is not won";
        run.reset();
    }
}

// Picks index 1 for the level and 2 for the sublevel, the second level's third sublevel, whose ID
// is 1023; the level the player starts in has 1011.
TEST_F(DebugLevelTabRunTest, APackagedRestaurantsLevelIsEnteredAtOnce) {
    ASSERT_NE(Start(), nullptr);
    DebugTabPanel& panel = Panel(DebugWindow::Tab_Level);
    Lists lists = Find(panel);
    Pick(lists.levels->List(), 1);
    Pick(lists.sublevels->List(), 2);
    Tap(Widget<DebugButtonUI>(panel, "进入关卡"));
    // The level being left is a started RestaurantScene too, so those two conditions alone could
    // hold in the old scene. The wait therefore also asks for the debug window to be gone and the
    // scene change to be over.
    ASSERT_TRUE(StepUntil(
        [&] {
            RestaurantScene* level = Level();
            return level && level->HasParam() && level->IsStarted() && !Scenes().IsChangingScene() &&
                   !Window<DebugWindow>();
        },
        1200));
    EXPECT_EQ(Level()->LevelParam().Sublevel->ID(), 1023);
}

TEST_F(DebugLevelTabRunTest, ARestaurantNotDownloadedAsksFirstAndTellsItsProgressWhileItDownloads) {
    // The package without the third restaurant's pictures, music and templates.
    namespace fs = std::filesystem;
    // A copy in the test's own folder, since files are about to be removed and the built package
    // is shared with the other tests.
    const fs::path package = dir.Path() / "package";
    fs::copy(QB_TEST_PACKAGE_DIR, package, fs::copy_options::recursive);
    // Removes the files whose path contains \"map3\" but keeps map3config.ab. The restaurant is
    // then still known and can be picked, while the resources it needs for playing are absent.
    for (const auto& file : fs::recursive_directory_iterator(package / "Android"))
        if (file.is_regular_file() && file.path().filename() != "map3config.ab" &&
            file.path().string().find("map3") != std::string::npos)
            fs::remove(file.path());
    // The engine is pointed at the reduced copy through Start's hook, because by the time Start
    // returns the game has already started on its package.
    ASSERT_NE(Start([&](engine::Engine& engine) {
                  engine.GetApplication().streaming_assets_path = package.string();
              }),
              nullptr);
    ZarnRestaurant& map3 = *Zarn().GetRestaurant(3);
    ASSERT_EQ(map3.ResourceState(), RestaurantResourceState::NotReady);

    DebugTabPanel& panel = Panel(DebugWindow::Tab_Level);
    // Index 2 is the third restaurant, the one whose files were removed.
    Pick(Find(panel).restaurants->List(), 2);
    DebugButtonUI& enter = Widget<DebugButtonUI>(panel, "进入关卡");
    Tap(enter);
    auto* notice = Ui().FindWindow<vexa::CommonWindow>(std::string());
    ASSERT_NE(notice, nullptr) << "the download is asked for first";
    ASSERT_TRUE(StepUntil([&] { return notice->State() == vexa::WindowUI::WindowState::Opened; }, 120));
    // The question alone changes nothing: the state is still NotReady with the notice fully open,
    // and it is the confirm button that moves it to Downloading.
    EXPECT_EQ(map3.ResourceState(), RestaurantResourceState::NotReady) << "nothing starts before the answer";
    taps.TapAt(*run, *notice, "Content/Bottom/ConfirmButton");
    EXPECT_EQ(map3.ResourceState(), RestaurantResourceState::Downloading) << "confirming starts the download";
    EXPECT_NE(Level()->LevelParam().Sublevel, nullptr);
    // The current level is still the first one, 1011: confirming starts the download but does not
    // queue an entry into the level.
    EXPECT_EQ(Level()->LevelParam().Sublevel->ID(), 1011) << "and no level is entered";

    // The share is cut to whole percents, not rounded: 0.427 is 42.7 percent and shows as 42%. The
    // second tap comes during the download and answers with this progress.
    map3.OnDownloadProgress(0.427f);
    Tap(enter);
    const std::vector<std::string> toasts = Toasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "餐厅资源正在下载，下载进度：42%");
}

// ---------------------------------------------------------------- 背包资源

TEST_F(DebugWindowRunTest, TheWalletEntriesSetTheirValueAndThoseByDifferenceRefuseTheSameValue) {
    ASSERT_NE(Start(), nullptr);
    ZarnCurrencyManager& wallet = Wallet();
    // Read before the entries are used, because the key rows need the true starting count: typing
    // the same number must be refused, and three more must be taken.
    const std::int32_t keys = wallet.KeyCount();
    DebugTabPanel& panel = Panel(DebugWindow::Tab_Currency);
    EXPECT_EQ(Widget<DebugInputButtonUI>(panel, "金币").Input->PlaceholderText(),
              std::to_string(wallet.Coin()))
        << "each entry starts on the value at the tab's building";
    // `taken` says whether the placeholder must move to the typed text, `value` reads the wallet
    // after the tap, and `expected` is what it must then hold.
    struct Case {
        const char* entry;
        std::string typed;
        bool taken;
        std::function<std::int64_t()> value;
        std::int64_t expected;
        std::int64_t within = 0;  // the countdowns run on while the tap is delivered
    };
    // The rows run in this order on one wallet, and some rely on earlier ones. The expected energy
    // of the -1 row is read while the table is built, so that row has to stand before the one that
    // sets 7. The last row expects the 250 coins set by the first, and the second cake row of 7 is
    // refused because the first has already set 7.
    const Case cases[] = {
        {"金币", "250", true, [&] { return wallet.Coin(); }, 250},
        {"金币", "250", true, [&] { return wallet.Coin(); }, 250},  // the coin setter always answers true
        {"钻石", "40", true, [&] { return wallet.Diamond(); }, 40},
        {"体力", "-1", false, [&] { return wallet.Energy(); }, wallet.Energy()},
        {"体力", "7", true, [&] { return wallet.Energy(); }, 7},
        {"钥匙", std::to_string(keys), false, [&] { return wallet.KeyCount(); }, keys},
        {"钥匙", std::to_string(keys + 3), true, [&] { return wallet.KeyCount(); }, keys + 3},
        {"超级厨具\n道具", "2", true, [&] { return wallet.GetBoostCount(BoostType::SupperCook); }, 2},
        {"双倍金币\n道具", "3", true, [&] { return wallet.GetBoostCount(BoostType::DoubleProfit); }, 3},
        {"立即完成\n道具", "4", true, [&] { return wallet.GetBoostCount(BoostType::InstantCook); }, 4},
        {"Combo时间\n道具", "5", true, [&] { return wallet.GetBoostCount(BoostType::AddComboTime); }, 5},
        {"小蛋糕", "6", true, [&] { return wallet.GetBoostCount(BoostType::SmallFood); }, 6},
        {"大蛋糕", "7", true, [&] { return wallet.GetBoostCount(BoostType::BigFood); }, 7},
        {"大蛋糕", "7", false, [&] { return wallet.GetBoostCount(BoostType::BigFood); }, 7},
        {"双倍金币\n限时无限[毫秒]", "30000", true,
         [&] { return wallet.GetUnlimitedBoostMillisecond(BoostType::DoubleProfit); }, 30000, 1000},
        {"体力\n限时无限[毫秒]", "60000", true, [&] { return wallet.GetUnlimitedEnergyTime(); }, 60000, 1000},
        {"金币", "12ab", false, [&] { return wallet.Coin(); }, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " <- " + c.typed);
        DebugInputButtonUI& row = Widget<DebugInputButtonUI>(panel, c.entry);
        const std::string before = row.Input->PlaceholderText();
        Enter(row, c.typed);
        // With `within` at 0 this is an exact comparison. The two countdown rows allow 1000
        // milliseconds, as their time goes on running while the tap is delivered.
        EXPECT_NEAR(c.value(), c.expected, c.within);
        // A countdown's entry is rewritten as time passes, so its texts are left out here and
        // checked after the loop.
        if (!c.within) {
            EXPECT_EQ(row.Input->PlaceholderText(), c.taken ? c.typed : before);
            EXPECT_EQ(row.Input->InputText(), c.typed) << "the entry keeps what was typed either way";
        }
    }
    // The refused -1, the unchanged key count and the repeated cake count are silent. Just the
    // text that is not a number, 12ab, brings up a message.
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Must Input Int"})
        << "the only toast of the wallet's entries";

    // A countdown entry shows the time left at every window tick; 0 ends it at once.
    DebugInputButtonUI& unlimited = Widget<DebugInputButtonUI>(panel, "体力\n限时无限[毫秒]");
    // The clock jumps ten seconds and 15 frames then give the window a chance to tick. From 60000
    // milliseconds no more than 50000 are left, so the entry must read below 51000.
    clock.Advance(10'000);
    Step(15);
    const int shown = std::stoi(unlimited.Input->InputText());
    EXPECT_LT(shown, 51'000) << "ten seconds have gone";
    // The entry shows the time as of the last tick while the wallet goes on counting. The 15
    // frames last 250 milliseconds, which is the difference allowed.
    EXPECT_NEAR(shown, wallet.GetUnlimitedEnergyTime(), 250) << "as the last window tick found";
    Enter(unlimited, "0");
    EXPECT_EQ(wallet.GetUnlimitedEnergyTime(), 0);
    Step(15);
    EXPECT_EQ(unlimited.Input->InputText(), "0");
}

// ---------------------------------------------------------------- the closing tools

TEST_F(DebugWindowRunTest, ClosingTheDebugEntriesHidesTheConsoleEntryAndTheOpenHudsButton) {
    ASSERT_NE(Start(), nullptr);
    ASSERT_NE(EnterLobby(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Open<WorldMainUI>(); }, 600));
    // The node is kept across the closing tool, so the later check looks at the same button on the
    // open HUD and not at one built afresh.
    engine::Object* hud_button = Window<WorldMainUI>()->GetObject().Find("DebugButton");
    ASSERT_NE(hud_button, nullptr);
    // Shown for the test, as a developer's console would show them.
    hud_button->SetActive(true);
    // Both entries are switched on first; hidden from the start, they would pass the checks below
    // without the tool having done anything.
    run->GetGame().DebugConsoleEntry->SetActive(true);
    Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Level), "关闭DEBUG"));
    EXPECT_FALSE(run->GetGame().DebugConsoleEntry->ActiveSelf());
    EXPECT_FALSE(hud_button->ActiveSelf());
    EXPECT_TRUE(StepUntil([&] { return Window<DebugWindow>() == nullptr; }, 120));
}

// Opens as many ordinary activities as it can, presses the one button, and then looks at three
// effects: the store switched off, its HUD button hidden, and every activity opened here ended
// with a record of it.
TEST_F(DebugWindowRunTest, ClosingThePaidFeaturesEndsEveryOpenActivityAndShutsTheStore) {
    ASSERT_NE(Start(), nullptr);
    ASSERT_NE(EnterLobby(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Open<WorldMainUI>(); }, 600));
    // The kinds whose runs last until something ends them: not the event kinds, whose time is their
    // event restaurant's, nor the tournament, whose run the game server decides.
    std::vector<InnerActivity*> opened;
    for (InnerActivity* activity : run->Subsystem<InnerActivityManager>()->ActivityList())
        if (!activity->IsSpecialActivity() && !activity->IsFestivalActivity() &&
            !activity->IsChristmasActivity() && activity->ActivityName() != activity_names::kWeeklyRank &&
            !activity->CurrentActivity() && !activity->ConfigList.empty() &&
            activity->DebugOpen(activity->ConfigList[0]))
            opened.push_back(activity);
    // Without at least one opened activity the loop at the end would check nothing and still pass.
    ASSERT_FALSE(opened.empty());
    WorldMainUI& hud = *Window<WorldMainUI>();
    ASSERT_NE(hud.StoreButton(), nullptr);
    // Made visible first, so that its being hidden afterwards is the work of the tool.
    hud.StoreButton()->GetObject().SetActive(true);

    Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Level), "关闭付费相关功能"));
    // The state is read in two ways, through the hooks the debug tools use and from the game
    // itself, to show that both tell the same.
    EXPECT_TRUE(Services().Get<DebugProgramHooks>().IsStoreDisabled());
    EXPECT_TRUE(run->GetGame().IsDebugDisableStore());
    EXPECT_FALSE(hud.StoreButton()->GetObject().ActiveSelf());
    for (InnerActivity* activity : opened) {
        SCOPED_TRACE(activity->ActivityName());
        EXPECT_EQ(activity->CurrentActivity(), nullptr);
        // The run is gone from the activity but its record stays in the group's storage, filed
        // under the ID of the config row it was opened with. That record must carry the end state.
        std::shared_ptr<vexa::ActivityDataStorage> record;
        ASSERT_TRUE(
            activity->GroupStorage->ActivityDataDict().TryGetValue(activity->ConfigList[0].Id, record));
        EXPECT_EQ(record->Status(), 13) << "DebugEnd";
    }
}

TEST_F(DebugWindowRunTest, ClearingTheChallengeLevelsForgetsEveryPassedOne) {
    ASSERT_NE(Start(), nullptr);
    // Two passed levels are written straight into the save, so an empty dictionary afterwards
    // means that the whole of it was cleared and not just one entry.
    vexa::CookStorage& cook = *Zarn().Storage();
    cook.PassedChallengeLevels().Add(1011, true);
    cook.PassedChallengeLevels().Add(1012, true);
    Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Level), "清除所有挑战关存档"));
    EXPECT_TRUE(cook.PassedChallengeLevels().Empty());
}

// ---------------------------------------------------------------- 活动

TEST_F(DebugWindowRunTest, TheActivityTabOpensClosesAndClearsThePickedActivitysRun) {
    ASSERT_NE(Start(), nullptr);
    const std::vector<InnerActivity*>& activities = run->Subsystem<InnerActivityManager>()->ActivityList();
    int index = -1;
    // The loop stops at the first match because `index` is then no longer negative. Asking for no
    // running activity and an empty record is what makes the zero counts below certain.
    for (int i = 0; i < static_cast<int>(activities.size()) && index < 0; ++i) {
        InnerActivity& a = *activities[i];
        if (!a.CurrentActivity() && !a.ConfigList.empty() && !a.IsSpecialActivity() &&
            !a.IsFestivalActivity() && !a.IsChristmasActivity() && a.GroupStorage &&
            a.GroupStorage->ActivityDataDict().Empty())
            index = i;
    }
    ASSERT_GE(index, 0) << "a kind open outside the event modes, never run";
    InnerActivity& activity = *activities[index];
    SCOPED_TRACE(activity.ActivityName());

    DebugTabPanel& panel = Panel(DebugWindow::Tab_Activity);
    std::vector<std::string> names;
    for (const InnerActivity* a : activities) names.push_back(a->ActivityDebugDisplayName);
    EXPECT_EQ(Options(Widget<DebugTextDropdown>(panel, "活动").List()), names);
    // The index found in the activity list also serves for the drop-down; the comparison just
    // above has shown that both have the same order.
    Pick(Widget<DebugTextDropdown>(panel, "活动").List(), index);
    std::vector<DebugText*> texts;
    for (const engine::Ref<DebugUI>& ref : panel.Widgets())
        if (auto* text = dynamic_cast<DebugText*>(ref.Get())) texts.push_back(text);
    // The four texts are known by position: open or not, the config row's state, times opened,
    // times finished. A text added to the tab breaks this check first, before the positions can
    // mislead the later ones.
    ASSERT_EQ(texts.size(), 4u);
    // Reads the widgets anew at every call, so one lambda serves for the state after each button.
    const auto shown = [&] {
        std::vector<std::string> out;
        for (const DebugText* text : texts) out.push_back(text->Text());
        return out;
    };
    EXPECT_EQ(Options(Widget<DebugTextDropdown>(panel, "配置").List()).front(),
              std::to_string(activity.ConfigList.front().Id));
    EXPECT_EQ(shown(), (std::vector<std::string>{"活动是否开启: False", "活动配置状态: Unopened",
                                                 "开启次数: 0", "完成次数: 0"}));

    Tap(Widget<DebugButtonUI>(panel, "使用当前配置开启活动"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"活动是否开启: True", "活动配置状态: Opening", "开启次数: 1",
                                                 "完成次数: 0"}));
    // A second opening while the run is on is refused. It appears as the second toast, and the
    // count of openings is still 1 when the texts are next compared.
    Tap(Widget<DebugButtonUI>(panel, "使用当前配置开启活动"));
    DebugInputButtonUI& progress = Widget<DebugInputButtonUI>(panel, "进度值");
    Enter(progress, "12");
    ASSERT_NE(activity.CurrentActivity(), nullptr);
    // One entry sets both the real progress and the value that the animation has reached, so no
    // animation from 0 to 12 is left outstanding.
    EXPECT_EQ(activity.CurrentActivity()->Storage->Progress(), 12);
    EXPECT_EQ(activity.CurrentActivity()->Storage->AnimateProgress(), 12);
    Tap(Widget<DebugButtonUI>(panel, "关闭活动"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"活动是否开启: False", "活动配置状态: DebugEnd",
                                                 "开启次数: 1", "完成次数: 0"}));
    EXPECT_EQ(progress.Input->InputText(), "0") << "no run to show the progress of";
    // The run is over, so this close fails. Clearing the interval then still works, because the
    // ended run has left a record; once the data has been cleared there is none, and the same
    // button fails.
    Tap(Widget<DebugButtonUI>(panel, "关闭活动"));
    Tap(Widget<DebugButtonUI>(panel, "清除活动开启间隔"));
    Tap(Widget<DebugButtonUI>(panel, "清除活动数据"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"活动是否开启: False", "活动配置状态: Unopened",
                                                 "开启次数: 0", "完成次数: 0"}));
    Tap(Widget<DebugButtonUI>(panel, "清除活动开启间隔"));
    // Seven button taps give seven toasts, in the order of the taps. The progress entry adds none.
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"使用当前配置开启活动 成功", "使用当前配置开启活动 失败",
                                                  "关闭活动 成功", "关闭活动 失败", "清除活动开启间隔 成功",
                                                  "清除活动数据 成功", "清除活动开启间隔 失败"}));
}

// ---------------------------------------------------------------- with the game server

// Runs of the program signed in to the local game server, the debug window tapped as above.
class DebugServerRunTest : public testing::AccountStartUpTest {
protected:
    // A new player's run, signed in, with nothing under way.
    void Begin() {
        run = Start("player");
        ASSERT_TRUE(Started(*run));
    }
    DebugTabPanel& Panel(std::string_view tab) {
        // The reference form of the cast throws if another opener is installed, which ends the
        // test with an exception instead of a null to check.
        auto& opener =
            dynamic_cast<DebugWindowOpener&>(run->GetGame().HostedServices().Get<DebugWindowService>());
        DebugWindow* window = opener.Open(tab);
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(
            run->RunUntil([&] { return window->State() == vexa::WindowUI::WindowState::Opened; }, 120));
        run->RunFrames(2);
        return ShownPanel(*window);
    }
    void Tap(const DebugButtonUI& button) { taps.TapNode(*run, button.GetObject()); }
    // The last toast shown, empty while none is.
    std::string LastToast() {
        // Later texts overwrite earlier ones, so the last one that is not empty remains. A toast
        // from an earlier step can still be on show, so a test with several toasts compares the
        // text and does not just wait for one.
        std::string last;
        if (auto* toasts =
                run->GetGame().Framework().UIManager()->FindWindow<vexa::CommonMessageUI>(std::string()))
            for (const engine::Text* text : toasts->GetObject().GetComponentsInChildren<engine::Text>())
                if (!text->GetText().empty()) last = text->GetText();
        return last;
    }
    vexa::StorageManager& Save() { return *run->GetGame().Framework().StorageManager(); }
    // The second condition matters because the login scene can already be the current one while
    // the change to it is still going on.
    bool InLogin() {
        return dynamic_cast<LoginScene*>(run->CurrentScene()) &&
               !run->GetGame().Framework().SceneManager()->IsChangingScene();
    }

    std::unique_ptr<testing::GameProcess> run;
    testing::PlayerTaps taps{&clock, 300, [](testing::GameProcess& r) { r.RunFrames(2); }};
};

// The account is deleted through the server, and the local save is replaced as a result. The
// player ID is checked to be nonzero beforehand, so that the 0 afterwards proves a change.
TEST_F(DebugServerRunTest, DeletingTheAccountClearsTheSaveOnTheServersAnswerAndGoesToTheLogin) {
    Begin();
    ASSERT_NE(Save().Storage<vexa::CommonStorage>()->PlayerID(), 0u);
    Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Account), "删除账号"));
    ASSERT_TRUE(Until(*run, [&] { return InLogin(); }));
    EXPECT_EQ(Requests("/api/debug/account"), 1);
    EXPECT_EQ(Save().Storage<vexa::CommonStorage>()->PlayerID(), 0u) << "the save is a new one";
    // Version 0 is that of a save which has not been synced; a copy uploaded after the reset would
    // have raised it.
    EXPECT_EQ(Save().SyncStorageVersion(), 0u) << "the new save was never sent";
}

TEST_F(DebugServerRunTest, ADeletionTheServerRefusesKeepsEverythingAndSaysWhy) {
    Begin();
    const std::uint64_t player = Save().Storage<vexa::CommonStorage>()->PlayerID();
    // Set before the tap, so the request meets the prepared refusal. The toast has to carry both
    // the error's name and the server's own message.
    server->InjectFault("/api/debug/account",
                        Fault::WithError(400, PROFILE_NOT_EXISTS_ERROR, "no such player"));
    Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Account), "删除账号"));
    ASSERT_TRUE(Until(*run, [&] { return !LastToast().empty(); }));
    EXPECT_EQ(LastToast(), "删除账号失败: code=PROFILE_NOT_EXISTS_ERROR, msg=no such player");
    // The same ID as before the tap: a refusal must reach neither the save nor the scene.
    EXPECT_EQ(Save().Storage<vexa::CommonStorage>()->PlayerID(), player);
    EXPECT_FALSE(InLogin());
}

// First sends four requests with the server answering and looks for their replies in the log, then
// makes three of the paths fail and looks for the toasts. The second half relies on the same open
// panel and signed-in run.
TEST_F(DebugServerRunTest, TheLanguageTabsRequestsWriteTheirRepliesToTheErrorLogOrToastTheirFaults) {
    tools::GameServer::Tournament week;
    // The server's tournament counts in seconds, the clock in milliseconds. The tournament starts
    // an hour before now and ends six days after it, so it is under way for the whole test.
    const auto now_s = static_cast<std::int32_t>(clock.UtcNowMs() / 1000);
    week.id = "week-1";
    week.start_time = now_s - 3600;
    week.end_time = now_s + 6 * 86'400;
    week.map_id = "1";
    week.level_targets = {150, 96, 320, 260, 144};
    week.rivals = 3;
    // Set before the program starts, so the tournament is already there when the new player signs
    // in.
    server->SetTournament(week);
    Begin();
    // The tournament takes its group from the server's status, as the lobby's check has it do.
    auto* rank = run->Subsystem<InnerActivityManager>()->GetActivity<WeeklyRankActivity>();
    ASSERT_NE(rank, nullptr);
    // Set by the callback, which is called when the status request has been dealt with. The
    // buttons are not tapped before that, as the activity would not have its group yet.
    bool asked = false;
    rank->TryOpenActivity([&] { asked = true; });
    ASSERT_TRUE(Until(*run, [&] { return asked; }));
    DebugTabPanel& panel = Panel(DebugWindow::Tab_Localize);
    struct Case {
        const char* button;
        const char* reply_line;
    };
    for (const Case c : {Case{"发送 CGetActivityStatus", "收到活动状态接口"},
                         Case{"发送 CListRankActivity", "收到活动礼列表接口"},
                         Case{"发送 SUpdateRankActivity", "发送 SUpdateRankActivity 成功"},
                         Case{"发送 CUpdatePersona", "发送 CUpdatePersona 成功"}}) {
        SCOPED_TRACE(c.button);
        Tap(Widget<DebugButtonUI>(panel, c.button));
        // A toast ends the wait as well as the expected line, so a request that fails is reported
        // at the next line with the toast's text and not as a mere timeout.
        ASSERT_TRUE(Until(*run, [&] { return sink.Contains(c.reply_line) || !LastToast().empty(); }));
        ASSERT_TRUE(sink.Contains(c.reply_line)) << LastToast();
    }
    EXPECT_TRUE(sink.Contains("s2c.Players.Count："));
    EXPECT_TRUE(sink.Contains("s2c.IsOpen:"));

    struct Fails {
        const char* button;
        const char* path;
        const char* toast;
    };
    for (const Fails f : {Fails{"发送 CGetActivityStatus", "/api/game/activity/rank/status",
                                "发送活动接口: code=SERVER_INTERNAL_ERROR, msg=down"},
                          Fails{"发送 SUpdateRankActivity", "/api/game/activity/rank/update",
                                "发送活动刷新接口: code=SERVER_INTERNAL_ERROR, msg=down"},
                          Fails{"发送 CUpdatePersona", "/api/game/persona/update",
                                "发送信息接口: code=SERVER_INTERNAL_ERROR, msg=down"}}) {
        SCOPED_TRACE(f.button);
        server->InjectFault(f.path, Fault::WithError(500, SERVER_INTERNAL_ERROR, "down"));
        Tap(Widget<DebugButtonUI>(panel, f.button));
        // Compared with the exact text, since the toast of the row before may still be showing and
        // would satisfy a looser check.
        ASSERT_TRUE(Until(*run, [&] { return LastToast() == f.toast; })) << LastToast();
    }
}

// The button raises the version that counts as synced, which makes the local save and the server's
// disagree, and asks for the server's copy. The test stops between those steps to look at each.
TEST_F(DebugServerRunTest, TheSaveConflictTestRaisesTheSyncedVersionAndAsksTheServersCopy) {
    Begin();
    const std::uint64_t synced = Save().SyncStorageVersion();
    // Taken before the tap, as signing in may already have read the profile; later counts are
    // compared with this one.
    const int reads = Requests("/api/game/profile/read");
    // The server's copy is held back, so the settling that follows does not hide the raise.
    server->InjectFault("/api/game/profile/read", Fault::HeldBack());
    Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Account), "测试存档冲突"));
    EXPECT_EQ(Save().SyncStorageVersion(), synced + 1);
    EXPECT_TRUE(sink.Contains("SyncStorageVersionKey = " + std::to_string(synced + 1))) << "written at once";
    // The exchange has begun, yet the count of requests below has not moved: the read is held
    // before it is answered, and so nothing has settled the raised version.
    EXPECT_EQ(Api(*run)->ExchangesInFlight(), 1) << "the server's copy is asked for";
    EXPECT_EQ(Requests("/api/game/profile/read"), reads) << "and held";
}

// ---------------------------------------------------------------- 账号信息

TEST_F(DebugWindowRunTest, TheAccountTabShowsTheInstallsIdInPlaceOfTheHardwareIdentifiers) {
    ASSERT_NE(Start(), nullptr);
    vexa::NativeManager& native = *run->GetGame().Framework().NativeManager();
    const std::string id = native.GetDeviceID();
    ASSERT_FALSE(id.empty());
    DebugTabPanel& panel = Panel(DebugWindow::Tab_Account);
    std::vector<std::string> texts;
    for (const engine::Ref<DebugUI>& ref : panel.Widgets())
        if (auto* text = dynamic_cast<DebugText*>(ref.Get())) texts.push_back(text->Text());
    // The texts are checked by position, so their number is fixed first. Adding or moving a line
    // on the tab means revising the indexes below.
    ASSERT_EQ(texts.size(), 17u);
    const vexa::CommonStorage& common = *Storage().Storage<vexa::CommonStorage>();
    EXPECT_EQ(texts[0], "PlayerID: " + std::to_string(common.PlayerID()));
    // The install's ID appears again on the lines labelled as IMEI, Android ID and Mac address: no
    // identifier of the hardware is shown there.
    EXPECT_EQ(texts[1], "设备ID: " + id);
    EXPECT_EQ(texts[6], "IMEI: " + id);
    EXPECT_EQ(texts[7], "安卓ID: " + id);
    EXPECT_EQ(texts[8], "Mac地址: " + id);
    EXPECT_EQ(texts[12], "ATT状态: -1");
    EXPECT_EQ(texts[13], "是否需要开启广告追踪权限: False");
    EXPECT_EQ(texts[16], "服务器版本号: 未同步") << "no profile has come from a server";

    // The version texts follow the save at every window tick.
    Storage().SetSyncStorageVersion(41, false);
    Step(15);
    // The widget is found by its present text, so the lookup already needs the new version to be
    // on show.
    DebugText& synced = Widget<DebugText>(panel, "已同步版本号: 41");
    EXPECT_EQ(synced.Text(), "已同步版本号: 41");
}

TEST_F(DebugWindowRunTest, TheAccountTabsLocalToolsClearTheSaveThePaidTotalAndTheMembershipRecords) {
    ASSERT_NE(Start(), nullptr);
    vexa::CommonStorage& common = *Storage().Storage<vexa::CommonStorage>();
    // Each record is given a value first, so an empty or zero reading later is due to the button.
    // The two tools are tapped one after the other and each is checked before the next.
    common.SetRevenueUSDCents(1999);
    common.SetTestSubscribe(true);
    common.MembershipClaimHistory().Add("2023-11-14", true);
    common.MembershipFreeReviveHistory().Add("2023-11-14", 1);
    common.MembershipFreeMatchHistory().Add("2023-11-14", 2);
    DebugTabPanel& panel = Panel(DebugWindow::Tab_Account);
    Tap(Widget<DebugButtonUI>(panel, "清除累计付费金额"));
    EXPECT_EQ(common.RevenueUSDCents(), 0u);
    Tap(Widget<DebugButtonUI>(panel, "清除订阅信息"));
    EXPECT_FALSE(common.TestSubscribe());
    EXPECT_TRUE(common.MembershipClaimHistory().Empty());
    EXPECT_TRUE(common.MembershipFreeReviveHistory().Empty());
    EXPECT_TRUE(common.MembershipFreeMatchHistory().Empty());

    // Coins are added so the wallet is certainly not empty; a balance of 0 after the deletion then
    // shows that a new save is in use.
    Zarn().Currency()->AddCoin(500, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    Tap(Widget<DebugButtonUI>(panel, "删除本地账号"));
    ASSERT_TRUE(StepUntil(
        [&] { return dynamic_cast<LoginScene*>(run->CurrentScene()) && !Scenes().IsChangingScene(); }, 1200));
    EXPECT_EQ(Storage().SyncStorageVersion(), 0u);
    EXPECT_EQ(Wallet().Coin(), 0) << "a new save";
}

// ---------------------------------------------------------------- 多语言, ABTest

TEST_F(DebugWindowRunTest, EachLanguageButtonSelectsItsLanguage) {
    ASSERT_NE(Start(), nullptr);
    vexa::LocalizeManager& localize = *run->GetGame().Framework().LocalizeManager();
    DebugTabPanel& panel = Panel(DebugWindow::Tab_Localize);
    struct Case {
        const char* button;
        const char* language;
    };
    // The codes are the game's own short names, such as cn, jp, kr and hk, and have to match them
    // letter for letter. English comes last, after six other languages, so its button also has a
    // real change to make.
    for (const Case c : {Case{"设置为德语", "de"}, Case{"设置为中文", "cn"}, Case{"设置为法语", "fr"},
                         Case{"设置为日语", "jp"}, Case{"设置为韩语", "kr"}, Case{"设置为繁体中文", "hk"},
                         Case{"设置为英文", "en"}}) {
        SCOPED_TRACE(c.button);
        Tap(Widget<DebugButtonUI>(panel, c.button));
        // The name is optional. With no language selected it becomes an empty text here, which
        // matches no row and so fails.
        EXPECT_EQ(localize.LocalName().value_or(""), c.language);
    }
}

TEST_F(DebugWindowRunTest, TheAbTestTabShowsTheGroupsAndSwitchesTheMapsGroup) {
    ASSERT_NE(Start(), nullptr);
    ABTestManager& ab = *run->Subsystem<ABTestManager>();
    const std::string before = ab.Map2_3_ABTesting();
    DebugTabPanel& panel = Panel(DebugWindow::Tab_ABTest);
    EXPECT_EQ(Labels(panel).front(), "IsOpenInterstitial: True");
    const vexa::AdsConfigGroup& ads = *run->Subsystem<LogicAdsManager>()->AdsConfigGroup();
    // A list that is absent or empty is ruled out here, as the first row is read directly below.
    ASSERT_TRUE(ads.RewardVideoConfigList && !ads.RewardVideoConfigList->empty());
    const vexa::RewardVideoConfig& first = ads.RewardVideoConfigList->front();
    EXPECT_EQ(Options(Widget<DebugTextDropdown>(panel, "激励视频配置").List()).front(),
              first.GroupId + "-" + std::to_string(first.Id));
    EXPECT_EQ(Options(Widget<DebugTextDropdown>(panel, "插屏配置").List()).size(),
              ads.InterstitialConfigList ? ads.InterstitialConfigList->size() : 0u);
    // Just a stored \"B\" shows as B; anything else, an unset group included, shows as A.
    const std::string shown = "Map123_AB测试分组: " + std::string(before == "B" ? "B" : "A");
    // Looked up once by its old text and kept as a reference, because the button changes the text
    // and a search for it would no longer find it.
    DebugText& group = Widget<DebugText>(panel, shown);
    Tap(Widget<DebugButtonUI>(panel, "设置Map123AB测试分组"));
    const std::string after = ab.Map2_3_ABTesting();
    EXPECT_NE(after, before);
    EXPECT_EQ(group.Text(), "Map123_AB测试分组: " + after);
}

// ---------------------------------------------------------------- 外围系统, 广告, 数据采集

TEST_F(DebugWindowRunTest, TheFeatureWindowsOpenAndTheCandyMakerIsReadyAtOnce) {
    ASSERT_NE(Start(), nullptr);
    DebugTabPanel& panel = Panel(DebugWindow::Tab_Subsystem);
    struct Case {
        const char* button;
        std::function<bool()> open;
    };
    const Case cases[] = {
        {"打开隐私声明", [&] { return Window<PrivacyWindow>() != nullptr; }},
        {"打开ContactUs", [&] { return Window<ContactUsWindow>() != nullptr; }},
        {"打开RateUs", [&] { return Window<RateUsWindow>() != nullptr; }},
        {"打开LikeUs", [&] { return Window<LikeUsWindow>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Tap(Widget<DebugButtonUI>(panel, c.button));
        // Checked right after the tap, with no waiting of its own: the buttons open their windows
        // at once. Existence is enough here, and full opening is not asked for.
        EXPECT_TRUE(c.open());
    }
    HourlyBonusManager& candy = *run->Subsystem<HourlyBonusManager>();
    // A batch ready in an hour.
    Zarn().Storage()->SetHourlyBonusTime(static_cast<std::int64_t>(clock.UtcNowMs()) + 3'600'000);
    ASSERT_GT(candy.GetRefreshTime(), 0);
    // Closes what opened above, so the tap reaches the window again.
    for (vexa::WindowUI* window : Ui().AllWindow())
        if (window != Window<DebugWindow>() && window->Layer() == vexa::UILayer::Common &&
            !dynamic_cast<RestaurantControllerUI*>(window) && !dynamic_cast<StartGameTargetUI*>(window) &&
            !dynamic_cast<RestaurantUI*>(window))
            window->Close();
    Step(30);
    Tap(Widget<DebugButtonUI>(panel, "重置小蛋糕时间"));
    EXPECT_LE(candy.GetRefreshTime(), 0) << "ready now";
}

// Works through the daily features in turn, in one run. The controls act on the real managers, so
// each part first puts its feature into a state that the button must visibly change.
TEST_F(DebugWindowRunTest, TheDailyFeaturesControlsSetProgressRenewTheTasksAndMoveTheLoginBonus) {
    ASSERT_NE(Start(), nullptr);
    DebugTabPanel& panel = Panel(DebugWindow::Tab_Subsystem);
    const std::vector<std::string> labels = Labels(panel);
    // The eight daily controls come first on the tab. The `min` keeps the end of the range inside
    // the list if the tab has fewer, and the comparison then fails with both lists shown.
    const std::vector<std::string> daily(labels.begin(), labels.begin() + std::min<size_t>(8, labels.size()));
    EXPECT_EQ(daily,
              (std::vector<std::string>{"设置成就进度", "强制刷新每日任务活跃度", "设置每日任务\n活跃度",
                                        "检查刷新每日任务", "强制刷新每日任务", "设置每日任务进度",
                                        "刷新每日登录[下一天]", "刷新每日登录[重置]"}));

    // An achievement picked shows its progress in the entry, and the button sets it.
    const std::vector<Achievement*>& achievements =
        run->Subsystem<AchievementManager>()->DisplayAchievementList();
    ASSERT_GE(achievements.size(), 2u);
    Achievement& second = *achievements[1];
    // A progress of 4 is set directly, so that the entry showing 4 after the pick must have come
    // from this achievement.
    second.SetProgress(4);
    auto& achievement_row = Widget<DebugDropdownInputButtonUI>(panel, "设置成就进度");
    EXPECT_EQ(Options(achievement_row.List()).front(), std::to_string(achievements[0]->ID()) + " " +
                                                           Zarn().Translate(achievements[0]->Config().Title));
    Pick(achievement_row.List(), 1);
    EXPECT_EQ(achievement_row.Input().InputText(), "4");
    // Typing the full target, not an arbitrary number, also makes the reward claimable.
    testing::Type(achievement_row.Input(), std::to_string(second.Target()));
    Tap(achievement_row.Button());
    EXPECT_EQ(second.Progress(), second.Target());
    EXPECT_TRUE(second.EnableClaimReward());
    EXPECT_EQ(achievements[0]->Progress(), 0) << "only the picked one";

    DailyTaskManager& tasks = *run->Subsystem<DailyTaskManager>();
    // Setting 45 first gives the forced refresh on the next tap something to reset to 0.
    Enter(Widget<DebugInputButtonUI>(panel, "设置每日任务\n活跃度"), "45");
    EXPECT_EQ(tasks.CurrentActivation(), 45);
    Tap(Widget<DebugButtonUI>(panel, "强制刷新每日任务活跃度"));
    EXPECT_EQ(tasks.CurrentActivation(), 0);

    ASSERT_TRUE(tasks.DailyTaskList()[1]->HasTask());
    auto& task_row = Widget<DebugDropdownInputButtonUI>(panel, "设置每日任务进度");
    EXPECT_EQ(Options(task_row.List()).size(), tasks.DailyTaskList().size());
    // Options begin with the task's index, directly followed by its name, so the second one starts
    // with 1.
    EXPECT_EQ(Options(task_row.List())[1], "1" + Zarn().Translate(tasks.DailyTaskList()[1]->Config()->Name));
    Pick(task_row.List(), 1);
    testing::Type(task_row.Input(), "2");
    Tap(task_row.Button());
    EXPECT_EQ(tasks.DailyTaskList()[1]->Progress(), 2);

    // The check renews only once the day has run out; the forced renewal at once.
    vexa::CookStorage& cook = *Zarn().Storage();
    const std::int64_t renewed = cook.LastCreateDailyTaskTime();
    // A minute passes so that a renewal would store a later time. The check leaves the old time
    // standing, while the forced renewal moves it and also puts the task's progress of 2 back to
    // 0.
    clock.Advance(60'000);
    Tap(Widget<DebugButtonUI>(panel, "检查刷新每日任务"));
    EXPECT_EQ(cook.LastCreateDailyTaskTime(), renewed);
    Tap(Widget<DebugButtonUI>(panel, "强制刷新每日任务"));
    EXPECT_GT(cook.LastCreateDailyTaskTime(), renewed);
    EXPECT_EQ(tasks.DailyTaskList()[1]->Progress(), 0) << "a new board";
    const std::int64_t forced = cook.LastCreateDailyTaskTime();
    // A whole task period after the forced renewal the same check button does renew: it measures
    // from the last renewal, not from the start of the run.
    clock.Advance(DailyTaskManager::TaskPeriodMs);
    Tap(Widget<DebugButtonUI>(panel, "检查刷新每日任务"));
    EXPECT_GT(cook.LastCreateDailyTaskTime(), forced);

    DailyBonusManager& bonus = *run->Subsystem<DailyBonusManager>();
    // The button adds one day to the streak. The bonus that becomes claimable is found through
    // CycleDay, as the streak goes on growing while the bonus days repeat.
    const int streak = bonus.CalculateConsecutiveLoginDays();
    Tap(Widget<DebugButtonUI>(panel, "刷新每日登录[下一天]"));
    EXPECT_EQ(cook.ConsecutiveLoginDays(), streak + 1);
    EXPECT_EQ(bonus.GetDailyBonusState(DailyBonusManager::CycleDay(streak + 1)),
              DailyBonusManager::BonusState::CanClaim);
    Tap(Widget<DebugButtonUI>(panel, "刷新每日登录[重置]"));
    EXPECT_EQ(cook.ConsecutiveLoginDays(), 1);
    EXPECT_EQ(bonus.GetDailyBonusState(1), DailyBonusManager::BonusState::CanClaim);
}

TEST_F(DebugWindowRunTest, TheAdsButtonsAnswerWhetherTheirAdShowed) {
    ASSERT_NE(Start(), nullptr);
    DebugTabPanel& panel = Panel(DebugWindow::Tab_Ads);
    DebugButtonUI& video = Widget<DebugButtonUI>(panel, "打开激励视频");
    DebugButtonUI& interstitial = Widget<DebugButtonUI>(panel, "打开插屏");
    // A placement without a row is refused by the rules; the buttons say so.
    EXPECT_FALSE(video.Click());
    EXPECT_FALSE(interstitial.Click());
    Tap(Widget<DebugButtonUI>(panel, "打开Debug面板"));
    EXPECT_TRUE(Toasts().empty()) << "none of the ads buttons toasts";
}

TEST_F(DebugWindowRunTest, TheAnalyticsTabShowsTheServicesFactsAndFlushesIt) {
    ASSERT_NE(Start(), nullptr);
    // The tab's facts and the flush count are read from the desktop implementation, so the test
    // needs that one to be installed.
    auto* analytics = dynamic_cast<platform::DesktopAnalytics*>(&platform::CurrentAnalytics());
    ASSERT_NE(analytics, nullptr);
    const platform::AnalyticsFacts facts = analytics->Facts();
    DebugTabPanel& panel = Panel(DebugWindow::Tab_BI);
    EXPECT_EQ(Labels(panel),
              (std::vector<std::string>{"DeviceID: " + facts.device_id, "Appid: " + facts.app_id,
                                        "ServerUrl: " + facts.server_url, "Mode: " + facts.mode,
                                        "TimeZone: UTC", "TimeZoneId: Etc/UTC", "Flush"}));
    EXPECT_EQ(facts.mode, "File");
    // Compared with the count before the tap, since the program may have flushed on its own
    // already.
    const int flushed = analytics->FlushCount();
    Tap(Widget<DebugButtonUI>(panel, "Flush"));
    EXPECT_EQ(analytics->FlushCount(), flushed + 1);
    EXPECT_TRUE(ShownPanel(OpenDebug(DebugWindow::Tab_Native)).Widgets().empty())
        << "the native tab has no controls";
}

// ---------------------------------------------------------------- 测试工具, 切换场景, 资源热更

TEST_F(DebugWindowRunTest, TheTestToolsFlyWithoutGrantingOpenTheRewardWindowsAndSendTheEvent) {
    ASSERT_NE(Start(), nullptr);
    ZarnCurrencyManager& wallet = Wallet();
    const std::int32_t coins = wallet.Coin(), diamonds = wallet.Diamond(), energy = wallet.Energy();
    DebugTabPanel& panel = Panel(DebugWindow::Tab_TestTools);
    for (const char* entry : {"飞金币", "飞钻石", "飞体力"}) {
        SCOPED_TRACE(entry);
        DebugInputButtonUI& row = Widget<DebugInputButtonUI>(panel, entry);
        EXPECT_EQ(row.Input->PlaceholderText(), "10");
        Enter(row, "25");
        EXPECT_EQ(row.Input->PlaceholderText(), "25") << "taken";
    }
    // Two seconds for the flights to end, so that a grant made on arrival would be seen as well.
    Step(120);
    EXPECT_EQ(wallet.Coin(), coins) << "a flight grants nothing";
    EXPECT_EQ(wallet.Diamond(), diamonds);
    EXPECT_EQ(wallet.Energy(), energy);

    struct Claim {
        const char* button;
        std::size_t rewards;
    };
    for (const Claim c : {Claim{"测试领奖[金币]", 1}, Claim{"测试领奖[金币,钻石]", 2},
                          Claim{"测试领奖[金币,钻石,体力]", 3}}) {
        SCOPED_TRACE(c.button);
        EXPECT_TRUE(Widget<DebugButtonUI>(panel, c.button).Click());
        ASSERT_TRUE(StepUntil([&] { return Open<ClaimRewardWindow>(); }, 120));
        EXPECT_EQ(Window<ClaimRewardWindow>()->Items().size(), c.rewards);
        // Closed and waited out before the next row; otherwise the next check would find this
        // window and count its items.
        Window<ClaimRewardWindow>()->Close();
        ASSERT_TRUE(StepUntil([&] { return Window<ClaimRewardWindow>() == nullptr; }, 120));
    }
    EXPECT_EQ(wallet.Coin(), coins) << "the reward window only shows";

    DebugInputButtonUI& event = Widget<DebugInputButtonUI>(panel, "发送事件");
    EXPECT_EQ(event.Input->PlaceholderText(), "TestEvent");
    Enter(event, "debug_check");
    EXPECT_EQ(Toasts().back(), "发送事件 成功");
    // The event is looked for in the file that the desktop analytics writes in the player's
    // folder. The name typed is stored with a prefix: debug_check becomes attribution_debug_check.
    const auto events = engine::files::ReadAllText(
        (dir.Path() / "player" / DesktopAnalyticsServices::EventsFileName).string());
    ASSERT_TRUE(events.has_value());
    EXPECT_NE(events->find("attribution_debug_check"), std::string::npos);
}

TEST_F(DebugWindowRunTest, TheSceneButtonsLoadTheLoginAndTheLobby) {
    ASSERT_NE(Start(), nullptr);
    Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Scene), "登录场景"));
    ASSERT_TRUE(StepUntil(
        [&] { return dynamic_cast<LoginScene*>(run->CurrentScene()) && !Scenes().IsChangingScene(); }, 1200));
    EXPECT_EQ(Window<DebugWindow>(), nullptr) << "the scene change closed the window";
    // The window went with the old scene, so it is opened again, this time from the login. That
    // also shows that it can be opened there.
    Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Scene), "大厅场景"));
    ASSERT_TRUE(StepUntil(
        [&] { return dynamic_cast<LobbyScene*>(run->CurrentScene()) && !Scenes().IsChangingScene(); }, 1200));
}

TEST_F(DebugServerRunTest, TheQuickPurchaseBuysThePickedShopRowThroughTheStore) {
    Begin();
    StoreManager& store = *run->Subsystem<StoreManager>();
    // The store gets ready some time after sign-in, so the purchase waits for that.
    ASSERT_TRUE(Until(*run, [&] { return store.IsInitialized(); }));
    ZarnManager& zarn = *run->Subsystem<ZarnManager>();
    const std::vector<vexa::ShopConfig>& rows = *zarn.GameConfigGroup()->ShopConfigList;
    const int diamonds = zarn.Currency()->Diamond();
    DebugDropdownButtonUI& buy = Widget<DebugDropdownButtonUI>(Panel(DebugWindow::Tab_Currency), "快捷购买");
    ASSERT_EQ(Options(buy.List()).size(), rows.size());
    EXPECT_EQ(Options(buy.List()).front(),
              std::to_string(rows.front().ProductType) + " " + zarn.Translate(rows.front().Name));
    // Guards the sum at the end, which adds 60 diamonds: if the data's first row changes, the test
    // stops here with the reason.
    ASSERT_EQ(rows.front().Amount, 60) << "the first row is the smallest diamond pack";
    Tap(buy.Button());
    // The fulfilment request having arrived is not yet the end. The wait also asks for an idle
    // network, so that the server's answer has been handled before the diamonds are counted.
    ASSERT_TRUE(
        Until(*run, [&] { return Requests("/api/game/payment/fullfill") == 1 && !run->WaitsOnNetwork(); }));
    EXPECT_EQ(zarn.Currency()->Diamond(), diamonds + 60);
}

TEST_F(DebugServerRunTest, TodaysMemberClaimIsForgottenHereAndOnTheServer) {
    Begin();
    vexa::CommonStorage& common = *Save().Storage<vexa::CommonStorage>();
    // The claim history is keyed by date, so the test forms today's key with the membership code's
    // own function and the test's clock.
    const std::string today = MembershipMgr::LocalDate(clock.UtcNowMs());
    common.MembershipClaimHistory().Add(today, true);
    Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Subsystem), "清除今日订阅领取次数"));
    // The local entry is gone right after the tap, without the server's answer; the request that
    // follows clears the server's side.
    EXPECT_FALSE(common.MembershipClaimHistory().ContainsKey(today));
    ASSERT_TRUE(Until(*run, [&] { return Requests("/api/debug/subscription/delete") == 1; }));
}

TEST_F(DebugWindowRunTest, OnceThePaidFeaturesAreClosedTheStoreWindowNoLongerOpens) {
    ASSERT_NE(Start(), nullptr);
    StoreService& store = Services().Get<StoreService>();
    // The first opening is the control: it shows that this call does open a store window in this
    // very scene, so that its absence at the end is due to the tool.
    store.OpenStoreWindow(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
    ASSERT_TRUE(StepUntil([&] { return Window<StoreWindow>() != nullptr; }, 120))
        << "open while the store is";
    Window<StoreWindow>()->Close();
    ASSERT_TRUE(StepUntil([&] { return Window<StoreWindow>() == nullptr; }, 300));
    Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Level), "关闭付费相关功能"));
    store.OpenStoreWindow(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
    Step(10);
    EXPECT_EQ(Window<StoreWindow>(), nullptr);
}

// ---------------------------------------------------------------- the text-check walk-through

// The class of a window without its namespace ("NewRestaurantWindow").
std::string ClassOf(const vexa::WindowUI& window) {
    // Since WindowUI is polymorphic, typeid on the reference names the object's real class. The
    // text after the last colon is kept: game::SweetCakeWindow gives SweetCakeWindow, and a name
    // without a colon is returned whole.
    const std::string name = engine::TypeName(typeid(window));
    const auto colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Goes through the list with one press a step and checks for each that the window named in it is
// open and that no failure was logged. The walk's own counter is what tells that a press has been
// dealt with.
TEST_F(DebugWindowRunTest, TheWalkThroughOpensEveryWindowOfItsListOneTapAtATime) {
    ASSERT_NE(Start(), nullptr);
    Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Localize), "打开测试多语言面板"));
    ASSERT_TRUE(StepUntil([&] { return Window<DebugLanguageWindow>() != nullptr; }, 60));
    DebugLanguageWindow& walk = *Window<DebugLanguageWindow>();
    Window<DebugWindow>()->Close();
    // Pressed rather than tapped at a screen point: the windows it opens stand above it.
    engine::Button& next = *walk.GetObject().Find("Root/btn")->GetComponent<engine::Button>();
    // These presses do not go through PlayerTaps, so the clock is moved a second by hand before
    // each of them.
    const auto press = [&] {
        clock.Advance(1000);
        next.Press();
    };
    // Taps before the walk has started wait for it, and count as one.
    press();
    press();
    EXPECT_FALSE(walk.Started());
    ASSERT_TRUE(StepUntil([&] { return walk.Count() == 1; }, 120));
    // A few more frames show that the count stays at 1 and that the second early press was not
    // merely late.
    Step(5);
    EXPECT_EQ(walk.Count(), 1);
    EXPECT_EQ(testing::LabelText(walk, "Root/btn/Text"), "open:1");

    const std::span<const DebugLanguageWindow::Step> steps = DebugLanguageWindow::Steps();
    ASSERT_EQ(steps.size(), 67u);
    std::vector<std::string> not_built;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(std::to_string(i + 1) + " " + steps[i].window);
        // The first step was already taken by the presses before the start, so the loop presses
        // from the second step on. Step i is done when the count reads i + 1.
        if (i > 0) {
            press();
            ASSERT_TRUE(StepUntil([&] { return walk.Count() == static_cast<int>(i + 1); }, 120));
        }
        Step(2);
        const std::string failed = "step " + std::to_string(i + 1) + " (" + steps[i].window + ") failed";
        // A step without an opening function has no window to look for: it must have logged that,
        // and its name is collected for the check at the end.
        if (!steps[i].open) {
            not_built.push_back(steps[i].window);
            EXPECT_TRUE(sink.Contains(failed + ": it is not in this build"));
            continue;
        }
        EXPECT_FALSE(sink.Contains(failed)) << "a window of this build must open";
        bool open = false;
        // Steps name their windows by text, so the open windows are compared by class name and not
        // by type.
        for (vexa::WindowUI* window : Ui().AllWindow()) open = open || ClassOf(*window) == steps[i].window;
        EXPECT_TRUE(open);
    }
    EXPECT_EQ(testing::LabelText(walk, "Root/btn/Text"), "open:67");
    press();
    Step(5);
    EXPECT_EQ(walk.Count(), 67) << "the walk has ended";
    EXPECT_EQ(not_built, std::vector<std::string>{}) << "every window of the walk is in this build";
}

// The walk opens a mini event's window as the player would see it: a run opened and moved on from
// the activity tab shows in it.
TEST_F(DebugWindowRunTest, TheWalksSweetCakeWindowShowsTheRunTheActivityTabOpenedAndMovedOn) {
    ASSERT_NE(Start(), nullptr);
    const std::vector<InnerActivity*>& activities = run->Subsystem<InnerActivityManager>()->ActivityList();
    const auto found = std::find_if(activities.begin(), activities.end(), [](const InnerActivity* a) {
        return a->ActivityName() == activity_names::kSweetCake;
    });
    ASSERT_NE(found, activities.end());
    auto& cake = dynamic_cast<SweetCakeActivity&>(**found);
    ASSERT_GE(cake.Rows().size(), 2u);
    const int reached = cake.Rows().front().ServeCustomer;
    // The progress used is the first row's threshold, and it must lie below the second's. Just
    // then can the first node be claimable and the second still be untouched.
    ASSERT_LT(reached, cake.Rows()[1].ServeCustomer);

    DebugTabPanel& panel = Panel(DebugWindow::Tab_Activity);
    // The activity's place in the manager's list is also its index in the drop-down, as both have
    // the same order.
    Pick(Widget<DebugTextDropdown>(panel, "活动").List(), static_cast<int>(found - activities.begin()));
    // A run that is already open would make the opening below fail and could bring progress of its
    // own, so it is closed first.
    if (cake.IsOpen()) Tap(Widget<DebugButtonUI>(panel, "关闭活动"));
    Tap(Widget<DebugButtonUI>(panel, "使用当前配置开启活动"));
    ASSERT_TRUE(cake.IsOpen());
    Enter(Widget<DebugInputButtonUI>(panel, "进度值"), std::to_string(reached));
    ASSERT_EQ(cake.Points(), reached);

    Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Localize), "打开测试多语言面板"));
    ASSERT_TRUE(StepUntil([&] { return Window<DebugLanguageWindow>() != nullptr; }, 60));
    DebugLanguageWindow& walk = *Window<DebugLanguageWindow>();
    Window<DebugWindow>()->Close();
    const std::span<const DebugLanguageWindow::Step> steps = DebugLanguageWindow::Steps();
    const auto step = std::find_if(steps.begin(), steps.end(), [](const DebugLanguageWindow::Step& s) {
        return std::string_view(s.window) == "SweetCakeWindow";
    });
    ASSERT_NE(step, steps.end());
    engine::Button& next = *walk.GetObject().Find("Root/btn")->GetComponent<engine::Button>();
    // Presses made before the walk has started count as one, which would upset the count in the
    // loop; hence the wait.
    ASSERT_TRUE(StepUntil([&] { return walk.Started(); }, 120));
    // The bound includes the step itself: for a window at index 5 the loop presses six times, and
    // the count ends at 6.
    for (int i = 0; i <= step - steps.begin(); ++i) {
        clock.Advance(1000);
        next.Press();
        ASSERT_TRUE(StepUntil([&] { return walk.Count() == i + 1; }, 120)) << i + 1;
    }
    ASSERT_TRUE(StepUntil([&] { return Open<SweetCakeWindow>(); }, 120));
    SweetCakeWindow& window = *Window<SweetCakeWindow>();
    EXPECT_EQ(testing::LabelText(window, "Root/Current/Text"), std::to_string(reached));
    ASSERT_GE(window.Nodes().size(), 2u);
    EXPECT_EQ(window.Nodes()[0]->State(), ActivitySubStatus::WaitClaim) << "its threshold is reached";
    EXPECT_EQ(window.Nodes()[1]->State(), ActivitySubStatus::None);
}

// Started from the lobby, where the windows that need a level cannot be built. The walk must log
// those, count them like the others and go on to the end.
TEST_F(DebugWindowRunTest, OutsideALevelTheWalksLevelWindowsFailAndAreCountedAll) {
    ASSERT_NE(Start(), nullptr);
    ASSERT_NE(EnterLobby(), nullptr);
    auto* walk = Ui().OpenWindow<DebugLanguageWindow>(vexa::UILayer::Common);
    ASSERT_NE(walk, nullptr);
    engine::Button& next = *walk->GetObject().Find("Root/btn")->GetComponent<engine::Button>();
    ASSERT_TRUE(StepUntil([&] { return walk->Started(); }, 120));
    // The whole list is walked, and the count rising by one after each press shows that a failed
    // step neither stops the walk nor is skipped.
    for (int i = 0; i < 67; ++i) {
        clock.Advance(1000);
        next.Press();
        ASSERT_TRUE(StepUntil([&] { return walk->Count() == i + 1; }, 120)) << i + 1;
        Step(1);
    }
    for (const char* level_window :
         {"MoreGuestUI", "LevelFailedUI", "RestaurantPauseUI", "ExitUI", "RestaurantUI",
          "RestaurantControllerUI", "StartGameTargetUI", "LevelCompletedUI"}) {
        SCOPED_TRACE(level_window);
        // The step's number is left out of the text searched for, so the order of the list may
        // change without touching this test.
        EXPECT_TRUE(sink.Contains(std::string(level_window) + ") failed: no level is being played"));
        bool open = false;
        for (vexa::WindowUI* window : Ui().AllWindow()) open = open || ClassOf(*window) == level_window;
        EXPECT_FALSE(open) << "nothing half set up is left open";
    }
}

// ---------------------------------------------------------------- 锦标赛关卡, the in-level switches,
// 资源热更

TEST_F(DebugWindowRunTest, ATournamentLevelIsEnteredWithItsTournamentRowAndAcceleration) {
    ASSERT_NE(Start(), nullptr);
    const std::vector<vexa::WeeklyranklevelConfig>& levels =
        *Zarn().GameConfigGroup()->WeeklyranklevelConfigList;
    const auto& activities =
        *run->Subsystem<InnerActivityManager>()->InneractivityConfigGroup()->WeeklyRankActivityConfigList;
    ASSERT_GT(levels.size(), 3u);
    DebugTabPanel& panel = Panel(DebugWindow::Tab_Rank);
    DebugTextDropdown& list = Widget<DebugTextDropdown>(panel, "关卡");
    ASSERT_EQ(Options(list.List()).size(), levels.size());
    EXPECT_EQ(Options(list.List())[3], levels[3].DisplayName);
    // The fourth row is used, so a tool that ignored the pick and took the first would be caught
    // by the ID and name below.
    Pick(list.List(), 3);
    Tap(Widget<DebugButtonUI>(panel, "进入关卡"));
    RestaurantScene* level = nullptr;
    // The first level is a started RestaurantScene as well; the weekly rank flag in its parameters
    // is what marks the new one.
    ASSERT_TRUE(StepUntil(
        [&] {
            level = Level();
            return level && level->HasParam() && level->LevelParam().IsWeeklyRankMode && level->IsStarted() &&
                   !Scenes().IsChangingScene();
        },
        1200));
    const RestaurantSceneParam& param = level->LevelParam();
    EXPECT_EQ(param.Sublevel->ID(), levels[3].UnlockLevel);
    // The table holds whole percents and the level takes a factor: a row of 150 becomes 1.5.
    EXPECT_FLOAT_EQ(param.Acceleration, static_cast<float>(levels[3].Accerlation) / 100.f);
    ASSERT_NE(param.WeeklyRankLevel, nullptr);
    EXPECT_EQ(param.WeeklyRankLevel->GetConfig().DisplayName, levels[3].DisplayName);
    // Levels are matched to activity rows in a cycle of five: index 3 gives 3 % 5 = 3, and index 7
    // would give row 2.
    EXPECT_EQ(param.WeeklyRankLevel->ActivityConfig().Id, activities[3 % 5].Id)
        << "rows go together, five a cycle";
    EXPECT_TRUE(param.WeeklyRankLevel->IsPassed());
}

TEST_F(DebugWindowRunTest, TheSoundOverlayAndTheDynamicDifficultySwitchesFollowTheirState) {
    ASSERT_NE(Start(), nullptr);
    std::shared_ptr<RestaurantShareData> shared =
        run->GetGame().Framework().ShareDataManager()->Data<RestaurantShareData>();
    // The starting value is remembered instead of assumed, so the test holds whether the switch
    // begins on or off.
    const bool dynamic = shared->UseDynamicTimeline;
    DebugTabPanel& panel = Panel(DebugWindow::Tab_Game);
    DebugTextToggle& sounds = Widget<DebugTextToggle>(panel, "音效播报");
    DebugTextToggle& difficulty = Widget<DebugTextToggle>(panel, "动态关卡难度");
    EXPECT_FALSE(sounds.Value()) << "no overlay is open";
    EXPECT_EQ(difficulty.Value(), dynamic);
    TapNode(sounds.Switch().GetObject());
    ASSERT_TRUE(StepUntil([&] { return Window<AudioBroadcastWindow>() != nullptr; }, 60));
    EXPECT_EQ(Window<AudioBroadcastWindow>()->Layer(), vexa::UILayer::Message);
    TapNode(difficulty.Switch().GetObject());
    EXPECT_EQ(shared->UseDynamicTimeline, !dynamic);
    TapNode(sounds.Switch().GetObject());
    EXPECT_TRUE(StepUntil([&] { return Window<AudioBroadcastWindow>() == nullptr; }, 120));
    // Each toast reports the value the switch was moved to, which for the difficulty is the
    // opposite of its starting value. The order is that of the taps.
    EXPECT_EQ(Toasts(), (std::vector<std::string>{
                            "音效播报 => True 成功",
                            std::string("动态关卡难度 => ") + (dynamic ? "False" : "True") + " 成功",
                            "音效播报 => False 成功"}));
}

TEST_F(DebugWindowRunTest, TheResourceToolsDeleteTheDownloadsAndNeedASecondWorldForTheRest) {
    ASSERT_NE(Start(), nullptr);
    // A made-up file in the folder where downloads are kept; its content does not matter, as the
    // tool is judged by whether the file is still there.
    const std::string downloaded = vexa::Environment::PersistentDataDirectory() + "/spriteatlas/map/map9.ab";
    ASSERT_TRUE(
        engine::files::CreateDirectories(vexa::Environment::PersistentDataDirectory() + "/spriteatlas/map"));
    ASSERT_TRUE(engine::files::WriteAllText(downloaded, "bytes"));
    DebugTabPanel& panel = Panel(DebugWindow::Tab_ResourceUpdate);
    ASSERT_EQ(Zarn().GetWorld(2), nullptr) << "the shipped game has one world of restaurants";
    // This tool works on a second world, and the line above confirms that there is none, so its
    // click must report failure. Click is used directly to get that result.
    EXPECT_FALSE(Widget<DebugButtonUI>(panel, "清除特定下载文件").Click());
    Tap(Widget<DebugButtonUI>(panel, "删除本地下载文件"));
    EXPECT_FALSE(engine::files::Exists(downloaded));
}

// ---------------------------------------------------------------- the coin spin's tools

TEST_F(DebugWindowRunTest, TheWheelTestLogsEachDrawnBoxsShareAndTheResetStartsTheSpinsAgain) {
    ASSERT_NE(Start(), nullptr);
    vexa::CookStorage& cook = *Zarn().Storage();
    cook.SetCoinSpinTimes(3);
    const std::int32_t coins = Wallet().Coin();
    Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Subsystem), "重置金币轮盘"));
    EXPECT_EQ(cook.CoinSpinTimes(), 0);
    // The reset stores the present time. A tap runs some frames, so the clock has gone on a little
    // since, and 100 milliseconds are allowed for it.
    EXPECT_NEAR(static_cast<double>(cook.CoinSpinLstResetTimestamp()), static_cast<double>(clock.UtcNowMs()),
                100.0)
        << "the new period starts now";

    DebugInputButtonUI& wheel = Widget<DebugInputButtonUI>(Panel(DebugWindow::Tab_TestTools), "测试金币转盘");
    EXPECT_EQ(wheel.Input->PlaceholderText(), "1000");
    // Picks out the test's two kinds of line, the heading and the share of each box, and cuts off
    // what stands before them. It reads the whole log at each call, so later results include the
    // earlier ones.
    const auto lines = [&] {
        std::vector<std::string> out;
        // The window's lines, without the sink's level and time in front.
        for (const auto& line : sink.Lines())
            for (const char* start : {"DebugWindow spin[", "DebugWindow ["})
                if (const auto at = line.text.find(start); at != std::string::npos)
                    out.push_back(line.text.substr(at));
        return out;
    };
    Enter(wheel, "1000");
    const std::vector<std::string> logged = lines();
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(logged.front(), "DebugWindow spin[1000] result: ");
    float shares = 0.f;
    int last_id = -1;
    // Index 0 is the heading, so the shares start at 1. Each line is read back into its box's ID
    // and share; starting `last_id` at -1 lets the first ID be 0.
    for (std::size_t i = 1; i < logged.size(); ++i) {
        int id = 0;
        float share = 0.f;
        ASSERT_EQ(std::sscanf(logged[i].c_str(), "DebugWindow [%d] => [%f]", &id, &share), 2) << logged[i];
        EXPECT_GT(id, last_id) << "the boxes in ascending order";
        last_id = id;
        shares += share;
    }
    // If a spin drew nothing, the shares would add up to less than 1: 999 draws out of 1000 would
    // give 0.999, outside the tolerance, which is there for the rounding of the printed numbers.
    EXPECT_NEAR(shares, 1.f, 1e-4f) << "every test spin draws";
    EXPECT_EQ(Wallet().Coin(), coins) << "a test spin pays and grants nothing";
    EXPECT_EQ(cook.CoinSpinTimes(), 0) << "and counts nothing";

    Enter(wheel, "0");
    const std::vector<std::string> after = lines();
    // The log is cumulative, so a test of 0 spins adds exactly one line, the heading, and no
    // shares: with 7 lines before there are now 8.
    ASSERT_EQ(after.size(), logged.size() + 1) << "no spin: the first line only";
    EXPECT_EQ(after.back(), "DebugWindow spin[0] result: ");
}

}  // namespace
}  // namespace game
