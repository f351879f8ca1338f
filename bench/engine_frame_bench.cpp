// One engine frame over a level-sized scene: 2,000 nodes, each with one behaviour that either defines
// Update or defines no frame hook at all, the bare frame of an empty engine, a frame that moves sixty
// running tweens, and a world position set on a node twelve deep. Beside them, measured
// in the same run, the floors: an empty loop over 2,000 steps and 2,000 virtual calls to an empty
// Update. Times are per frame (or per loop), in nanoseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/tweens.h"

namespace {

constexpr int kNodes = 2000;

// A behaviour with state and enable hooks but no per-frame work: most of a level's nodes.
class Still : public engine::Behaviour {
public:
    void OnEnable() override { ++enabled; }
    int enabled = 0;
};

// A behaviour with per-frame work.
class Ticking : public engine::Behaviour {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

template <class B>
void FrameOverNodes(benchmark::State& state) {
    engine::Engine engine;
    engine::Object& level = engine.CreateObject("Level");
    for (int i = 0; i < kNodes; ++i) level.CreateChild("Node " + std::to_string(i)).AddComponent<B>();
    engine.RunFrame(1.f / 60.f);  // first frame: starts
    for (auto _ : state) engine.RunFrame(1.f / 60.f);
    state.counters["nodes"] = kNodes;
    state.counters["frame_driven"] = engine.FrameDrivenBehaviourCount();
}

void BM_FrameOf2000NodesWithoutFrameHooks(benchmark::State& state) { FrameOverNodes<Still>(state); }
BENCHMARK(BM_FrameOf2000NodesWithoutFrameHooks);

void BM_FrameOf2000NodesWithUpdate(benchmark::State& state) { FrameOverNodes<Ticking>(state); }
BENCHMARK(BM_FrameOf2000NodesWithUpdate);

void BM_FrameOfAnEmptyEngine(benchmark::State& state) {
    engine::Engine engine;
    engine.RunFrame(1.f / 60.f);
    for (auto _ : state) engine.RunFrame(1.f / 60.f);
}
BENCHMARK(BM_FrameOfAnEmptyEngine);

// Sixty tweens that run for the whole measurement, each moved every frame, in a process that has made
// a second thread, as the program has its network thread: from then on the library counts shared
// handles with atomic steps.
void BM_FrameWith60RunningTweens(benchmark::State& state) {
    std::thread([] {}).join();
    engine::Engine engine;
    engine::Object& level = engine.CreateObject("Level");
    for (int i = 0; i < 60; ++i)
        engine::Tweens::ScaleTo(level.CreateChild("Node " + std::to_string(i)), 2.f, 1e9f);
    engine.RunFrame(1.f / 60.f);
    for (auto _ : state) engine.RunFrame(1.f / 60.f);
    state.counters["tweens"] = engine::Tweens::ActiveCount();
}
BENCHMARK(BM_FrameWith60RunningTweens);

// A world position set on a node twelve below the root, the parents' scale one and a few of them
// turned and moved, as a tween moving a window's part sets it every frame: time per set.
void BM_SetPositionTwelveDeep(benchmark::State& state) {
    engine::Engine engine;
    engine::Object* node = &engine.CreateObject("Root");
    for (int depth = 0; depth < 12; ++depth) {
        node = &node->CreateChild("Level " + std::to_string(depth));
        node->GetTransform().SetLocalPosition({3.f * static_cast<float>(depth), -2.f, 0.f});
        if (depth % 4 == 0) node->GetTransform().Rotate({0.f, 0.f, 1.f}, 15.f);
    }
    float x = 0.f;
    for (auto _ : state) {
        x += 0.25f;
        node->GetTransform().SetPosition({x, 100.f, 0.f});
        benchmark::DoNotOptimize(node->GetTransform().LocalPosition());
    }
}
BENCHMARK(BM_SetPositionTwelveDeep);

// The floor of any walk over the nodes: the loop itself.
void BM_FloorEmptyLoopOver2000(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < kNodes; ++i) benchmark::DoNotOptimize(i);
}
BENCHMARK(BM_FloorEmptyLoopOver2000);

// The floor of calling every node's Update: one virtual call each through a list of pointers.
void BM_FloorVirtualUpdateOver2000(benchmark::State& state) {
    std::vector<std::unique_ptr<engine::Behaviour>> behaviours;
    std::vector<engine::Behaviour*> list;
    for (int i = 0; i < kNodes; ++i) {
        behaviours.push_back(i % 2 ? std::unique_ptr<engine::Behaviour>(std::make_unique<Ticking>())
                                   : std::make_unique<Still>());
        list.push_back(behaviours.back().get());
    }
    for (auto _ : state)
        for (engine::Behaviour* b : list) {
            b->Update();
            benchmark::ClobberMemory();
        }
}
BENCHMARK(BM_FloorVirtualUpdateOver2000);

}  // namespace

BENCHMARK_MAIN();
