#pragma once
#include <cstdint>

#include "engine/signal.h"
#include "game/liveops/inner_activity.h"

namespace game {

class ZarnSublevel;

// What the two win-streak events share: while a run is open, every completed level outside the
// restaurant modes adds one to the run's streak (its record's progress), and every failed, retried or
// quit level, in any mode, sets it back to 0. The hub raises the completions only outside the modes,
// so a level won in an event world leaves the streak as it was.
class WinStreakActivity : public InnerActivity {
public:
    // The current run's streak, 0 without a run.
    std::int32_t Streak() const;
    // Sets the streak back to 0 (a run's tier claimed); nothing without a run.
    void ClearProgress();

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

    virtual void on_level_completed(ZarnSublevel* level);
    virtual void on_level_failed(ZarnSublevel* level);

private:
    engine::Signal<ZarnSublevel*>::Id _completed_id = 0;
    engine::Signal<ZarnSublevel*>::Id _failed_id = 0;
};

}  // namespace game
