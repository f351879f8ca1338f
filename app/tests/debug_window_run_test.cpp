// The debug window in whole runs of the program, driven by a developer's taps: the three hidden
// buttons that open it, and its tabs acting on the game they belong to.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/testing/game_process.h"
#include "app/tests/program_log.h"
#include "app/tests/run_windows.h"
#include "debug/restaurant_robot.h"
#include "debug/window/debug_language_window.h"
#include "debug/window/debug_window.h"
#include "debug/window/debug_window_opener.h"
#include "debug/window/testing/debug_window_lookup.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/testing/temp_folder.h"
#include "engine/ui_button.h"
#include "engine/ui_dropdown.h"
#include "engine/ui_input.h"
#include "engine/ui_raycast.h"
#include "engine/ui_text.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/scenes/scene_manager.h"
#include "framework/ui/common_message_ui.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/liveops/inner_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/world_main_ui.h"
#include "game/login/login_scene.h"
#include "game/login/login_ui.h"
#include "game/model/currency_types.h"
#include "game/model/restaurant_scene_param.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/debug_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/level_completed_ui.h"
#include "game/restaurant/level_failed_ui.h"
#include "game/restaurant/more_guest_ui.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/start_game_target_ui.h"
#include "platform/clock.h"

namespace game {
namespace {

constexpr float kFrame = 1.f / 60.f;

using testing::LabelOf;
using testing::Options;
using testing::ShownPanel;
using testing::Widget;

class DebugWindowRunTest : public ::testing::Test {
protected:
    // A new player, who starts in the first level; the run has ended its start-up when this returns.
    RestaurantScene* Start() {
        run = std::make_unique<testing::GameProcess>((dir.Path() / "player").string());
        EXPECT_TRUE(StepUntil([&] { return run->GetGame().IsGameStarted(); }, 3000));
        RestaurantScene* level = nullptr;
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
    vexa::SceneManager& Scenes() { return *run->GetGame().Framework().SceneManager(); }
    vexa::UIManager& Ui() { return *run->GetGame().Framework().UIManager(); }
    vexa::ServiceRegistry& Services() { return run->GetGame().HostedServices(); }
    ZarnManager& Zarn() { return *run->Subsystem<ZarnManager>(); }
    ZarnCurrencyManager& Wallet() { return *Zarn().Currency(); }
    vexa::StorageManager& Storage() { return *run->GetGame().Framework().StorageManager(); }
    RestaurantScene* Level() { return dynamic_cast<RestaurantScene*>(run->CurrentScene()); }
    template <class T>
    T* Window() {
        return testing::RunWindow<T>(*run);
    }
    template <class T>
    bool Open() {
        T* window = Window<T>();
        return window && window->State() == vexa::WindowUI::WindowState::Opened;
    }

    LobbyScene* EnterLobby() {
        Services().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
        EXPECT_TRUE(StepUntil([&] { return dynamic_cast<LobbyScene*>(run->CurrentScene()) && !Scenes().IsChangingScene(); },
                              1200));
        return dynamic_cast<LobbyScene*>(run->CurrentScene());
    }

    // The window as the debug buttons open it, on its tab, once it is fully open.
    DebugWindow& OpenDebug(std::string_view tab) {
        auto* opener = dynamic_cast<DebugWindowOpener*>(&Services().Get<DebugWindowService>());
        EXPECT_NE(opener, nullptr) << "the program installs the window's opener";
        DebugWindow* window = opener ? opener->Open(tab) : nullptr;
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(StepUntil([&] { return Open<DebugWindow>(); }, 120));
        Step(2);  // the panel has laid out
        return *window;
    }
    DebugTabPanel& Panel(std::string_view tab) { return ShownPanel(OpenDebug(tab)); }

    void TapNode(engine::Object& node) { taps.TapNode(*run, node); }
    void Tap(const DebugButtonUI& button) { TapNode(button.GetObject()); }
    void Enter(DebugInputButtonUI& row, const std::string& text) {
        testing::Type(*row.Input, text);
        Tap(*row.Button);
    }
    void Pick(DebugDropdownUI& list, int index) {
        TapNode(list.GetObject());
        engine::Dropdown& dropdown = *list.Dropdown();
        ASSERT_TRUE(dropdown.IsExpanded());
        const std::vector<engine::Object*> items = dropdown.Items();
        ASSERT_LT(index, static_cast<int>(items.size()));
        const std::optional<engine::Vector2> point = testing::CentreOnScreen(*items[index], "Item");
        ASSERT_TRUE(point);
        taps.TapScreen(*run, *point);
    }
    // The toasts shown so far, oldest first.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        if (auto* toasts = Ui().FindWindow<vexa::CommonMessageUI>(std::string()))
            for (const engine::Text* text : toasts->GetObject().GetComponentsInChildren<engine::Text>())
                if (!text->GetText().empty()) out.push_back(text->GetText());
        return out;
    }

