// The game's start-up as the player meets it: from launch (the engine made, the entry behaviour
// added) to the first scene entered, headless, from an empty data folder (a new player) and from the
// save a first run left (a returning player), in milliseconds of wall-clock time; and the cost of one
// frame of the running game once started, in microseconds. The whole program is timed too, launch
// to its end after the first scene (from an empty folder and from the folder a first run left), and
// its play of the first level, beside the floor of launching it only to print its help; that launch
// beside a program that only loads the same shared libraries; and the run's end, from its last output
// to the wait for it returning, beside the end of the launch that prints its help.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/testing/game_process.h"
#include "bench/quiet_log.h"
#include "engine/key_value_store.h"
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
    std::uint64_t syncs = 0;
    for (auto _ : state) {
        engine::testing::TempFolder data;
        const std::uint64_t before = engine::KeyValueStore::SyncCount();
        state.SetIterationTime(StartOnce(data.Path().string(), state, frames));
        syncs = engine::KeyValueStore::SyncCount() - before;
    }
    state.counters["frames"] = frames;
    // The device store's syncs of one start, its teardown's fold included.
    state.counters["store_syncs"] = static_cast<double>(syncs);
}
BENCHMARK(BM_ColdStartFromAnEmptyDataFolder)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same start made but no frame run: the engine, the device store's open and the entry behaviour.
// The difference is the start-up's own work, from the first frame to the first scene.
void BM_ColdStartFromAnEmptyDataFolder_Floor(benchmark::State& state) {
    QuietLog quiet;
    for (auto _ : state) {
        engine::testing::TempFolder data;
        const auto begin = Clock::now();
        game::testing::GameProcess run(data.Path().string());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}
BENCHMARK(BM_ColdStartFromAnEmptyDataFolder_Floor)->UseManualTime()->Unit(benchmark::kMillisecond);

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

extern "C" char** environ;

// The two spans of one run of a program, in wall-clock seconds.
struct ProgramTimes {
    double whole = -1;  // launch to exit; negative when it could not run or failed
    // From its last output arriving to the wait for it returning: what the program does after its
    // last line (closing the store, its exit) and the system's teardown of the process.
    double exit = -1;
};

// Runs `program` with `args` to its end, its output kept in `out` (its log lines dropped).
ProgramTimes TimeProgram(std::string program, const std::vector<std::string>& args, std::string& out) {
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> owned = args;
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    const auto begin = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    out.clear();
    char buffer[4096];
    auto last_output = begin;
    for (ssize_t n; spawned == 0 && (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<size_t>(n));
        last_output = Clock::now();
    }
    ::close(pipe_fds[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child) return {};
    const auto end = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {std::chrono::duration<double>(end - begin).count(),
            std::chrono::duration<double>(end - last_output).count()};
}

// Answers the wall-clock seconds from launch to exit, or a negative number when it could not run or
// failed.
double RunProgram(std::string program, const std::vector<std::string>& args, std::string& out) {
    return TimeProgram(std::move(program), args, out).whole;
}

// The game's program.
double RunProgram(const std::vector<std::string>& args, std::string& out) {
    return RunProgram(QB_PROGRAM, args, out);
}

// The frames the start-up takes to its first scene, found once in process: the program is then run for
// exactly as many.
int FramesToTheFirstScene() {
    static const int frames = [] {
        QuietLog quiet;
        engine::testing::TempFolder data;
        game::testing::GameProcess run(data.Path().string());
        int n = 0;
        while (!run.GetGame().IsGameStarted() && n < 2000) {
            run.RunFrames(1);
            ++n;
        }
        return n;
    }();
    return frames;
}

// Times the program from launch to its end after the first scene (or only its exit), each run in a
// fresh data folder: empty, or a copy of `saved`.
void TimeWholeProcess(benchmark::State& state, const fs::path* saved, bool exit_only = false) {
    const std::string frames = std::to_string(FramesToTheFirstScene());
    std::string out;
    for (auto _ : state) {
        engine::testing::TempFolder data;
        if (saved)
            fs::copy(*saved, data.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const ProgramTimes times =
            TimeProgram(QB_PROGRAM, {"--data-dir", data.Path().string(), "--frames", frames}, out);
        // The summary names the scene; before one is entered it says so.
        if (times.whole < 0 || out.find("  scene: ") == std::string::npos ||
            out.find("has not entered a scene") != std::string::npos) {
            state.SkipWithError("the program did not reach its first scene");
            return;
        }
        state.SetIterationTime(exit_only ? times.exit : times.whole);
    }
    state.counters["frames"] = std::stoi(frames);
}

void BM_WholeProcessColdStart(benchmark::State& state) { TimeWholeProcess(state, nullptr); }
BENCHMARK(BM_WholeProcessColdStart)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same from the folder a first run of the program left (its store's log kept for this open).
void BM_WholeProcessColdStartFromASavedGame(benchmark::State& state) {
    engine::testing::TempFolder saved;
    std::string out;
    if (RunProgram({"--data-dir", saved.Path().string(), "--frames", std::to_string(FramesToTheFirstScene())},
                   out) < 0) {
        state.SkipWithError("the first run failed");
        return;
    }
    TimeWholeProcess(state, &saved.Path());
}
BENCHMARK(BM_WholeProcessColdStartFromASavedGame)->UseManualTime()->Unit(benchmark::kMillisecond);

// Times launches of `program` with `args` that need no data folder; `failure` is the error when one fails.
void TimeLaunches(benchmark::State& state, const std::string& program, const std::vector<std::string>& args,
                  const char* failure) {
    std::string out;
    for (auto _ : state) {
        const double seconds = RunProgram(program, args, out);
        if (seconds < 0) {
            state.SkipWithError(failure);
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_WholeProcessColdStart_Floor(benchmark::State& state) {
    TimeLaunches(state, QB_PROGRAM, {"--help"}, "the program did not print its help");
}
BENCHMARK(BM_WholeProcessColdStart_Floor)->UseManualTime()->Unit(benchmark::kMillisecond);

// The launch that only prints the help, beside a program that needs the same shared libraries and
// runs nothing: the floor is the loader's and the libraries' share of every launch, the difference the
// program's own loading, static set-up, command line and exit.
void BM_ProgramLaunch(benchmark::State& state) { BM_WholeProcessColdStart_Floor(state); }
BENCHMARK(BM_ProgramLaunch)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProgramLaunch_Floor(benchmark::State& state) {
    TimeLaunches(state, QB_BARE_LAUNCH, {}, "the bare launch did not run");
}
BENCHMARK(BM_ProgramLaunch_Floor)->UseManualTime()->Unit(benchmark::kMillisecond);

// The end of the same run: from its summary's arrival to the wait for it returning. Beside it the end of
// a launch that only prints its help, whose process mapped the same program and libraries but ran
// nothing: the difference is what the run leaves to tear down (its heap, the transport's libraries,
// the pages it touched) and the store's close.
void BM_WholeProcessExit(benchmark::State& state) { TimeWholeProcess(state, nullptr, true); }
BENCHMARK(BM_WholeProcessExit)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WholeProcessExit_Floor(benchmark::State& state) {
    std::string out;
    for (auto _ : state) {
        const ProgramTimes times = TimeProgram(QB_PROGRAM, {"--help"}, out);
        if (times.whole < 0) {
            state.SkipWithError("the program did not print its help");
            return;
        }
        state.SetIterationTime(times.exit);
    }
}
BENCHMARK(BM_WholeProcessExit_Floor)->UseManualTime()->Unit(benchmark::kMillisecond);

// `quillbrook play` from launch to its end: a new player's first level played by the auto-player and
// its results printed, beside the same floor of a launch that only prints the help.
void BM_WholeProcessPlay(benchmark::State& state) {
    std::string out;
    for (auto _ : state) {
        engine::testing::TempFolder data;
        const double seconds = RunProgram({"--data-dir", data.Path().string(), "play", "--seed", "7"}, out);
        if (seconds < 0 || out.find("summary: 1 of 1 passed") == std::string::npos) {
            state.SkipWithError("the play did not pass its first level");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_WholeProcessPlay)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WholeProcessPlay_Floor(benchmark::State& state) { BM_WholeProcessColdStart_Floor(state); }
BENCHMARK(BM_WholeProcessPlay_Floor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
