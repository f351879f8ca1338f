#pragma once
#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The registration functions of the model's subsystems, each called from its row of the game's
// ordered subsystem list (game/game_subsystems.cpp). Each finishes when its subsystem has started.
engine::Task RegisterGameEventManager(vexa::SubsystemContainer& container);
engine::Task RegisterZarnManager(vexa::SubsystemContainer& container);

}  // namespace game
