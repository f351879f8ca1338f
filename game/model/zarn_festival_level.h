#pragma once
#include "framework/gamedata/game_config_group.h"
#include "game/model/zarn_event_level.h"

namespace game {

// Whether a won festival level still has its reward to show in the lobby.
enum class FestivalLevelPassState { NotPassed = 0, WaitShow = 1, HasShow = 2 };

// One level of the festival restaurant (map 201) or of the Christmas restaurant (map 202); the
// Christmas levels keep their flags in dictionaries of their own.
class ZarnFestivalLevel : public ZarnEventLevel<vexa::FestivalrestaurantlevelConfig> {
public:
    static constexpr int ChristmasMapId = 202;

    ZarnFestivalLevel(ZarnManager& zarn, bool passed, FestivalLevelPassState pass_state,
                      vexa::FestivalrestaurantlevelConfig row)
        : ZarnEventLevel(zarn, passed, std::move(row)), _passedState(pass_state) {}

    FestivalLevelPassState PassState() const { return _passedState; }
    bool IsChristmas() const { return _levelConfig.MapId == ChristmasMapId; }

    // Passed and waiting to be shown; the flag is stored with a forced save.
    void SetPassed();
    // Grants the row's rewards (not doubled) with the special-level reason, as special levels do.
    void ClaimReward();
    bool WaitPassedShow() const { return _passedState == FestivalLevelPassState::WaitShow; }
    // The lobby has shown the reward; stored with a forced save.
    void SetPassedShow();

private:
    FestivalLevelPassState _passedState = FestivalLevelPassState::NotPassed;
};

}  // namespace game
