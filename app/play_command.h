#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/logger.h"
#include "game/account/api_settings.h"
#include "platform/desktop_ads_sdk.h"

namespace game {

struct PlayedLevel;

// What one `quillbrook play` does.
struct PlayOptions {
    // The play keeps its own new player in "<data_dir>/play", which it empties first, so a run
    // starts from the same save every time. Empty: a folder of its own under the system's temporary
    // folder, removed when the play ends, so a play leaves nothing behind where it was started.
    std::string data_dir;
    std::string package_dir;  // the packaged read-only folder; empty: beside the program
    std::string app_dir = ".";
    APISettings api;  // the game server's address and authority; empty: the build's
    // How the desktop ads SDK answers; each ad stays on the screen until the player closes it.
    platform::DesktopAdsAnswer ads_answer;
    vexa::Logger::LogLevel log_level = vexa::Logger::LogLevel::Error;
    std::optional<int> level;       // a sublevel id; none: the first level
    bool all = false;               // every sublevel of world 1 in order
    std::optional<int> restaurant;  // with `all`: only the sublevels of this restaurant (its map id)
    // An event world (101 special, 201 festival, 202 Christmas): after the first level, every event
    // level of its restaurant in order, entered from the lobby in the event's mode by its level panel.
    std::optional<int> world;
    std::optional<std::uint64_t> seed;
    bool json = false;
    float frame_time = 1.f / 60.f;
    // A "levels done of total" line rewritten in place on this stream (a terminal); null: none.
    std::ostream* progress = nullptr;
    // The process's CPU seconds so far; empty: the process clock. Tests give a fixed stand-in.
    std::function<double()> cpu_seconds;
    // True for the level after which the play ends early; empty: every planned level is played.
    // Tests end a long play at what they check.
    std::function<bool(const PlayedLevel&)> stop_after;
    // The program's own play: once the results are out, the process ends with the play's exit code,
    // the device store closed with every write kept, without the game's teardown. Left off, Play
    // returns after the whole teardown, as a test or another caller in the process needs.
    bool end_process_after_summary = false;
    // The signal that asks the play to stop (SIGINT, SIGTERM), or 0 while none has; asked every frame.
    // Once it answers one, the play stops where it is, drops the level under way and writes the rows of
    // the levels already played with the summary so far. Empty: nothing interrupts it.
    std::function<int()> interrupted;
    // True for a sublevel the auto-player leaves alone, so that it fails; empty: it plays every one.
    // Tests lose a level on purpose to show what the run does after a failure.
    std::function<bool(int sublevel_id)> stand_back;
    // Told, as the results are written, every frame the engine ran in the play: the start-up's, the
    // lobby's, the windows' and the scene changes' as well as the levels'. Benches divide by it.
    std::function<void(std::uint64_t frames)> frames_run;
};

// One level as the auto-player left it.
struct PlayedLevel {
    int level_id = 0;
    bool passed = false;
    std::string target;  // the target's kind: "coins", "dishes", "likes", "combo coins"
    int target_value = 0;
    int reached = 0;
    int coins_paid = 0;  // what the level paid into the wallet: its coins on a pass, nothing on a failure
    int tips = 0;
    int combo_coins = 0;
    int star_tier = 0;  // which of its level's three stars the sublevel is (1, 2, 3), not a rating
    int served = 0;
    int lost = 0;
    int longest_combo = 0;
    float level_time = 0.f;  // seconds on the level clock
    int frames = 0;          // frames from the first tap of play to the result window
    double cpu_seconds = 0.0;
    // The magic hat's free boost the level started with (its reward row), 0 for none.
    int magic_boost = 0;
    // The streaks and counts of the mini events with a run open after the level, by activity name.
    std::vector<std::pair<std::string, int>> events;
    std::string problem;  // why the level gave no result; empty when it did
};

// Starts the game headless with a new player, lets the auto-player play the first level (then the
// one asked for, every sublevel of world 1, or every level of an event world on the same save),
// takes each result window's main button and writes the results to `out` as a table or as JSON.
// Answers 0 when every level passed, 2 when one failed, 1 when one could not be played, 128 + the
// signal's number when it was interrupted (after writing what it played); with
// `end_process_after_summary` a play that got as far as making the game ends the process with that
// code instead of returning. What kept the
// play from its results (no game, no level to play, a refused data folder) goes to `errors`, the
// program's standard error, so that `out` holds the results alone, as JSON with `json`.
int Play(const PlayOptions& options, std::ostream& out, std::ostream& errors);
// As above, with the results and the failures on one stream.
int Play(const PlayOptions& options, std::ostream& out);

}  // namespace game
