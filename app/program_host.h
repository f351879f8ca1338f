#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/game_analytics.h"
#include "engine/engine.h"
#include "game/account/api_settings.h"

namespace game {

// What the program's jobs share: the engine with the run's seed, the device facts, the folders, the
// device store in the data folder, the desktop analytics and the entry behaviour on the first object,
// made in the order the game expects them.
class ProgramHost {
public:
    struct Settings {
        std::string data_dir;     // the writable data folder (made when missing)
        std::string package_dir;  // the packaged read-only folder; empty: beside the program
        std::string app_dir = ".";
        std::uint64_t seed = 0;
        APISettings api;
    };

    // A seed for a run that was given none: from the system's entropy, once; the run names it so
    // that it can be replayed.
    static std::uint64_t ChooseSeed();
    // Null, with `error` set, when the data folder cannot be made.
    static std::unique_ptr<ProgramHost> Make(const Settings& settings, std::string& error);
    ProgramHost(const ProgramHost&) = delete;
    ProgramHost& operator=(const ProgramHost&) = delete;
    ~ProgramHost();

    engine::Engine& Engine() { return *_engine; }
    Game& GetGame() { return *_game; }
    DesktopAnalyticsServices& Analytics() { return *_analytics; }

private:
    ProgramHost() = default;

    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<DesktopAnalyticsServices> _analytics;
    Game* _game = nullptr;
};

}  // namespace game
