// The frame drive of a module tree the size of the game's: the root, 15 managers, 25 subsystems
// under one of them, and a scene with 3 level parts under another; hooks do nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/time.h"
#include "framework/core/module.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Replacing the global operator new counts allocations from the whole process, engine and library
// code included, since the default array form forwards here too. A zero size asks malloc for 1
// byte, because malloc(0) may return null and would be mistaken for exhaustion.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory comes from malloc above, so both delete forms must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using vexa::BaseModule;
using vexa::Module;
using vexa::ParamList;

// A module whose children are Node<Kind, 0> .. Node<Kind, Count - 1> of the given kind.
template <int Kind, int Index>
class Node : public Module<BaseModule> {
protected:
    engine::Task on_init(ParamList) override;
    void on_tick(float) override {}
    void on_seconds_tick(float) override {}

private:
    // The comma fold awaits the registrations one after another, in index order.
    template <int ChildKind, int... I>
    engine::Task register_all(std::integer_sequence<int, I...>) {
        (co_await register_submodule<Node<ChildKind, I>>(), ...);
    }
};

constexpr int kRoot = 0, kManager = 1, kSubsystem = 2, kScene = 3, kLevelPart = 4;
constexpr int kContainerIndex = 14, kSceneManagerIndex = 7;

// Tree by kind: 1 root, 15 managers, 25 subsystems under manager 14, 1 scene under manager 7 and 3
// level parts, 45 modules in all. Other nodes return an empty task.
template <int Kind, int Index>
engine::Task Node<Kind, Index>::on_init(ParamList) {
    if constexpr (Kind == kRoot) return register_all<kManager>(std::make_integer_sequence<int, 15>{});
    if constexpr (Kind == kManager && Index == kContainerIndex)
        return register_all<kSubsystem>(std::make_integer_sequence<int, 25>{});
    if constexpr (Kind == kManager && Index == kSceneManagerIndex)
        return register_all<kScene>(std::make_integer_sequence<int, 1>{});
    if constexpr (Kind == kScene) return register_all<kLevelPart>(std::make_integer_sequence<int, 3>{});
    return {};
}

using Root = Node<kRoot, 0>;

class Driver : public engine::Behaviour {
public:
    // Not owned; must be set before the first frame, as Update dereferences it unchecked.
    Root* root = nullptr;
    void Update() override { root->TickDrive(engine::Time::DeltaTime()); }
};

void FrameDrive(benchmark::State& state) {
    const int pending = static_cast<int>(state.range(0));
    engine::Engine engine;
    engine::Object& object = engine.CreateObject("Game");
    Root& root = object.AddComponent<Root>();
    object.AddComponent<Driver>().root = &root;
    // Init is a task that advances with the engine's frames, so frames run until the root reports
    // enabled.
    engine.StartTask(root, root.Init(nullptr, {}));
    while (!root.IsEnabled()) engine.RunFrame(1.f / 60.f);
    // The huge delay keeps these calls pending throughout the measurement.
    for (int i = 0; i < pending; ++i) root.DelayCall([] {}, 1e9f);
    for (int i = 0; i < 10; ++i) engine.RunFrame(1.f / 60.f);  // containers reach their size

    // Read after the warm-up, so set-up allocations stay out: 500 more over 1,000 iterations
    // reports 0.5.
    const long before = g_allocations.load();
    for (auto _ : state) engine.RunFrame(1.f / 60.f);
    state.counters["allocations_per_frame"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
    state.SetLabel(pending == 0 ? "45 modules, no delayed calls" : "45 modules, 100 pending delayed calls");
}
BENCHMARK(FrameDrive)->Arg(0)->Arg(100)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
