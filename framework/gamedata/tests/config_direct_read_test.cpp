// The tables are read straight from their text, and from a parsed document only where that cannot
// be done exactly: every shipped table file, language table and the registry read the direct way, into
// the rows the general reader makes; a file the direct way refuses gives the general reader's rows,
// error text and log lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "engine/json_direct.h"
#include "engine/json_fields.h"
#include "engine/log.h"
#include "framework/config/config_manager.h"
#include "framework/config/config_registry.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/localize/localize_config.h"

namespace vexa {
namespace {

std::string read(const std::string& resource_path) {
    auto text = engine::files::ReadAllText(std::string(QB_CONFIG_DATA_DIR) + "/" + resource_path + ".json");
    return text ? *text : std::string();
}

ConfigRegistry shipped_registry() {
    auto registry = ConfigRegistry::Parse(read("Config/Common/registry"));
    return registry ? *registry : ConfigRegistry();
}

std::string tables_of(const ConfigGroup& group) {
    engine::JsonWriter writer;
    group.WriteTables(writer);
    return writer.TakeText();
}

// Reads `text` as `item`'s group both ways into fresh groups; `rows` are the general reader's tables,
// which the direct reader's must equal.
void ExpectBothWaysReadOneRows(const ConfigRegistryItem& item, const std::string& text, std::string& rows) {
    auto direct = GameConfigGroups().Make(item.GroupClassName);
    auto general = GameConfigGroups().Make(item.GroupClassName);
    ASSERT_TRUE(direct && general);
    std::string error;
    ASSERT_TRUE(ConfigManager::ReadGroupGeneral(*general, item, text, &error)) << error;
    ASSERT_TRUE(ConfigManager::ReadGroupDirect(*direct, item, text));
    rows = tables_of(*general);
    EXPECT_EQ(tables_of(*direct), rows);
}

// Every file the registry names, the map files once per shipped map folder.
std::vector<ConfigRegistryItem> shipped_items(const ConfigRegistry& registry) {
    std::vector<ConfigRegistryItem> items;
    for (const auto& [path, item] : registry.ItemDict) {
        if (!path.starts_with("MapConfig/")) {
            items.push_back(item);
            continue;
        }
        for (int map = 1; std::filesystem::exists(std::string(QB_CONFIG_DATA_DIR) + "/Config/MapConfig/Map" +
                                                  std::to_string(map) + "Config");
             ++map) {
            ConfigRegistryItem copy = item;
            copy.JsonPath = "MapConfig/Map" + std::to_string(map) + "Config/mapconfig.json";
            items.push_back(copy);
        }
    }
    return items;
}

TEST(ConfigDirectRead, EveryShippedTableFileGivesTheGeneralReadersRows) {
    const ConfigRegistry registry = shipped_registry();
    const std::vector<ConfigRegistryItem> items = shipped_items(registry);
    ASSERT_GT(items.size(), 5u);
    engine::MemoryLogSink log;  // the general reader's lines are not wanted here
    engine::SetLogSink(&log);
    for (const ConfigRegistryItem& item : items) {
        SCOPED_TRACE(item.JsonPath);
        const std::string text = read(ConfigManager::ResourcePathOf("Config", item.JsonPath));
        ASSERT_FALSE(text.empty());
        std::string rows;
        ExpectBothWaysReadOneRows(item, text, rows);
        EXPECT_NE(rows, "{}");
    }
    engine::SetLogSink(nullptr);
}

TEST(ConfigDirectRead, EveryLanguageTableAndTheRegistryReadDirectly) {
    for (const char* language : {"cn", "en", "de", "fr", "jp", "kr", "hk"}) {
        SCOPED_TRACE(language);
        const std::string text = read(LocalizeConfig::TablePath(language));
        std::vector<LocalizeConfig> direct, general;
        ASSERT_TRUE(engine::FromJsonText(text, general));
        ASSERT_TRUE(engine::ReadJsonTextDirect(text, direct));
        EXPECT_GT(general.size(), 10u);
        EXPECT_EQ(engine::ToJsonText(direct), engine::ToJsonText(general));
    }
    const std::string text = read("Config/Common/registry");
    ConfigRegistry direct, general;
    ASSERT_TRUE(engine::FromJsonText(text, general));
    ASSERT_TRUE(engine::ReadJsonTextDirect(text, direct));
    EXPECT_EQ(engine::ToJsonText(direct), engine::ToJsonText(general));
}

// What the direct way refuses is read again the general way from a fresh group: the outcome, the error
// text and the log lines are the general reader's alone.
TEST(ConfigDirectRead, WhatItRefusesGivesTheGeneralReadersAnswerAndLines) {
    struct Case {
        const char* name;
        std::string file;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"not JSON", R"({"Global": [{"MaxUserEnergy": 1},)", false},
        {"a wrong-typed cell after good tables", R"({"Membership": [], "Global": [{"MaxUserEnergy": "x"}]})",
         false},
        {"a table given twice", R"({"Global": [{"MaxUserEnergy": 1}], "Global": [{"MaxUserEnergy": 2}]})",
         true},
        {"a cell given twice", R"({"Global": [{"MaxUserEnergy": 1, "MaxUserEnergy": 2}]})", true},
        {"a number the fast parser leaves", R"({"Global": [{"MaxUserEnergy": 1, "Other": 1e-400}]})", true},
        {"trailing text", R"({"Global": []} x)", false},
        {"not an object", "[]", false},
    };
    auto registry = ConfigRegistry::Parse(
        R"({"ItemDict": {"x.json": {"JsonPath": "x.json", "GroupClassName": "GameConfigGroup", "TableToPropertyDict": {)"
        R"("Global": {"PropertyName": "GlobalConfigList", "PropertyType": "GlobalConfig"},)"
        R"("Membership": {"PropertyName": "MembershipConfigList", "PropertyType": "MembershipConfig"}}}}})");
    ASSERT_TRUE(registry);
    const ConfigRegistryItem item = *registry->FindItem("x.json");
    engine::MemoryLogSink log;
    engine::SetLogSink(&log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto probe = GameConfigGroups().Make(item.GroupClassName);
        EXPECT_FALSE(ConfigManager::ReadGroupDirect(*probe, item, c.file));

        log.Clear();
        auto general = GameConfigGroups().Make(item.GroupClassName);
        std::string general_error;
        const bool general_ok = ConfigManager::ReadGroupGeneral(*general, item, c.file, &general_error);
        const auto general_lines = log.Lines();

        log.Clear();
        std::string error;
        const auto group = ConfigManager::DeserializeConfigGroup(GameConfigGroups(), item, c.file, &error);
        ASSERT_EQ(general_ok, c.loads);
        ASSERT_EQ(group != nullptr, c.loads);
        if (group) {
            EXPECT_EQ(tables_of(*group), tables_of(*general));
        } else {
            EXPECT_EQ(error, general_error);
        }
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), general_lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].text, general_lines[i].text);
    }
    engine::SetLogSink(nullptr);
}

