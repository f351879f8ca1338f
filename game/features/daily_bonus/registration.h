#pragma once
#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The login bonus, called from its row of the game's ordered subsystem list (game/game_subsystems.cpp).
engine::Task RegisterDailyBonusManager(vexa::SubsystemContainer& container);

}  // namespace game
