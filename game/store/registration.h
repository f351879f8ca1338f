#pragma once
#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The store subsystem, called from its row of the game's ordered subsystem list
// (game/game_subsystems.cpp). It sells through the current platform purchase store.
engine::Task RegisterStoreManager(vexa::SubsystemContainer& container);
// The membership subsystem, the last row of the list.
engine::Task RegisterMembershipMgr(vexa::SubsystemContainer& container);

}  // namespace game
