#pragma once
#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The daily tasks, called from their row of the game's ordered subsystem list (game/game_subsystems.cpp).
engine::Task RegisterDailyTaskManager(vexa::SubsystemContainer& container);

}  // namespace game
