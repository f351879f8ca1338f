#pragma once
#include "framework/gamedata/game_config_group.h"
#include "game/model/zarn_event_level.h"

namespace game {

// One level of the special restaurant (map 101).
class ZarnSpecialLevel : public ZarnEventLevel<vexa::SpecialrestaurantlevelConfig> {
public:
    ZarnSpecialLevel(ZarnManager& zarn, bool passed, vexa::SpecialrestaurantlevelConfig row)
        : ZarnEventLevel(zarn, passed, std::move(row)) {}

    void SetPassed();
    // Grants the row's rewards (not doubled) with the special-level reason.
    void ClaimReward();
};

}  // namespace game
