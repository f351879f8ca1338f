/*
 * Carries one run from its options to an exit code. Run settles the seed, has the package checked
 * and the host made, then hands host and account to run_and_summarise, which drives the frames,
 * waits for the server's exchanges and only then prints. The account is told of each frame because
 * it starts the social login itself once the game is ready. A failed check, a failed host or a
 * framework that has not started gives code 1.
 */
#include "app/runner.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "app/program_host.h"
#include "app/runner_account.h"
#include "engine/engine.h"
#include "engine/type_name.h"
#include "framework/scenes/scene_manager.h"
#include "framework/subsystem_container.h"
#include "framework/ui/ui_manager.h"
#include "game/agreement/privacy_window.h"
#include "game/lobby/lobby_scene.h"
#include "game/login/login_scene.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/restaurant_scene.h"
#include "platform/format.h"

namespace game {

namespace {

// Where the start-up left the player: the scene shown and the wallet.
void write_game_summary(Game& game, std::ostream& out) {
    vexa::Framework& framework = game.Framework();
    const vexa::SceneManager* scenes = framework.SceneManager();
    const vexa::BaseScene* scene = scenes ? scenes->CurrentScene() : nullptr;
    std::string where = "none";
    // The known scenes are tried in turn by dynamic_cast; another scene is named by its runtime
    // type, and with no scene the text stays "none".
    if (const auto* level = dynamic_cast<const RestaurantScene*>(scene))
        where = level->HasParam() && level->LevelParam().Sublevel
                    ? platform::Format("the level scene, level {0}", level->LevelParam().Sublevel->ID())
                    : "the level scene, without a level";
    else if (const auto* lobby = dynamic_cast<const LobbyScene*>(scene))
        where = platform::Format("the lobby, world {0}", lobby->EnteredWorldId());
    else if (dynamic_cast<const LoginScene*>(scene))
        where = framework.UIManager() && framework.UIManager()->FindWindow<PrivacyWindow>(
                                             std::string(PrivacyWindow::DefaultPrefabPath))
                    ? "the login scene, asking for the privacy terms"
                    : "the login scene, waiting for the player to sign in";
    else if (scene)
        where = engine::TypeName(typeid(*scene));
    out << "  scene: " << where << (game.IsGameStarted() ? "" : " (the start-up has not entered a scene yet)")
        << "\n";
    vexa::SubsystemContainer* container = framework.SubsystemContainer();
    const ZarnManager* zarn = container ? container->Subsystem<ZarnManager>() : nullptr;
    const ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr;
    // A missing container, progression manager or currency manager each ends as a null wallet, so
    // one test covers all three.
    if (!wallet) {
        out << "  wallet: none (the progression manager has not started)\n";
        return;
    }
    out << platform::Format("  wallet: {0} coins, {1} diamonds, {2}/{3} energy, {4} keys\n", wallet->Coin(),
                            wallet->Diamond(), wallet->Energy(), wallet->MaxEnergy(), wallet->KeyCount());
}

// The frames, the wait for the server's exchanges and the summary; answers the exit code.
int run_and_summarise(const RunOptions& options, std::uint64_t seed, ProgramHost& host, RunAccount& account,
                      std::ostream& out, std::ostream& errors) {
    engine::Engine& engine = host.Engine();
    Game& game = host.GetGame();
    DesktopAnalyticsServices& analytics = host.Analytics();
    const engine::Application& app = engine.GetApplication();

    const auto started_at = std::chrono::steady_clock::now();
    auto frame_start = started_at;
    for (int frame = 0; frame < options.frames; ++frame) {
        // Fixed steps run without a pause, each worth frame_time whatever the machine's speed: 300
        // frames of 1/60 s make about 5 s of game time.
        if (!options.real_speed) {
            engine.RunFrame(options.frame_time);
            account.OnFrame(game);
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        // The step is the time since the previous frame began, its sleep included; the first is
        // close to zero, as frame_start begins at started_at.
        engine.RunFrame(std::chrono::duration<float>(now - frame_start).count());
        account.OnFrame(game);
        frame_start = now;
        const int fps = engine.TargetFrameRate() > 0 ? engine.TargetFrameRate() : 60;
        // The deadline counts from the frame's start, so its work is part of the interval: 16666
        // microseconds at 60 frames per second. A frame that overruns does not sleep, and the next
        // step carries the extra time.
        std::this_thread::sleep_until(now + std::chrono::microseconds(1'000'000 / fps));
    }
    // These frames are reported apart from options.frames, but the time they take is in wall,
    // which is read afterwards.
    const int settled = account.Settle(engine, game, options.frame_time, std::chrono::seconds(10));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_at).count();

    out << platform::Format(
        "quillbrook: ran {0} frames ({1:F2} s of game time, {2:F2} s on the wall clock)\n", options.frames,
        engine.Time().time, wall);
    out << platform::Format(
        options.seed ? "  seed: {0}\n" : "  seed: {0} (chosen; --seed {0} replays the run)\n", seed);
    if (settled > 0)
        out << platform::Format("  then {0} frames more while the game server's exchanges ended\n", settled);
    // Only the framework's start decides the exit code: a game that has not entered a scene yet
    // still gives 0, and the scene line says so.
    if (!game.IsStarted()) {
        errors << "quillbrook: the framework did not finish starting within " << options.frames
               << " frames\n";
        return 1;
    }
    const vexa::Framework& framework = game.Framework();
    out << platform::Format(
        "  framework: started, device quality {0} at {1} frames per second, measured {2:F1}\n",
        framework.DeviceQualityLevel(), engine.TargetFrameRate(), framework.FPS());
    out << platform::Format("  modules under the root: {0}; frames driven since the start: {1}\n",
                            framework.SubmoduleCount(), framework.GetFrame());
    out << "  data folder: " << app.persistent_data_path << "\n";
    write_game_summary(game, out);
    account.WriteSummary(game, out);
    const std::string analytics_error = analytics.Analytics().FileError();
    out << platform::Format("  analytics: {0} events to {1}{2}\n", analytics.Analytics().TrackedCount(),
                            analytics.Analytics().FilePath(),
                            analytics_error.empty() ? "" : " (" + analytics_error + ")");
    return 0;
}

}  // namespace

int Run(const RunOptions& options, std::ostream& out) { return Run(options, out, out); }

int Run(const RunOptions& options, std::ostream& out, std::ostream& errors) {
    vexa::Logger::SetLevel(options.log_level);
    vexa::Logger::RouteEngineMessages();

    // The optional is tested for presence, so a given seed of 0 is kept rather than replaced.
    const std::uint64_t seed = options.seed ? *options.seed : ProgramHost::ChooseSeed();
    // Filled by position, so the order must follow the fields of Settings; player_closes_ads is
    // left out and keeps its default, false.
    const ProgramHost::Settings settings{options.data_dir, options.package_dir,     options.app_dir,   seed,
                                         options.api,      options.purchase_answer, options.ads_answer};
    std::string error;
    if (!ProgramHost::CheckPackage(settings, error)) {
        errors << "quillbrook: " << error << "\n";
        return 1;
    }
    // Before the game: the desktop social network it signs in with.
    RunAccount account(options.facebook_login);
    // Declared after the account and so destroyed before it: the login callback handed to the game
    // points into the account.
    std::unique_ptr<ProgramHost> host = ProgramHost::Make(settings, error);
    if (!host) {
        errors << "quillbrook: " << error << "\n";
        return 1;
    }
    const int code = run_and_summarise(options, seed, *host, account, out, errors);
    // EndProcess does not return, so the destructors of host and account do not run on this path,
    // whether the code is 0 or 1.
    if (options.end_process_after_summary) host->EndProcess(out, code);
    return code;
}

}  // namespace game
