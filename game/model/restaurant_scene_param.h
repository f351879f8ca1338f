#pragma once
#include <memory>
#include <vector>

#include "game/model/currency_types.h"

namespace game {

class ZarnSublevel;
class ZarnChallengeLevel;
class ZarnSpecialLevel;
class ZarnFestivalLevel;
class ZarnWeeklyRankLevel;

// The level-start record handed to the level scene as its only scene parameter. It lives in the
// model so that the progression manager can build it without knowing the scene; the level scene
// names it `RestaurantScene::Param`. The event level objects are shared: their restaurant rebuilds
// its lists at every refresh, and the one being played must outlive such a rebuild.
struct RestaurantSceneParam {
    ZarnSublevel* Sublevel = nullptr;  // owned by the progression tree, which lives with the manager

    // The pre-level boosts switched on in the picker, and the part of them whose unlimited time runs
    // (not charged).
    std::vector<BoostType> ActivedBoostList;
    std::vector<BoostType> FreeBoostList;
    std::vector<int> ActivityBoostList;
    // Reward rows of the magic boosts granted for this level.
    std::vector<int> MagicBoostList;

    bool IsChallengeMode = false;
    std::shared_ptr<ZarnChallengeLevel> ChallengeLevel;
    bool IsSpecialMode = false;
    std::shared_ptr<ZarnSpecialLevel> SpecialLevel;
    bool IsFestivalMode = false;
    std::shared_ptr<ZarnFestivalLevel> FestivalLevel;
    bool IsWeeklyRankMode = false;
    std::shared_ptr<ZarnWeeklyRankLevel> WeeklyRankLevel;

    float Acceleration = 0.f;
};

}  // namespace game
