// Walks over a window-sized tree for the components of a type, as a window's creation makes them
// (its renderers and canvases, then its texts to translate): 2,300 nodes of a rect each, most with an
// image, a text or a button beside it, a few with a canvas or a particle effect. Beside them, measured
// in the same run, the floor: the same tree walked node by node, its live components counted, no type
// asked.
// Times are per walk, in microseconds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/particle_effect.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"

namespace {

constexpr int kGroups = 230;
constexpr int kNodesPerGroup = 9;

// A wide, shallow tree as a window's template makes: groups of rows under panels under the root.
struct WindowTree {
    engine::Engine engine;
    engine::Object& root = engine.CreateObject("Window");
    WindowTree() {
        root.AddComponent<engine::RectTransform>();
        root.AddComponent<engine::Canvas>();
        for (int g = 0; g < kGroups; ++g) {
            engine::Object& group = root.CreateChild("Group " + std::to_string(g));
            group.AddComponent<engine::RectTransform>();
            if (g % 40 == 0) group.AddComponent<engine::Canvas>();
            for (int n = 0; n < kNodesPerGroup; ++n) {
                engine::Object& node = group.CreateChild("Node " + std::to_string(n));
                node.AddComponent<engine::RectTransform>();
                if (n % 3 == 0) node.AddComponent<engine::Image>();
                if (n % 3 == 1) node.AddComponent<engine::Text>();
                if (n % 3 == 2) node.AddComponent<engine::Button>();
                if (g % 50 == 0 && n == 0) node.AddComponent<engine::ParticleEffect>();
            }
        }
    }
};

// Every component looked at where it lies, as any walk that takes the live ones must.
int CountComponents(const engine::Object& node) {
    int count = 0;
    for (int i = 0; i < node.ComponentCount(); ++i) count += !node.ComponentAt(i).IsDestroyed();
    for (int i = 0; i < node.ChildCount(); ++i) count += CountComponents(*node.Child(i));
    return count;
}

void BM_ComponentsInChildren(benchmark::State& state) {
    WindowTree tree;
    for (auto _ : state) benchmark::DoNotOptimize(tree.root.GetComponentsInChildren<engine::Text>(true));
    state.counters["texts"] =
        static_cast<double>(tree.root.GetComponentsInChildren<engine::Text>(true).size());
}
BENCHMARK(BM_ComponentsInChildren)->Unit(benchmark::kMicrosecond);

// Two types in one walk, as a window binds its renderers and canvases to its order.
void BM_ComponentsInChildrenTwoTypes(benchmark::State& state) {
    WindowTree tree;
    for (auto _ : state) {
        std::vector<engine::ParticleEffect*> renderers;
        std::vector<engine::Canvas*> canvases;
        tree.root.CollectComponentsInChildren(true, renderers, canvases);
        benchmark::DoNotOptimize(renderers.data());
        benchmark::DoNotOptimize(canvases.data());
    }
}
BENCHMARK(BM_ComponentsInChildrenTwoTypes)->Unit(benchmark::kMicrosecond);

// The floor of any such walk, for one type or several: every node and component visited, nothing cast.
void FloorWalk(benchmark::State& state) {
    WindowTree tree;
    for (auto _ : state) benchmark::DoNotOptimize(CountComponents(tree.root));
    state.counters["components"] = CountComponents(tree.root);
}
void BM_ComponentsInChildren_Floor(benchmark::State& state) { FloorWalk(state); }
BENCHMARK(BM_ComponentsInChildren_Floor)->Unit(benchmark::kMicrosecond);
void BM_ComponentsInChildrenTwoTypes_Floor(benchmark::State& state) { FloorWalk(state); }
BENCHMARK(BM_ComponentsInChildrenTwoTypes_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
