/*
 * Works out one upgrade level per item and spreads it over the item's foods and areas, so that
 * later lookups are plain map searches. Build discards the previous result first, and until it has
 * run both lookups answer 0.
 */
#include "game/restaurant/level_upgrade_levels.h"

#include <algorithm>
#include <string>

#include "framework/core/logger.h"
#include "game/model/level_types.h"

namespace game {

namespace {
// A saved level outside the range comes from an old or edited save; the level plays on the nearest.
int clamped(int value, int item_id, const char* what) {
    // Values in range pass silently; others are logged and moved to the nearer end, so -1 becomes
    // 0 and, with a top level of 2, 5 becomes 2.
    if (value >= 0 && value <= RestaurantConst::MaxUpgradeLevel) return value;
    const int level = std::clamp(value, 0, RestaurantConst::MaxUpgradeLevel);
    vexa::Logger::Error("LevelUpgradeLevels: upgrade {0} has {1} {2}; clamped to {3}", item_id, what, value,
                        level);
    return level;
}

int stored(const vexa::StorageDictionary<std::string, std::int32_t>& dict, int item_id) {
    int value = 0;
    dict.TryGetValue(std::to_string(item_id), value);
    return value;
}
}  // namespace

void LevelUpgradeLevels::Build(const vexa::MapconfigConfigGroup& map, const vexa::CookUpgradeStorage* storage,
                               const std::map<int, int>* event_levels) {
    _food_level_dict.clear();
    _area_level_dict.clear();
    // The maps are already cleared here, so a missing or too short table leaves every level at 0
    // instead of the last level's values.
    if (!map.UpgradeConfigList || map.UpgradeConfigList->size() < 3) return;
    const auto& rows = *map.UpgradeConfigList;
    // The bound needs a whole group of three: with 7 rows the loop reads rows 0 and 3, and the
    // lone row 6 is ignored.
    for (size_t i = 0; i + 3 <= rows.size(); i += 3) {
        const vexa::UpgradeConfig& item = rows[i];
        int base = 0;
        if (event_levels) {
            const auto it = event_levels->find(item.Id);
            // An item absent from the event row gets 0; it does not fall back to the bought level
            // in storage.
            base = it != event_levels->end() ? clamped(it->second, item.Id, "event level") : 0;
        } else if (storage) {
            base = clamped(stored(storage->UpgradeLevelDict(), item.Id), item.Id, "stored level");
        }
        // The one-time level is added in event levels too, as it depends on storage alone.
        const int extra =
            storage ? clamped(stored(storage->CookerOneTimeUpgrade(), item.Id), item.Id, "one-time level")
                    : 0;
        // Each part is in range by itself but the sum may not be: 2 bought plus 1 one-time gives
        // 3, cut to 2.
        const int level = std::min(base + extra, RestaurantConst::MaxUpgradeLevel);
        vexa::Logger::Log("id: {0}, upgrade_level = {1}, extra_level = {2} special_upgrade_level = {3}",
                          item.Id, base, extra, event_levels ? base : 0);
        // A food or area named by several items keeps the level of the last one in table order.
        for (int food : item.FoodIds) _food_level_dict[food] = level;
        for (int area : item.AreaIds) _area_level_dict[area] = level;
    }
}

int LevelUpgradeLevels::FoodLevel(int food_id) const {
    const auto it = _food_level_dict.find(food_id);
    return it != _food_level_dict.end() ? it->second : 0;
}

int LevelUpgradeLevels::AreaLevel(int area_id) const {
    const auto it = _area_level_dict.find(area_id);
    return it != _area_level_dict.end() ? it->second : 0;
}

}  // namespace game
