#include "game/events/weekly_rank/registration.h"

#include "game/events/weekly_rank/weekly_rank_activity.h"
#include "game/model/services/activity_names.h"

namespace game {

void AddWeeklyRankKind(ActivityKindMakers& makers) {
    makers.Add(activity_names::kWeeklyRank, &WeeklyRankActivity::Create);
}

}  // namespace game
