// The whole `play --all` of world 1 as the program plays it offline: the new player's start-up, the 54
// sublevels through the lobby with their windows, the world-map guides and the results. Each play runs
// in a fork of this process, so that its CPU time and its peak memory are its own. The floor plays the
// robot's first level alone (as robot_bench does, a new start for every 90 seconds of it) for as many
// frames as the world's play ran, the lobby's and the scene changes' with the levels', and counts only
// those frames: what the program's frames would cost if every one were a level's. The world's figures
// also give its CPU over its levels' frames alone (`us_per_level_frame`), the stricter measure that
// charges the lobby's frames to the levels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "app/play_command.h"
#include "app/program_heap.h"
#include "app/testing/game_process.h"
#include "bench/first_level.h"
#include "bench/quiet_log.h"
#include "debug/restaurant_robot.h"
#include "engine/testing/temp_folder.h"
#include "game/restaurant/restaurant_scene.h"
#include "platform/process_heap.h"

namespace {

constexpr std::uint64_t kSeed = 7;
constexpr int kLevelFrames = 90 * 60;  // the first level's length at 60 frames a second
constexpr float kFrame = 1.f / 60.f;

double cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double seconds_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// What a child sends back, besides what the kernel counts for it.
struct ChildReport {
    int ok = 0;             // 1 when it got to the end it was sent to
    long frames = 0;        // frames played
    long level_frames = 0;  // of those, the levels' own (the play's summary), for the world's play
    double cpu = 0.0;       // CPU seconds the child measured itself; 0: its whole life counts
};

struct ChildRun {
    ChildReport report;
    double cpu = 0.0;      // the CPU seconds measured, by the child or else by the kernel
    double peak_mb = 0.0;  // its peak resident memory
};

// Runs `work` in a fork and answers what it reported, with the kernel's count of its CPU and memory.
template <class Work>
bool run_in_child(Work work, ChildRun& run) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(pipe_ends[0]);
        // The heap's settings and first spans as the program's launch prepares them: the allocator's
        // own defaults hand the heap's top back and grow it again many times in a play. The program
        // makes the rest resident on a helper beside its start-up; here it is done first, so that no
        // thread of it runs into the frames the floor counts.
        platform::PopulateDeferredHeap(
            platform::PrepareProcessHeap(game::kStartUpHeapBytes, game::kFirstFramesHeapBytes));
        const ChildReport report = work();
        const ssize_t written = ::write(pipe_ends[1], &report, sizeof report);
        ::_exit(written == static_cast<ssize_t>(sizeof report) ? 0 : 1);
    }
    ::close(pipe_ends[1]);
    ChildReport report;
    const bool got = ::read(pipe_ends[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
    ::close(pipe_ends[0]);
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) return false;
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.ok != 1) return false;
    run.report = report;
    run.cpu = report.cpu > 0.0 ? report.cpu : seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // the kernel counts kilobytes
    return true;
}

ChildReport play_world() {
    bench::QuietLog quiet;
    game::PlayOptions options;
    options.package_dir = QB_TEST_PACKAGE_DIR;
    options.all = true;
    options.seed = kSeed;
    options.json = true;
    std::uint64_t frames_run = 0;
    options.frames_run = [&frames_run](std::uint64_t frames) { frames_run = frames; };
    std::ostringstream out;
    const int code = game::Play(options, out);
    ChildReport report;
    const nlohmann::json doc = nlohmann::json::parse(out.str(), nullptr, /*allow_exceptions=*/false);
    if (code != 0 || !doc.is_object()) return report;
    report.frames = static_cast<long>(frames_run);
    report.level_frames = doc["summary"].value("frames", 0L);
    report.ok = report.level_frames > 0 && report.frames >= report.level_frames ? 1 : 0;
    return report;
}

// Out of line, so that a profile can collect the floor's counted frames alone
// (callgrind --toggle-collect='*floor_frames*').
[[gnu::noinline]] void floor_frames(game::testing::GameProcess& run, int n, float dt) {
    run.RunFrames(n, dt);
}

// The robot's first level, started afresh every 90 seconds of play, until `frames` have run.
ChildReport play_first_level_frames(long frames) {
    bench::QuietLog quiet;
    ChildReport report;
    while (report.frames < frames) {
        engine::testing::TempFolder data;
        game::testing::GameProcess run(data.Path().string(),
                                       [](engine::Engine& e) { e.SetRandomSeed(kSeed); });
        game::RestaurantScene* level = bench::StartFirstLevel(run);
        game::RestaurantRobot* robot = level ? level->submodule<game::RestaurantRobot>() : nullptr;
        if (!robot) return ChildReport{};
        robot->SetEnable(true);
        const int now = static_cast<int>(std::min<long>(kLevelFrames, frames - report.frames));
        const double begin = cpu_seconds();
        floor_frames(run, now, kFrame);
        report.cpu += cpu_seconds() - begin;
        report.frames += now;
        if (robot->ActionsDone() == 0) return ChildReport{};
    }
    report.ok = 1;
    return report;
}

// The world's frames, from the last play measured here; the floor plays one itself when it runs alone.
long g_world_frames = 0;

double us_per(double cpu, long frames) { return frames > 0 ? cpu / static_cast<double>(frames) * 1e6 : 0.0; }

void report_counters(benchmark::State& state, double cpu_total, double peak_mb, long frames,
                     long level_frames = 0) {
    const double runs = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    const double cpu = cpu_total / runs;
    state.counters["cpu_s"] = cpu;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["us_per_frame"] = us_per(cpu, frames);
    state.counters["peak_MB"] = peak_mb;
    if (level_frames > 0) {
        state.counters["level_frames"] = static_cast<double>(level_frames);
        state.counters["us_per_level_frame"] = us_per(cpu, level_frames);
    }
}

void BM_PlayWorld(benchmark::State& state) {
    double cpu_total = 0.0, peak_mb = 0.0;
    long level_frames = 0;
    for (auto _ : state) {
        ChildRun run;
        if (!run_in_child(play_world, run)) {
            state.SkipWithError("the world's play did not pass every level");
            return;
        }
        state.SetIterationTime(run.cpu);
        cpu_total += run.cpu;
        peak_mb = std::max(peak_mb, run.peak_mb);
        g_world_frames = run.report.frames;
        level_frames = run.report.level_frames;
    }
    report_counters(state, cpu_total, peak_mb, g_world_frames, level_frames);
}

void BM_PlayWorld_Floor(benchmark::State& state) {
    if (g_world_frames == 0) {
        ChildRun world;
        if (!run_in_child(play_world, world)) {
            state.SkipWithError("the world's play did not pass every level");
            return;
        }
        g_world_frames = world.report.frames;
    }
    const long frames = g_world_frames;
    double cpu_total = 0.0, peak_mb = 0.0;
    for (auto _ : state) {
        ChildRun run;
        if (!run_in_child([frames] { return play_first_level_frames(frames); }, run)) {
            state.SkipWithError("the first level did not start with its robot, or the robot did not tap");
            return;
        }
        state.SetIterationTime(run.cpu);
        cpu_total += run.cpu;
        peak_mb = std::max(peak_mb, run.peak_mb);
    }
    report_counters(state, cpu_total, peak_mb, frames);
}

// One play a repetition, five of them: the median is the figure.
BENCHMARK(BM_PlayWorld)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_PlayWorld_Floor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
