// A configuration group file as the tables load it: "<JsonPath>\n<file text>", the first line naming
// the shipped registry's entry the text is read as (an unknown path picks an entry by its length).
// A group that loads is then walked by the look-ups that read its rows.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/config/config_manager.h"
#include "framework/config/config_registry.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/shipped_registry.h"

namespace {

// Filled once by LLVMFuzzerInitialize and left unchanged after that, so the item pointer each run
// takes into it stays valid. Its order is the registry's, which decides the entry an unknown path
// falls to.
std::vector<vexa::ConfigRegistryItem>* g_items = nullptr;

// Prices and texts the game derives from rows; none of them may overflow whatever a row holds.
void walk(const vexa::GameConfigGroup& game) {
    // Both int limits are included because plain arithmetic overflows there first: negating the
    // minimum, for instance, does not fit an int. The results are discarded, so only a crash or a
    // sanitizer report shows a fault.
    constexpr int kAmounts[] = {
        0, 1, -1, 3600, 5400, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    // A group can load without some of its tables, so each list is tested before it is
    // dereferenced.
    if (game.BoostsConfigList)
        for (const auto& boost : *game.BoostsConfigList) {
            (void)vexa::ConfigExtension::SinglePrice(boost);
            (void)vexa::ConfigExtension::Order(boost);
        }
    if (game.HourlybonuspriceConfigList)
        for (const auto& row : *game.HourlybonuspriceConfigList) {
            // The zeros keep both values defined when a bound cannot be read. If SecondsMin
            // returns false, SecondsMax is not called and high stays 0, yet the look-ups below
            // still run.
            std::int64_t low = 0, high = 0;
            const bool bounded =
                vexa::ConfigExtension::SecondsMin(row, low) && vexa::ConfigExtension::SecondsMax(row, high);
            // The row's own bounds join the fixed times so that the look-ups are tried exactly on
            // the edges of its interval.
            for (std::int64_t seconds : {std::int64_t{0}, std::int64_t{60}, std::int64_t{86400}, low, high}) {
                int price = 0;
                (void)vexa::ConfigExtension::GetPrice(row, seconds, price);
                (void)vexa::ConfigExtension::IsInterval(row, seconds);
            }
            (void)bounded;
        }
    if (game.RewardsConfigList)
        for (const auto& reward : *game.RewardsConfigList)
            for (int amount : kAmounts) (void)vexa::ConfigExtension::ToRewardNumberText(&reward, amount, "x");
    if (game.ComboconfigConfigList)
        for (const auto& combo : *game.ComboconfigConfigList) {
            (void)vexa::ConfigExtension::GetComboConfigByComboCount(game, combo.ComboCount);
            // The count after a row's own may fall between two rows or past the last one. The
            // guard keeps the addition itself from overflowing when a row holds the largest int.
            if (combo.ComboCount < std::numeric_limits<int>::max())
                (void)vexa::ConfigExtension::GetComboConfigByComboCount(game, combo.ComboCount + 1);
        }
    (void)vexa::ConfigExtension::GetLastComboConfig(game);
}

void walk(const vexa::MapconfigConfigGroup& map) {
    (void)vexa::ConfigExtension::CreateChildrenConfigList(map);
    if (map.FoodConfigList)
        for (const auto& food : *map.FoodConfigList)
            (void)vexa::ConfigExtension::FindParentFoodConfigList(map, food.Id);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    const vexa::ConfigRegistry registry = fuzz::ShippedRegistry();
    g_items = new std::vector<vexa::ConfigRegistryItem>();
    for (const auto& [path, item] : registry.ItemDict) g_items->push_back(item);
    // Each run takes a remainder by this size, so an empty list would divide by zero.
    fuzz::Check(!g_items->empty(), "the shipped registry lists files");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Split input = fuzz::SplitFirstLine(fuzz::AsText(data, size));
    // With 5 entries, an unknown first line of 13 characters picks index 13 % 5 = 3, and an empty
    // one picks index 0. An exact JsonPath match below replaces that choice, and the last match
    // wins as the loop does not stop early.
    const vexa::ConfigRegistryItem* item = &(*g_items)[input.head.size() % g_items->size()];
    for (const auto& candidate : *g_items)
        if (candidate.JsonPath == input.head) item = &candidate;
    std::string error;
    const std::shared_ptr<vexa::ConfigGroup> group =
        vexa::ConfigManager::DeserializeConfigGroup(vexa::GameConfigGroups(), *item, input.rest, &error);
    fuzz::Check(group != nullptr || !error.empty(), "a refused group says why");
    // The chosen entry settles which class comes back. A cast of a null or different group gives
    // null, so a refused group skips both walks and a group of another class is only loaded.
    if (const auto* game = dynamic_cast<const vexa::GameConfigGroup*>(group.get())) walk(*game);
    if (const auto* map = dynamic_cast<const vexa::MapconfigConfigGroup*>(group.get())) walk(*map);
    return 0;
}
