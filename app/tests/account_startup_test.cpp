#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "app/game.h"
#include "app/runner.h"
#include "app/testing/game_process.h"
#include "app/tests/account_startup_test.h"
#include "app/tests/program_run_test.h"
#include "engine/log.h"
#include "engine/testing/temp_folder.h"
#include "framework/gamedata/common_storage.h"
#include "framework/scenes/scene_manager.h"
#include "framework/subsystem_container.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/account/account_manager.h"
#include "game/account/api_manager.h"
#include "game/lobby/lobby_scene.h"
#include "game/login/login_scene.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/restaurant_scene.h"
#include "platform/clock.h"
#include "platform/social_sign_in.h"
#include "tools/gameserver/game_server.h"

namespace game {
namespace {

using testing::AccountStartUpTest;

constexpr std::uint64_t kTokenLife = 2ull * 3600 * 1000;  // the local server's defaults
constexpr std::uint64_t kRefreshLife = 30ull * 24 * 3600 * 1000;

struct FirstSceneCase {
    const char* name;
    bool played_before;  // an earlier run signed in
    bool bound;          // and bound the social account
    std::uint64_t later_ms;
    std::map<std::string, int> requests;  // by path, in the run under test
    bool enters_the_game;
};
// Cases print as their names in the test output.
void PrintTo(const FirstSceneCase& c, std::ostream* os) { *os << c.name; }

class FirstScene : public AccountStartUpTest, public ::testing::WithParamInterface<FirstSceneCase> {};

TEST_P(FirstScene, TheStoredSignInChoosesTheWay) {
    const FirstSceneCase& c = GetParam();
    if (c.played_before) {
        auto first = Start("device");
        ASSERT_TRUE(Started(*first));
        ASSERT_TRUE(Account(*first)->IsLogin());
        if (c.bound) {
            facebook.GetSettings().login_token = "facebook-test-token-1";
            ASSERT_EQ(
                Login(*first, [&](AccountOperationCallback done) { Account(*first)->BindFacebook(done); }),
                AccountOperationResult::Success);
        }
        first->RunFrames(120);  // the sign-in is saved
    }
    clock.Advance(c.later_ms);
    server->ClearJournal();
    sink.Clear();
    auto run = Start("device");
    ASSERT_TRUE(Started(*run));
    for (const char* path : {"/login", "/refresh"}) {
        const auto it = c.requests.find(path);
        EXPECT_EQ(Requests(path), it == c.requests.end() ? 0 : it->second) << path;
    }
    ASSERT_NE(Scene(*run), nullptr);
    EXPECT_EQ(dynamic_cast<LoginScene*>(Scene(*run)) == nullptr, c.enters_the_game);
    if (c.enters_the_game) {
        EXPECT_TRUE(Account(*run)->IsTokenAvailable()) << "signed in, by whichever way";
        EXPECT_GE(Requests("/api/game/config/read"), 1);
    } else {
        EXPECT_TRUE(sink.Contains(
            "EnterScene: the bound account has no usable sign-in; it signs in on the login scene"));
        EXPECT_EQ(server->Journal().size(), 0u) << "a bound player signs in on the login scene";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstScene,
    ::testing::Values(
        FirstSceneCase{"a_new_guest_logs_in_by_device", false, false, 0, {{"/login", 1}}, true},
        FirstSceneCase{"a_valid_token_plays_on", true, false, 60'000, {}, true},
        FirstSceneCase{"a_valid_token_comes_before_the_binding", true, true, 60'000, {}, true},
        FirstSceneCase{
            "only_the_refresh_token_refreshes", true, false, kTokenLife + 1, {{"/refresh", 1}}, true},
        FirstSceneCase{
            "a_guest_without_tokens_logs_in_again", true, false, kRefreshLife + 1, {{"/login", 1}}, true},
        FirstSceneCase{"a_bound_player_without_tokens_goes_to_the_login_scene",
                       true,
                       true,
                       kRefreshLife + 1,
                       {},
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountStartUpTest, ASecondInstallSignedInWithTheSameSocialAccountAdoptsTheProgress) {
    std::uint64_t player = 0;
    {
        auto phone = Start("phone");
        ASSERT_TRUE(Started(*phone));
        player = WinFirstLevelAndBind(*phone, "facebook-test-token-1");
        ASSERT_NE(player, 0u);
        // The save goes up, the level with it.
        ASSERT_TRUE(Until(*phone, [&] {
            return server->Store().ProfileOf(player).json.find("\"_realMaxlevel\":1011") != std::string::npos;
        }));
    }
    {
        auto tablet = Start("tablet");
        ASSERT_TRUE(Started(*tablet));
        AccountManager* account = Account(*tablet);
        ASSERT_NE(account->Storage()->PlayerID(), player) << "a guest of its own first";
        ASSERT_EQ(Login(*tablet, [&](AccountOperationCallback done) { account->LoginWithFacebook(done); }),
                  AccountOperationResult::Success);
        EXPECT_EQ(account->Storage()->PlayerID(), player);
        EXPECT_TRUE(Zarn(*tablet)->IsSublevelCompleted(ZarnManager::FirstSublevelID));
        auto* notice =
            tablet->GetGame().Framework().UIManager()->FindWindow<vexa::CommonWindow>(std::string());
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->GetData().Content, "&key.UI_Found_profile");
        tablet->RunFrames(120);
    }
    // The tablet now opens as that player, in the lobby: the first level is won.
    auto again = Start("tablet");
    ASSERT_TRUE(Started(*again));
    EXPECT_EQ(Account(*again)->Storage()->PlayerID(), player);
    EXPECT_NE(dynamic_cast<LobbyScene*>(Scene(*again)), nullptr);
}

// Two new guests start the game in turn, the second one's sign-in answered late: the game's clock
// stands still while the answer is on its way, so both reach their first scene at the same game time
// and the slow server takes nothing from what the game times (the level's clock, a toast's life).
TEST_F(AccountStartUpTest, ASlowSignInAnswerTakesNoGameTimeOnTheWayToTheFirstScene) {
    double prompt_time = 0., slow_time = 0.;
    {
        auto run = Start("prompt");
        ASSERT_TRUE(Started(*run));
        prompt_time = run->Engine().Time().time;
    }
    server->InjectFault("/login", tools::GameServer::Fault::Delayed(400));
    {
        auto run = Start("slow");
        ASSERT_TRUE(Started(*run));
        EXPECT_NE(dynamic_cast<RestaurantScene*>(Scene(*run)), nullptr)
            << "a new guest plays the first level";
        slow_time = run->Engine().Time().time;
    }
    EXPECT_EQ(Requests("/login"), 2);
    EXPECT_GT(prompt_time, 0.);
    EXPECT_DOUBLE_EQ(slow_time, prompt_time);
}

class AccountProgramRunTest : public testing::ProgramRunTest {
protected:
    AccountProgramRunTest() {
        tools::GameServer::Settings settings;
        settings.data_dir = (dir.Path() / "server").string();
        server = std::make_unique<tools::GameServer>(settings);
        std::string error;
        EXPECT_TRUE(server->Start(&error)) << error;
        EXPECT_TRUE(server->WriteCaFile((dir.Path() / "ca.pem").string()));
        options.api.Host = server->BaseUrl();
        options.api.CaFile = (dir.Path() / "ca.pem").string();
        options.frames = 120;
    }
    ~AccountProgramRunTest() override { server->Stop(); }
    std::unique_ptr<tools::GameServer> server;
};

TEST_F(AccountProgramRunTest, TheProgramSignsInWithTheSocialAccountAndASecondFolderAdoptsIt) {
    options.facebook_login = "facebook-test-token-1";
    std::ostringstream first;
    ASSERT_EQ(game::Run(options, first), 0) << first.str();
    EXPECT_NE(first.str().find("social login: Success"), std::string::npos) << first.str();
    EXPECT_NE(first.str().find("signed in, bound to the social account fb-100001"), std::string::npos)
        << first.str();
    const std::uint64_t player =
        server->Store().BoundPlayer(tools::ServerStore::Provider::Facebook, "fb-100001");
    ASSERT_NE(player, 0u);
    EXPECT_NE(first.str().find("account: player " + std::to_string(player) + ","), std::string::npos)
        << first.str();
    EXPECT_NE(server->Store().ProfileOf(player).version, 0u) << "the save went up";

    options.data_dir = (dir.Path() / "second").string();
    std::ostringstream second;
    ASSERT_EQ(game::Run(options, second), 0) << second.str();
    EXPECT_NE(second.str().find("account: player " + std::to_string(player) + ", signed in"),
              std::string::npos)
        << second.str();
    EXPECT_NE(second.str().find("social login: Success"), std::string::npos) << second.str();
}

// A social sign-in the server refuses (a token that ran out) fails, and the guest who was signed in
// before it stays signed in, as the run's summary says.
TEST_F(AccountProgramRunTest, ARefusedSocialSignInLeavesTheGuestSignedIn) {
    options.facebook_login = "facebook-expired-token";
    std::ostringstream out;
    ASSERT_EQ(game::Run(options, out), 0) << out.str();
    EXPECT_NE(out.str().find("social login: Failed"), std::string::npos) << out.str();
    const size_t account_line = out.str().find("  account: player ");
    ASSERT_NE(account_line, std::string::npos) << out.str();
    const std::string line =
        out.str().substr(account_line, out.str().find('\n', account_line) - account_line);
    EXPECT_TRUE(line.ends_with(", signed in")) << line;
    EXPECT_EQ(line.find("player 0,"), std::string::npos) << line;
}

// The program's wait for the server at the end of its frames: a sign-in answered late keeps it
// waiting, but its frames take no game time while the answer is on its way, so the run ends at the
// game time of its frames alone, as a run answered at once does, and a replay of the seed repeats it.
TEST_F(AccountProgramRunTest, ASlowSignInAnswerTakesNoGameTimeInTheProgramsWaitForTheServer) {
    options.frames = 30;
    options.seed = 11;
    auto run = [&](const std::string& folder) {
        options.data_dir = (dir.Path() / folder).string();
        std::ostringstream out;
        EXPECT_EQ(game::Run(options, out), 0) << out.str();
        return out.str();
    };
    auto game_time = [](const std::string& summary) {
        const size_t at = summary.find(" s of game time");
        const size_t from = summary.find('(');
        return at == std::string::npos || from > at ? std::string() : summary.substr(from + 1, at - from - 1);
    };
    const std::string prompt = run("prompt");
    server->InjectFault("/login", tools::GameServer::Fault::Delayed(1500));
    const std::string slow = run("slow");
    EXPECT_EQ(game_time(prompt), "0.50") << prompt;
    EXPECT_EQ(game_time(slow), game_time(prompt)) << slow;
    EXPECT_NE(slow.find(", signed in\n"), std::string::npos) << "the late answer signed the guest in:\n"
                                                             << slow;
    int logins = 0;
    for (const auto& entry : server->Journal()) logins += entry.path == "/login";
    EXPECT_EQ(logins, 2);
}

}  // namespace
}  // namespace game
