/*
 * Counts the foods served in a row and times the gap between them. Each OnFoodProvided signal
 * raises the count and opens a new window, and on_tick drains it and resets the count to 0 when it
 * runs out. Listeners learn of both through OnCombo and OnComboProgress.
 */
#include "game/restaurant/combo_manager.h"

#include <algorithm>

#include "framework/gamedata/config_extension.h"
#include "game/model/restaurant_share_data.h"

namespace game {

engine::Task ComboManager::on_init(vexa::ParamList) {
    reset();
    if (_main_module)
        _food_id = _main_module->OnFoodProvided.Connect(
            [this](Customer* guest, int food_id) { on_food_provided(guest, food_id); });
    else
        error("ComboManager: not under a restaurant scene; no combos are counted");
    return {};
}

engine::Task ComboManager::on_cleanup() {
    // The id from Connect doubles as the connected mark; 0 means there is nothing to disconnect.
    if (_main_module && _food_id) _main_module->OnFoodProvided.Disconnect(_food_id);
    _food_id = 0;
    return {};
}

void ComboManager::on_reset() { reset(); }

void ComboManager::reset() {
    _max_combo = 0;
    _combo_count = 0;
    _remaining_time = 0.f;
    _window_time = 0.f;
    _pause = false;
}

float ComboManager::progress() const { return _window_time > 0.f ? _remaining_time / _window_time : 0.f; }

void ComboManager::on_food_provided(Customer* guest, int) {
    RestaurantScene& scene = *_main_module;
    ++_combo_count;
    _max_combo = std::max(_max_combo, _combo_count);
    // The window measures the time allowed to reach the next count.
    float window = 0.f;
    // Without tables or a matching row the window stays 0, and on_tick then leaves the count
    // standing.
    if (const vexa::GameConfigGroup* tables = scene.GameConfig()) {
        const vexa::ComboconfigConfig* last = vexa::ConfigExtension::GetLastComboConfig(*tables);
        // Past the table's end its last row keeps applying: with a last count of 5, a seventh food
        // still uses row 5.
        int next = last ? std::min(last->ComboCount, _combo_count + 1) : _combo_count + 1;
        if (next == 1) next = 2;
        if (const vexa::ComboconfigConfig* row =
                vexa::ConfigExtension::GetComboConfigByComboCount(*tables, next))
            window = row->Time * scene.GetRestaurantShareData().GetComboBoostPercent();
    }
    _remaining_time = window;
    _window_time = window;
    scene.OnCombo.Emit(guest, _combo_count);
    scene.OnComboProgress.Emit(progress());
}

void ComboManager::on_tick(float dt) {
    if (_pause || _remaining_time <= 0.f || !_main_module) return;
    RestaurantScene& scene = *_main_module;
    _remaining_time -= dt * scene.Timescale();
    // A window that runs out exactly is over too: with a fixed frame time it can land on 0, and a
    // window stuck at 0 would never break the chain.
    if (_remaining_time <= 0.f) {
        _remaining_time = 0.f;
        if (_combo_count > 0) {
            _combo_count = 0;
            // Counted before OnCombo goes out, so a listener that reads the break total sees this
            // one included.
            ++scene.GetRestaurantShareData().ComboBreakTimes;
            scene.OnCombo.Emit(nullptr, 0);
        }
    }
    scene.OnComboProgress.Emit(progress());
}

}  // namespace game
