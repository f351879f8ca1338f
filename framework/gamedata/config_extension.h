#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"

namespace vexa {

// The `Type` column of a restaurant's upgrade table.
enum class UpgradeConfigType { Food = 0, Cooker = 1 };

// Small look-ups and derived values over configuration rows that many features share.
struct ConfigExtension {
    // The Rewards row of the small food (the magic candy, boost 6), the one reward that flies to the
    // lobby's candy counter. The candy maker makes it; the store does not sell it, so no Boosts row
    // stands for it.
    static constexpr int SmallFoodRewardId = 6;
    static constexpr int SmallFoodBoostId = 6;

    // The first combo row of that count; past the table's end its last row when that one's count is
    // below `combo_count`; else null.
    static const ComboconfigConfig* GetComboConfigByComboCount(const GameConfigGroup& group, int combo_count);
    static const ComboconfigConfig* GetLastComboConfig(const GameConfigGroup& group);

    // Diamonds for one piece, rounded up; a quotient past the int range is the largest int.
    static int SinglePrice(const BoostsConfig& boost);
    // Negative indexes sort last.
    static int Order(const BoostsConfig& boost);

    // "2H" / "90M" for rewards counted in seconds, else the prefix and the amount; empty without a row.
    static std::string ToRewardNumberText(const RewardsConfig* reward, int amount,
                                          std::string_view prefix = "");

    // The row's minute bounds as seconds; false when a bound is not a number.
    static bool SecondsMin(const HourlybonuspriceConfig& row, std::int64_t& seconds);
    static bool SecondsMax(const HourlybonuspriceConfig& row, std::int64_t& seconds);
    // SecondsMin < seconds <= SecondsMax; false when a bound is not a number.
    static bool IsInterval(const HourlybonuspriceConfig& row, std::int64_t seconds);
    // ceil((seconds − SecondsMin) / 60 × PriceArgu + Price); false when a text is not a number or the
    // price is not one an int holds.
    static bool GetPrice(const HourlybonuspriceConfig& row, std::int64_t seconds, int& price);
    static bool PricePerMinute(const HourlybonuspriceConfig& row, float& value);
    static bool PriceAccumulate(const HourlybonuspriceConfig& row, float& value);

    static bool IsFood(const UpgradeConfig& upgrade) { return upgrade.Type == 0; }
    static UpgradeConfigType GetUpgradeConfigType(const UpgradeConfig& upgrade) {
        return static_cast<UpgradeConfigType>(upgrade.Type);
    }
    // The foods whose ingredients hold `child_food_id`, in table order.
    static std::vector<const FoodConfig*> FindParentFoodConfigList(const MapconfigConfigGroup& group,
                                                                   int child_food_id);
    // The foods that hang somewhere on the tray, in table order.
    static std::vector<const FoodConfig*> CreateChildrenConfigList(const MapconfigConfigGroup& group);
    static const std::string& GetProductID(const ShopConfig& shop) { return shop.Product_id; }
};

}  // namespace vexa
