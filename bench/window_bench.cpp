// The window layer's hot paths: opening and closing a window of 200 nodes (template copy, creation,
// the two delayed-call passes each way, destruction), one window tick with ten open windows, and a
// full raycast through 2,000 UI nodes. Times are per operation, in microseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/time.h"
#include "engine/ui_components.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"
#include "engine/ui_raycast.h"
#include "framework/services/object_pool_manager.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/window_ui.h"

namespace {

using namespace vexa;

// Drives the started modules once per frame, as the entry behaviour drives the framework.
class Driver : public engine::Behaviour {
public:
    // Not owned: start() appends each module, so they tick in the order they were started, the
    // pool manager before the window manager.
    std::vector<ModuleCore*> modules;
    void Update() override {
        for (ModuleCore* module : modules) module->TickDrive(engine::Time::DeltaTime());
    }
};

// The smallest window that still does a real window's work: it binds one button by path and counts
// its ticks, so a benchmark can tell that ticking reached it.
class BenchWindow : public WindowUI {
public:
    int ticks = 0;

protected:
    void on_create() override {
        Property().UseCommonAnimation = false;
        // The path has to match the names in WindowTemplate(), where Row0 is the first child of
        // Content.
        register_button("Content/Row0", [] {});
    }
    void on_tick(float) override { ++ticks; }
};

// A full-screen window with a content panel and 198 rows: 200 nodes.
std::string WindowTemplate() {
    std::string rows;
    for (int i = 0; i < 198; ++i) {
        // The comma goes before every row but the first, as a JSON array takes no trailing one.
        if (i) rows += ",";
        // Rows are 20 high but only 4 apart, so they overlap: row 0 lies at y = -400, row 197 at
        // 197 * 4 - 400 = 388.
        rows += R"({"name": "Row)" + std::to_string(i) +
                R"(", "components": [{"type": "RectTransform", "properties": {"size": [400, 20],
                 "anchored_position": [0, )" +
                std::to_string(i * 4 - 400) + R"(]}}, {"type": "Image"}, {"type": "Button"}]})";
    }
    return R"({"name": "Window", "components": [{"type": "RectTransform", "properties": {"anchor_min": [0, 0],
        "anchor_max": [1, 1], "size": [0, 0]}}, {"type": "EmptyGraphic"}],
      "children": [{"name": "Content", "components": [{"type": "RectTransform", "properties": {"size": [800, 1000]}},
        {"type": "Image"}], "children": [)" +
           rows + "]}]}";
}

// Adds a module to `object`, starts its Init as a task and runs frames until the module is
// enabled, ten at most. It joins the driver only after that, so the frames run here tick just the
// modules started earlier.
template <class M, class... Args>
M& start(engine::Engine& engine, engine::Object& object, Driver& driver, Args&&... args) {
    M& module = object.AddComponent<M>(std::forward<Args>(args)...);
    engine.StartTask(module, module.Init(nullptr, {}));
    for (int i = 0; i < 10 && !module.IsEnabled(); ++i) engine.RunFrame(1.f / 60.f);
    driver.modules.push_back(&module);
    return module;
}

// An engine with a UI root, the nine layer roots, a pool and the window manager.
class World {
public:
    World() {
        // Both registrations come before the window's text is parsed below, as that text names its
        // component types by string.
        engine::RegisterUiComponents();
        RegisterWindowComponents();
        engine::Object& game = _engine.CreateObject("Game");
        _driver = &game.AddComponent<Driver>();
        _ui_root = &_engine.CreateObject("UI");
        auto& rect = _ui_root->AddComponent<engine::RectTransform>();
        // Anchors at opposite corners with no size of its own stretch the root over its whole
        // parent area.
        rect.SetAnchorMin({0.f, 0.f});
        rect.SetAnchorMax({1.f, 1.f});
        rect.SetSizeDelta({0.f, 0.f});
        rect.SetAnchoredPosition({0.f, 0.f});
        auto& canvas = _ui_root->AddComponent<engine::Canvas>();
        _ui_root->AddComponent<engine::GraphicRaycaster>();
        UIContext context;
        context.UIRoot = &canvas;
        context.PrefabRootPath = "Prefab/UI";
        for (int i = 0; i < UILayerCount; ++i) {
            engine::Object& layer = _ui_root->CreateChild(ToString(static_cast<UILayer>(i)));
            auto& layer_canvas = layer.AddComponent<engine::Canvas>();
            layer_canvas.SetOverrideSorting(true);
            // Layers stand 1000 apart, leaving room for the orders of the windows within each: the
            // first gets 1000, the ninth 9000.
            layer_canvas.SetSortingOrder((i + 1) * 1000);
            context.WindowUILayerDict[static_cast<UILayer>(i)] = &layer;
        }
        // The pool manager is started first because the window manager is handed it below, before
        // any window opens.
        _pools = &start<ObjectPoolManager>(_engine, game, *_driver);
        const auto window = engine::ObjectTemplate::Parse(WindowTemplate(), "Prefab/UI/Bench/Window");
        // Every path gets the same template, parsed once here, so no benchmark times the parsing.
        // The lambda's copy of the pointer keeps the template alive.
        _pools->SetTemplateLoader([window](const std::string&) { return window; });
        _ui = &start<UIManager>(_engine, game, *_driver, std::optional<UIContext>(context));
        _ui->SetObjectPoolManager(_pools);
    }
    engine::Engine& Engine() { return _engine; }
    UIManager& UI() { return *_ui; }
    engine::Object& UIRoot() { return *_ui_root; }

private:
    engine::Engine _engine;
    // These point at objects and components that _engine made, so they are good only as long as it
    // is.
    Driver* _driver = nullptr;
    engine::Object* _ui_root = nullptr;
    ObjectPoolManager* _pools = nullptr;
    UIManager* _ui = nullptr;
};

void BM_OpenAndCloseWindowOf200Nodes(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        auto* window = world.UI().OpenWindowWithPath<BenchWindow>("Bench/Window", UILayer::Common);
        // Opening is given two frames, one for each delayed-call pass, and closing the same. Both
        // are part of the measured time.
        world.Engine().RunFrame(1.f / 60.f);
        world.Engine().RunFrame(1.f / 60.f);
        if (window->State() != WindowUI::WindowState::Opened) state.SkipWithError("the window did not open");
        window->Close();
        world.Engine().RunFrame(1.f / 60.f);
        world.Engine().RunFrame(1.f / 60.f);
        // After closing, the manager's list is asked and not `window`, whose object may be gone by
        // then.
        if (!world.UI().AllWindow().empty()) state.SkipWithError("the window did not close");
    }
}

void BM_UITickWithTenOpenWindows(benchmark::State& state) {
    World world;
    std::vector<BenchWindow*> windows;
    // Ten different paths, Bench/Window0 to Bench/Window9, each answered with the same 200-node
    // tree.
    for (int i = 0; i < 10; ++i)
        windows.push_back(
            world.UI().OpenWindowWithPath<BenchWindow>("Bench/Window" + std::to_string(i), UILayer::Common));
    world.Engine().RunFrame(0.2f);
    world.Engine().RunFrame(0.2f);  // open; the engine's frame time is now one full tick interval
    // The manager is ticked directly, so the rest of an engine frame stays out of the time.
    for (auto _ : state) world.UI().Tick(0.2f);
    // At least one tick per iteration is asked for, not an exact count, since the opening frames
    // may have added some.
    if (windows.front()->ticks < static_cast<int>(state.iterations()))
        state.SkipWithError("windows were not ticked");
}

void BM_RaycastThrough2000Nodes(benchmark::State& state) {
    World world;
    engine::Object& panel = world.UIRoot().CreateChild("Panel");
    panel.AddComponent<engine::RectTransform>().SetSizeDelta({1080.f, 1920.f});
    for (int i = 0; i < 2000; ++i) {
        engine::Object& node = panel.CreateChild("Node" + std::to_string(i));
        auto& rect = node.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta({100.f + static_cast<float>(i % 7) * 40.f, 60.f});
        // Ten columns 60 apart and, by whole-number division, 200 rows 8 apart. Node 1234 is in
        // column 4 and row 123, so it lies at (-60, 184) and is 100 + 2 * 40 = 180 wide. Nodes are
        // larger than these steps, so neighbours overlap and one point can hit many.
        rect.SetAnchoredPosition(
            {static_cast<float>(i % 10) * 60.f - 300.f, static_cast<float>(i / 10) * 8.f - 800.f});
        node.AddComponent<engine::Image>();
    }
    // Half of the panel's 1080 by 1920.
    const engine::Vector2 centre{540.f, 960.f};
    size_t hits = 0;
    for (auto _ : state) {
        auto results = engine::RaycastAll(world.Engine(), centre);
        hits = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
    // A ray that hits nothing would skip the work of gathering hits, so such a run is reported as
    // an error and not as a time.
    if (hits == 0) state.SkipWithError("the point hit nothing");
}

}  // namespace

// A fixed 1,000 rounds in one world, so whatever the first opening costs extra is spread over all
// of them.
BENCHMARK(BM_OpenAndCloseWindowOf200Nodes)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UITickWithTenOpenWindows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastThrough2000Nodes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
