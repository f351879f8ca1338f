#pragma once
#include <vector>

#include "game/model/reward_data.h"

namespace engine {
class Object;
}
namespace vexa {
class UIManager;
struct WeeklyRankActivityConfig;
}  // namespace vexa

namespace game {

// The saved state of one step or tier of an activity run.
enum class ActivitySubStatus { None = 0, WaitClaim = 1, Claimed = 2 };

// The live-ops activities that level play shows or feeds: the in-level event counters, the
// result windows' activity strip, the battle pass's experience line, the piggy bank's drop, the
// buy-one-get-one offer and the weekly rank's level rewards. Default: no activity exists or is open,
// so nothing is shown, dropped, opened or granted.
class LevelActivities {
public:
    virtual ~LevelActivities();

    virtual bool IsFoodRushOpen();
    // The Christmas restaurant event exists and is open.
    virtual bool IsChristmasRestaurantOpen();
    virtual bool IsWeeklyRankOpen();
    virtual bool IsBattlePassOpen();
    // The experience a completed level adds to the battle pass (its first row's AddExp).
    virtual int BattlePassLevelExp();

    // Makes the strip of the activities that are open and shown on the scheduler under `parent`;
    // false, with nothing made, when there is none.
    virtual bool ShowActivityScheduler(vexa::UIManager& ui, engine::Object& parent);

    // Drops diamonds into the open piggy bank; the amount, 0 when none was dropped.
    virtual int AddPiggyBankReward();
    // The window that counts `reward` diamonds into the bank; false when it could not open.
    virtual bool OpenPiggyBankCollect(int reward);

    // The buy-one-get-one offer: whether the activity exists, a run is open, a new run may open,
    // and opening a run with the smaller (first) or bigger (second) bundle.
    virtual bool HasOfferOnePlusOne();
    virtual bool IsOfferOnePlusOneOpen();
    virtual bool CanOpenOfferOnePlusOne();
    virtual void OpenOfferOnePlusOne(bool bigger_bundle);

    // The weekly rank's reward of a level row in the current run.
    virtual ActivitySubStatus GetWeeklyRankClaimState(const vexa::WeeklyRankActivityConfig& row);
    virtual void UpdateWeeklyRankClaimState(const vexa::WeeklyRankActivityConfig& row,
                                            ActivitySubStatus state);
    // Grants the row's waiting reward into the wallet, marks it claimed and gives what it granted;
    // false with nothing granted when none waits.
    virtual bool TryClaimWeeklyRankReward(const vexa::WeeklyRankActivityConfig& row,
                                          std::vector<RewardData>& rewards);
};

// The weekly tournament's first-clear rewards of its level rows, answered by the tournament while it
// exists; the level windows reach them through LevelActivities. Default: no tournament, nothing waits
// and nothing is granted.
class WeeklyRankLevelRewards {
public:
    virtual ~WeeklyRankLevelRewards();
    virtual ActivitySubStatus GetClaimState(const vexa::WeeklyRankActivityConfig& row);
    virtual void UpdateClaimState(const vexa::WeeklyRankActivityConfig& row, ActivitySubStatus state);
    virtual bool TryClaimReward(const vexa::WeeklyRankActivityConfig& row, std::vector<RewardData>& rewards);
};

}  // namespace game
