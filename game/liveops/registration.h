#pragma once
#include "engine/task.h"
#include "game/liveops/activity_kind_makers.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The live-ops engine's registration, called from its row of the game's ordered subsystem list
// (game/game_subsystems.cpp); it finishes when the manager and all its kinds have started. `makers`
// builds the kinds that libraries above the engine define, each at its place in the order.
engine::Task RegisterInnerActivityManager(vexa::SubsystemContainer& container);
engine::Task RegisterInnerActivityManager(vexa::SubsystemContainer& container, ActivityKindMakers makers);

}  // namespace game
