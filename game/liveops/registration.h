#pragma once
#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The live-ops engine's registration, called from its row of the game's ordered subsystem list
// (game/game_subsystems.cpp); it finishes when the manager and all its kinds have started.
engine::Task RegisterInnerActivityManager(vexa::SubsystemContainer& container);

}  // namespace game
