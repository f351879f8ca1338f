#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/tests/account_startup_test.h"
#include "app/tests/run_windows.h"
#include "framework/core/utils.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/services/share_data_manager.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/agreement/privacy_window.h"
#include "game/agreement/rate_us_window.h"
#include "game/agreement/setting_window.h"
#include "game/lobby/lobby_scene.h"
#include "game/login/login_scene.h"
#include "game/login/login_ui.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/agreement_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"
#include "game/restaurant/restaurant_scene.h"
#include "platform/social_sign_in.h"

namespace game {
namespace {

using testing::RunWindow;
using Fault = tools::GameServer::Fault;

constexpr std::uint64_t kRefreshLife = 30ull * 24 * 3600 * 1000;  // the local server's default

// Whole runs of the game on the local game server in which the player taps the account windows.
class AccountWindowsRunTest : public testing::AccountStartUpTest {
protected:
    // The run of the program on a device of `region`.
    std::unique_ptr<testing::GameProcess> Play(const std::string& folder, const std::string& region = "US") {
        return Start(folder, [region](engine::Engine& engine) { engine.GetDevice().region = region; });
    }
    static vexa::UIManager& Windows(testing::GameProcess& run) {
        return *run.GetGame().Framework().UIManager();
    }
    static bool Opened(testing::GameProcess& run, const vexa::WindowUI* window) {
        return window &&
               run.RunUntil([&] { return window->State() == vexa::WindowUI::WindowState::Opened; }, 300);
    }
    static vexa::CookStorage& Cook(testing::GameProcess& run) {
        return *run.GetGame().Framework().StorageManager()->Storage<vexa::CookStorage>();
    }
    template <class S>
    static bool In(testing::GameProcess& run) {
        return dynamic_cast<S*>(Scene(run)) != nullptr;
    }

    // In a started run: the settings opened and their deletion tapped; the question that asks to confirm
    // it, null when a step failed (reported).
    vexa::CommonWindow* AskToDeleteTheAccount(testing::GameProcess& run) {
        vexa::WindowUI* settings = run.GetGame().HostedServices().Get<SettingsWindowService>().Open();
        if (!Opened(run, settings)) {
            ADD_FAILURE() << "the settings did not open";
            return nullptr;
        }
        taps.TapAt(run, *settings, "Set/DeleteButton");
        auto* notice = Windows(run).FindWindow<vexa::CommonWindow>(std::string());
        if (!Opened(run, notice)) {
            ADD_FAILURE() << "the deletion asked nothing";
            return nullptr;
        }
        return notice;
    }

