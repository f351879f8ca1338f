#include "game/events/weekly_rank/weekly_button_entry_ui.h"

#include "game/events/weekly_rank/weekly_rank_activity.h"
#include "game/liveops/inner_activity_manager.h"

namespace game {

void WeeklyButtonEntryUI::on_clicked() {
    auto* manager = Services().Find<InnerActivityManager>();
    auto* rank = manager ? manager->GetActivity<WeeklyRankActivity>() : nullptr;
    if (rank && rank->CheckActivityFinishState([] {})) {
        log("Activity, close when enter.");
        return;
    }
    ActivityEntryUI::on_clicked();
}

}  // namespace game
