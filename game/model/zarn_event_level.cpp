/*
 * Records wins, pays rewards and keeps scores for the event levels that stand outside the
 * progression tree. A win goes through SetPassed, which first changes the object in memory and
 * then writes a flag into the dictionary the save keeps for that kind of level. Payment is a
 * separate call: ClaimReward neither reads nor sets the passed flag, so the caller decides when it
 * is due. Weekly rank levels add a best score, which is stored and reported only when it rises.
 * Without a save the change in memory still stands and an error is logged.
 */
#include "game/model/zarn_event_level.h"

#include <algorithm>
#include <limits>

#include "framework/analytics/analytics_enums.h"
#include "framework/core/logger.h"
#include "framework/framework.h"
#include "game/model/reward_data.h"
#include "game/model/services/progression_services.h"
#include "game/model/zarn_challenge_level.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_special_level.h"
#include "game/model/zarn_weekly_rank_level.h"

namespace game {
namespace {

// Grants a row's reward list, not doubled, with the kind's reason and way Free.
template <class Row>
void claim_rewards(ZarnManager& zarn, const Row& row, vexa::ItemReason reason) {
    // There is no guard against a second claim: each call with a wallet and a reward table grants
    // the list again. When either is missing, nothing at all is granted.
    ZarnCurrencyManager* wallet = zarn.Currency();
    const vexa::GameConfigGroup* group = zarn.GameConfigGroup();
    if (!wallet || !group || !group->RewardsConfigList) {
        vexa::Logger::Error("ClaimReward: no wallet or reward table for level {0}", row.id);
        return;
    }
    const auto rewards =
        RewardData::CreateList(row.RewardList, row.RewardCountList, *group->RewardsConfigList,
                               /*willDouble=*/false);
    wallet->AddRewardList(rewards, vexa::ItemChangeParam(reason), GetWay::Free);
}

// The caller's name goes into the log through `what`. Callers must test the result, since null
// means the write has to be skipped.
vexa::CookStorage* storage_of(const ZarnManager& zarn, const char* what) {
    vexa::CookStorage* storage = zarn.Storage();
    if (!storage) vexa::Logger::Error("{0}: no game save to write to", what);
    return storage;
}

}  // namespace

// A missing key and a stored false take the same path and are both written. The early return
// spares a forced save when a level is won again, so true means that this call changed the save.
bool MarkEventLevelFlag(vexa::StorageDictionary<std::int32_t, bool>& dict, std::int32_t key) {
    const bool* stored = dict.Find(key);
    if (stored && *stored) return false;
    dict.Set(key, true);
    vexa::Framework::SetStorageDirty(/*force_save=*/true);
    return true;
}

// Defined here because the header only forward-declares ZarnManager, while the IsUnlocked template
// needs this value from it.
std::int32_t EventLevelMaxLevel(const ZarnManager& zarn) { return zarn.MaxLevel(); }

void ZarnChallengeLevel::SetPassed() {
    _passed = true;
    if (vexa::CookStorage* storage = storage_of(zarn(), "ZarnChallengeLevel.SetPassed"))
        MarkEventLevelFlag(storage->PassedChallengeLevels(), _levelConfig.id);
}

void ZarnChallengeLevel::ClaimReward() {
    claim_rewards(zarn(), _levelConfig, vexa::ItemReason::REASON_CHALLENGE_LEVEL);
}

void ZarnSpecialLevel::SetPassed() {
    _passed = true;
    if (vexa::CookStorage* storage = storage_of(zarn(), "ZarnSpecialLevel.SetPassed"))
        MarkEventLevelFlag(storage->PassedSpecialLevels(), _levelConfig.id);
}

void ZarnSpecialLevel::ClaimReward() {
    claim_rewards(zarn(), _levelConfig, vexa::ItemReason::REASON_SPECIAL_LEVEL);
}

// Christmas and festival wins are both keyed by the row id. Separate dictionaries mean that an id
// present in both tables cannot mark the other restaurant's level as passed.
void ZarnFestivalLevel::SetPassed() {
    _passed = true;
    _passedState = FestivalLevelPassState::WaitShow;
    if (vexa::CookStorage* storage = storage_of(zarn(), "ZarnFestivalLevel.SetPassed"))
        MarkEventLevelFlag(IsChristmas() ? storage->PassedChristmasLevels() : storage->PassedFestivalLevels(),
                           _levelConfig.id);
}

// Festival levels pay with the special-level reason; the analytics reports rely on that.
void ZarnFestivalLevel::ClaimReward() {
    claim_rewards(zarn(), _levelConfig, vexa::ItemReason::REASON_SPECIAL_LEVEL);
}

// Writes a second flag beside the passed one, so the save can tell a win still waiting to be shown
// from one already shown. The current state is not checked first.
void ZarnFestivalLevel::SetPassedShow() {
    _passedState = FestivalLevelPassState::HasShow;
    if (vexa::CookStorage* storage = storage_of(zarn(), "ZarnFestivalLevel.SetPassedShow"))
        MarkEventLevelFlag(
            IsChristmas() ? storage->PassedShowChristmasLevels() : storage->PassedShowFestivalLevels(),
            _levelConfig.id);
}

// The pass type picks the weight of one unit of pass value. An unknown type weighs 0, which makes
// the whole score 0 instead of failing.
std::int32_t ZarnWeeklyRankLevel::ScoreFactor(int pass_type) {
    switch (pass_type) {
        case 0:
            return CoinScore;
        case 1:
            return DishScore;
        case 2:
            return HappyScore;
        default:
            return 0;
    }
}

// The score of the level's own target, taken from its row. A negative product becomes 0 before the
// cast, as converting it to unsigned would turn it into a huge score.
std::uint64_t ZarnWeeklyRankLevel::GetConfigScore() const {
    const std::int64_t score =
        static_cast<std::int64_t>(_levelConfig.LevelPassValue) * ScoreFactor(_levelConfig.LevelPassType);
    return score > 0 ? static_cast<std::uint64_t>(score) : 0;
}

// Negative results are kept here, unlike in GetConfigScore. A product of 3000000000 is returned as
// 2147483647.
std::int32_t ZarnWeeklyRankLevel::GetNewScore(const WeeklyRankLevelResult& result) {
    const std::int64_t score =
        static_cast<std::int64_t>(result.CurrentPassValue) * ScoreFactor(result.PassType);
    // Computed in 64 bits and saturated: the plain 32-bit product could overflow.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(score, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Only previews the best score after this result; ClaimScore is what stores it.
std::int32_t ZarnWeeklyRankLevel::GetMaxScore(const WeeklyRankLevelResult& result) const {
    return std::max(_score, GetNewScore(result));
}

// Keyed by the activity's id, not the level row's, so the pass belongs to that activity even if
// another one uses the same level row.
void ZarnWeeklyRankLevel::SetPassed() {
    _passed = true;
    if (vexa::CookStorage* storage = storage_of(zarn(), "ZarnWeeklyRankLevel.SetPassed"))
        MarkEventLevelFlag(storage->PassedWeeklyRankLevels(), _activityConfig.Id);
}

void ZarnWeeklyRankLevel::ClaimReward() {
    claim_rewards(zarn(), _levelConfig, vexa::ItemReason::REASON_CHALLENGE_LEVEL);
}

// Only a strictly better result counts: with 500 held, another 500 changes nothing and sends
// nothing, while 620 is kept, stored and reported. The report goes out last, after the new best is
// in place, and also when there is no save.
void ZarnWeeklyRankLevel::ClaimScore(const WeeklyRankLevelResult& result) {
    vexa::Logger::Log("ClaimScore");
    const std::int32_t score = GetNewScore(result);
    if (_score >= score) return;
    _score = score;
    if (vexa::CookStorage* storage = storage_of(zarn(), "ZarnWeeklyRankLevel.ClaimScore"))
        storage->WeeklyRankLevelScores().Set(_activityConfig.Id, score);
    zarn().Services().Get<WeeklyRankReporter>().SendWeeklyRankPlayerInfo();
}

// The order of the tests matters: remaining days close the level even if it is passed. The text
// beside the state is the days left, the best score or the go label.
std::pair<WeeklyRankLevelState, std::string> ZarnWeeklyRankLevel::GetState() const {
    if (_openRemainDay >= 1)
        return {WeeklyRankLevelState::Close,
                zarn().Translate("UI_Weekly_rank_Open", {std::to_string(_openRemainDay)})};
    if (_passed) return {WeeklyRankLevelState::Pass, std::to_string(_score)};
    return {WeeklyRankLevelState::Open, zarn().Translate("UI_Weekly_rank_Go")};
}

}  // namespace game
