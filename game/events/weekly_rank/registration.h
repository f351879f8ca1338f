#pragma once
#include "game/liveops/activity_kind_makers.h"

namespace game {

// Hands the weekly tournament to the live-ops engine, which makes it at its place in the order.
void AddWeeklyRankKind(ActivityKindMakers& makers);

}  // namespace game
