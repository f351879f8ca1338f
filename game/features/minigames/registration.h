#pragma once
#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The mini-games' subsystems, each called from its row of the game's ordered subsystem list
// (game/game_subsystems.cpp); each finishes when its subsystem has started.
engine::Task RegisterCoinSpinManager(vexa::SubsystemContainer& container);
engine::Task RegisterTileMatchManager(vexa::SubsystemContainer& container);

}  // namespace game
