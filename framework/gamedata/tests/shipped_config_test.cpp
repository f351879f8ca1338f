// Loads every shipped configuration file as the game does at start and checks the rules that tie
// the tables together, so bad data fails here with a clear message instead of in the game.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/file_system.h"
#include "framework/config/config_manager.h"
#include "framework/gamedata/ads_config_group.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/gamedata/world_config_group.h"
#include "framework/testing/headless_test.h"

namespace vexa::testing {
namespace {

// GoogleTest builds a new fixture object for each test, so both tests call Start themselves and
// neither sees groups that the other one loaded.
class ShippedConfigTest : public HeadlessTest {
protected:
    // The reader callback puts the data directory before the path and ".json" after it, so
    // "Common/ads" opens Common/ads.json below QB_CONFIG_DATA_DIR. A caller must hand it paths
    // without the extension.
    ConfigManager& Start() {
        return StartModule<ConfigManager>(
            {},
            [](const std::string& path) {
                return engine::files::ReadAllText(std::string(QB_CONFIG_DATA_DIR) + "/" + path + ".json");
            },
            &GameConfigGroups());
    }
};

TEST_F(ShippedConfigTest, EveryListedFileLoadsWithoutErrors) {
    ConfigManager& manager = Start();
    ASSERT_TRUE(manager.Registry()) << "the shipped registry is missing or unreadable";
    // Items marked LoadOnStart are left to Start. The loop loads the rest, so files the game reads
    // only later are parsed here too.
    for (const auto& [path, item] : manager.Registry()->ItemDict) {
        SCOPED_TRACE(path);
        // The dictionary key and JsonPath hold the same path twice. Lookup goes by the key, so a
        // difference would describe one file under another's name.
        EXPECT_EQ(item.JsonPath, path);
        if (!item.LoadOnStart) {
            EXPECT_TRUE(manager.LoadItem(item));
        }
    }
    // This has to follow the loop, because the loads above can add lines. A file that loads but
    // logs an error fails here.
    for (const auto& line : log.Lines()) EXPECT_NE(line.severity, engine::LogSeverity::Error) << line.text;
    for (const char* path :
         {"WorldConfig/world.json", "Common/ads.json", "MapConfig/Map1Config/mapconfig.json"})
        EXPECT_TRUE(manager.Registry()->FindItem(path)) << path << " is needed at start";
    EXPECT_TRUE(manager.SingleConfigGroup<GameConfigGroup>());
    EXPECT_TRUE(manager.SingleConfigGroup<WorldConfigGroup>());
    EXPECT_TRUE(manager.SingleConfigGroup<AdsConfigGroup>());
}

TEST_F(ShippedConfigTest, TablesAgreeWithEachOther) {
    ConfigManager& manager = Start();
    const GameConfigGroup* game = manager.SingleConfigGroup<GameConfigGroup>();
    const WorldConfigGroup* world = manager.SingleConfigGroup<WorldConfigGroup>();
    ASSERT_TRUE(game && world);

    // Every game-wide table is in the file, and the settings row is there.
    bool all_tables = true;
    auto check_table = [&](std::string_view name, std::string_view, const auto& field) {
        if (!field) {
            all_tables = false;
            ADD_FAILURE() << name << " has no list";
        }
    };
    GameConfigGroup::VisitTables(*game, check_table);
    EXPECT_TRUE(all_tables);
    ASSERT_FALSE(game->GlobalConfigList->empty()) << "Global needs its settings row";
    EXPECT_GT(game->GlobalConfigList->front().MaxUserEnergy, 0);

    std::set<int> reward_ids;
    for (const RewardsConfig& reward : *game->RewardsConfigList) {
        // insert reports false in its second member when the id is already there, so the second of
        // two equal ids fails. The filled set is used again below for the unlock bonuses.
        EXPECT_TRUE(reward_ids.insert(reward.Id).second) << "reward id " << reward.Id << " twice";
        // 21: the battle pass's points, shown by the claim window and added by the pass itself.
        EXPECT_TRUE(std::set<int>({1, 2, 3, 4, 5, 9, 21}).count(reward.Type))
            << "reward " << reward.Id << " type";
    }

    std::set<int> worlds;
    for (const AllWorldConfig& row : *world->AllWorldConfigList) worlds.insert(row.WorldId);
    ASSERT_FALSE(worlds.empty());
    const ConfigRegistryItem* map_template =
        manager.Registry()->FindItem("MapConfig/Map1Config/mapconfig.json");
    ASSERT_TRUE(map_template);
    for (const MapInWorldConfig& map : *world->MapInWorldConfigList) {
        SCOPED_TRACE("map " + std::to_string(map.MapId));
        EXPECT_TRUE(worlds.count(map.WorldId)) << "placed in a world that does not exist";
        EXPECT_EQ(map.UnlockBonusType.size(), map.UnlockBonusAmount.size());
        for (int id : map.UnlockBonusType) EXPECT_TRUE(reward_ids.count(id)) << "unlock bonus reward " << id;
        // The copy keeps the first map's remaining settings and changes only the path. For MapId 4
        // it loads MapConfig/Map4Config/mapconfig.json.
        ConfigRegistryItem item = *map_template;
        item.JsonPath = "MapConfig/Map" + std::to_string(map.MapId) + "Config/mapconfig.json";
        ASSERT_TRUE(manager.LoadItem(item));
        // The group just loaded is taken from the end of the list, so nothing else may be loaded
        // between LoadItem and this line.
        const MapconfigConfigGroup* tables = manager.ConfigGroupList<MapconfigConfigGroup>()->back();
        ASSERT_TRUE(tables->LevelConfigList && !tables->LevelConfigList->empty());
        for (const LevelConfig& level : *tables->LevelConfigList) {
            EXPECT_EQ(level.MapId, std::to_string(map.MapId)) << "level " << level.LevelId;
            // Integer division strips level and sublevel: 2013 / 1000 is 2, the map, and 2013 % 10
            // is 3, the sublevel.
            EXPECT_EQ(level.LevelId / 1000, map.MapId) << "level " << level.LevelId;
            EXPECT_GE(level.LevelId % 10, 1);
            EXPECT_LE(level.LevelId % 10, 3);
        }
    }
}

}  // namespace
}  // namespace vexa::testing