    // A player's taps are apart; each reaches the windows through the program's own touch dispatcher.
    testing::PlayerTaps taps{&clock, 1000};
};

TEST_F(AccountWindowsRunTest, ANewPlayerInAConsentRegionAcceptsTheTermsAndPlaysTheFirstLevel) {
    auto run = Play("device", "DE");
    ASSERT_TRUE(Started(*run));
    ASSERT_TRUE(Until(*run, [&] { return In<LoginScene>(*run); }));
    LoginUI* login = RunWindow<LoginUI>(*run);
    ASSERT_TRUE(Opened(*run, login));
    PrivacyWindow* privacy = RunWindow<PrivacyWindow>(*run);
    ASSERT_TRUE(Opened(*run, privacy)) << "the consent window covers the login window";
    EXPECT_FALSE(Cook(*run).PrivacyAgreed());

    taps.TapAt(*run, *privacy, "PrivacyPolicy/UI/AgreeButton");
    ASSERT_TRUE(Until(*run, [&] { return In<RestaurantScene>(*run); })) << "straight into the first level";
    auto* level = dynamic_cast<RestaurantScene*>(Scene(*run));
    ASSERT_NE(level->LevelParam().Sublevel, nullptr);
    EXPECT_EQ(level->LevelParam().Sublevel->ID(), ZarnManager::FirstSublevelID);
    EXPECT_TRUE(Cook(*run).PrivacyAgreed());
    EXPECT_EQ(RunWindow<LoginUI>(*run), nullptr) << "the scene change took the login window away";
    run->RunFrames(120);  // the acceptance is saved

    // The next start goes straight to the level: the terms are not asked again.
    run.reset();
    auto again = Play("device", "DE");
    ASSERT_TRUE(Started(*again));
    ASSERT_TRUE(Until(*again, [&] { return In<RestaurantScene>(*again); }));
    EXPECT_EQ(RunWindow<PrivacyWindow>(*again), nullptr);
}

TEST_F(AccountWindowsRunTest, ABoundPlayerWithoutAUsableSignInSignsInAgainOnTheLoginScene) {
    std::uint64_t player = 0;
    {
        auto phone = Play("device");
        ASSERT_TRUE(Started(*phone));
        player = WinFirstLevelAndBind(*phone, "facebook-test-token-1");
        ASSERT_NE(player, 0u);
        phone->RunFrames(120);  // the binding is saved
    }
    // A month later both tokens have run out: the server would refuse them.
    clock.Advance(kRefreshLife + 1);
    server->ClearJournal();
    auto run = Play("device");
    ASSERT_TRUE(Started(*run));
    ASSERT_TRUE(Until(*run, [&] { return In<LoginScene>(*run); }));
    LoginUI* login = RunWindow<LoginUI>(*run);
    ASSERT_TRUE(Opened(*run, login));
    EXPECT_EQ(server->Journal().size(), 0u) << "nothing is sent before the player taps";
    SceneRouter& router = run->GetGame().HostedServices().Get<SceneRouter>();
    EXPECT_TRUE(router.InLoginScene()) << "the account keeps a server profile quietly here";
    EXPECT_FALSE(login->GetObject().Find("ButtonGroup/FacebookButton")->ActiveSelf()) << "already bound";

    // This save never accepted the terms (its region does not ask at the start): the login window asks.
    PrivacyWindow* privacy = RunWindow<PrivacyWindow>(*run);
    ASSERT_TRUE(Opened(*run, privacy));
    taps.TapAt(*run, *privacy, "PrivacyPolicy/UI/AgreeButton");
    run->RunFrames(60);
    EXPECT_TRUE(In<LoginScene>(*run)) << "a bound player signs in before playing";

    taps.TapAt(*run, *login, "ButtonGroup/PlayButton");
    ASSERT_TRUE(Until(*run, [&] { return In<LobbyScene>(*run); })) << "signed in, the game is entered";
    EXPECT_TRUE(Account(*run)->IsTokenAvailable());
    EXPECT_EQ(Account(*run)->Storage()->PlayerID(), player) << "the same player, through the social account";
    EXPECT_EQ(Requests("/login"), 1);
    EXPECT_FALSE(router.InLoginScene());
}

// The level scene marks a won level; after it the rate-us question is asked through the registry,
// where the lobby's pop-up chain asks it.
TEST_F(AccountWindowsRunTest, RateUsIsAskedAfterAWonLevelOnlyWhenItsRuleAllows) {
    auto run = Play("device");
    ASSERT_TRUE(Started(*run));
    auto* level = dynamic_cast<RestaurantScene*>(Scene(*run));
    ASSERT_NE(level, nullptr);
    AgreementService& popups = run->GetGame().HostedServices().Get<AgreementService>();
    vexa::WindowUI* window = nullptr;
    const std::int32_t unlock = Zarn(*run)->GameConfigGroup()->GlobalConfigList->front().RateUsUnlockLevel;
    ASSERT_GT(unlock, ZarnManager::FirstSublevelID) << "the shipped level is later than the first";

    EXPECT_FALSE(popups.TryPopupRateUs(window)) << "no level won since the start";
    auto& shared = *run->GetGame().Framework().ShareDataManager()->Data<RestaurantShareData>();
    shared.PassValue = 0;  // whatever was served, the level is won
    ASSERT_TRUE(level->Settle());
    EXPECT_EQ(shared.State(), RestaurantSceneState::Completed);
    EXPECT_FALSE(popups.TryPopupRateUs(window)) << "before the configured level";
    EXPECT_EQ(window, nullptr);

    // Far enough in the game, the won level asks once, and a later answer ends the question.
    // The levels before it won, as the developer tools win them.
    Zarn(*run)->DebugUnlockToLevel(unlock, /*limit_key_level=*/false, /*limit_star=*/3);
    ZarnSublevel* target = nullptr;
    ASSERT_TRUE(Zarn(*run)->TryGetSublevel(unlock, target));
    ZarnLevel& its_level = target->Level();
    Zarn(*run)->UnlockRestaurant(its_level.Restaurant());
    Zarn(*run)->UnlockRound(its_level.Round(), /*force=*/true);
    for (int guard = 0; guard < 3 && !Zarn(*run)->IsSublevelUnlocked(unlock); ++guard) {
        Zarn(*run)->FinishLevel(its_level);
        its_level.Restaurant().World().RefreshStorage();  // a world the player may not be in
    }
    ASSERT_TRUE(Zarn(*run)->IsSublevelUnlocked(unlock));
    ASSERT_TRUE(popups.TryPopupRateUs(window));
    ASSERT_TRUE(Opened(*run, window));
    vexa::WindowUI* again = nullptr;
    EXPECT_FALSE(popups.TryPopupRateUs(again)) << "not twice a day";
    taps.TapAt(*run, *window, "RateUs/LaterButton");
    ASSERT_TRUE(run->RunUntil([&] { return RunWindow<RateUsWindow>(*run) == nullptr; }, 300));
    clock.Advance(2 * vexa::Utils::DayMillisecond);
    EXPECT_FALSE(popups.TryPopupRateUs(again)) << "answered";
}

TEST_F(AccountWindowsRunTest, DeletingTheAccountFromTheSettingsLeadsToTheLoginSceneWithANewSave) {
    if (!SettingWindow::CanDeleteAccount) GTEST_SKIP() << "the deletion is in debug builds only";
    // The deletion is offered where Sign in with Apple is.
    platform::DesktopAppleSignIn apple;
    apple.GetSettings().supported = true;
    platform::ScopedAppleSignIn apple_scope{apple};
    auto run = Play("device");
    ASSERT_TRUE(Started(*run));
    const std::uint64_t player = Account(*run)->Storage()->PlayerID();
    ASSERT_TRUE(server->Store().HasPlayer(player));
    vexa::ShareDataManager& shared = *run->GetGame().Framework().ShareDataManager();
    ASSERT_EQ(shared.Data<RestaurantShareData>()->State(), RestaurantSceneState::Playing)
        << "in the first level";
    vexa::CommonWindow* notice = AskToDeleteTheAccount(*run);
    ASSERT_NE(notice, nullptr);
    taps.TapAt(*run, *notice, "Content/Bottom/ConfirmButton");
    ASSERT_TRUE(Until(*run, [&] { return In<LoginScene>(*run) && RunWindow<LoginUI>(*run) != nullptr; }));
    EXPECT_FALSE(server->Store().HasPlayer(player));
    EXPECT_EQ(Account(*run)->Storage()->PlayerID(), 0u) << "the save is cleared";
    EXPECT_FALSE(Cook(*run).PrivacyAgreed());
    EXPECT_EQ(shared.Data<RestaurantShareData>()->State(), RestaurantSceneState::None)
        << "nothing of the level carries into the login scene";
    ASSERT_TRUE(Until(*run, [&] { return RunWindow<PrivacyWindow>(*run) != nullptr; }))
        << "the new save asks for the terms";
    EXPECT_TRUE(Opened(*run, RunWindow<PrivacyWindow>(*run)));
}

// A phone waits for the server's answer in frames of game time: until the deletion is answered, the
// player stays in the level with the save and the account as they were.
TEST_F(AccountWindowsRunTest, WhileTheDeletionIsUnansweredTheLevelTheSaveAndTheAccountStay) {
    if (!SettingWindow::CanDeleteAccount) GTEST_SKIP() << "the deletion is in debug builds only";
    platform::DesktopAppleSignIn apple;
    apple.GetSettings().supported = true;
    platform::ScopedAppleSignIn apple_scope{apple};
    auto run = Play("device");
    // The held answer must not meet the exchange's own time-out, however slow the machine's frames.
    APISettings patient;
    patient.Host = server->BaseUrl();
    patient.CaFile = ca;
    patient.TimeoutMs = 10 * 60 * 1000;
    run->GetGame().SetServerSettings(patient);
    ASSERT_TRUE(Started(*run));
    const std::uint64_t player = Account(*run)->Storage()->PlayerID();
    vexa::CommonWindow* notice = AskToDeleteTheAccount(*run);
    ASSERT_NE(notice, nullptr);
    server->ClearJournal();
    server->InjectFault("/api/debug/account", Fault::HeldBack());
    taps.TapAt(*run, *notice, "Content/Bottom/ConfirmButton");
    // The journal names an exchange once it is answered: with the sign-in and its follow-ups answered,
    // the one exchange left is the deletion.
    ASSERT_TRUE(Until(*run, [&] {
        return Requests("/login") == 1 && Requests("/api/game/config/read") == 1 &&
               Requests("/api/game/profile/update") == 1 && Api(*run)->ExchangesInFlight() == 1;
    }));
    run->RunFrames(120);  // two seconds of the game while the answer is held
    EXPECT_TRUE(In<RestaurantScene>(*run));
    EXPECT_EQ(Account(*run)->Storage()->PlayerID(), player);
    EXPECT_TRUE(server->Store().HasPlayer(player));
    EXPECT_EQ(Requests("/api/debug/account"), 0) << "still held";
    EXPECT_EQ(Requests("/login"), 1) << "one sign-in again, however long the answer takes";

    server->ReleaseHeld();
    ASSERT_TRUE(Until(*run, [&] { return In<LoginScene>(*run) && RunWindow<LoginUI>(*run) != nullptr; }));
    EXPECT_FALSE(server->Store().HasPlayer(player));
    EXPECT_EQ(Account(*run)->Storage()->PlayerID(), 0u) << "the save is cleared";
    EXPECT_EQ(Requests("/api/debug/account"), 1);
}

}  // namespace
}  // namespace game
