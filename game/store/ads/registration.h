#pragma once
#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The ad placement rules, called from their row of the game's ordered subsystem list
// (game/game_subsystems.cpp); they register the ads bridge over the current platform ads SDK.
engine::Task RegisterLogicAdsManager(vexa::SubsystemContainer& container);

}  // namespace game
