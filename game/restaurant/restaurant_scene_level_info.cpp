// The "LevelInfo" analytics record of every level ending: completed, failed or quit.
#include <algorithm>
#include <cmath>

#include "framework/analytics/analytics_events.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/zarn_challenge_level.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_weekly_rank_level.h"
#include "game/restaurant/combo_manager.h"
#include "game/restaurant/restaurant_scene.h"

namespace game {

// Gathers the shared record, the level's tables and the combo manager into one flat set of
// properties and hands it to analytics. It changes nothing in the level, so the values are those
// of the moment of the call, and the ending paths must have filled in results such as the final
// coins beforehand. The ending is taken from the argument, not from the record's state. A level
// that did not start sends nothing.
void RestaurantScene::SendLevelInfo(RestaurantSceneState state) {
    if (!_started) return;
    const RestaurantShareData& data = *_data;
    const bool challenge = data.IsChallengeMode;
    const bool weekly = data.IsWeeklyRankMode;
    // The four pre-level boosts as they stand now: on, and whether they were on for free.
    auto charged = [&](bool on, BoostType boost) { return on && !IsBoostFree(boost) ? 1 : 0; };
    // Together with the lambda above this splits a boost that is on into exactly one of two
    // fields: a free SupperCook sends boost_no_burn 0 and boost_no_burn_infinite_times 1. The
    // split follows the scene's free list alone.
    auto unlimited = [&](bool on, BoostType boost) { return on && IsBoostFree(boost) ? 1 : 0; };
    std::int32_t food_complete = 0;
    // The dictionary counts per food, so the sum is the total of dishes served.
    for (const auto& [name, count] : data.ServeFoodCountDict) food_complete += count;
    // Keeps the average below from dividing by zero: with 0 or 1 guests served the total goes out
    // unchanged, while a total of 2.4 over 3 guests gives 0.8.
    const float served_divisor =
        data.ServeCustomerCount < 2 ? 1.f : static_cast<float>(data.ServeCustomerCount);
    std::string fail_reason;
    // A failure without a trigger means the target was missed; a completed level leaves the reason
    // unset.
    if (state == RestaurantSceneState::Failed)
        fail_reason =
            data.TriggeredFailedType == LevelFailType::None ? "Target" : ToString(data.TriggeredFailedType);
    else if (state == RestaurantSceneState::Breaked)
        fail_reason = "Breaked";
    // May be null, in which case the best combo is sent as 0.
    const ComboManager* combo = Combo();

    platform::AnalyticsProperties p;
    p.Set("ischallenge_mode", challenge);
    p.Set("challenge_mode_level_id",
          static_cast<std::int32_t>(challenge && data.ChallengeLevel() ? data.ChallengeLevel()->GetConfig().id
                                                                       : 0));
    p.Set("isweeklyrank_mode", weekly);
    p.Set("weeklyrank_mode_level_id",
          static_cast<std::int32_t>(weekly && data.WeeklyRankLevel() ? data.WeeklyRankLevel()->GetConfig().id
                                                                     : 0));
    p.Set("level_id", static_cast<std::int32_t>(data.LevelID()));
    p.Set("map_id", static_cast<std::int32_t>(data.MapID()));
    // Challenge and weekly levels are excluded first, and a missing sublevel makes this false
    // instead of being dereferenced.
    p.Set("key_level",
          !challenge && !weekly && data.Sublevel() && data.Sublevel()->Config().UnlockFragment > 0);
    // The star is the sublevel's order; it is 0 for a reunlocked level, in the two modes and
    // without a sublevel.
    p.Set("level_star",
          static_cast<std::int32_t>(data.IsReunlockLevel || challenge || weekly || !data.Sublevel()
                                        ? 0
                                        : data.Sublevel()->SublevelOrder()));
    p.Set("level_mode", ToString(data.PassType));
    p.Set("level_failure_trigger", ToString(data.FailType));
    p.Set("level_limit_time", static_cast<std::int32_t>(_level_config.Timeout));
    // The length of the timeline in use, which is the generated one when it has replaced the
    // table's.
    p.Set("level_limit_customer", static_cast<std::int32_t>(_timeline_config.Items.size()));
    // Whole seconds, rounded down: 75.9 is sent as 75. The clamp comes before the cast because
    // converting a negative float to an unsigned integer is undefined.
    p.Set("level_pass_time", static_cast<std::uint32_t>(std::max(0.f, std::trunc(_escape_time))));
    p.Set("play_times", data.LevelFailTimes);
    p.Set("play_mode", static_cast<std::int32_t>(data.StartType));
    p.Set("level_score", data.CurrentPassValue());
    p.Set("level_target_score", data.PassValue);
    p.Set("coin", data.FinallyCoin);
    p.Set("combo_max", static_cast<std::int32_t>(combo ? combo->MaxCombo() : 0));
    p.Set("combo_break_times", data.ComboBreakTimes);
    p.Set("combo_score", data.ComboCoin);
    p.Set("tips", data.TipCoin);
    p.Set("level_result", ToString(state));
    p.Set("customer_order", data.OrderCustomerCount);
    p.Set("customer_complete", data.ServeCustomerCount);
    p.Set("customer_patience", data.TotalPatience / served_divisor);
    p.Set("food_order", data.TotalOrderFoodCount);
    p.Set("food_complete", food_complete);
    p.Set("food_burn", data.BurntCount);
    p.Set("food_throw", data.DropCount);
    // Paid revivals after a triggered failure; those won by an ad go into boost_respawn_ad further
    // down.
    p.Set("boost_respawn", data.ReviveTriggerFailCount);
    // Extra guests and extra time share the counters ReviveCount and ReviveAdsCount, so the level
    // type decides which pair of fields gets them. Two paid revivals in a timed level send
    // boost_more_time 2 and boost_more_customer 0.
    p.Set("boost_more_customer", _is_time_type ? 0 : data.ReviveCount);
    p.Set("boost_more_customer_ad", _is_time_type ? 0 : data.ReviveAdsCount);
    p.Set("boost_more_time", _is_time_type ? data.ReviveCount : 0);
    p.Set("boost_more_time_ad", _is_time_type ? data.ReviveAdsCount : 0);
    p.Set("boost_double_coins", charged(data.UseDoubleCoinBoost, BoostType::DoubleProfit));
    p.Set("boost_no_burn", charged(data.UseSuperCookBoost, BoostType::SupperCook));
    p.Set("boost_instanct_cook", charged(data.UseInstantBoost, BoostType::InstantCook));
    p.Set("boost_candy_used", data.SmallFoodUseCount);
    p.Set("boost_cake_used", data.BigFoodUseCount);
    p.Set("boost_combo_used", charged(data.UseAddComboTimeBoost, BoostType::AddComboTime));
    p.Set("fail_reason", fail_reason);
    // A constant, sent with every record.
    p.Set("rv_double_coins", false);
    p.Set("boost_respawn_ad", data.ReviveTriggerFailAdsCount);
    p.Set("boost_double_coins_infinite_times", unlimited(data.UseDoubleCoinBoost, BoostType::DoubleProfit));
    p.Set("boost_no_burn_infinite_times", unlimited(data.UseSuperCookBoost, BoostType::SupperCook));
    p.Set("boost_instanct_cook_infinite_times", unlimited(data.UseInstantBoost, BoostType::InstantCook));
    p.Set("boost_combo_twister_infinite_times",
          unlimited(data.UseAddComboTimeBoost, BoostType::AddComboTime));
    vexa::AnalyticsEvents::AddLevelInfoEvent(std::move(p));
}

}  // namespace game
