#pragma once
#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The tutorial subsystem's registration, called from its row of the game's ordered subsystem list
// (game/game_subsystems.cpp); it finishes when the subsystem and both its tutorials have started.
engine::Task RegisterGuideManager(vexa::SubsystemContainer& container);

// Puts the overlay panels the guide templates carry into the template component table.
void RegisterGuideComponents();

}  // namespace game
