/*
 * Builds a restaurant's upgrade items from its configuration table, taking rows in groups of
 * three, and then feeds them experience and answers questions about them. The constructor needs
 * the map configuration to be present and leaves the item list empty without it; the save is
 * attached afterwards through RefreshStorage. The methods walk one sorted list of borrowed
 * pointers, so display order also settles ties in recommendations. Unlock levels are derived
 * separately, by following a row's food or area to the food table.
 */
#include "game/model/zarn_restaurant_upgrade.h"

#include <algorithm>

#include "framework/core/logger.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"

namespace game {

namespace {

// Tests the same three fields that CalculateUnlockLevelID consults, so an accepted row does not
// reach its error branch. A zero or negative UnlockLevelId counts as unset.
bool has_unlock_rule(const vexa::UpgradeConfig& row) {
    return row.UnlockLevelId > 0 || !row.FoodIds.empty() || !row.AreaIds.empty();
}

template <class Row>
const std::vector<Row>& rows_or_empty(const std::optional<std::vector<Row>>& list) {
    // Static, so the returned reference stays valid after the call; a local vector would leave it
    // dangling. When the list is present, the reference points into the optional and lasts only as
    // long as its contents.
    static const std::vector<Row> empty;
    return list ? *list : empty;
}

}  // namespace

ZarnRestaurantUpgrade::ZarnRestaurantUpgrade(ZarnRestaurant& restaurant) : _restaurant(&restaurant) {
    // Only the first global row is read. If the group, the list or the row is missing, the value
    // stays 0.
    if (const vexa::GameConfigGroup* game = restaurant.World().Zarn().GameConfigGroup();
        game && game->GlobalConfigList && !game->GlobalConfigList->empty())
        _exp_change_gem_argu = game->GlobalConfigList->front().ExpChangeGemArgu;

    const vexa::MapconfigConfigGroup* map_config = restaurant.MapConfig();
    if (!map_config) return;
    const auto& rows = rows_or_empty(map_config->UpgradeConfigList);
    if (rows.size() <= 2) return;
    // Three consecutive rows form one item and an incomplete group at the end is ignored: with 7
    // rows, k takes 0 and 3, and row 6 is unused. Adding to k instead of subtracting from the
    // unsigned size avoids wraparound on short tables.
    for (size_t k = 0; k + 2 < rows.size(); k += 3) {
        // Only the first row of a group is tested, and a failure drops all three.
        if (!has_unlock_rule(rows[k])) {
            vexa::Logger::Error(
                "ZarnRestaurantUpgrade: map {0} upgrade {1} has no unlock level, no foods and no areas; "
                "skipped",
                restaurant.ID(), rows[k].Id);
            continue;
        }
        // The item receives this object while its constructor is still running: _restaurant is
        // already set, but _storage is null and _item_list is empty.
        _items.push_back(std::make_unique<ZarnRestaurantUpgradeItem>(
            *this, std::array{rows[k], rows[k + 1], rows[k + 2]}));
    }
    // Lower ShowPriority comes first, and the stable sort keeps table order between equal values.
    std::stable_sort(_items.begin(), _items.end(), [](const auto& a, const auto& b) {
        return a->FirstConfig().ShowPriority < b->FirstConfig().ShowPriority;
    });
    // Filled after sorting so that both lists have the same order.
    for (const auto& item : _items) _item_list.push_back(item.get());
}

ZarnRestaurantUpgrade::~ZarnRestaurantUpgrade() = default;

void ZarnRestaurantUpgrade::RefreshStorage(std::shared_ptr<vexa::CookUpgradeStorage> storage) {
    // Stored before the loop because the items get no argument and can reach the new storage only
    // through this object.
    _storage = std::move(storage);
    for (ZarnRestaurantUpgradeItem* item : _item_list) item->RefreshStorage();
}

void ZarnRestaurantUpgrade::OnCompleteSublevel(const ZarnSublevel& sublevel, bool is_reunlock_level) {
    const int exp = is_reunlock_level ? ReunlockLevelExp : sublevel.Config().CookerExp;
    // Compares ids as numbers, so later sublevels need larger ids. Completing 1015 gives
    // experience to an item unlocking at 1011 but not to one unlocking at 1021.
    for (ZarnRestaurantUpgradeItem* item : _item_list)
        if (item->UnlockLevelID() <= sublevel.ID()) item->AddExp(exp);
}

void ZarnRestaurantUpgrade::CleanUpAllOneTimeUpgrade() {
    if (!_storage) return;
    _storage->CookerOneTimeUpgrade().Clear();
    // Passes the same storage again so that the items refresh after the one-time entries are
    // cleared.
    RefreshStorage(_storage);
}

bool ZarnRestaurantUpgrade::IsAllMaxLevel() const {
    // True for an empty list, whereas the any_of queries below return false.
    return std::all_of(_item_list.begin(), _item_list.end(),
                       [](const auto* item) { return item->IsMaxLevel(); });
}

bool ZarnRestaurantUpgrade::HasNewUnlockItem() const {
    return std::any_of(_item_list.begin(), _item_list.end(), [](const auto* item) {
        return item->State() == RestaurantUpgradeItemState::NewUnlock;
    });
}

bool ZarnRestaurantUpgrade::HasAnyEnableLevelUpItem() const {
    return std::any_of(_item_list.begin(), _item_list.end(),
                       [](const auto* item) { return item->EnableUpgradeByExp(); });
}

bool ZarnRestaurantUpgrade::HasEnableLevelUpItem(vexa::UpgradeConfigType type) const {
    return std::any_of(_item_list.begin(), _item_list.end(), [&](const auto* item) {
        return vexa::ConfigExtension::GetUpgradeConfigType(item->FirstConfig()) == type &&
               item->EnableUpgradeByExp();
    });
}

int ZarnRestaurantUpgrade::find_food_unlock_level(int food_id, const vexa::MapconfigConfigGroup& map_config) {
    for (const auto& food : rows_or_empty(map_config.FoodConfigList))
        if (food.Id == food_id) return food.UnlockLevel;
    return DefaultUnlockLevelID;
}

// An explicit level wins, then the first food, then the first area; further foods or areas in the
// row are ignored.
int ZarnRestaurantUpgrade::CalculateUnlockLevelID(const vexa::UpgradeConfig& row) const {
    if (row.UnlockLevelId > 0) return row.UnlockLevelId;
    const vexa::MapconfigConfigGroup* map_config = _restaurant->MapConfig();
    if (!map_config) return DefaultUnlockLevelID;
    if (!row.FoodIds.empty()) return find_food_unlock_level(row.FoodIds.front(), *map_config);
    if (row.AreaIds.empty()) {
        vexa::Logger::Error("ZarnRestaurantUpgrade: upgrade {0} has no unlock rule", row.Id);
        return DefaultUnlockLevelID;
    }
    const int area = row.AreaIds.front();
    int unlock = DefaultUnlockLevelID;
    for (const auto& tray : rows_or_empty(map_config->TrayareaconfigsConfigList))
        if (tray.AreaId == area) {
            if (!tray.SupplyMaterials.empty())
                unlock = find_food_unlock_level(tray.SupplyMaterials.front(), *map_config);
            // Stops at the first tray of the area even if it supplies nothing, which leaves the
            // default in place.
            break;
        }
    for (const auto& dish : rows_or_empty(map_config->DishareaconfigsConfigList))
        if (dish.AreaId == area) {
            // Replaces a level found through a tray, even when the dish's food is unknown and the
            // default comes back.
            unlock = find_food_unlock_level(dish.SupplyMaterial, *map_config);
            break;
        }
    // A cooker outranks both: if the area's tray food unlocks at 1021 and its cooker food at 1035,
    // the result is 1035.
    for (const auto& cook : rows_or_empty(map_config->CookareaconfigsConfigList))
        if (cook.AreaId == area) return find_food_unlock_level(cook.SupplyMaterial, *map_config);
    return unlock;
}

// Picks the lowest RecommendLevel not above selected_level, then the lowest RecommendPriority; a
// full tie keeps the earlier item. With 1030 selected and level/priority pairs 1020/5, 1010/9 and
// 1010/3, each replaces the one before and the third is returned. Null means nothing qualifies.
ZarnRestaurantUpgradeItem* ZarnRestaurantUpgrade::FindRecommendUpgradeItem(vexa::UpgradeConfigType type,
                                                                           int selected_level) const {
    ZarnRestaurantUpgradeItem* best = nullptr;
    for (ZarnRestaurantUpgradeItem* item : _item_list) {
        const auto& row = item->CurrentConfig();
        const bool shown = item->State() == RestaurantUpgradeItemState::NewUnlock ||
                           item->State() == RestaurantUpgradeItemState::Unlocked;
        if (vexa::ConfigExtension::GetUpgradeConfigType(row) != type || row.RecommendLevel > selected_level ||
            item->IsMaxLevel() || !shown)
            continue;
        if (!best) {
            best = item;
            continue;
        }
        const auto& held = best->CurrentConfig();
        if (row.RecommendLevel < held.RecommendLevel ||
            (row.RecommendLevel == held.RecommendLevel && row.RecommendPriority < held.RecommendPriority))
            best = item;
    }
    return best;
}

}  // namespace game
