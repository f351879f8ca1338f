#pragma once
#include "framework/gamedata/game_config_group.h"
#include "game/model/zarn_event_level.h"

namespace game {

// A restaurant's challenge level: one row of the challenge table, played once to be passed.
class ZarnChallengeLevel : public ZarnEventLevel<vexa::ChallengelevelConfig> {
public:
    ZarnChallengeLevel(ZarnManager& zarn, bool passed, vexa::ChallengelevelConfig row)
        : ZarnEventLevel(zarn, passed, std::move(row)) {}

    // Passed from now on; the flag is stored under the row id with a forced save.
    void SetPassed();
    // Grants the row's rewards (not doubled) with the challenge reason.
    void ClaimReward();
};

}  // namespace game
