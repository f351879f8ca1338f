#pragma once
#include <cstdint>
#include <functional>
#include <optional>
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
    // The shop row of that id, and the bundle row the shop row sells; null when the table has none.
    static const ShopConfig* GetShopConfig(const GameConfigGroup& group, int shop_config_id);
    static const BundleConfig* GetBundleConfigByShopId(const GameConfigGroup& group, int shop_config_id);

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

    // ---- the restaurant tables as level play reads them ----

    // Where a look-up found the tables short or circular; the caller logs it (once) and goes on with
    // the safe value the look-up answered.
    using Report = std::function<void(const std::string& problem)>;
    // A food's upgrade level in the level being played; -1 for a locked food.
    using FoodLevelOf = std::function<int(int food_id)>;

    // Merges the cook-area rows of one station (the same AreaId) into its first row: the supply foods
    // and the three phase formulas of each become parallel lists, and IngredientsList holds every
    // food the station takes. Run once on a freshly loaded map.
    static void ConvertCookAreaConfig(MapconfigConfigGroup& group);
    // The price of a food at its level: a plain food's own price, a recipe's ingredients weighted by
    // its formula, or the first ingredient of the formula that makes it. A locked food is priced 0. A
    // missing row prices 0; a price list shorter than the level gives its last price; a recipe that
    // leads back to a food being priced counts that branch 0. Each is reported.
    static int CalculateFoodPrice(const MapconfigConfigGroup& group, int food_id,
                                  const FoodLevelOf& food_level, const Report& report = {});
    // PhaseTime[phase][level] in whole seconds; none when the row has no such phase. A time list
    // shorter than the level gives its last time. Both are reported.
    static std::optional<int> GetPhaseTime(const CookareaconfigsConfig& row, int phase, int level,
                                           const Report& report = {});
};

// The kinds of a food, by the letters of its Type column; false for a missing row.
struct FoodConfigExtension {
    // "f" and servable: a food guests order.
    static bool IsOrderFood(const FoodConfig* food);
    // "e" or "f", and servable: a tray may hand it to a guest.
    static bool EnableProvide(const FoodConfig* food);
    // "b": a station may process it further.
    static bool EnableProcess(const FoodConfig* food);
    // "c": a tray may combine child foods into it.
    static bool EnableMerge(const FoodConfig* food);
    // "d": it can burn.
    static bool EnableScorched(const FoodConfig* food);
};

struct FormulaConfigExtension {
    // Whether `child_food_id` may go on a dish of this formula now: it is an ingredient, and every
    // ingredient of a higher priority is among `current_children` already.
    static bool EnableInsertChildFood(const FormulaConfig& formula, const std::vector<int>& current_children,
                                      int child_food_id);
};

}  // namespace vexa
