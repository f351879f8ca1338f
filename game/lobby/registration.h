#pragma once
#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The lobby's subsystems, each called from its row of the game's ordered subsystem list
// (game/game_subsystems.cpp); each finishes when its subsystem has started.
engine::Task RegisterResourceUpdateManager(vexa::SubsystemContainer& container);
engine::Task RegisterHourlyBonusManager(vexa::SubsystemContainer& container);

}  // namespace game
