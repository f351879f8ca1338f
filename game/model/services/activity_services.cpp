/*
 * Gives the bodies that run when a subclass overrides nothing: queries answer false, 0 or None,
 * and commands return without touching their arguments. Callers can therefore ask without first
 * testing whether a feature is present. Neither class keeps state, so calls may come in any order
 * and repeat freely. The two classes do not call each other here.
 */
#include "game/model/services/activity_services.h"

namespace game {

LevelActivities::~LevelActivities() = default;
bool LevelActivities::IsFoodRushOpen() { return false; }
bool LevelActivities::IsChristmasRestaurantOpen() { return false; }
bool LevelActivities::IsWeeklyRankOpen() { return false; }
bool LevelActivities::IsBattlePassOpen() { return false; }
int LevelActivities::BattlePassLevelExp() { return 0; }
bool LevelActivities::ShowActivityScheduler(vexa::UIManager&, engine::Object&) { return false; }
int LevelActivities::AddPiggyBankReward() { return 0; }
bool LevelActivities::OpenPiggyBankCollect(int) { return false; }
bool LevelActivities::HasOfferOnePlusOne() { return false; }
bool LevelActivities::IsOfferOnePlusOneOpen() { return false; }
bool LevelActivities::CanOpenOfferOnePlusOne() { return false; }
void LevelActivities::OpenOfferOnePlusOne(bool) {}
// None rather than WaitClaim, which agrees with TryClaimWeeklyRankReward below: no reward is
// reported as waiting that a claim would then refuse.
ActivitySubStatus LevelActivities::GetWeeklyRankClaimState(const vexa::WeeklyRankActivityConfig&) {
    return ActivitySubStatus::None;
}
void LevelActivities::UpdateWeeklyRankClaimState(const vexa::WeeklyRankActivityConfig&, ActivitySubStatus) {}
// `rewards` is neither cleared nor filled, so entries the caller left in it survive; the return
// value alone tells whether anything was granted.
bool LevelActivities::TryClaimWeeklyRankReward(const vexa::WeeklyRankActivityConfig&,
                                               std::vector<RewardData>&) {
    return false;
}

WeeklyRankLevelRewards::~WeeklyRankLevelRewards() = default;
ActivitySubStatus WeeklyRankLevelRewards::GetClaimState(const vexa::WeeklyRankActivityConfig&) {
    return ActivitySubStatus::None;
}
void WeeklyRankLevelRewards::UpdateClaimState(const vexa::WeeklyRankActivityConfig&, ActivitySubStatus) {}
bool WeeklyRankLevelRewards::TryClaimReward(const vexa::WeeklyRankActivityConfig&, std::vector<RewardData>&) {
    return false;
}

}  // namespace game
