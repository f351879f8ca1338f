#pragma once
#include "engine/signal.h"
#include "framework/core/module.h"
#include "game/restaurant/restaurant_scene.h"

namespace game {

class Customer;

// The combo timer of a level: every food handed to a guest lengthens the chain and opens a window to
// reach the next count; a window that runs out breaks the chain. It raises the level's OnCombo and
// OnComboProgress.
class ComboManager : public vexa::Module<RestaurantScene> {
public:
    // The longest chain of the attempt.
    int MaxCombo() const { return _max_combo; }
    int ComboCount() const { return _combo_count; }
    float RemainingTime() const { return _remaining_time; }
    float WindowTime() const { return _window_time; }
    bool IsPaused() const { return _pause; }

    void Pause() { _pause = true; }
    void Resume() { _pause = false; }
    // A new attempt: no chain, no window, not paused.
    void Restart() { reset(); }

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_reset() override;
    void on_tick(float dt) override;

private:
    void reset();
    void on_food_provided(Customer* guest, int food_id);
    float progress() const;

    int _max_combo = 0;
    int _combo_count = 0;
    float _remaining_time = 0.f;
    float _window_time = 0.f;
    bool _pause = false;
    engine::Signal<Customer*, int>::Id _food_id = 0;
};

}  // namespace game
