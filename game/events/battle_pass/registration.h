#pragma once
#include "game/liveops/activity_kind_makers.h"

namespace game {

// Hands the live-ops engine the makers of the four battle passes.
void AddBattlePassKinds(ActivityKindMakers& makers);

}  // namespace game
