// The auto-player's plan on the shipped kitchens of world 1 and of the event restaurants: for every
// sublevel (every event level in an event restaurant), the stations open there
// are set up from the shipped rows, and every ordered dish that is put together on a tray and that the
// robot can lead back to a preparation must be one it may start when the level begins. A kitchen whose
// trays do not take what the robot puts on them first, or whose recipes send a dish back to a
// preparation that never starts, leaves the robot standing and fails here, row by row, instead of deep
// inside a played level.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "debug/restaurant_robot.h"
#include "engine/file_system.h"
#include "framework/config/config_manager.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/gamedata/world_config_group.h"
#include "framework/testing/headless_test.h"
#include "game/restaurant/restaurant_cook_component.h"
#include "game/restaurant/restaurant_food_component.h"
#include "game/restaurant/restaurant_tray_component.h"

namespace game {
namespace {

std::optional<std::string> ReadShipped(const std::string& resource_path) {
    return engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/" + resource_path + ".json");
}

// World 1's and the event restaurants' kitchens, loaded as the game loads them.
class RobotOnShippedKitchensTest : public vexa::testing::HeadlessTest {
protected:
    void SetUp() override {
        auto& manager = StartModule<vexa::ConfigManager>({}, ReadShipped, &vexa::GameConfigGroups());
        ASSERT_TRUE(manager.Registry()) << "the shipped registry is missing or unreadable";
        const auto* world = manager.SingleConfigGroup<vexa::WorldConfigGroup>();
        const vexa::ConfigRegistryItem* map_item =
            manager.Registry()->FindItem("MapConfig/Map1Config/mapconfig.json");
        game = manager.SingleConfigGroup<vexa::GameConfigGroup>();
        ASSERT_TRUE(world && map_item && game);
        for (const vexa::MapInWorldConfig& row : *world->MapInWorldConfigList) {
            if (row.WorldId != 1 && !IsEventMap(row.MapId)) continue;
            vexa::ConfigRegistryItem item = *map_item;
            item.JsonPath = "MapConfig/Map" + std::to_string(row.MapId) + "Config/mapconfig.json";
            ASSERT_TRUE(manager.LoadItem(item)) << item.JsonPath;
            maps[row.MapId] = manager.ConfigGroupList<vexa::MapconfigConfigGroup>()->back();
        }
        ASSERT_FALSE(maps.empty()) << "world 1 has no restaurant";
    }

    // The special (101), festival (201) and Christmas (202) restaurants.
    static bool IsEventMap(int map_id) { return map_id > 100; }

    // What one level plays: its timeline, the level its foods unlock by and the one its areas open
    // by. An event level unlocks foods by its own number and opens areas by the sublevel it plays.
    struct Play {
        int timeline, food_level, area_level;
    };
    std::vector<Play> Plays(int map_id, const vexa::MapconfigConfigGroup& map) const {
        std::vector<Play> plays;
        if (!IsEventMap(map_id)) {
            for (const vexa::TimelineConfig& timeline : *map.TimelineConfigList)
                plays.push_back({timeline.LevelId, timeline.LevelId, timeline.LevelId});
            return plays;
        }
        for (const vexa::SpecialrestaurantlevelConfig& row : *game->SpecialrestaurantlevelConfigList)
            if (row.MapId == map_id) plays.push_back({row.TimelineLevelId, row.id, row.UnlockLevel});
        for (const vexa::FestivalrestaurantlevelConfig& row : *game->FestivalrestaurantlevelConfigList)
            if (row.MapId == map_id) plays.push_back({row.TimelineLevelId, row.LevelId, row.UnlockLevel});
        return plays;
    }
    static const vexa::TimelineConfig* Timeline(const vexa::MapconfigConfigGroup& map, int id) {
        for (const vexa::TimelineConfig& row : *map.TimelineConfigList)
            if (row.LevelId == id) return &row;
        return nullptr;
    }

