#pragma once
#include "engine/task.h"
#include "game/liveops/inner_activity_manager.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The live-ops engine's registration, called from its row of the game's ordered subsystem list
// (game/game_subsystems.cpp); it finishes when the manager and all its kinds have started. `kinds`
// are the kinds the features above the engine hand over (the tournament, the passes).
engine::Task RegisterInnerActivityManager(vexa::SubsystemContainer& container, ActivityKindList kinds = {});

}  // namespace game
