#include "game/events/weekly_rank/registration.h"

#include "game/events/weekly_rank/weekly_rank_activity.h"

namespace game {

ActivityKind WeeklyRankKind() { return {"WeeklyRankActivity", &WeeklyRankActivity::Create}; }

}  // namespace game
