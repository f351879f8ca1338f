#pragma once
#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The sharing, called from its row of the game's ordered subsystem list (game/game_subsystems.cpp).
engine::Task RegisterShareManager(vexa::SubsystemContainer& container);

}  // namespace game
