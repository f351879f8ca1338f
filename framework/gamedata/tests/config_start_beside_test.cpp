// The start-up files parsed on the workers give what loading them one by one gives: the same groups in
// the same order, the same log lines in the same places, the same texts asked for in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/background_work.h"
#include "engine/file_system.h"
#include "engine/json_fields.h"
#include "engine/log.h"
#include "framework/config/config_manager.h"
#include "framework/gamedata/ads_config_group.h"
#include "framework/gamedata/buyenergybundle_config_group.h"
#include "framework/gamedata/coinspin_config_group.h"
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
#include "framework/testing/headless_test.h"

namespace vexa::testing {
namespace {

// What one start did, as a caller could see it.
struct Outcome {
    std::vector<std::string> asked;                          // texts asked for, in order
    std::vector<std::string> lines;                          // the log, severity and text
    std::map<std::string, std::vector<std::string>> groups;  // each class's groups in order, as JSON
    bool texts_before_parses = false;  // every parse on this thread came after the last text was read

    bool operator==(const Outcome& other) const {
        return asked == other.asked && lines == other.lines && groups == other.groups;
    }
};

// The game's group classes, noting on which thread and after how many texts each group is made.
class WatchedGroups final : public IConfigGroupFactory {
public:
    explicit WatchedGroups(const int& texts_read) : _texts_read(texts_read) {}
    std::unique_ptr<ConfigGroup> Make(std::string_view class_name) const override {
        if (std::this_thread::get_id() == _main) {
            std::lock_guard lock(_mutex);
            _main_makes_after.push_back(_texts_read);
        }
        return GameConfigGroups().Make(class_name);
    }
    std::vector<std::string_view> KnownNames() const override { return GameConfigGroups().KnownNames(); }
    // How many texts had been read at each group this thread made.
    std::vector<int> MainMakesAfter() const {
        std::lock_guard lock(_mutex);
        return _main_makes_after;
    }

private:
    const int& _texts_read;  // written on the main thread only, read here on the main thread only
    const std::thread::id _main = std::this_thread::get_id();
    mutable std::mutex _mutex;
    mutable std::vector<int> _main_makes_after;
};

template <class T>
void add_groups_of(const ConfigManager& manager, Outcome& out) {
    const auto list = manager.ConfigGroupList<T>();
    if (!list) return;
    std::vector<std::string>& texts = out.groups[std::string(T::kClassName)];
    for (const T* group : *list) {
        engine::JsonWriter writer;
        group->WriteTables(writer);
        texts.push_back(writer.TakeText());
    }
}

// Each class's groups, in the order given.
template <class... T>
void add_groups(const ConfigManager& manager, Outcome& out) {
    (add_groups_of<T>(manager, out), ...);
}

class ConfigStartBeside : public HeadlessTest {
protected:
    // Starts a configuration manager over `files`, with `workers` worker threads and a log that keeps
    // `lowest` and up. Reading a text writes a warning, as the resources manager may (a bundle without
    // its listing), and so does a missing one.
    Outcome Start(const std::map<std::string, std::string>& files, unsigned workers,
                  engine::LogSeverity lowest) {
        log.Clear();
        std::optional<engine::BackgroundWorkers> threads;
        if (workers > 0) threads.emplace(workers);
        engine::SeverityFilterLogSink filter(log, lowest);
        engine::SetLogSink(&filter);
        Outcome out;
        int texts_read = 0;
        WatchedGroups groups(texts_read);
        ConfigManager& manager = StartModule<ConfigManager>(
            {},
            [&](const std::string& path) -> std::optional<std::string> {
                out.asked.push_back(path);
                ++texts_read;
                const auto it = files.find(path);
                if (it != files.end()) {
                    engine::CurrentLogSink().Write(engine::LogSeverity::Warning, "source: read " + path);
                    return it->second;
                }
                engine::CurrentLogSink().Write(engine::LogSeverity::Warning, "source: no text " + path);
                return std::nullopt;
            },
            &groups);
        engine::SetLogSink(&log);
        for (const auto& line : log.Lines())
            out.lines.push_back(std::to_string(static_cast<int>(line.severity)) + " " + line.text);
        add_groups<GameConfigGroup, MapconfigConfigGroup, WorldConfigGroup, NpcConfigGroup,
                   InneractivityConfigGroup, WinstreakactivityConfigGroup, AdsConfigGroup,
                   BuyenergybundleConfigGroup, MoreguestbundleConfigGroup, SpecialofferConfigGroup,
                   CoinspinConfigGroup, TilematchConfigGroup, GameguideConfigGroup>(manager, out);
        out.texts_before_parses = true;
        for (const int after : groups.MainMakesAfter())
            if (after != texts_read) out.texts_before_parses = false;
        return out;
    }
};

// Seven start-up files (two of one class, one class unknown) and a map file loaded on demand.
constexpr const char* kRegistry = R"({"ItemDict": {
  "Common/game.json": {"JsonPath": "Common/game.json", "GroupClassName": "GameConfigGroup", "LoadOnStart": true,
    "TableToPropertyDict": {
      "Global": {"PropertyName": "GlobalConfigList", "PropertyType": "GlobalConfig"},
      "Comboconfig": {"PropertyName": "ComboconfigConfigList", "PropertyType": "ComboconfigConfig"}}},
  "WorldConfig/world.json": {"JsonPath": "WorldConfig/world.json", "GroupClassName": "WorldConfigGroup",
    "LoadOnStart": true, "TableToPropertyDict": {
      "AllWorld": {"PropertyName": "AllWorldConfigList", "PropertyType": "AllWorldConfig"}}},
  "MapConfig/Map1Config/mapconfig.json": {"JsonPath": "MapConfig/Map1Config/mapconfig.json",
    "GroupClassName": "MapconfigConfigGroup", "TableToPropertyDict": {
      "Level": {"PropertyName": "LevelConfigList", "PropertyType": "LevelConfig"}}},
  "Common/ads.json": {"JsonPath": "Common/ads.json", "GroupClassName": "AdsConfigGroup", "LoadOnStart": true,
    "TableToPropertyDict": {
      "RewardVideo": {"PropertyName": "RewardVideoConfigList", "PropertyType": "RewardVideoConfig"},
      "CountryClass": {"PropertyName": "CountryClassConfigList", "PropertyType": "CountryClassConfig"}}},
  "WorldConfig/world2.json": {"JsonPath": "WorldConfig/world2.json", "GroupClassName": "WorldConfigGroup",
    "LoadOnStart": true, "TableToPropertyDict": {
      "AllWorld": {"PropertyName": "AllWorldConfigList", "PropertyType": "AllWorldConfig"}}},
  "Npc/npc.json": {"JsonPath": "Npc/npc.json", "GroupClassName": "NpcConfigGroup", "LoadOnStart": true,
    "TableToPropertyDict": {"Npc01": {"PropertyName": "Npc01ConfigList", "PropertyType": "NpcConfig"}}},
  "Odd/odd.json": {"JsonPath": "Odd/odd.json", "GroupClassName": "NoSuchConfigGroup", "LoadOnStart": true,
    "TableToPropertyDict": {}},
  "Common/game2.json": {"JsonPath": "Common/game2.json", "GroupClassName": "GameConfigGroup", "LoadOnStart": true,
    "TableToPropertyDict": {
      "Global": {"PropertyName": "GlobalConfigList", "PropertyType": "GlobalConfig"}}}
}})";

