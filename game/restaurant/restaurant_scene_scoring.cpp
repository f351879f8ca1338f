// What counts toward a level's target: orders, served food, tips, combo coins, and the result.
#include <cmath>
#include <cstdint>

#include "framework/gamedata/config_extension.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_special_level.h"
#include "game/restaurant/customer.h"
#include "game/restaurant/restaurant_scene.h"

namespace game {

namespace {
// Float noise in a patience fraction must not add a coin to a tip that is a whole number.
constexpr double kTipNoise = 1e-4;

// Drops the fraction toward zero, so 7.9 becomes 7 and -7.9 becomes -7. The limits are tested
// first because casting a double outside the 32-bit range is undefined behaviour; such totals
// stick at the limit.
std::int32_t truncated(double value) {
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}
}  // namespace

// The ids are stored in the order of the connections, and unsubscribe_level_events reads them back
// by position. A handler added here needs its place and the expected count changed there too.
// Unsubscribe before subscribing again, or the earlier ids are overwritten and can no longer be
// disconnected.
void RestaurantScene::subscribe_level_events() {
    _level_event_ids = {
        OnOrder.Connect([this](Customer* guest) { on_order(guest); }),
        OnFoodProvided.Connect([this](Customer* guest, int food_id) { on_food_provided(guest, food_id); }),
        OnOrderCompleted.Connect([this](Customer* guest, const std::vector<int>& foods, bool finished) {
            on_order_completed(guest, foods, finished);
        }),
        OnCombo.Connect([this](Customer* guest, int count) { on_combo(guest, count); }),
    };
}

void RestaurantScene::unsubscribe_level_events() {
    // Nothing connected, or a second call after the clear below, ends here without touching the
    // events.
    if (_level_event_ids.size() != 4) return;
    OnOrder.Disconnect(_level_event_ids[0]);
    OnFoodProvided.Disconnect(_level_event_ids[1]);
    OnOrderCompleted.Disconnect(_level_event_ids[2]);
    OnCombo.Disconnect(_level_event_ids[3]);
    _level_event_ids.clear();
}

// A null guest still counts as an order; only the number of foods is left out.
void RestaurantScene::on_order(Customer* guest) {
    RestaurantShareData& data = *_data;
    ++data.OrderCustomerCount;
    if (guest) data.TotalOrderFoodCount += static_cast<std::int32_t>(guest->FoodDataList.size());
}

void RestaurantScene::on_food_provided(Customer*, int food_id) {
    RestaurantShareData& data = *_data;
    const vexa::FoodConfig* food = nullptr;
    if (_map_config->FoodConfigList)
        for (const vexa::FoodConfig& row : *_map_config->FoodConfigList)
            if (row.Id == food_id) {
                food = &row;
                break;
            }
    if (food)
        ++data.ServeFoodCountDict[food->Name];
    else
        report_table_problem(
            platform::Format("Food {0}: no row; its serving is not counted by name", food_id));
    // The dish goal advances even for a food without a row, since only the count by name needs the
    // row.
    if (data.PassType == LevelPassType::Dish) data.SetCurrentPassValue(data.CurrentPassValue() + 1);
}

// For an order price of 40, TipPrecent 10 and 0.6 of the patience left, the raw tip is 2.4 and the
// guest tips 3.
void RestaurantScene::on_order_completed(Customer* guest, const std::vector<int>& food_ids, bool finished) {
    RestaurantShareData& data = *_data;
    std::int64_t price = 0;
    // The sum is 64-bit so that it cannot wrap before truncated clamps it.
    for (int food : food_ids) price += CalculateFoodPrice(food);
    const std::int32_t order_price = truncated(static_cast<double>(price));
    _order_price_total = truncated(static_cast<double>(_order_price_total) + order_price);
    // Without a guest there is no patience left to reward, so the tip comes out as 0.
    const float remaining = guest ? 1.f - guest->PatienceScheduler.Percent() : 0.f;
    const double raw_tip = TipPrecent * 0.01 * order_price * remaining;
    // Tips round up, after the noise is taken off: 3.00001 gives 3 rather than 4, while 2.4 still
    // gives 3.
    const std::int32_t tip = truncated(std::ceil(raw_tip - kTipNoise));
    _tip_total = truncated(static_cast<double>(_tip_total) + tip);
    data.TipCoin += tip;
    if (data.PassType == LevelPassType::Happy && guest &&
        guest->PatienceStage == CustomerPatienceStage::Happy)
        data.SetCurrentPassValue(data.CurrentPassValue() + 1);
    if (data.PassType == LevelPassType::Coin) {
        const double boost = data.GetCoinBoostPercent();
        // Tip and price are truncated separately. With a boost of 1.5, a multiple of 1, a tip of 3
        // and a price of 25 the goal gains 4 + 37 = 41.
        data.SetCurrentPassValue(data.CurrentPassValue() + truncated(boost * tip * CoinMultiple) +
                                 truncated(boost * order_price * CoinMultiple));
    }
    data.TotalPatience += remaining;
    if (finished)
        ++data.ServeCustomerCount;
    else
        ++data.LeaveCount;  // a guest who left unserved, for the level's record
}

int RestaurantScene::CalculateComboCoin(const vexa::ComboconfigConfig* row) const {
    if (!row) return 0;
    return row->Score * _world_map_config.ComboMultiplier;
}

void RestaurantScene::on_combo(Customer* guest, int count) {
    if (count <= 0) return;
    RestaurantShareData& data = *_data;
    ++data.ComboCountDict[count];
    const vexa::ComboconfigConfig* row =
        _game_config ? vexa::ConfigExtension::GetComboConfigByComboCount(*_game_config, count) : nullptr;
    const int coins = CalculateComboCoin(row);
    // Coin goals both bank the combo coins and advance by them. Dish and happy goals only bank
    // them, and without a goal type nothing is banked.
    switch (data.PassType) {
        case LevelPassType::Coin:
        case LevelPassType::ComboCoin:
            data.ComboCoin += coins;
            data.SetCurrentPassValue(data.CurrentPassValue() + coins);
            break;
        case LevelPassType::Dish:
        case LevelPassType::Happy:
            data.ComboCoin += coins;
            break;
        case LevelPassType::None:
            break;
    }
    if (guest && row) guest->AddComboEffect(count, *row);
}

// Combo coins join the reward unboosted: 10 combo coins, 100 in prices, 5 in tips and a boost of 2
// give 10 + 210 = 220.
bool RestaurantScene::check_result() {
    RestaurantShareData& data = *_data;
    const double boost = data.GetCoinBoostPercent();
    data.SetRewardCoins(truncated(static_cast<double>(data.ComboCoin) +
                                  truncated(boost * (static_cast<double>(_order_price_total) + _tip_total))));
    // The re-unlock case is tested first, so it grants its 2 even when one of the event modes is
    // also set.
    if (data.IsReunlockLevel)
        data.SetRewardExp(2);
    else if (data.IsChallengeMode || data.IsWeeklyRankMode || data.IsSpecialMode || data.IsFestivalMode)
        data.SetRewardExp(0);
    else
        data.SetRewardExp(_level_config.CookerExp);
    vexa::Logger::Log("Result: Pass[{0}/{1}], FailType[{2}], SecondPass[{3}/{4}]", data.CurrentPassValue(),
                      data.PassValue, data.TriggeredFailedType, data.CurrentSecondPassValue(),
                      data.SecondPassValue);
    // The second pass value is only logged; the verdict needs the first target reached and no
    // failure triggered.
    return data.CurrentPassValue() >= data.PassValue && data.TriggeredFailedType == LevelFailType::None;
}

// Event levels compare their own id with the food's unlock level, special before festival. At
// level 12 a food with UnlockLevel 10 is open; a food without a row is locked.
bool RestaurantScene::CheckFoodUnlock(int food_id) const {
    if (!_map_config || !_map_config->FoodConfigList) return false;
    int level_id = _level_config.LevelId;
    if (_param.IsSpecialMode && _param.SpecialLevel)
        level_id = _param.SpecialLevel->GetConfig().id;
    else if (_param.IsFestivalMode && _param.FestivalLevel)
        level_id = _param.FestivalLevel->GetConfig().LevelId;
    for (const vexa::FoodConfig& row : *_map_config->FoodConfigList)
        if (row.Id == food_id) return level_id >= row.UnlockLevel;
    return false;
}

// -1 stands for a locked food and keeps it apart from level 0.
int RestaurantScene::GetFoodLevel(int food_id) const {
    if (!CheckFoodUnlock(food_id)) return -1;
    return _upgrade_levels.FoodLevel(food_id);
}

// The table code asks back through GetFoodLevel, so the price follows this scene's upgrades and a
// locked food is passed on as -1.
int RestaurantScene::CalculateFoodPrice(int food_id) const {
    if (!_map_config) return 0;
    return vexa::ConfigExtension::CalculateFoodPrice(
        *_map_config, food_id, [this](int id) { return GetFoodLevel(id); },
        [this](const std::string& problem) { report_table_problem(problem); });
}

}  // namespace game
