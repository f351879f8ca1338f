/*
 * Asks the tournament first on a tap, because that check itself ends it and hands out the result.
 */
#include "game/events/weekly_rank/weekly_button_entry_ui.h"

#include "game/events/weekly_rank/weekly_rank_activity.h"

namespace game {

void WeeklyButtonEntryUI::on_clicked() {
    WeeklyRankActivity* rank = FindWeeklyRank(Services());
    if (rank && rank->CheckActivityFinishState([] {})) {
        log("Activity, close when enter.");
        return;
    }
    ActivityEntryUI::on_clicked();
}

}  // namespace game
