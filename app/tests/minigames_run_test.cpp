// The mini-games across an end of the program: the wheel's next spin after a restart is the one its
// saved sequence holds, and a tile-match game started in its first level and left there by the end
// of the program runs on at the next opening without a new price.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/testing/game_process.h"
#include "app/tests/program_log.h"
#include "app/tests/run_windows.h"
#include "engine/testing/temp_folder.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/scenes/scene_manager.h"
#include "game/features/minigames/coin_spin_manager.h"
#include "game/features/minigames/coin_spin_window.h"
#include "game/features/minigames/subtractive_random.h"
#include "game/features/minigames/tile_match_manager.h"
#include "game/features/minigames/tile_match_window.h"
#include "game/lobby/lobby_scene.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/rewards/claim_reward_window.h"
#include "platform/clock.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.f / 60.f;

class MinigamesRunTest : public ::testing::Test {
protected:
    // A run of the program on the test's player folder, on into the lobby.
    void Start() {
        fs::create_directories(dir.Path() / "player");
        run = std::make_unique<testing::GameProcess>((dir.Path() / "player").string());
        ASSERT_TRUE(StepUntil([&] { return run->GetGame().IsGameStarted(); }, 3000));
        vexa::SceneManager* scenes = run->GetGame().Framework().SceneManager();
        if (auto* level = dynamic_cast<RestaurantScene*>(run->CurrentScene())) {
            // A new player starts in the first level: it is won, and the way out leads to the lobby.
            ASSERT_TRUE(StepUntil([&] { return level->IsStarted() && !scenes->IsChangingScene(); }, 1200));
            Zarn().FinishLevel(level->LevelParam().Sublevel->Level());
            run->GetGame().HostedServices().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
        }
        ASSERT_TRUE(StepUntil(
            [&] { return dynamic_cast<LobbyScene*>(run->CurrentScene()) && !scenes->IsChangingScene(); }, 1200));
    }
    // The end of the program, once its save has had the second it takes to be written.
    void End() {
        Step(90);
        run.reset();
    }
    void Step(int n = 1) { testing::StepWithClock(*run, clock, kFrame, n); }
    bool StepUntil(const std::function<bool()>& done, int max_frames) {
        return testing::StepWithClockUntil(*run, clock, kFrame, done, max_frames);
    }
    ZarnManager& Zarn() { return *run->Subsystem<ZarnManager>(); }
    vexa::CookStorage& Cook() {
        return *run->GetGame().Framework().StorageManager()->Storage<vexa::CookStorage>();
    }
    template <class T>
    T* OpenFromTheHud(LobbyFeature feature) {
        auto* window = dynamic_cast<T*>(run->GetGame().HostedServices().Get<LobbyHudFeatures>().OpenWindow(feature));
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(StepUntil([&] { return window && window->State() == vexa::WindowUI::WindowState::Opened; }, 600));
        return window;
    }
    // The cell the wheel's next pick lands on, from the saved seed and count alone.
    int NextCellFromTheSave(const CoinSpinWheel& wheel) {
        SubtractiveRandom reference(Cook().CoinSpinSeed());
        for (int i = 0; i < Cook().CoinSpinRandomTimes(); ++i) reference.Next();
        int sum = 0;
        for (const CoinSpinWheelCell& cell : wheel.CellList()) sum += cell.Weight();
        int r = reference.Next(0, sum + 1);
        for (const CoinSpinWheelCell& cell : wheel.CellList()) {
            if (cell.Weight() >= r) return cell.Index();
            r -= cell.Weight();
        }
        return -1;
    }

    testing::ProgramLog sink;
    engine::testing::TempFolder dir;
    platform::ManualClock clock{1'700'000'000'000ull};
    platform::ScopedClock clock_scope{clock};
    std::unique_ptr<testing::GameProcess> run;
    testing::PlayerTaps taps{&clock, 300};
};

TEST_F(MinigamesRunTest, TheWheelAndATileMatchGameInItsFirstLevelGoOnAfterTheProgramEnds) {
    Start();
    auto* wheel_window = OpenFromTheHud<CoinSpinWindow>(LobbyFeature::CoinSpin);
    ASSERT_NE(wheel_window, nullptr);
    taps.TapAt(*run, *wheel_window, "Root/MiddleGroup/SpinGroup1/ButtonGroup/__FreeButton");
    ASSERT_TRUE(StepUntil([&] { return !wheel_window->ShownWheel()->IsSpinning(); }, 600));
    ClaimRewardWindow* reward = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            reward = testing::RunWindow<ClaimRewardWindow>(*run);
            return reward && reward->State() == vexa::WindowUI::WindowState::Opened;
        },
        120));
    taps.TapAt(*run, *reward, "ContentGroup/Button");
    ASSERT_TRUE(StepUntil([&] { return testing::RunWindow<ClaimRewardWindow>(*run) == nullptr; }, 120));
    const std::int32_t seed = Cook().CoinSpinSeed();
    const std::int32_t draws = Cook().CoinSpinRandomTimes();
    ASSERT_NE(seed, 0);
    ASSERT_GT(draws, 0);
    const int expected = NextCellFromTheSave(*run->Subsystem<CoinSpinManager>()->WheelList().front());

    auto* game = OpenFromTheHud<TileMatchWindow>(LobbyFeature::TileMatch);
    ASSERT_NE(game, nullptr);
    taps.TapAt(*run, *game, "Root/MiddleGroup/FreeButton");  // the first game ever is free
    ASSERT_TRUE(game->IsGameStarted());
    const int coins = Zarn().Currency()->Coin();
    Step(20 * 60);
    EXPECT_NEAR(game->TimeElapsed(), 20.f, 0.5f);
    End();

    Start();
    EXPECT_EQ(Cook().CoinSpinSeed(), seed);
    EXPECT_EQ(Cook().CoinSpinRandomTimes(), draws);
    CoinSpinWheel& wheel = *run->Subsystem<CoinSpinManager>()->WheelList().front();
    CoinSpinWheelCell* cell = nullptr;
    ASSERT_TRUE(wheel.Spin(cell, CoinSpinWheel::SpinType::Free));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Index(), expected) << "the spin after the restart continues the saved sequence";

    auto* resumed = OpenFromTheHud<TileMatchWindow>(LobbyFeature::TileMatch);
    ASSERT_NE(resumed, nullptr);
    EXPECT_TRUE(resumed->IsGameStarted()) << "the game left in its first level runs on";
    EXPECT_EQ(Cook().TileMatchLastPlayLevel(), 1);
    EXPECT_GT(Cook().TileMatchTickLeft(), 0.f);
    EXPECT_EQ(Zarn().Currency()->Coin(), coins) << "nothing is charged again";
    EXPECT_TRUE(run->GetGame().Framework().StorageManager()->Storage<vexa::CommonStorage>()->TileMatchFreeFirst());
}

}  // namespace
}  // namespace game
