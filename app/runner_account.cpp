#include "app/runner_account.h"

#include <ostream>
#include <thread>

#include "app/game.h"
#include "engine/engine.h"
#include "framework/gamedata/common_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/subsystem_container.h"
#include "game/account/account_manager.h"
#include "game/account/api_manager.h"
#include "platform/format.h"

namespace game {

namespace {

AccountManager* account_of(Game& game) {
    vexa::SubsystemContainer* container = game.IsStarted() ? game.Framework().SubsystemContainer() : nullptr;
    return container ? container->Subsystem<AccountManager>() : nullptr;
}

APIManager* api_of(Game& game) {
    vexa::SubsystemContainer* container = game.IsStarted() ? game.Framework().SubsystemContainer() : nullptr;
    return container ? container->Subsystem<APIManager>() : nullptr;
}

platform::DesktopFacebookSdk::Settings facebook_settings(const std::string& token) {
    platform::DesktopFacebookSdk::Settings settings;
    settings.login_token = token;
    return settings;
}

}  // namespace

RunAccount::RunAccount(const std::string& facebook_token)
    : _facebook(facebook_settings(facebook_token)), _token(facebook_token) {}

void RunAccount::OnFrame(Game& game) {
    if (_token.empty() || _login_started || !game.IsGameStarted()) return;
    AccountManager* account = account_of(game);
    if (!account || !account->IsLogin()) return;
    _login_started = true;
    account->BindFacebook([this](AccountOperationResult result) { _login_result = result; });
}

bool RunAccount::on_its_way(Game& game) {
    const APIManager* api = api_of(game);
    return api && api->ExchangesInFlight() > 0;
}

bool RunAccount::busy(Game& game) const { return on_its_way(game) || (_login_started && !_login_result); }

int RunAccount::Settle(engine::Engine& engine, Game& game, float frame_time,
                       std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int frames = 0;
    for (;;) {
        // The login may be due now, with nothing else under way.
        OnFrame(game);
        if (!busy(game) || std::chrono::steady_clock::now() >= deadline) break;
        // A frame while an answer travels takes no game time: how long the server takes must not let
        // the game's clock and its timers race ahead, or a replay of the same seed would not repeat
        // the game time.
        engine.RunFrame(on_its_way(game) ? 0.f : frame_time);
        ++frames;
        // The network needs wall-clock time, not frames: a short pause between frames lets it move.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

void RunAccount::WriteSummary(Game& game, std::ostream& out) const {
    AccountManager* account = account_of(game);
    const vexa::CommonStorage* common = account ? account->Storage() : nullptr;
    if (!common) {
        out << "  account: none (the account subsystem has not started)\n";
        return;
    }
    std::string state = account->IsLogin() ? "signed in" : "not signed in";
    if (account->IsBindFacebook())
        state += ", bound to the social account " + common->FacebookID().value_or("");
    out << platform::Format("  account: player {0}, {1}\n", common->PlayerID(), state);
    if (const vexa::StorageManager* storage = game.Framework().StorageManager())
        out << platform::Format("  profile: version {0} on the device, {1} known to be on the server\n",
                                storage->LocalStorageVersion(), storage->SyncStorageVersion());
    if (_token.empty()) return;
    out << "  social login: "
        << (_login_result ? ToString(*_login_result)
                          : std::string(_login_started ? "no answer" : "not started"))
        << "\n";
}

}  // namespace game
