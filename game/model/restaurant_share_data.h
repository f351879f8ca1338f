#pragma once
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/services/share_data.h"
#include "game/model/level_types.h"

namespace game {

class ZarnSublevel;
class ZarnChallengeLevel;
class ZarnWeeklyRankLevel;
class ZarnSpecialLevel;
class ZarnFestivalLevel;

// The record of the level being played, or of the last one played: the level scene fills it, the
// level's windows, views and stations read it, and after the scene has ended it keeps the outcome for
// the lobby's follow-up windows. One lives in the shared-data manager for the whole run; it is never
// saved. The setters of the listened-to properties report the change by property name; all other
// fields are plain.
class RestaurantShareData : public vexa::ShareData<RestaurantShareData> {
public:
    // ---- level identity (copied from the level-start record) ----
    ZarnSublevel* Sublevel() const { return _sublevel; }
    void SetSublevel(ZarnSublevel* value);
    const std::shared_ptr<ZarnChallengeLevel>& ChallengeLevel() const { return _challenge_level; }
    void SetChallengeLevel(std::shared_ptr<ZarnChallengeLevel> value);
    const std::shared_ptr<ZarnWeeklyRankLevel>& WeeklyRankLevel() const { return _weekly_rank_level; }
    void SetWeeklyRankLevel(std::shared_ptr<ZarnWeeklyRankLevel> value);
    const std::shared_ptr<ZarnSpecialLevel>& SpecialLevel() const { return _special_level; }
    void SetSpecialLevel(std::shared_ptr<ZarnSpecialLevel> value);
    const std::shared_ptr<ZarnFestivalLevel>& FestivalLevel() const { return _festival_level; }
    void SetFestivalLevel(std::shared_ptr<ZarnFestivalLevel> value);
    bool IsChallengeMode = false;
    bool IsWeeklyRankMode = false;
    bool IsSpecialMode = false;
    bool IsFestivalMode = false;
    // A replay of an already finished level.
    bool IsReunlockLevel = false;
    // Of the sublevel played (also in a mode level, which plays in its sublevel's restaurant); 0
    // without one.
    int MapID() const;
    int WorldID() const;
    int LevelID() const;

    // ---- targets ----
    LevelPassType PassType = LevelPassType::None;
    std::int32_t PassValue = 0;
    std::int32_t CurrentPassValue() const { return _current_pass_value; }
    void SetCurrentPassValue(std::int32_t value);
    // A second target no level uses: every start sets its type to None.
    LevelPassType SecondPassType = LevelPassType::None;
    std::int32_t SecondPassValue = 0;
    std::int32_t CurrentSecondPassValue() const { return _current_second_pass_value; }
    void SetCurrentSecondPassValue(std::int32_t value);
    LevelFailType FailType = LevelFailType::None;
    // None until a station or a guest reports the level's failure trigger.
    LevelFailType TriggeredFailedType = LevelFailType::None;

    // ---- rewards ----
    std::int32_t RewardDiamond = 0;
    std::int32_t RewardFragment = 0;
    std::int32_t RewardCoins() const { return _reward_coins; }
    void SetRewardCoins(std::int32_t value);
    std::int32_t RewardExp() const { return _reward_exp; }
    void SetRewardExp(std::int32_t value);
    // The coins actually paid, set by the completed window.
    std::int32_t FinallyCoin = 0;

    // ---- boosts and magic effects ----
    bool UseDynamicTimeline = false;
    bool UseSuperCookBoost = false;
    bool UseDoubleCoinBoost = false;
    bool UseInstantBoost = false;
    bool UseAddComboTimeBoost = false;
    std::int32_t MagicAddCustomerCount = 0;
    // Fractions (0.25 for 25 %), 0 for none; -1 in the two cooking ones stands for the full boost.
    float MagicAddCoinPercent = 0.f;
    float MagicAddPatiencePercent = 0.f;
    float MagicInstantCookPercent = 0.f;
    float MagicSupperCookPercent = 0.f;
    float MagicAddComboTimePercent = 0.f;

    // ---- counters of the attempt ----
    std::int32_t OrderCustomerCount = 0;
    std::int32_t TotalOrderFoodCount = 0;
    std::int32_t ServeCustomerCount = 0;
    std::map<std::string, std::int32_t> ServeFoodCountDict;  // food name → served
    std::map<std::int32_t, std::int32_t> ComboCountDict;     // combo length → times reached
    std::int32_t ComboCoin = 0;
    std::int32_t TipCoin = 0;
    // The remaining patience fraction (0..1) of every order that ended, summed.
    float TotalPatience = 0.f;
    std::int32_t ComboBreakTimes = 0;
    LevelStartType StartType = LevelStartType::Entry;
    std::int32_t DropCount = 0;
    std::int32_t BurntCount = 0;
    std::int32_t LeaveCount = 0;
    std::int32_t ReviveCount = 0;
    std::int32_t ReviveAdsCount = 0;
    std::int32_t ReviveTriggerFailCount = 0;
    std::int32_t ReviveTriggerFailAdsCount = 0;
    std::int32_t SmallFoodUseCount = 0;
    std::int32_t BigFoodUseCount = 0;
    // Failures shown in this visit of the level (the failed window counts them).
    std::int32_t LevelFailTimes = 0;
    // Second-chance offers made in this visit.
    std::int32_t ShowSecondChanceTimes = 0;

    // ---- state and lobby flags ----
    RestaurantSceneState State() const { return _state; }
    void SetState(RestaurantSceneState value);
    // The player chose to upgrade from the failed or retry window.
    bool IsOpenUpgradeWindow = false;

    // Empties the counters and the progress of one attempt: at level start and at every restart.
    // The visit's LevelFailTimes and ShowSecondChanceTimes stay.
    void ResetAttempt();

    // Coin factor: 2 with DoubleProfit, else 1 + the magic coin percent, else 1.
    float GetCoinBoostPercent() const;
    // Combo window factor: 2 with AddComboTime, else 1 + the magic percent, else 1.
    float GetComboBoostPercent() const;
    // Time before a finished food burns: 1 + the magic percent when above 0, else 1.
    float GetSuperCookBoostPercent() const;
    // Cooking time factor: 1 − the magic percent clamped to 0..1 when above 0, else 1.
    float GetInstantBoostPercent() const;

protected:
    std::optional<std::any> property_value(std::string_view property) const override;

private:
    ZarnSublevel* _sublevel = nullptr;  // owned by the progression tree
    std::shared_ptr<ZarnChallengeLevel> _challenge_level;
    std::shared_ptr<ZarnWeeklyRankLevel> _weekly_rank_level;
    std::shared_ptr<ZarnSpecialLevel> _special_level;
    std::shared_ptr<ZarnFestivalLevel> _festival_level;
    std::int32_t _current_pass_value = 0;
    std::int32_t _current_second_pass_value = 0;
    std::int32_t _reward_coins = 0;
    std::int32_t _reward_exp = 0;
    RestaurantSceneState _state = RestaurantSceneState::None;
};

}  // namespace game
