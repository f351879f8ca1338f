// The auto-player playing the first level of the shipped data: the CPU time of the 5,400 frames of a
// 90-second level at 60 frames per second, as a multiple of real time. The floor runs the same frames
// of the same level with the robot left off, so the difference is what the robot's planning and taps
// cost, with the guests, the cooking and the serving its taps cause.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <string_view>

#include "app/testing/game_process.h"
#include "bench/first_level.h"
#include "debug/restaurant_robot.h"
#include "engine/log.h"
#include "engine/testing/temp_folder.h"
#include "game/restaurant/restaurant_scene.h"

namespace {

constexpr int kFrames = 90 * 60;
constexpr float kFrame = 1.f / 60.f;

class QuietSink final : public engine::LogSink {
public:
    void Write(engine::LogSeverity, std::string_view) override {}
};

double cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void PlayFirstLevel(benchmark::State& state, bool with_robot) {
    QuietSink quiet;
    engine::SetLogSink(&quiet);
    double cpu_total = 0.0;
    for (auto _ : state) {
        engine::testing::TempFolder data;
        game::testing::GameProcess run(data.Path().string(), [](engine::Engine& e) { e.SetRandomSeed(7); });
        game::RestaurantScene* level = bench::StartFirstLevel(run);
        game::RestaurantRobot* robot = level ? level->submodule<game::RestaurantRobot>() : nullptr;
        if (!robot) {
            state.SkipWithError("the first level did not start with its robot");
            break;
        }
        robot->SetEnable(with_robot);
        const double begin = cpu_seconds();
        run.RunFrames(kFrames, kFrame);
        const double spent = cpu_seconds() - begin;
        state.SetIterationTime(spent);
        cpu_total += spent;
        if (with_robot && robot->ActionsDone() == 0) state.SkipWithError("the robot did not tap");
    }
    engine::SetLogSink(nullptr);
    const double per_play =
        state.iterations() > 0 ? cpu_total / static_cast<double>(state.iterations()) : 0.0;
    state.counters["frames"] = kFrames;
    state.counters["x_real_time"] = per_play > 0.0 ? (kFrames * kFrame) / per_play : 0.0;
}

void BM_RobotPlaysA90SecondLevel(benchmark::State& state) { PlayFirstLevel(state, true); }
void BM_RobotPlaysA90SecondLevel_Floor(benchmark::State& state) { PlayFirstLevel(state, false); }

BENCHMARK(BM_RobotPlaysA90SecondLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RobotPlaysA90SecondLevel_Floor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