    void TearDown() override {
        if (::testing::Test::HasFailure() && std::getenv("QB_DUMP_LOG"))
            for (const auto& line : sink.Lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
    }

    testing::ProgramLog sink{vexa::Logger::LogLevel::Log};
    engine::testing::TempFolder dir;
    platform::ManualClock clock{1'700'000'000'000ull};
    platform::ScopedClock clock_scope{clock};
    std::unique_ptr<testing::GameProcess> run;
    testing::PlayerTaps taps{&clock, 300, [this](testing::GameProcess&) { Step(2); }};
};

// ---------------------------------------------------------------- the hidden buttons

TEST_F(DebugWindowRunTest, EachHiddenDebugButtonOpensTheWindowOnItsOwnTab) {
    struct Case {
        const char* where;
        std::function<vexa::WindowUI*()> enter;  // the window that owns the button, open
        const char* path;
        std::string_view tab;
    };
    ASSERT_NE(Start(), nullptr);
    const Case cases[] = {
        {"the level's HUD", [&] { return Window<RestaurantControllerUI>(); }, "DebugButton", DebugWindow::Tab_Game},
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
             EXPECT_TRUE(StepUntil([&] { return Window<LoginUI>() != nullptr && !Scenes().IsChangingScene(); }, 1200));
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
    EXPECT_EQ(Toasts(), std::vector<std::string>{"机器人 => True 成功"});
    Window<DebugWindow>()->Close();

    // The target window holds play until it is tapped away, as a player would.
    ASSERT_TRUE(StepUntil([&] { return Window<StartGameTargetUI>() && Window<StartGameTargetUI>()->CloseEnabled(); },
                          600));
    const engine::Screen& screen = run->Engine().GetScreen();
    taps.TapScreen(*run, {screen.width * 0.5f, screen.height * 0.5f});
    ASSERT_TRUE(StepUntil([&] { return Window<LevelCompletedUI>() != nullptr; }, 200 * 60))
        << "the robot plays the first level to a win";
    EXPECT_EQ(level->GetRestaurantShareData().State(), RestaurantSceneState::Completed);
}

TEST_F(DebugWindowRunTest, AnImmediateWinOrLossTakesTheLevelsPathAndClosesTheWindow) {
    struct Case {
        const char* button;
        RestaurantSceneState state;
    };
    for (const Case c : {Case{"立即成功", RestaurantSceneState::Completed}, Case{"立即失败", RestaurantSceneState::Failed}}) {
        SCOPED_TRACE(c.button);
        RestaurantScene* level = Start();
        ASSERT_NE(level, nullptr);
        Tap(Widget<DebugButtonUI>(Panel(DebugWindow::Tab_Game), c.button));
        EXPECT_EQ(level->GetRestaurantShareData().State(), c.state);
        EXPECT_TRUE(StepUntil([&] { return Window<DebugWindow>() == nullptr; }, 120));
        run.reset();
    }
}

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
    for (const Case c : {Case{"0", true, 0.f}, Case{"8", true, 8.f}, Case{"2.5", true, 2.5f}, Case{"8.5", false, 2.5f},
                         Case{"-1", false, 2.5f}, Case{"fast", false, 2.5f}, Case{"", false, 2.5f}}) {
        SCOPED_TRACE(c.typed);
        Enter(speed, c.typed);
        EXPECT_FLOAT_EQ(level->Timescale(), c.scale);
        EXPECT_EQ(speed.Input->PlaceholderText(), c.taken ? c.typed : "2.5");
    }
}

TEST_F(DebugWindowRunTest, WithoutALevelTheLevelControlsRefuseAndTheWinOnlyClosesTheWindow) {
    ASSERT_NE(Start(), nullptr);
    ASSERT_NE(EnterLobby(), nullptr);
    DebugTabPanel& panel = Panel(DebugWindow::Tab_Game);
    DebugTextToggle& robot_switch = Widget<DebugTextToggle>(panel, "机器人");
    TapNode(robot_switch.Switch().GetObject());
    EXPECT_FALSE(robot_switch.Value()) << "refused: the switch goes back";
    EXPECT_EQ(Toasts(), std::vector<std::string>{"机器人 => True 失败"});
    DebugInputButtonUI& speed = Widget<DebugInputButtonUI>(panel, "倍速");
    EXPECT_EQ(speed.Input->PlaceholderText(), "1.0f");
    Enter(speed, "2");
    EXPECT_EQ(speed.Input->PlaceholderText(), "1.0f") << "refused: the entry keeps what was typed";
    Tap(Widget<DebugButtonUI>(panel, "立即成功"));
    EXPECT_TRUE(StepUntil([&] { return Window<DebugWindow>() == nullptr; }, 120));
    EXPECT_NE(dynamic_cast<LobbyScene*>(run->CurrentScene()), nullptr);
}

}  // namespace
}  // namespace game
