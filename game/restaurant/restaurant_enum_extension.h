#pragma once
#include "game/model/currency_types.h"
#include "game/model/level_types.h"

namespace game {

// Conversions between the level's enumerations and the plain integers of the tables and the wallet.
struct RestaurantEnumExtension {
    // Whether a table's pass-type integer names `type`.
    static bool EqualValue(LevelPassType type, int value) { return static_cast<int>(type) == value; }
    // The wallet's timed unlimited kind of a pre-level boost; None for every other boost.
    static UnlimitedBoostType ToUnlimitedBoostType(BoostType type);
};

}  // namespace game