std::map<std::string, std::string> good_files() {
    return {
        {"Config/Common/registry", kRegistry},
        {"Config/Common/game", R"({"Global": [{"MaxUserEnergy": 30}], "Comboconfig": [{"ComboCount": 3}]})"},
        {"Config/WorldConfig/world", R"({"AllWorld": [{"WorldId": 1, "WorldName": "first"}]})"},
        {"Config/Common/ads", R"({"RewardVideo": [{"Id": 7, "Placement": "rv"}], "CountryClass": []})"},
        {"Config/WorldConfig/world2", R"({"AllWorld": [{"WorldId": 2}, {"WorldId": 3}]})"},
        {"Config/Npc/npc", R"({"Npc01": [{"Animation": "walk", "Loop": true}]})"},
        {"Config/Odd/odd", R"({})"},
        {"Config/Common/game2", R"({"Global": [{"MaxUserEnergy": 40}]})"},
        {"Config/MapConfig/Map1Config/mapconfig", R"({"Level": [{"LevelId": 1011, "MapId": "1"}]})"},
    };
}

struct Case {
    const char* name;
    std::map<std::string, std::optional<std::string>> changes;  // a text replaced, or taken out
};

const Case kCases[] = {
    {"every file good", {}},
    {"the first file missing", {{"Config/Common/game", std::nullopt}}},
    {"the last file missing", {{"Config/Common/game2", std::nullopt}}},
    {"a broken file before a missing one",
     {{"Config/WorldConfig/world", R"({"AllWorld": [)"}, {"Config/Common/ads", std::nullopt}}},
    {"a wrong-typed cell and a file that is no object",
     {{"Config/Npc/npc", R"({"Npc01": [{"Loop": "yes"}]})"}, {"Config/Common/game", "[1, 2]"}}},
    {"a table named twice, read by the general reader",
     {{"Config/WorldConfig/world2", R"({"AllWorld": [{"WorldId": 5}], "AllWorld": [{"WorldId": 6}]})"}}},
    {"every file of a known class missing",
     {{"Config/Common/game", std::nullopt},
      {"Config/WorldConfig/world", std::nullopt},
      {"Config/Common/ads", std::nullopt},
      {"Config/WorldConfig/world2", std::nullopt},
      {"Config/Npc/npc", std::nullopt},
      {"Config/Common/game2", std::nullopt}}},
};

