#pragma once
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"

namespace game::testing {

// Every sublevel of the restaurant won up to (not including) `before_id`, its rounds opened: the
// progress a test needs to be past a feature's unlock level.
inline void WinBefore(ZarnManager& zarn, int map_id, int before_id) {
    ZarnRestaurant& restaurant = *zarn.GetRestaurant(map_id);
    for (ZarnRound* round : restaurant.RoundList()) zarn.UnlockRound(*round, /*force=*/true);
    for (ZarnLevel* level : restaurant.LevelList())
        for (int won = 0; won < 3 && level->State() != LevelState::Completed && level->CurrentSublevel() &&
                          level->CurrentSublevel()->ID() < before_id;
             ++won)
            zarn.FinishLevel(*level);
}

}  // namespace game::testing
