/*
 * Checks that the group classes, their tables and the config loader agree on one naming rule. A
 * registry entry is derived from what each class's VisitTables reports, a small JSON text is built
 * from the same table names, and both go through ConfigManager::DeserializeConfigGroup. The lists
 * of the resulting group are then visited again to see what was filled. A second test pins table
 * counts as plain numbers for some of the classes.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "framework/config/config_manager.h"
#include "framework/gamedata/ads_config_group.h"
#include "framework/gamedata/buyenergybundle_config_group.h"
#include "framework/gamedata/coinspin_config_group.h"
#include "framework/gamedata/config_group_table.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/gamedata/gameguide_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/gamedata/moreguestbundle_config_group.h"
#include "framework/gamedata/npc_config_group.h"
#include "framework/gamedata/specialoffer_config_group.h"
#include "framework/gamedata/tilematch_config_group.h"
#include "framework/gamedata/winstreakactivity_config_group.h"
#include "framework/gamedata/world_config_group.h"

namespace vexa::testing {
namespace {

using AllGroups = std::tuple<GameConfigGroup, MapconfigConfigGroup, WorldConfigGroup, NpcConfigGroup,
                             InneractivityConfigGroup, WinstreakactivityConfigGroup, AdsConfigGroup,
                             BuyenergybundleConfigGroup, MoreguestbundleConfigGroup, SpecialofferConfigGroup,
                             CoinspinConfigGroup, TilematchConfigGroup, GameguideConfigGroup>;

// The registry entry the naming rule gives for every table of group G.
template <class G>
ConfigRegistryItem NamingRuleItem(std::vector<std::string>& tables) {
    ConfigRegistryItem item;
    item.JsonPath = "Test/" + std::string(G::kClassName) + ".json";
    item.GroupClassName = G::kClassName;
    // VisitTables needs an instance to walk, but only the names it passes are used here; the lists
    // of this one stay untouched.
    G probe;
    auto add = [&](std::string_view field, std::string_view row_type, auto&) {
        // Cuts the suffix by length without checking it, so each visited field has to end in
        // "ConfigList": "GlobalConfigList" gives the table "Global".
        std::string table(field.substr(0, field.size() - std::string_view("ConfigList").size()));
        tables.push_back(table);
        item.TableToPropertyDict.insert_or_assign(table, {std::string(field), std::string(row_type)});
    };
    G::VisitTables(probe, add);
    return item;
}

// Every known group class is made from its name, and every table named by the rule reads a row with
// no columns into a list of one default row (the ignored table excepted).
TEST(ConfigSchemaTest, EveryGroupLoadsEveryTableByTheNamingRule) {
    // Ties the hand-written tuple to the factory: a class registered there but not added to
    // AllGroups makes the counts differ.
    EXPECT_EQ(GameConfigGroups().KnownNames().size(), std::tuple_size_v<AllGroups>);
    EXPECT_FALSE(GameConfigGroups().Make("ConfigGroup"));
    std::apply(
        [](auto... groups) {
            auto check = [](auto group_tag) {
                using G = decltype(group_tag);
                SCOPED_TRACE(std::string(G::kClassName));
                std::vector<std::string> tables;
                const ConfigRegistryItem item = NamingRuleItem<G>(tables);
                // The brace makes the size 1, so the size test below leaves out the comma before
                // the first table only. Tables A and B give {"A": [{}],"B": [{}]}.
                std::string json = "{";
                for (const std::string& table : tables)
                    json += (json.size() > 1 ? ",\"" : "\"") + table + "\": [{}]";
                json += "}";
                std::string error;
                auto group = ConfigManager::DeserializeConfigGroup(GameConfigGroups(), item, json, &error);
                auto* typed = dynamic_cast<G*>(group.get());
                // A failure leaves only this call of the lambda, so the remaining groups are still
                // checked.
                ASSERT_TRUE(typed) << error;
                size_t read = 0;
                auto count = [&](std::string_view field, std::string_view, const auto& list) {
                    // This table has to stay unset even though the JSON holds a row for it, and it
                    // is not counted as read.
                    if (field == "CountryClassConfigList") {
                        EXPECT_FALSE(list);
                        return;
                    }
                    ASSERT_TRUE(list) << field;
                    EXPECT_EQ(list->size(), 1u) << field;
                    ++read;
                };
                G::VisitTables(*typed, count);
                // The one adds back the ignored table: with six tables in AdsConfigGroup, five are
                // read and 5 + 1 matches.
                EXPECT_EQ(read + (std::string_view(G::kClassName) == "AdsConfigGroup" ? 1 : 0),
                          tables.size());
            };
            (check(groups), ...);
        },
        AllGroups{});
}

TEST(ConfigSchemaTest, TableCountsPerGroup) {
    auto tables = [](auto group) {
        size_t n = 0;
        auto count = [&](std::string_view, std::string_view, auto&) { ++n; };
        decltype(group)::VisitTables(group, count);
        return n;
    };
    // The test above takes both sides of its comparison from VisitTables, so a table dropped there
    // would pass unnoticed; these fixed numbers catch it and must change along with the tables.
    EXPECT_EQ(tables(GameConfigGroup{}), 33u);
    EXPECT_EQ(tables(MapconfigConfigGroup{}), 11u);
    EXPECT_EQ(tables(NpcConfigGroup{}), 8u);
    EXPECT_EQ(tables(InneractivityConfigGroup{}), 21u);
    EXPECT_EQ(tables(AdsConfigGroup{}), 6u);
}

}  // namespace
}  // namespace vexa::testing
