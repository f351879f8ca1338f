#pragma once
// The shipped tables loaded as the game loads them, for the tests that check the shipped data.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/file_system.h"
#include "framework/config/config_manager.h"
#include "framework/gamedata/config_group_table.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/gamedata/npc_config_group.h"
#include "framework/gamedata/world_config_group.h"
#include "framework/testing/headless_test.h"

namespace vexa::testing {

inline std::optional<std::string> ReadShipped(const std::string& resource_path) {
    return engine::files::ReadAllText(std::string(QB_CONFIG_DATA_DIR) + "/" + resource_path + ".json");
}

// The id of a row for messages: its "Id", "id", "LevelId" or "CutomerId" column when it has one.
template <class Row>
std::string RowName(std::string_view table, size_t index, const Row& row) {
    std::ostringstream out;
    out << table << " row " << index;
    bool named = false;
    auto visit = [&](std::string_view column, const auto& value) {
        using V = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<V, int>) {
            if (!named &&
                (column == "Id" || column == "id" || column == "LevelId" || column == "CutomerId")) {
                out << " (" << column << " " << value << ")";
                named = true;
            }
        }
    };
    Row::VisitFields(row, visit);
    return out.str();
}

// Calls f(table name, row index, row) for every row of every table of a group.
template <class Group, class F>
void ForEachRow(const Group& group, F&& f) {
    auto visit = [&](std::string_view property, std::string_view, const auto& field) {
        if (!field) return;
        std::string_view table = property.substr(0, property.size() - std::string_view("ConfigList").size());
        for (size_t i = 0; i < field->size(); ++i) f(table, i, (*field)[i]);
    };
    Group::VisitTables(group, visit);
}

// The shipped tables, loaded once per test as the game loads them.
class ShippedTablesTest : public HeadlessTest {
protected:
    void SetUp() override {
        manager = &StartModule<ConfigManager>({}, ReadShipped, &GameConfigGroups());
        ASSERT_TRUE(manager->Registry()) << "the shipped registry is missing or unreadable";
        game = manager->SingleConfigGroup<GameConfigGroup>();
        world = manager->SingleConfigGroup<WorldConfigGroup>();
        npc = manager->SingleConfigGroup<NpcConfigGroup>();
        ASSERT_TRUE(game) << "Common/game.json did not load at start";
        ASSERT_TRUE(world) << "WorldConfig/world.json did not load at start";
        const ConfigRegistryItem* map_template =
            manager->Registry()->FindItem("MapConfig/Map1Config/mapconfig.json");
        ASSERT_TRUE(map_template);
        for (const MapInWorldConfig& row : *world->MapInWorldConfigList) {
            ConfigRegistryItem item = *map_template;
            item.JsonPath = "MapConfig/Map" + std::to_string(row.MapId) + "Config/mapconfig.json";
            ASSERT_TRUE(manager->LoadItem(item))
                << item.JsonPath << " (map " << row.MapId << " of world.json)";
            maps[row.MapId] = manager->ConfigGroupList<MapconfigConfigGroup>()->back();
            for (const LevelConfig& level : *maps[row.MapId]->LevelConfigList)
                sublevels.insert(level.LevelId);
        }
        for (const RewardsConfig& row : *game->RewardsConfigList) rewards.insert(row.Id);
        for (const BoostsConfig& row : *game->BoostsConfigList) boosts.insert(row.Id);
        for (const ShopConfig& row : *game->ShopConfigList) shop.insert(row.Id);
        for (const MapInWorldConfig& row : *world->MapInWorldConfigList) map_world[row.MapId] = row.WorldId;
    }

    // A column that names a sublevel: 0 (none) or a sublevel of a shipped restaurant.
    void ExpectSublevel(const std::string& where, int id) {
        if (id != 0) {
            EXPECT_TRUE(sublevels.count(id)) << where << ": " << id << " is no sublevel of a shipped map";
        }
    }

    // The event restaurants (special 101, festival 201, Christmas 202): one sublevel per level, and
    // foods that unlock by the number of the event level played.
    static bool IsEventMap(int map_id) { return map_id > 100; }
    // Those numbers for a map: its special rows' id, its festival rows' LevelId.
    std::set<int> EventLevelNumbers(int map_id) const {
        std::set<int> numbers;
        for (const SpecialrestaurantlevelConfig& row : *game->SpecialrestaurantlevelConfigList)
            if (row.MapId == map_id) numbers.insert(row.id);
        for (const FestivalrestaurantlevelConfig& row : *game->FestivalrestaurantlevelConfigList)
            if (row.MapId == map_id) numbers.insert(row.LevelId);
        return numbers;
    }

    ConfigManager* manager = nullptr;
    const GameConfigGroup* game = nullptr;
    const WorldConfigGroup* world = nullptr;
    const NpcConfigGroup* npc = nullptr;
    std::map<int, const MapconfigConfigGroup*> maps;
    std::map<int, int> map_world;  // map id -> world id
    std::set<int> sublevels, rewards, boosts, shop;
};

}  // namespace vexa::testing
