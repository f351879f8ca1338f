/*
 * Holds the values of a level attempt and reports changes to the listened-to ones. Each setter
 * stores first and then notifies by property name, and the lookup at the end maps the same names
 * back to the stored values. The reset clears one attempt's progress through those setters and by
 * direct writes to the plain fields. The boost getters turn the flags and magic fractions into
 * factors, where 1 means no effect.
 */
#include "game/model/restaurant_share_data.h"

#include <algorithm>
#include <utility>

#include "framework/core/logger.h"
#include "game/model/zarn_challenge_level.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_special_level.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_weekly_rank_level.h"
#include "game/model/zarn_world.h"

namespace game {

// The value is stored before the notice, so a listener that reads it back sees the new one. The
// notice is raised even when the value is unchanged, and its name must match the one in
// property_value.
void RestaurantShareData::SetSublevel(ZarnSublevel* value) {
    _sublevel = value;
    NotifyPropertyChanged("Sublevel");
}

// Taken by value and moved in, so this record shares ownership of the level until another value,
// or null, replaces it.
void RestaurantShareData::SetChallengeLevel(std::shared_ptr<ZarnChallengeLevel> value) {
    _challenge_level = std::move(value);
    NotifyPropertyChanged("ChallengeLevel");
}

void RestaurantShareData::SetWeeklyRankLevel(std::shared_ptr<ZarnWeeklyRankLevel> value) {
    _weekly_rank_level = std::move(value);
    NotifyPropertyChanged("WeeklyRankLevel");
}

void RestaurantShareData::SetSpecialLevel(std::shared_ptr<ZarnSpecialLevel> value) {
    _special_level = std::move(value);
    NotifyPropertyChanged("SpecialLevel");
}

void RestaurantShareData::SetFestivalLevel(std::shared_ptr<ZarnFestivalLevel> value) {
    _festival_level = std::move(value);
    NotifyPropertyChanged("FestivalLevel");
}

void RestaurantShareData::SetCurrentPassValue(std::int32_t value) {
    _current_pass_value = value;
    NotifyPropertyChanged("CurrentPassValue");
}

void RestaurantShareData::SetCurrentSecondPassValue(std::int32_t value) {
    _current_second_pass_value = value;
    NotifyPropertyChanged("CurrentSecondPassValue");
}

void RestaurantShareData::SetRewardCoins(std::int32_t value) {
    _reward_coins = value;
    NotifyPropertyChanged("RewardCoins");
}

void RestaurantShareData::SetRewardExp(std::int32_t value) {
    _reward_exp = value;
    NotifyPropertyChanged("RewardExp");
}

void RestaurantShareData::SetState(RestaurantSceneState value) {
    _state = value;
    NotifyPropertyChanged("State");
}

// The ids are read through the sublevel at each call and not cached, so they follow SetSublevel at
// once and are 0 after it is given null.
int RestaurantShareData::MapID() const { return _sublevel ? _sublevel->Restaurant().ID() : 0; }

int RestaurantShareData::WorldID() const { return _sublevel ? _sublevel->Restaurant().World().WorldId() : 0; }

int RestaurantShareData::LevelID() const { return _sublevel ? _sublevel->Config().LevelId : 0; }

// Targets, boosts, StartType, the level objects and the scene state are left as they are, so a
// restart keeps them.
void RestaurantShareData::ResetAttempt() {
    ServeFoodCountDict.clear();
    ComboCountDict.clear();
    TriggeredFailedType = LevelFailType::None;
    // These four go through their setters so that listeners hear of the reset; the plain fields
    // are cleared silently.
    SetCurrentPassValue(0);
    SetCurrentSecondPassValue(0);
    SetRewardCoins(0);
    SetRewardExp(0);
    TotalPatience = 0.f;
    ComboBreakTimes = 0;
    OrderCustomerCount = 0;
    ServeCustomerCount = 0;
    FinallyCoin = 0;
    TotalOrderFoodCount = 0;
    ComboCoin = 0;
    TipCoin = 0;
    LeaveCount = 0;
    ReviveCount = 0;
    DropCount = 0;
    BurntCount = 0;
    ReviveAdsCount = 0;
    ReviveTriggerFailCount = 0;
    ReviveTriggerFailAdsCount = 0;
    SmallFoodUseCount = 0;
    BigFoodUseCount = 0;
}

float RestaurantShareData::GetCoinBoostPercent() const {
    // The full boost wins over the magic one and they don't add up: with both on and a magic
    // fraction of 0.25 the factor is 2, and with the magic one alone it is 1.25.
    if (UseDoubleCoinBoost) {
        vexa::Logger::Log("UseDoubleCoinBoost:{0}", UseDoubleCoinBoost);
        return 2.f;
    }
    if (MagicAddCoinPercent > 0.f) {
        vexa::Logger::Log("MagicAddCoinPercent:{0}", MagicAddCoinPercent);
        return 1.f + MagicAddCoinPercent;
    }
    return 1.f;
}

float RestaurantShareData::GetComboBoostPercent() const {
    // The same precedence as for coins: the flag hides any magic fraction.
    if (UseAddComboTimeBoost) {
        vexa::Logger::Log("UseAddComboTimeBoost:{0}", UseAddComboTimeBoost);
        return 2.f;
    }
    if (MagicAddComboTimePercent > 0.f) {
        vexa::Logger::Log("MagicAddComboTimePercent:{0}", MagicAddComboTimePercent);
        return 1.f + MagicAddComboTimePercent;
    }
    return 1.f;
}

float RestaurantShareData::GetSuperCookBoostPercent() const {
    // The -1 that marks the full boost fails this test and gives 1, so this factor doesn't express
    // it; UseSuperCookBoost isn't read here either.
    if (MagicSupperCookPercent > 0.f) {
        vexa::Logger::Log("MagicSupperCookPercent:{0}", MagicSupperCookPercent);
        return 1.f + MagicSupperCookPercent;
    }
    return 1.f;
}

float RestaurantShareData::GetInstantBoostPercent() const {
    if (MagicInstantCookPercent > 0.f) {
        vexa::Logger::Log("MagicInstantCookPercent:{0}", MagicInstantCookPercent);
        // A fraction of 0.3 leaves 0.7 of the time. The clamp keeps a fraction above 1 from making
        // the time negative: 1.5 would give -0.5 and becomes 0. The -1 marker never gets here and
        // yields 1.
        return std::clamp(1.f - MagicInstantCookPercent, 0.f, 1.f);
    }
    return 1.f;
}

// The std::any holds the field's exact type, so a reader must cast to that type, such as
// std::int32_t for the counts or the shared_ptr for a mode level. A null level is still a value;
// nullopt means that the name isn't one of these properties.
std::optional<std::any> RestaurantShareData::property_value(std::string_view property) const {
    if (property == "Sublevel") return std::any(_sublevel);
    if (property == "ChallengeLevel") return std::any(_challenge_level);
    if (property == "WeeklyRankLevel") return std::any(_weekly_rank_level);
    if (property == "SpecialLevel") return std::any(_special_level);
    if (property == "FestivalLevel") return std::any(_festival_level);
    if (property == "CurrentPassValue") return std::any(_current_pass_value);
    if (property == "CurrentSecondPassValue") return std::any(_current_second_pass_value);
    if (property == "RewardCoins") return std::any(_reward_coins);
    if (property == "RewardExp") return std::any(_reward_exp);
    if (property == "State") return std::any(_state);
    return std::nullopt;
}

}  // namespace game
