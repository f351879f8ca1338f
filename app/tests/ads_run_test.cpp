// The ads as the whole program shows them: after a won level the lobby's chain holds for an
// interstitial until the player closes it, then offers the reward box, whose prize comes with a
// watched video, and goes on to its next check when the box closes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/testing/game_process.h"
#include "app/tests/program_log.h"
#include "app/tests/run_windows.h"
#include "engine/testing/temp_folder.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/scenes/scene_manager.h"
#include "game/liveops/activity_window.h"
#include "game/lobby/lobby_scene.h"
#include "game/model/currency_types.h"
#include "game/model/restaurant_scene_param.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/level_completed_ui.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/rewards/claim_reward_window.h"
#include "game/store/ads/ads_reward_windows.h"
#include "platform/clock.h"

namespace game {
namespace {

// One frame at 60 frames a second, handed to every step. The frame limits below read as time
// through it: 3000 frames are 50 seconds, 1200 are 20, and 30 are half a second.
constexpr float kFrame = 1.f / 60.f;

// Plays the whole program frame by frame on a hand-driven clock. Members are destroyed in reverse
// order of declaration, so `run` ends first, while its clock, its temporary folder and the log
// sink still exist; keep it the last member.
class AdsRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<testing::GameProcess>((dir.Path() / "player").string());
        ASSERT_TRUE(StepUntil([&] { return run->GetGame().IsGameStarted(); }, 3000));
        // The ad then stays on screen until the test calls CloseAdOnScreen, which lets the test
        // tell a chain that waits for the close from one that waits for the ad to finish playing.
        run->Ads().Sdk().GetSettings().player_closes = true;
    }
    void TearDown() override {
        // Printed for a failed test when QB_DUMP_LOG is set to whatever value, as getenv gives
        // null just for an unset variable.
        if (::testing::Test::HasFailure() && std::getenv("QB_DUMP_LOG"))
            for (const auto& line : sink.Lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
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
    T* Window() {
        return testing::RunWindow<T>(*run);
    }
    LobbyScene* Lobby() { return dynamic_cast<LobbyScene*>(run->CurrentScene()); }
    // Moves restaurant 1 forward without playing it: each level is finished again while its
    // current sublevel's ID is below `before_id`. With 1041, a level standing at 1023 is won once
    // more and one standing at 1041 is left for the test. Three wins a level is the ceiling, which
    // also ends the loop if a win does not move the level on.
    void WinBefore(int before_id) {
        ZarnRestaurant& restaurant = *Zarn().GetRestaurant(1);
        for (ZarnRound* round : restaurant.RoundList()) Zarn().UnlockRound(*round, /*force=*/true);
        for (ZarnLevel* level : restaurant.LevelList())
            for (int won = 0; won < 3 && level->State() != LevelState::Completed &&
                              level->CurrentSublevel() && level->CurrentSublevel()->ID() < before_id;
                 ++won)
                Zarn().FinishLevel(*level);
    }
    // Wins sublevel `id` as played, and goes back to the lobby as the completed window's button does.
    LobbyScene* WinAndReturn(int id) {
        // EXPECT with an explicit null return, since ASSERT cannot be used in a function that
        // returns a value; the caller asserts on the result instead.
        ZarnSublevel* sublevel = nullptr;
        EXPECT_TRUE(Zarn().TryGetSublevel(id, sublevel));
        if (!sublevel) return nullptr;
        RestaurantSceneParam param;
        param.Sublevel = sublevel;
        Zarn().EnterLevel(param);
        vexa::SceneManager* scenes = run->GetGame().Framework().SceneManager();
        RestaurantScene* level = nullptr;
        // The predicate also assigns `level`, which therefore holds what the last frame showed, or
        // null if that was another kind of scene.
        EXPECT_TRUE(StepUntil(
            [&] {
                level = dynamic_cast<RestaurantScene*>(run->CurrentScene());
                return level && !scenes->IsChangingScene() && level->IsStarted();
            },
            1200));
        if (!level || !level->DebugCompleted()) return nullptr;
        // The lobby is entered once the completed window is up, so the win has gone through the
        // level's own ending before the scene changes.
        EXPECT_TRUE(StepUntil([&] { return Window<LevelCompletedUI>() != nullptr; }, 600));
        run->GetGame().HostedServices().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
        EXPECT_TRUE(StepUntil([&] { return Lobby() && !scenes->IsChangingScene(); }, 1200));
        return Lobby();
    }
    // How many log lines hold the text.
    int Count(const std::string& text) const {
        int count = 0;
        for (const auto& line : sink.Lines()) count += line.text.find(text) != std::string::npos;
        return count;
    }
    // Steps, closing the activities' pop-ups on the way, until `done` holds.
    bool StepClosingPopups(const std::function<bool()>& done, int max_frames) {
        return StepUntil(
            [&] {
                // Runs in each frame before `done` is asked. A pop-up that is still opening is
                // left alone until a later frame finds it Opened.
                for (vexa::WindowUI* window : run->GetGame().Framework().UIManager()->AllWindow())
                    if (dynamic_cast<ActivityWindow*>(window) &&
                        window->State() == vexa::WindowUI::WindowState::Opened)
                        window->Close();
                return done();
            },
            max_frames);
    }

    testing::ProgramLog sink{vexa::Logger::LogLevel::Log};
    engine::testing::TempFolder dir;
    platform::ManualClock clock{1'700'000'000'000ull};
    platform::ScopedClock clock_scope{clock};
    std::unique_ptr<testing::GameProcess> run;
};

TEST_F(AdsRunTest, AfterAWonLevelTheLobbyHoldsForTheInterstitialThenOffersTheRewardBox) {
    WinBefore(1041);                      // past the interstitials' and the reward box's unlock levels
    Cook().SetMysteryBoxLevelCounter(2);  // the won level makes it 3, past any draw of 2 or 3
    LobbyScene* lobby = WinAndReturn(1041);
    ASSERT_NE(lobby, nullptr);
    platform::DesktopAdsSdk& sdk = run->Ads().Sdk();
    // The end of the chain also stops the wait, so a lobby that shows no ad fails at the next line
    // with its message instead of using up the 1200 frames.
    ASSERT_TRUE(StepClosingPopups([&] { return sdk.AdOnScreen().has_value() || lobby->ChainOver(); }, 1200));
    ASSERT_TRUE(sdk.AdOnScreen()) << "an interstitial after the won level";
    EXPECT_EQ(*sdk.AdOnScreen(), "android-interstitial-main");
    ASSERT_TRUE(StepUntil([&] { return sdk.AdOnScreenHasPlayed(); }, 60));
    // Half a second after the ad has played but is still unclosed: it is the close that the chain
    // waits for.
    Step(30);
    EXPECT_FALSE(lobby->ChainOver()) << "the chain waits for the ad";
    EXPECT_EQ(Window<AdsBoxWindow>(), nullptr);
    ASSERT_TRUE(sdk.CloseAdOnScreen());

    ASSERT_TRUE(StepClosingPopups([&] { return Window<AdsBoxWindow>() != nullptr; }, 600)) << "then the box";
    // Showing the box spends the counter: set to 2, raised to 3 by the win, now back at 0.
    EXPECT_EQ(Cook().MysteryBoxLevelCounter(), 0);
    AdsBoxWindow* box = Window<AdsBoxWindow>();
    ASSERT_TRUE(StepUntil([&] { return box->State() == vexa::WindowUI::WindowState::Opened; }, 120));
    // Taken before the tap, because the prize is already granted by the time its window is found.
    const int coins = Zarn().Currency()->Coin();
    const int gems = Zarn().Currency()->Diamond();
    testing::PlayerTaps(&clock, 300).TapAt(*run, *box, "Root/Button");
    ASSERT_TRUE(StepUntil([&] { return sdk.AdOnScreenHasPlayed(); }, 120)) << "a video for the prize";
    ASSERT_TRUE(sdk.CloseAdOnScreen());
    ClaimRewardWindow* prize = nullptr;
    ASSERT_TRUE(StepUntil([&] { return (prize = Window<ClaimRewardWindow>()) != nullptr; }, 120));
    // The prize is drawn, so a gain in one of four kinds is enough. A further kind of prize in the
    // draw needs its own term here.
    EXPECT_TRUE(Zarn().Currency()->Coin() > coins || Zarn().Currency()->Diamond() > gems ||
                Zarn().Currency()->GetBoostCount(BoostType::SmallFood) > 0 ||
                Zarn().Currency()->GetBoostCount(BoostType::InstantCook) > 0)
        << "the drawn prize is granted";
    EXPECT_FALSE(lobby->ChainOver()) << "the box holds the chain";
    ASSERT_TRUE(StepUntil([&] { return prize->State() == vexa::WindowUI::WindowState::Opened; }, 120));
    // Counted before the tap that lets the chain go on, so a line from an earlier check cannot
    // satisfy the last wait.
    const int next_checks = Count("LobbyScene check 4,");
    testing::PlayerTaps(&clock, 300).TapAt(*run, *prize, "ContentGroup/Button");
    EXPECT_TRUE(StepClosingPopups([&] { return Window<AdsBoxWindow>() == nullptr; }, 600));
    EXPECT_TRUE(StepClosingPopups([&] { return Count("LobbyScene check 4,") > next_checks; }, 600))
        << "and its close hands the chain on";
}

}  // namespace
}  // namespace game
