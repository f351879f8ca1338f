#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/cook_upgrade_storage.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "game/model/level_types.h"
#include "game/model/zarn_restaurant_upgrade_item.h"

namespace game {

class ZarnRestaurant;
class ZarnSublevel;

// One restaurant's upgrade items (foods and cookers): experience from completed sublevels, level-ups
// by experience or diamonds, and the one-time trial upgrades.
class ZarnRestaurantUpgrade {
public:
    // The first sublevel of the first restaurant: where an item without its own rule unlocks.
    static constexpr int DefaultUnlockLevelID = 1011;
    // Experience a replay level grants every item it reaches.
    static constexpr int ReunlockLevelExp = 2;

    // Builds the items from the restaurant's upgrade table; does not read the save.
    explicit ZarnRestaurantUpgrade(ZarnRestaurant& restaurant);
    ~ZarnRestaurantUpgrade();
    ZarnRestaurantUpgrade(const ZarnRestaurantUpgrade&) = delete;
    ZarnRestaurantUpgrade& operator=(const ZarnRestaurantUpgrade&) = delete;

    ZarnRestaurant& Restaurant() const { return *_restaurant; }
    vexa::CookUpgradeStorage* Storage() const { return _storage.get(); }
    std::int32_t ExpChangeGemArgu() const { return _exp_change_gem_argu; }
    const std::vector<ZarnRestaurantUpgradeItem*>& ItemList() const { return _item_list; }

    void RefreshStorage(std::shared_ptr<vexa::CookUpgradeStorage> storage);
    void OnCompleteSublevel(const ZarnSublevel& sublevel, bool is_reunlock_level);
    void CleanUpAllOneTimeUpgrade();
    void AddLastUpgradeIdToList(int id) { _last_upgrade_id_list.push_back(id); }
    void ClearLastUpgradeIdList() { _last_upgrade_id_list.clear(); }
    const std::vector<std::int32_t>& GetLastUpgradeIdList() const { return _last_upgrade_id_list; }

    bool IsAllMaxLevel() const;
    bool HasNewUnlockItem() const;
    bool HasAnyEnableLevelUpItem() const;
    bool HasEnableLevelUpItem(vexa::UpgradeConfigType type) const;

    int CalculateUnlockLevelID(const vexa::UpgradeConfig& row) const;
    static int find_food_unlock_level(int food_id, const vexa::MapconfigConfigGroup& map_config);
    ZarnRestaurantUpgradeItem* FindRecommendUpgradeItem(vexa::UpgradeConfigType type,
                                                        int selected_level) const;

private:
    ZarnRestaurant* _restaurant;
    std::shared_ptr<vexa::CookUpgradeStorage> _storage;
    std::int32_t _exp_change_gem_argu = 0;
    std::vector<std::unique_ptr<ZarnRestaurantUpgradeItem>> _items;
    std::vector<ZarnRestaurantUpgradeItem*> _item_list;
    std::vector<std::int32_t> _last_upgrade_id_list;
};

}  // namespace game
