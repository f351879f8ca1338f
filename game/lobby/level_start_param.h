#pragma once
#include <vector>

#include "game/model/currency_types.h"
#include "game/model/restaurant_scene_param.h"

namespace vexa {
class ServiceRegistry;
}

namespace game {

class ZarnSublevel;

// The start record of `sublevel` with the boosts picked for it: those of them running on unlimited
// time go free, and the magic hat adds its free magic boost when its event grants one.
RestaurantSceneParam MakeLevelStartParam(vexa::ServiceRegistry& services, ZarnSublevel& sublevel,
                                         std::vector<BoostType> activated);

}  // namespace game
