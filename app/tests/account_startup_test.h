#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/game.h"
#include "app/testing/game_process.h"
#include "app/tests/program_log.h"
#include "engine/testing/temp_folder.h"
#include "framework/core/logger.h"
#include "framework/gamedata/common_storage.h"
#include "game/account/account_manager.h"
#include "game/account/api_manager.h"
#include "game/account/api_settings.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/restaurant_scene.h"
#include "platform/clock.h"
#include "platform/social_sign_in.h"
#include "platform/testing/poll_until.h"
#include "tools/gameserver/game_server.h"

namespace game::testing {

// Whole runs of the game against the local game server, which reads the same settable clock.
class AccountStartUpTest : public ::testing::Test {
protected:
    AccountStartUpTest() {
        tools::GameServer::Settings settings;
        settings.data_dir = (dir.Path() / "server").string();
        settings.clock = &clock;
        server = std::make_unique<tools::GameServer>(settings);
        std::string error;
        EXPECT_TRUE(server->Start(&error)) << error;
        ca = (dir.Path() / "ca.pem").string();
        EXPECT_TRUE(server->WriteCaFile(ca));
    }
    ~AccountStartUpTest() override { server->Stop(); }

    // One run of the program on `folder`, pointed at the local server; `before_game` sets the device
    // up before the entry behaviour exists.
    std::unique_ptr<GameProcess> Start(const std::string& folder,
                                       const std::function<void(engine::Engine&)>& before_game = {}) {
        std::filesystem::create_directories(dir.Path() / folder);
        auto run = std::make_unique<GameProcess>((dir.Path() / folder).string(), before_game);
        APISettings settings;
        settings.Host = server->BaseUrl();
        settings.CaFile = ca;
        run->GetGame().SetServerSettings(settings);
        return run;
    }
    // Frames until `done`, the network moving meanwhile, within the shared deadline of real waits;
    // frames take no game time while the game waits for the network, so a slow server never moves
    // the game's clock.
    static bool Until(GameProcess& run, const std::function<bool()>& done) {
        return platform::testing::FramesUntil(
            done, [&run] { return run.WaitsOnNetwork(); }, [&run](float dt) { run.RunFrames(1, dt); },
            platform::testing::PauseBriefly);
    }
    static AccountManager* Account(GameProcess& run) { return run.Subsystem<AccountManager>(); }
    static APIManager* Api(GameProcess& run) { return run.Subsystem<APIManager>(); }
    static ZarnManager* Zarn(GameProcess& run) { return run.Subsystem<ZarnManager>(); }
    static vexa::BaseScene* Scene(GameProcess& run) { return run.CurrentScene(); }
    // Started, with nothing under way.
    static bool Started(GameProcess& run) {
        if (!Until(run, [&] { return run.GetGame().IsGameStarted(); })) return false;
        for (int round = 0; round < 3; ++round) {
            if (!Until(run, [&] { return Api(run)->ExchangesInFlight() == 0; })) return false;
            run.RunFrames(3);
        }
        return true;
    }
    static std::optional<AccountOperationResult> Login(
        GameProcess& run, const std::function<void(AccountOperationCallback)>& start) {
        std::optional<AccountOperationResult> result;
        start([&](AccountOperationResult r) { result = r; });
        Until(run, [&] { return result.has_value() && Api(run)->ExchangesInFlight() == 0; });
        return result;
    }
    // In a started run in the first level: wins it and binds the social account that `token` signs
    // in; the player's id, 0 when a step failed (reported).
    std::uint64_t WinFirstLevelAndBind(GameProcess& run, const std::string& token) {
        auto* level = dynamic_cast<RestaurantScene*>(Scene(run));
        if (!level || !level->HasParam() || !level->LevelParam().Sublevel) {
            ADD_FAILURE() << "not in the first level";
            return 0;
        }
        Zarn(run)->FinishLevel(level->LevelParam().Sublevel->Level());
        facebook.GetSettings().login_token = token;
        if (Login(run, [&](AccountOperationCallback done) { Account(run)->BindFacebook(done); }) !=
            AccountOperationResult::Success) {
            ADD_FAILURE() << "the binding failed";
            return 0;
        }
        return Account(run)->Storage()->PlayerID();
    }
    int Requests(const std::string& path) const {
        int count = 0;
        for (const auto& entry : server->Journal())
            if (entry.path == path) ++count;
        return count;
    }

    ProgramLog sink{vexa::Logger::LogLevel::Log};
    engine::testing::TempFolder dir;
    platform::ManualClock clock{1'700'000'000'000ull};
    platform::ScopedClock clock_scope{clock};
    platform::DesktopFacebookSdk facebook;
    platform::ScopedFacebookSdk facebook_scope{facebook};
    std::unique_ptr<tools::GameServer> server;
    std::string ca;
};

}  // namespace game::testing
