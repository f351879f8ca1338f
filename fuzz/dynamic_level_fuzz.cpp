// The rows a generated level is drawn from: a restaurant's map file as the tables load it (its Level,
// Food and Foodgroup tables), each of whose level rows is then generated for its own pass type and
// for each estimated one, foods priced by their first price cell. A row the generator refuses must be
// refused with its error line and nothing drawn; one it takes must give a level within its bounds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/config/config_manager.h"
#include "framework/config/config_registry.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/shipped_registry.h"
#include "game/model/services/game_random.h"
#include "game/restaurant/dynamic_level_generator.h"

namespace {

const vexa::ConfigRegistryItem* g_map_item = nullptr;

void generate(const vexa::MapconfigConfigGroup& map, const vexa::LevelConfig& row, game::LevelPassType type) {
    game::GameRandom random(static_cast<std::uint64_t>(row.LevelId));
    int errors = 0;
    game::DynamicLevelGenerator generator(
        random, [](const std::string&) {}, [&errors](const std::string&) { ++errors; });
    game::DynamicLevelInput input;
    input.Level = &row;
    input.LevelID = row.LevelId;
    input.PassType = type;
    input.PassValue = row.LevelPassValue;
    input.Foods = map.FoodConfigList ? &*map.FoodConfigList : nullptr;
    input.FoodGroups = map.FoodgroupConfigList ? &*map.FoodgroupConfigList : nullptr;
    input.FoodPrice = [&map](int id) {
        if (map.FoodConfigList)
            for (const vexa::FoodConfig& food : *map.FoodConfigList)
                if (food.Id == id) return food.Price.empty() ? 0 : food.Price.front();
        return 0;
    };
    const std::optional<game::DynamicLevel> level = generator.Generate(input);
    if (!level) {
        fuzz::Check(errors > 0, "a refused level says why");
        return;
    }
    int foods = 0;
    for (const vexa::TimelineItem& item : level->Timeline.Items) {
        fuzz::Check(!item.Foods.empty() && item.Foods.size() <= 3, "a guest orders one to three foods");
        foods += static_cast<int>(item.Foods.size());
    }
    fuzz::Check(static_cast<int>(level->Timeline.Items.size()) == row.CustomerCount, "one entry per guest");
    fuzz::Check(foods <= game::DynamicLevelGenerator::MaxFoodCount, "no more foods than a level holds");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    const vexa::ConfigRegistry registry = fuzz::ShippedRegistry();
    const vexa::ConfigRegistryItem* found = registry.ItemDict.Find("MapConfig/Map1Config/mapconfig.json");
    fuzz::Check(found != nullptr, "the shipped registry lists the first map's file");
    g_map_item = new vexa::ConfigRegistryItem(*found);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::shared_ptr<vexa::ConfigGroup> group = vexa::ConfigManager::DeserializeConfigGroup(
        vexa::GameConfigGroups(), *g_map_item, fuzz::AsText(data, size), &error);
    const auto* map = dynamic_cast<const vexa::MapconfigConfigGroup*>(group.get());
    if (!map || !map->LevelConfigList) return 0;
    for (const vexa::LevelConfig& row : *map->LevelConfigList) {
        generate(*map, row, static_cast<game::LevelPassType>(row.LevelPassType));
        for (const game::LevelPassType type :
             {game::LevelPassType::Coin, game::LevelPassType::Dish, game::LevelPassType::Happy})
            if (static_cast<int>(type) != row.LevelPassType) generate(*map, row, type);
    }
    return 0;
}
