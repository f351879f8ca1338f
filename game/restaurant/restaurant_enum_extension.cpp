/*
 * Casts the wallet manager's unlimited mapping by number, so both sides' values must agree.
 */
#include "game/restaurant/restaurant_enum_extension.h"

#include "game/model/zarn_currency_manager.h"

namespace game {

UnlimitedBoostType RestaurantEnumExtension::ToUnlimitedBoostType(BoostType type) {
    return static_cast<UnlimitedBoostType>(ZarnCurrencyManager::ToUnlimited(type));
}

}  // namespace game
