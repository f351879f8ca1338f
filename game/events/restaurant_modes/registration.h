#pragma once
#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// The three event restaurants' mode managers, each at its row of the game's subsystem list.
engine::Task RegisterSpecialRestaurantManager(vexa::SubsystemContainer& container);
engine::Task RegisterFestivalRestaurantManager(vexa::SubsystemContainer& container);
engine::Task RegisterChristmasRestaurantManager(vexa::SubsystemContainer& container);

}  // namespace game