TEST_F(ConfigStartBeside, GivesTheGroupsLinesAndOrderOfTheOneByOneLoad) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> files = good_files();
        for (const auto& [path, text] : c.changes)
            if (text)
                files[path] = *text;
            else
                files.erase(path);
        for (const engine::LogSeverity lowest : {engine::LogSeverity::Warning, engine::LogSeverity::Info}) {
            const bool infos = lowest == engine::LogSeverity::Info;
            SCOPED_TRACE(infos ? "the log keeps infos" : "the log keeps warnings");
            const Outcome alone = Start(files, /*workers=*/0, lowest);
            const Outcome beside = Start(files, /*workers=*/3, lowest);
            EXPECT_FALSE(alone.texts_before_parses) << "without workers each file is read in turn";
            // Where the log keeps a line per table read, the files are read in turn all the same.
            EXPECT_EQ(beside.texts_before_parses, !infos);
            EXPECT_EQ(beside.asked, alone.asked);
            EXPECT_EQ(beside.lines, alone.lines);
            EXPECT_EQ(beside.groups, alone.groups);
            EXPECT_FALSE(alone.groups.count("MapconfigConfigGroup")) << "not a start-up file";
        }
    }
}

// The failures are those of the one-by-one load, each in its file's place: pinned here so that the
// comparison above cannot pass by both ways losing them alike.
TEST_F(ConfigStartBeside, EachFailureIsLoggedAtItsFilesTurn) {
    std::map<std::string, std::string> files = good_files();
    files["Config/WorldConfig/world"] = R"({"AllWorld": [)";
    files.erase("Config/Common/ads");
    const Outcome beside = Start(files, /*workers=*/2, engine::LogSeverity::Warning);
    ASSERT_TRUE(beside.texts_before_parses);
    std::vector<std::string> lines;
    for (const std::string& line : beside.lines) {
        // The manager's lines without their prefix; a parse's cause is the library's, its file is ours.
        const size_t failed = line.find("LoadItem json failed: ");
        const size_t item = line.find(", item: ");
        if (failed != std::string::npos)
            lines.push_back(line.substr(failed));
        else if (line.find("LoadItem json exception: ") != std::string::npos && item != std::string::npos)
            lines.push_back("exception" + line.substr(item));
        else
            lines.push_back(line);
    }
    const std::vector<std::string> expected = {
        "1 source: read Config/Common/registry",
        "1 source: read Config/Common/game",
        "1 source: read Config/WorldConfig/world",
        "exception, item: WorldConfig/world.json",
        "1 source: no text Config/Common/ads",
        "LoadItem json failed: Common/ads.json",
        "1 source: read Config/WorldConfig/world2",
        "1 source: read Config/Npc/npc",
        "1 source: read Config/Odd/odd",
        "exception, item: Odd/odd.json",
        "1 source: read Config/Common/game2",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(std::any_of(beside.lines.begin(), beside.lines.end(), [](const std::string& line) {
        return line.find("exception: unknown group class NoSuchConfigGroup, item: Odd/odd.json") !=
               std::string::npos;
    }));
    ASSERT_EQ(beside.groups.at("WorldConfigGroup").size(), 1u);
    EXPECT_NE(beside.groups.at("WorldConfigGroup")[0].find("\"WorldId\":2"), std::string::npos);
    EXPECT_EQ(beside.groups.at("GameConfigGroup").size(), 2u);
}

// The shipped tables, with every start-up file they name.
TEST_F(ConfigStartBeside, TheShippedStartUpFilesComeOutAlike) {
    const std::string root = std::string(QB_CONFIG_DATA_DIR) + "/";
    std::map<std::string, std::string> files;
    auto registry_text = engine::files::ReadAllText(root + "Config/Common/registry.json");
    ASSERT_TRUE(registry_text);
    files["Config/Common/registry"] = *registry_text;
    const auto registry = ConfigRegistry::Parse(*registry_text);
    ASSERT_TRUE(registry);
    int start_files = 0;
    for (const auto& [path, item] : registry->ItemDict) {
        if (!item.LoadOnStart) continue;
        ++start_files;
        const std::string resource = ConfigManager::ResourcePathOf("Config", item.JsonPath);
        if (auto text = engine::files::ReadAllText(root + resource + ".json")) files[resource] = *text;
    }
    ASSERT_GT(start_files, 1);
    const Outcome alone = Start(files, 0, engine::LogSeverity::Warning);
    const Outcome beside = Start(files, 3, engine::LogSeverity::Warning);
    EXPECT_TRUE(beside.texts_before_parses);
    EXPECT_EQ(beside, alone);
    EXPECT_FALSE(alone.groups.empty());
}

}  // namespace
}  // namespace vexa::testing
