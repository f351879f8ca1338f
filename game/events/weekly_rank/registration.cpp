#include "game/events/weekly_rank/registration.h"

#include "game/events/weekly_rank/weekly_rank_activity.h"

namespace game {

void AddWeeklyRankKind(ActivityKindMakers& makers) { makers.Add("WeeklyRankActivity", &WeeklyRankActivity::Create); }

}  // namespace game
