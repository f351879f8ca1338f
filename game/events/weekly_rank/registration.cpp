/*
 * Adds the weekly tournament's activity class to the live-ops engine's makers under its shared
 * activity name.
 */
#include "game/events/weekly_rank/registration.h"

#include "game/events/weekly_rank/weekly_rank_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"

namespace game {

void AddWeeklyRankKind(ActivityKindMakers& makers) {
    makers.Add<WeeklyRankActivity>(activity_names::kWeeklyRank);
}

}  // namespace game