// A guest timeline's entries are read in one step in their common form and member by member, or from
// their text form, otherwise: in every form, mixed in one table, the rows are the general reader's.
TEST(ConfigDirectRead, TimelineEntriesInEveryFormGiveTheGeneralReadersRows) {
    auto registry = ConfigRegistry::Parse(
        R"({"ItemDict": {"m.json": {"JsonPath": "m.json", "GroupClassName": "MapconfigConfigGroup", )"
        R"("TableToPropertyDict": {"Timeline": {"PropertyName": "TimelineConfigList", )"
        R"("PropertyType": "TimelineConfig"}}}}})");
    ASSERT_TRUE(registry);
    const ConfigRegistryItem item = *registry->FindItem("m.json");
    const std::vector<std::string> entries = {
        R"({"Time": 1.0, "Type": 0, "Foods": [104]})",
        R"({"Time": 12.25, "Type": 3, "Foods": [1001, 1002, 7]})",
        R"({"Time": -0.5, "Type": -2, "Foods": []})",
        R"({"Time": 4, "Type": 1, "Foods": [99999999]})",
        R"({"Type": 2, "Time": 3.5, "Foods": [5]})",
        R"({"Time": 3.5, "Foods": [5]})",
        R"({"Time": 3.5, "Type": 2, "Foods": [5], "Mood": 1})",
        R"({"Time": 3.5, "Type": 2, "Foods": null})",
        R"({"Time": 2.5e1, "Type": 123456789, "Foods": [1]})",
        R"("2.5#1#1001,1002")",
        R"("6#4")",
    };
    std::string items;
    for (const std::string& entry : entries) items += (items.empty() ? "" : ", ") + entry;
    const std::string file = R"({"Timeline": [{"Items": [)" + items + R"(], "LevelId": 1011}, )" +
                             R"({"Items": [)" + entries[1] + ", " + entries[0] + R"(], "LevelId": 1012}]})";
    engine::MemoryLogSink log;
    engine::SetLogSink(&log);
    std::string rows;
    ExpectBothWaysReadOneRows(item, file, rows);
    EXPECT_NE(rows.find("1001"), std::string::npos);
    engine::SetLogSink(nullptr);
}

}  // namespace
}  // namespace vexa
