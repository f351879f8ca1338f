#pragma once
#include "game/liveops/inner_activity_manager.h"

namespace game {

// The weekly tournament as the live-ops engine takes it over at start-up.
ActivityKind WeeklyRankKind();

}  // namespace game
