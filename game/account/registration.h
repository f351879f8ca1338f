#pragma once
#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The registration functions of the account library's subsystems, each called from its row of the
// game's ordered subsystem list (game/game_subsystems.cpp).
// The API client takes the server settings the program installed in the registry (`APISettings`);
// without them, the build's address and authority.
engine::Task RegisterAPIManager(vexa::SubsystemContainer& container);
// The account subsystem, which registers the analytics buffer as the first step of its start.
engine::Task RegisterAccountManager(vexa::SubsystemContainer& container);
engine::Task RegisterABTestManager(vexa::SubsystemContainer& container);

}  // namespace game
