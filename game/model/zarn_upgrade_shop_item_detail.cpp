/*
 * Computes the before and after values that an upgrade panel shows for one item. Refresh clears
 * the previous results, takes the item's current level and config row, and looks up food prices,
 * cook times and region rows in the restaurant's map tables. It reads the item's cached level, so
 * the item must be refreshed first.
 */
#include "game/model/zarn_upgrade_shop_item_detail.h"

#include <algorithm>

#include "framework/core/logger.h"
#include "game/model/level_types.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_restaurant_upgrade_item.h"

namespace game {

namespace {
// Config lists may be shorter than the number of levels; a missing entry shows as 0.
template <class T>
T at_or_zero(const std::vector<T>& values, int index) {
    return index >= 0 && static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : T{};
}
}  // namespace

ZarnUpgradeShopItemDetail::ZarnUpgradeShopItemDetail(ZarnRestaurantUpgradeItem& item) : _item(&item) {
    Refresh();
}

void ZarnUpgradeShopItemDetail::Refresh() {
    // Cleared before the early return below, so an item without tables shows no pairs instead of
    // old ones.
    UpCoin = UpTime = UpTrench = false;
    CoinFrom = CoinTo = TrenchFrom = TrenchTo = 0;
    TimeFrom = TimeTo = 0.f;
    const int level = _item->Level();
    // At the maximum level next equals level, so both values of a pair are the same.
    const int next = std::min(level + 1, RestaurantConst::MaxUpgradeLevel);
    const vexa::MapconfigConfigGroup* tables = _item->Upgrade().Restaurant().MapConfig();
    if (!tables) return;
    const vexa::UpgradeConfig& config = _item->CurrentConfig();

    if (!config.FoodIds.empty()) {
        UpCoin = true;
        const int food_id = config.FoodIds.front();
        const vexa::FoodConfig* food = nullptr;
        // There is no break, so the last row with a matching Id wins.
        if (tables->FoodConfigList)
            for (const vexa::FoodConfig& row : *tables->FoodConfigList)
                if (row.Id == food_id) food = &row;
        if (food) {
            // With prices 5, 7 and 10 at level 1, the pair is 7 and 10.
            CoinFrom = at_or_zero(food->Price, level);
            CoinTo = at_or_zero(food->Price, next);
        } else {
            vexa::Logger::Error("### Food Error: ###{0}", food_id);
            UpCoin = false;
        }
    }

    if (tables->CookareaconfigsConfigList)
        for (int area_id : config.AreaIds) {
            const auto& areas = *tables->CookareaconfigsConfigList;
            auto it = std::find_if(areas.begin(), areas.end(),
                                   [&](const vexa::CookareaconfigsConfig& row) { return row.AreaId == area_id; });
            // Areas without a row are passed over; the first one that has a row supplies the time
            // and ends the loop.
            if (it == areas.end()) continue;
            UpTime = true;
            const std::vector<int> first_phase = it->PhaseTime.empty() ? std::vector<int>{} : it->PhaseTime[0];
            TimeFrom = static_cast<float>(at_or_zero(first_phase, level));
            TimeTo = static_cast<float>(at_or_zero(first_phase, next));
            break;
        }

    if (tables->RegionunlockConfigList)
        for (int area_id : config.AreaIds)
            for (const vexa::RegionunlockConfig& row : *tables->RegionunlockConfigList) {
                if (row.Id != area_id) continue;
                UpTrench = true;
                // Counts rows over all the item's areas. Rows with Level 0, 0 and 1 at item level
                // 0 give 2 now and 3 after the upgrade.
                if (row.Level <= level) ++TrenchFrom;
                if (row.Level <= next) ++TrenchTo;
            }
}

}  // namespace game
