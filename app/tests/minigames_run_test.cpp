// The mini-games in the whole program: the wheel's next spin after a restart is the one its saved
// sequence holds, a tile-match game started in its first level and left there by the end of the
// program runs on at the next opening without a new price, the day's video spin is a video of the
// program's own ads, and the tile match offers the program's membership.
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
#include "app/tests/run_progress.h"
#include "app/tests/run_windows.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/testing/temp_folder.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/scenes/scene_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/features/minigames/coin_spin_manager.h"
#include "game/features/minigames/coin_spin_window.h"
#include "game/features/minigames/subtractive_random.h"
#include "game/features/minigames/tile_match_manager.h"
#include "game/features/minigames/tile_match_window.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/world_main_ui.h"
#include "game/lobby/world_ui.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/rewards/claim_reward_window.h"
#include "game/store/membership_windows.h"
#include "platform/clock.h"
#include "platform/desktop_ads_sdk.h"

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
            [&] { return dynamic_cast<LobbyScene*>(run->CurrentScene()) && !scenes->IsChangingScene(); },
            1200));
        ASSERT_TRUE(FinishChain());
    }
    // The lobby's chain run to its end, the player closing what it pops up.
    bool FinishChain(const LobbyScene* before = nullptr) {
        return StepUntil(
            [&] {
                auto* lobby = dynamic_cast<LobbyScene*>(run->CurrentScene());
                if (!lobby || lobby == before) return false;
                return ClosePopups() && lobby->ChainOver();
            },
            2400);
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
        auto* window =
            dynamic_cast<T*>(run->GetGame().HostedServices().Get<LobbyHudFeatures>().OpenWindow(feature));
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(
            StepUntil([&] { return window && window->State() == vexa::WindowUI::WindowState::Opened; }, 600));
        return window;
    }
    void WinBefore(int map_id, int before_id) { testing::WinBefore(Zarn(), map_id, before_id); }
    void ClaimTheSpinsReward() {
        ClaimRewardWindow* reward = nullptr;
        ASSERT_TRUE(StepUntil(
            [&] {
                reward = testing::RunWindow<ClaimRewardWindow>(*run);
                return reward && reward->State() == vexa::WindowUI::WindowState::Opened;
            },
            120));
        taps.TapAt(*run, *reward, "ContentGroup/Button");
        ASSERT_TRUE(StepUntil([&] { return testing::RunWindow<ClaimRewardWindow>(*run) == nullptr; }, 120));
    }
    // Closes every window over the world map; true once none is left, closing or not.
    bool ClosePopups() {
        bool none = true;
        for (vexa::WindowUI* window : run->GetGame().Framework().UIManager()->AllWindow())
            if (!dynamic_cast<WorldUI*>(window) && !dynamic_cast<WorldMainUI*>(window)) {
                none = false;
                if (window->State() == vexa::WindowUI::WindowState::Opened) window->Close();
            }
        return none;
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
    ClaimTheSpinsReward();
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
    EXPECT_TRUE(
        run->GetGame().Framework().StorageManager()->Storage<vexa::CommonStorage>()->TileMatchFreeFirst());
}