    // Open as the playfield opens an area: no region row, or a region row whose range holds the level.
    static bool AreaOpen(const vexa::MapconfigConfigGroup& map, int area, int level) {
        if (!map.RegionunlockConfigList) return true;
        for (const vexa::RegionunlockConfig& row : *map.RegionunlockConfigList)
            if (row.Id == area && row.LevelRange.size() == 2)
                return row.LevelRange[0] <= level && level <= row.LevelRange[1];
        return true;
    }
    static const vexa::FoodConfig* Food(const vexa::MapconfigConfigGroup& map, int id) {
        for (const vexa::FoodConfig& row : *map.FoodConfigList)
            if (row.Id == id) return &row;
        return nullptr;
    }
    // The stations of a level, each open exactly when its area is open and its food is unlocked.
    RestaurantRobot::Kitchen Stations(const vexa::MapconfigConfigGroup& map, const Play& play) {
        const int level = play.food_level;
        RestaurantRobot::Kitchen kitchen;
        engine::Object& stations = root.CreateChild("stations_" + std::to_string(play.timeline));
        for (const vexa::CookareaconfigsConfig& row : *map.CookareaconfigsConfigList) {
            auto& cooker = stations.CreateChild(row.HungNode).AddComponent<RestaurantCookComponent>();
            cooker.Config = row;
            const vexa::FoodConfig* food = Food(map, row.SupplyMaterial);
            cooker.IsUnlock =
                AreaOpen(map, row.AreaId, play.area_level) && food && food->UnlockLevel <= level;
            kitchen.Cookers.push_back(&cooker);
        }
        for (const vexa::DishareaconfigsConfig& row : *map.DishareaconfigsConfigList) {
            auto& source = stations.CreateChild(row.HungNode).AddComponent<RestaurantFoodComponent>();
            source.Config = row;
            source.FoodConfig = Food(map, row.SupplyMaterial);
            source.IsUnlock = AreaOpen(map, row.AreaId, play.area_level) && source.FoodConfig &&
                              source.FoodConfig->UnlockLevel <= level;
            kitchen.FoodSources.push_back(&source);
        }
        for (const vexa::TrayareaconfigsConfig& row : *map.TrayareaconfigsConfigList) {
            auto& tray = stations.CreateChild(row.HungNode).AddComponent<RestaurantTrayComponent>();
            tray.Config = row;
            tray.IsUnlock = AreaOpen(map, row.AreaId, play.area_level);
            kitchen.Trays.push_back(&tray);
        }
        return kitchen;
    }

    const vexa::GameConfigGroup* game = nullptr;
    std::map<int, const vexa::MapconfigConfigGroup*> maps;  // by map id
};

TEST_F(RobotOnShippedKitchensTest, EveryOrderedDishLeadsBackToAPreparationThatMayStartAtTheLevelsStart) {
    std::map<int, int> checked;  // by map id
    for (const auto& [map_id, tables] : maps) {
        const vexa::MapconfigConfigGroup& map = *tables;
        for (const Play& play : Plays(map_id, map)) {
            const int level = play.timeline;
            const vexa::TimelineConfig* timeline = Timeline(map, level);
            ASSERT_NE(timeline, nullptr) << "map " << map_id << ": no timeline " << level;
            RestaurantRobot& robot =
                root.CreateChild("robot_" + std::to_string(level)).AddComponent<RestaurantRobot>();
            robot.Setup(map, Stations(map, play));
            std::set<int> ordered;
            for (const vexa::TimelineItem& item : timeline->Items)
                ordered.insert(item.Foods.begin(), item.Foods.end());
            for (int dish : ordered) {
                // Dishes put together on a tray; a machine's own dish is started by serving from it.
                const vexa::FoodConfig* row = Food(map, dish);
                if (!row || row->Ingredients.size() < 2) continue;
                const auto output = robot.PrepareOutputs().find(dish);
                if (output == robot.PrepareOutputs().end()) continue;
                ++checked[map_id];
                const auto limit = robot.PrepareLimits().find(output->second);
                EXPECT_TRUE(limit != robot.PrepareLimits().end() && limit->second > 0)
                    << "map " << map_id << ", level " << level << ": dish " << dish
                    << " leads back to preparing food " << output->second
                    << ", which may never start (no open tray takes what it puts down first)";
            }
        }
    }
    int world_one = 0;
    for (const auto& [map_id, tables] : maps)
        if (IsEventMap(map_id))
            EXPECT_GT(checked[map_id], 0) << "map " << map_id << ": no ordered dish leads back to a preparation";
        else
            world_one += checked[map_id];
    EXPECT_GT(world_one, 0) << "no ordered dish of world 1 leads back to a preparation";
    EXPECT_EQ(maps.size(), 6u) << "world 1's three restaurants and the three event restaurants";
}

}  // namespace
}  // namespace game
