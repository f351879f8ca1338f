#pragma once
#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The mailbox, called from its row of the game's ordered subsystem list (game/game_subsystems.cpp).
engine::Task RegisterMailManager(vexa::SubsystemContainer& container);

}  // namespace game
