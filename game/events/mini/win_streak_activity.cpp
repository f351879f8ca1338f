/*
 * Keeps a win streak in the progress of the current run's record, with no copy of its own, so a
 * new run brings its own count. Level signals change it from on_init until on_cleanup.
 */
#include "game/events/mini/win_streak_activity.h"

#include "engine/ref.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/game_event_manager.h"

namespace game {

std::int32_t WinStreakActivity::Streak() const {
    const InnerActivityData* run = CurrentActivity();
    return run && run->Storage ? run->Storage->Progress() : 0;
}

void WinStreakActivity::ClearProgress() {
    if (const InnerActivityData* run = CurrentActivity(); run && run->Storage) run->Storage->SetProgress(0);
}

engine::Task WinStreakActivity::on_init(vexa::ParamList param_list) {
    if (auto* hub = Services().Find<GameEventManager>()) {
        // The handlers hold a reference that is tested on each call, so a signal arriving after
        // the object is gone does nothing.
        const engine::Ref<WinStreakActivity> self(this);
        _completed_id = hub->OnCompletedLevel.Connect([self](ZarnSublevel* level) {
            if (WinStreakActivity* me = self.Get()) me->on_level_completed(level);
        });
        _failed_id = hub->OnLevelFailed.Connect([self](ZarnSublevel* level) {
            if (WinStreakActivity* me = self.Get()) me->on_level_failed(level);
        });
    } else {
        warning("no event hub: {0} counts no streak", _activity_name);
    }
    // Runs even without a hub: the event still starts, but no level moves its streak.
    co_await InnerActivity::on_init(std::move(param_list));
}

engine::Task WinStreakActivity::on_cleanup() {
    if (auto* hub = Services().Find<GameEventManager>()) {
        hub->OnCompletedLevel.Disconnect(_completed_id);
        hub->OnLevelFailed.Disconnect(_failed_id);
    }
    _completed_id = _failed_id = 0;
    co_await InnerActivity::on_cleanup();
}

void WinStreakActivity::on_level_completed(ZarnSublevel*) {
    // A level completed between runs is dropped, not saved up for the next one.
    if (const InnerActivityData* run = CurrentActivity(); run && run->Storage)
        run->Storage->SetProgress(run->Storage->Progress() + 1);
}

void WinStreakActivity::on_level_failed(ZarnSublevel*) { ClearProgress(); }

}  // namespace game