// The day's first spin, past the video's unlock level, is offered for a video of the program's ads:
// the ad plays, and only once it has played to its end the wheel turns, counted as the day's first
// spin, so the next spin costs the second price.
TEST_F(MinigamesRunTest, TheDaysVideoSpinTurnsTheWheelOnceTheProgramsAdHasPlayed) {
    Start();
    platform::DesktopAdsSdk& sdk = run->Ads().Sdk();
    sdk.GetSettings().player_closes = true;
    WinBefore(1, 1054);  // past the daily spin video's unlock level
    Cook().SetHasSpinedInLifeTime(true);
    AdsService& ads = run->GetGame().HostedServices().Get<AdsService>();
    // Back in the lobby with that progress, whose chain pops up what it opened.
    const LobbyScene* before = dynamic_cast<LobbyScene*>(run->CurrentScene());
    run->GetGame().HostedServices().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
    ASSERT_TRUE(FinishChain(before));
    ASSERT_TRUE(StepUntil([&] { return ads.IsPlacementReady(LogicRewardedVideoPlacement::DailySpin); }, 600))
        << "a video loads";

    auto* window = OpenFromTheHud<CoinSpinWindow>(LobbyFeature::CoinSpin);
    ASSERT_NE(window, nullptr);
    const std::string buttons = "Root/MiddleGroup/SpinGroup1/ButtonGroup/";
    engine::Object* video = window->GetObject().Find(buttons + "__RewardedVideoButton");
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->ActiveInHierarchy());
    EXPECT_FALSE(window->GetObject().Find(buttons + "__FreeButton")->ActiveInHierarchy());
    // The coin spin stays on offer beside the video, each button where a tap finds it.
    engine::Object* spin = window->GetObject().Find(buttons + "__SpinButton");
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->ActiveInHierarchy());
    const engine::Rect video_rect = video->GetComponent<engine::RectTransform>()->WorldRect();
    const engine::Rect spin_rect = spin->GetComponent<engine::RectTransform>()->WorldRect();
    EXPECT_TRUE(video_rect.x + video_rect.width <= spin_rect.x ||
                spin_rect.x + spin_rect.width <= video_rect.x)
        << "the two buttons stand side by side";
    const std::int32_t draws = Cook().CoinSpinRandomTimes();
    taps.TapAt(*run, *window, buttons + "__RewardedVideoButton");
    ASSERT_TRUE(StepUntil([&] { return sdk.AdOnScreen().has_value(); }, 120)) << "a video shows";
    bool drawn_early = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (sdk.AdOnScreenHasPlayed()) return true;
            drawn_early =
                drawn_early || window->ShownWheel()->IsSpinning() || Cook().CoinSpinRandomTimes() != draws;
            return false;
        },
        600))
        << "the video plays to its end";
    EXPECT_FALSE(drawn_early) << "nothing is drawn before the reward";
    ASSERT_TRUE(StepUntil([&] { return window->ShownWheel()->IsSpinning(); }, 120));
    ASSERT_TRUE(sdk.CloseAdOnScreen());
    EXPECT_EQ(Cook().CoinSpinTimes(), 1) << "the video spin is the day's first counted spin";
    EXPECT_GT(Cook().CoinSpinRandomTimes(), draws);
    ASSERT_TRUE(StepUntil([&] { return !window->ShownWheel()->IsSpinning(); }, 600));
    ClaimTheSpinsReward();

    EXPECT_FALSE(video->ActiveInHierarchy()) << "one video spin a day";
    EXPECT_TRUE(spin->ActiveInHierarchy());
    const CoinSpinWheel& wheel = *run->Subsystem<CoinSpinManager>()->WheelList().front();
    EXPECT_EQ(wheel.CurrentPrice(), wheel.Config().PriceList.at(1));
}

// A player past the membership's level who is no member finds the membership offered in the tile
// match: its button opens the program's membership window.
TEST_F(MinigamesRunTest, TheTileMatchsMembershipButtonOpensTheMembershipWindow) {
    Start();
    WinBefore(1, 1054);  // past the membership's level
    const LobbyScene* before = dynamic_cast<LobbyScene*>(run->CurrentScene());
    run->GetGame().HostedServices().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
    ASSERT_TRUE(FinishChain(before));
    auto* game = OpenFromTheHud<TileMatchWindow>(LobbyFeature::TileMatch);
    ASSERT_NE(game, nullptr);
    taps.TapAt(*run, *game, "Root/SubscribeUI");
    MembershipWindow* membership = nullptr;
    EXPECT_TRUE(StepUntil(
        [&] {
            membership = testing::RunWindow<MembershipWindow>(*run);
            return membership && membership->State() == vexa::WindowUI::WindowState::Opened;
        },
        300));
}

}  // namespace
}  // namespace game
