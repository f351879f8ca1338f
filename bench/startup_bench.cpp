// The game's start-up as the player meets it: from launch (the engine made, the entry behaviour
// added) to the first scene entered, headless, from an empty data folder (a new player) and from the
// save a first run left (a returning player), in milliseconds of wall-clock time; and the cost of one
// frame of the running game once started, in microseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/testing/game_process.h"
#include "bench/quiet_log.h"
#include "engine/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using bench::QuietLog;

// Runs one start-up to its first scene; answers the wall-clock seconds and counts the frames.
double StartOnce(const std::string& data_dir, benchmark::State& state, int& frames) {
    const auto begin = Clock::now();
    game::testing::GameProcess run(data_dir);
    frames = 0;
    while (!run.GetGame().IsGameStarted() && frames < 2000) {
        run.RunFrames(1);
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    if (!run.GetGame().IsGameStarted()) state.SkipWithError("the start-up did not reach a scene");
    return seconds;
}

void BM_ColdStartFromAnEmptyDataFolder(benchmark::State& state) {
    QuietLog quiet;
    int frames = 0;
    for (auto _ : state) {
        engine::testing::TempFolder data;
        state.SetIterationTime(StartOnce(data.Path().string(), state, frames));
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ColdStartFromAnEmptyDataFolder)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ColdStartFromASavedGame(benchmark::State& state) {
    QuietLog quiet;
    engine::testing::TempFolder saved;
    int frames = 0;
    {
        // The first run creates the save; a few more frames let it be written.
        game::testing::GameProcess first(saved.Path().string());
        first.RunUntil([&] { return first.GetGame().IsGameStarted(); }, 2000);
        first.RunFrames(60);
    }
    for (auto _ : state) {
        engine::testing::TempFolder data;
        fs::copy(saved.Path(), data.Path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        state.SetIterationTime(StartOnce(data.Path().string(), state, frames));
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ColdStartFromASavedGame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FrameOfTheRunningGame(benchmark::State& state) {
    QuietLog quiet;
    engine::testing::TempFolder data;
    game::testing::GameProcess run(data.Path().string());
    if (!run.RunUntil([&] { return run.GetGame().IsGameStarted(); }, 2000)) {
        state.SkipWithError("the start-up did not reach a scene");
        return;
    }
    run.RunFrames(120);  // past the first saves and the scene's first frames
    for (auto _ : state) run.RunFrames(1);
}
BENCHMARK(BM_FrameOfTheRunningGame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
