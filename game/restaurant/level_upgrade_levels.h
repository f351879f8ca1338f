#pragma once
#include <map>

#include "framework/gamedata/cook_upgrade_storage.h"
#include "framework/gamedata/mapconfig_config_group.h"

namespace game {

// The upgrade level of every food and area in one level, from the restaurant's upgrade table (three
// rows per item, the first carrying it): the bought level plus a one-time trial level, at most the
// top level; in an event level the event row's own cooker levels instead of the bought ones. A stored
// level outside 0..2 is clamped with an error.
class LevelUpgradeLevels {
public:
    // `event_levels`: upgrade item id → level of a special or festival level's row; null otherwise.
    // `storage`: the restaurant's upgrade record; null when it has none.
    void Build(const vexa::MapconfigConfigGroup& map, const vexa::CookUpgradeStorage* storage,
               const std::map<int, int>* event_levels);
    // 0 for a food or area that no upgrade item names.
    int FoodLevel(int food_id) const;
    int AreaLevel(int area_id) const;

private:
    std::map<int, int> _food_level_dict;
    std::map<int, int> _area_level_dict;
};

}  // namespace game
