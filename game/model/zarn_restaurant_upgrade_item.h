#pragma once
#include <array>
#include <cstdint>

#include "framework/gamedata/mapconfig_config_group.h"

namespace game {

class ZarnRestaurantUpgrade;

enum class RestaurantUpgradeItemState { Locked = 0, NewUnlock = 1, Unlocked = 2 };

// One upgradable food or cooker of a restaurant: three levels (0 to 2), one table row each.
class ZarnRestaurantUpgradeItem {
public:
    ZarnRestaurantUpgradeItem(ZarnRestaurantUpgrade& upgrade, std::array<vexa::UpgradeConfig, 3> rows);

    ZarnRestaurantUpgrade& Upgrade() const { return *_upgrade; }
    RestaurantUpgradeItemState State() const { return _state; }
    std::int32_t ID() const { return _id; }
    std::int32_t Level() const { return _level; }
    std::int32_t CurrentExp() const { return _current_exp; }
    std::int32_t OnetimeOffUpgradeCounter() const { return _onetime_counter; }
    std::int32_t UnlockLevelID() const { return _unlock_level_id; }
    const vexa::UpgradeConfig& CurrentConfig() const { return _config_list[static_cast<size_t>(_level)]; }
    const vexa::UpgradeConfig& FirstConfig() const { return _config_list[0]; }
    const std::array<vexa::UpgradeConfig, 3>& ConfigList() const { return _config_list; }
    bool IsMaxLevel() const;
    std::int32_t CostCoin() const;

    void RefreshStorage();
    bool IsIntroduced() const;
    void SetIntroduced();
    bool EnableUpgradeByExp() const;
    // ExpChangeGemArgu × the missing experience, saturated to the 32-bit range and never negative;
    // with nothing missing the largest 32-bit value stands for the missing experience.
    std::int32_t GetUpgradeCostDiamondCount() const;
    void AddExp(int exp);
    void SetOneTimeUpgrade();
    bool IsOneTimeUpgraded() const { return _onetime_counter == 1; }
    bool UpgradeByExp();
    bool UpgradeByDiamond();

private:
    void store_level_up(std::int32_t exp_left);

    ZarnRestaurantUpgrade* _upgrade;
    RestaurantUpgradeItemState _state = RestaurantUpgradeItemState::Locked;
    std::int32_t _id = 0;
    std::int32_t _level = 0;
    std::int32_t _current_exp = 0;
    std::int32_t _onetime_counter = 0;
    std::int32_t _unlock_level_id = 0;
    std::array<vexa::UpgradeConfig, 3> _config_list;
};

}  // namespace game
