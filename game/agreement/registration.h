#pragma once
#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The consent and pop-up subsystem, called from its row of the game's ordered subsystem list
// (game/game_subsystems.cpp).
engine::Task RegisterAgreementManager(vexa::SubsystemContainer& container);

}  // namespace game
