// One frame of a level in play, as the level scene ticks it: the first restaurant's last level, whose
// kitchen has all its stations open (four cookers cooking, five trays holding dishes, four food
// sources), with eight guests in the shop (four seated with their orders shown, four waiting for a
// seat); beside it the floor, the same level's frame with the kitchen paused and the shop empty.
#include <benchmark/benchmark.h>

#include <string_view>

#include "app/testing/game_process.h"
#include "bench/quiet_log.h"
#include "engine/testing/temp_folder.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/customer_manager.h"
#include "game/restaurant/restaurant_cook_component.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/restaurant_scene_ui.h"
#include "game/restaurant/restaurant_tray_component.h"

namespace {

constexpr int kLevel = 1063;
constexpr int kGuests = 8;
// So short that nothing finishes, burns or runs out while measured: a frame costs the same whatever
// its length, except in the frame where a state changes.
constexpr float kFrameTime = 1e-6f;

using bench::QuietLog;

// The game started as a new player, then sent into `kLevel` with the level's start window closed.
class LevelInPlay {
public:
    LevelInPlay() : _run(_data.Path().string()) {}

    // Null with the reason in `why` when the level did not come into play.
    game::RestaurantScene* Enter(std::string& why) {
        game::Game& game = _run.GetGame();
        if (!_run.RunUntil([&] { return game.IsGameStarted(); }, 2000)) {
            why = "the start-up did not reach a scene";
            return nullptr;
        }
        auto* zarn = game.HostedServices().Find<game::ZarnManager>();
        game::ZarnSublevel* sublevel = nullptr;
        if (!zarn || !zarn->TryGetSublevel(kLevel, sublevel)) {
            why = "no such level";
            return nullptr;
        }
        game::RestaurantSceneParam param;
        param.Sublevel = sublevel;
        zarn->EnterLevel(param);
        auto in_play = [&]() -> game::RestaurantSceneUI* {
            // The level before it stays in the registry until its scene is gone: ask the scene.
            auto* view = game.HostedServices().Find<game::RestaurantSceneUI>();
            if (!view) return nullptr;
            const game::RestaurantScene& scene = view->Scene();
            const bool playing = scene.LevelConfig().LevelId == kLevel && scene.IsEnabled() &&
                                 scene.IsStarted() && !scene.InPause() &&
                                 view->Data().State() == game::RestaurantSceneState::Playing;
            return playing ? view : nullptr;
        };
        if (!_run.RunUntil([&] { return in_play() != nullptr; }, 4000)) {
            why = "the level did not come into play";
            return nullptr;
        }
        _run.RunFrames(2);  // the scene change ends: the level before is swept away
        _view = in_play();
        if (!_view) {
            why = "the level left play at once";
            return nullptr;
        }
        _guests = game.HostedServices().Find<game::CustomerManager>();
        if (!_guests) {
            why = "the level has no guests";
            return nullptr;
        }
        // The guests the start let in go; the queue waits for the benchmark's own.
        _guests->Restart();
        _guests->PauseQueue();
        return &_view->Scene();
    }

    // Every cooker cooking, every tray holding a dish, eight guests in the shop.
    void Busy() {
        for (game::RestaurantCookComponent* cooker : _view->CookComponentList()) {
            if (!cooker->IsUnlock) continue;
            if (cooker->IsProcessRawMachine())
                cooker->StartProcessRawFoodWork(cooker->Config.SupplyMaterial, false);
            else
                cooker->StartWork();
        }
        for (game::RestaurantTrayComponent* tray : _view->TrayComponentList())
            if (tray->IsUnlock && !tray->Config.SupplyMaterials.empty())
                tray->RecoverDropFood(tray->Config.SupplyMaterials.front());
        _guests->SetCustomerMaxCount(kGuests);
        _guests->ForceProduceCustomer(kGuests);
    }

    // Nothing in the kitchen moves: every cooker paused.
    void Still() { _view->Pause(); }

    int Stations() const {
        return static_cast<int>(_view->CookComponentList().size() + _view->TrayComponentList().size() +
                                _view->FoodComponentList().size());
    }
    int Working() const {
        int working = 0;
        for (game::RestaurantCookComponent* cooker : _view->CookComponentList()) working += cooker->IsWork();
        for (game::RestaurantTrayComponent* tray : _view->TrayComponentList())
            working += tray->CurrentFoodID != 0;
        return working;
    }
    int Guests() const { return static_cast<int>(_guests->CustomerBornList().size()); }
    // Some cooker's clock has run: the frames measured did reach the kitchen.
    bool Moved() const {
        for (game::RestaurantCookComponent* cooker : _view->CookComponentList())
            if (cooker->EscapeTime() > 0.f) return true;
        return false;
    }

private:
    engine::testing::TempFolder _data;
    game::testing::GameProcess _run;
    game::RestaurantSceneUI* _view = nullptr;
    game::CustomerManager* _guests = nullptr;
};

void run_frames(benchmark::State& state, bool busy) {
    QuietLog quiet;
    LevelInPlay level;
    std::string why;
    game::RestaurantScene* scene = level.Enter(why);
    if (!scene) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (busy)
        level.Busy();
    else
        level.Still();
    scene->Tick(kFrameTime);  // the guests' first tick shows their orders
    for (auto _ : state) scene->Tick(kFrameTime);
    state.counters["stations"] = level.Stations();
    state.counters["working"] = level.Working();
    state.counters["guests"] = level.Guests();
    if (busy && (level.Working() < 9 || level.Guests() != kGuests || !level.Moved()))
        state.SkipWithError("the kitchen or the shop was not as busy as meant");
}

void BM_LevelFrame(benchmark::State& state) { run_frames(state, /*busy=*/true); }
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelFrame_Floor(benchmark::State& state) { run_frames(state, /*busy=*/false); }
BENCHMARK(BM_LevelFrame_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
