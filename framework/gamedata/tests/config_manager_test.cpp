/*
 * Follows config data from registry text to typed groups, with a map of strings standing in for
 * the resource files. ConfigManager reads the registry first, then the files marked LoadOnStart in
 * registry order, and keeps each group for lookup by its class. DeserializeConfigGroup does the
 * parsing part alone and hands the group to the caller. Failures show up as a null or false result
 * together with a log line or an error text, so the tests check the captured log as closely as the
 * rows.
 */
#include "framework/config/config_manager.h"
#include "framework/gamedata/game_data_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/gamedata/ads_config_group.h"
#include "framework/gamedata/coinspin_config_group.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/gamedata/world_config_group.h"
#include "framework/testing/headless_test.h"

namespace vexa::testing {
namespace {

// Two start-up files, an ads file with the ignored table and a map file loaded on demand.
constexpr const char* kRegistry = R"({"ItemDict": {
  "Common/game.json": {"JsonPath": "Common/game.json", "GroupClassName": "GameConfigGroup", "LoadOnStart": true,
    "TableToPropertyDict": {
      "Global": {"PropertyName": "GlobalConfigList", "PropertyType": "GlobalConfig"},
      "Comboconfig": {"PropertyName": "ComboconfigConfigList", "PropertyType": "ComboconfigConfig"},
      "Rewards": {"PropertyName": "RewardsConfigList", "PropertyType": "RewardsConfig"}}},
  "WorldConfig/world.json": {"JsonPath": "WorldConfig/world.json", "GroupClassName": "WorldConfigGroup",
    "LoadOnStart": true, "TableToPropertyDict": {
      "AllWorld": {"PropertyName": "AllWorldConfigList", "PropertyType": "AllWorldConfig"}}},
  "Common/ads.json": {"JsonPath": "Common/ads.json", "GroupClassName": "AdsConfigGroup", "LoadOnStart": true,
    "TableToPropertyDict": {
      "RewardVideo": {"PropertyName": "RewardVideoConfigList", "PropertyType": "RewardVideoConfig"},
      "CountryClass": {"PropertyName": "CountryClassConfigList", "PropertyType": "CountryClassConfig"}}},
  "MapConfig/Map1Config/mapconfig.json": {"JsonPath": "MapConfig/Map1Config/mapconfig.json",
    "GroupClassName": "MapconfigConfigGroup", "TableToPropertyDict": {
      "Level": {"PropertyName": "LevelConfigList", "PropertyType": "LevelConfig"}}}
}})";

// Deliberately out of step with the registry: ExtraColumn has no field and NotInRegistry no
// mapping, so both are skipped, while the mapped Rewards table is missing. The second combo row
// sets one column, which leaves the rest at their defaults.
constexpr const char* kGame = R"({
  "Global": [{"MaxUserEnergy": 30, "EnergyRefillTime": 900, "ExtraColumn": "ignored"}],
  "Comboconfig": [{"ComboCount": 3, "Score": 10, "Display": true, "Time": 1.5}, {"ComboCount": 5}],
  "NotInRegistry": [{"Id": 1}]
})";

// The LevelId carries the map number, map_id * 1000 + 11, so map 2 gives 2011. MapId is written as
// text, in quotes, because the row's field is a string.
std::string MapFile(int map_id) {
    return R"({"Level": [{"LevelId": )" + std::to_string(map_id * 1000 + 11) + R"(, "MapId": ")" +
           std::to_string(map_id) + R"("}]})";
}

// Nothing is loaded until a test calls Start, which lets it remove or replace entries of `files`
// beforehand; changing a start-up file afterwards has no effect on the groups already built.
class ConfigManagerTest : public HeadlessTest {
protected:
    // The reader passed in captures the fixture, so it is valid just as long as the fixture lives.
    // It records a path before looking it up, so requests for missing files are counted too, and
    // it answers nullopt for a file that does not exist.
    ConfigManager& Start() {
        return StartModule<ConfigManager>(
            {},
            [this](const std::string& path) -> std::optional<std::string> {
                asked.push_back(path);
                const auto it = files.find(path);
                if (it == files.end()) return std::nullopt;
                return it->second;
            },
            &GameConfigGroups());
    }
    // Returns a copy, so a test can change JsonPath without touching the manager's registry. A
    // missing entry fails the test but gives a blank item instead of dereferencing null.
    static ConfigRegistryItem Item(const ConfigManager& manager, const std::string& path) {
        const ConfigRegistryItem* item = manager.Registry() ? manager.Registry()->FindItem(path) : nullptr;
        EXPECT_NE(item, nullptr) << path;
        return item ? *item : ConfigRegistryItem{};
    }

    // Keys are resource paths as ResourcePathOf makes them: the Config root in front and no
    // ".json". Map 2 has a file here but no registry entry, so it is reached through an item whose
    // path a test has rewritten.
    std::map<std::string, std::string> files = {
        {"Config/Common/registry", kRegistry},
        {"Config/Common/game", kGame},
        {"Config/WorldConfig/world", R"({"AllWorld": [{"WorldId": 1, "WorldName": "first"}]})"},
        {"Config/Common/ads", R"({"RewardVideo": [{"Id": 7, "Placement": "rv"}],
                                  "CountryClass": [{"Id": 1, "Country": "US"}]})"},
        {"Config/MapConfig/Map1Config/mapconfig", MapFile(1)},
        {"Config/MapConfig/Map2Config/mapconfig", MapFile(2)},
    };
    // Paths in the order the manager requested them, found or not.
    std::vector<std::string> asked;
};

TEST(ConfigRegistryTest, KeepsFilesAndTablesInFileOrder) {
    const auto registry = ConfigRegistry::Parse(kRegistry);
    ASSERT_TRUE(registry);
    std::vector<std::string> paths;
    for (const auto& [path, item] : registry->ItemDict) paths.push_back(path);
    EXPECT_EQ(paths, (std::vector<std::string>{"Common/game.json", "WorldConfig/world.json",
                                               "Common/ads.json", "MapConfig/Map1Config/mapconfig.json"}));
    const ConfigRegistryItem* game = registry->FindItem("Common/game.json");
    ASSERT_TRUE(game);
    std::vector<std::string> tables;
    for (const auto& [table, property] : game->TableToPropertyDict)
        tables.push_back(table + "=" + property.PropertyName);
    EXPECT_EQ(tables,
              (std::vector<std::string>{"Global=GlobalConfigList", "Comboconfig=ComboconfigConfigList",
                                        "Rewards=RewardsConfigList"}));
    EXPECT_TRUE(game->LoadOnStart);
    // The map entry has no LoadOnStart at all, and a missing flag means false.
    EXPECT_FALSE(registry->FindItem("MapConfig/Map1Config/mapconfig.json")->LoadOnStart);

    // Text where a boolean belongs makes the whole registry fail to parse; the entry is not
    // dropped or given a default.
    EXPECT_FALSE(ConfigRegistry::Parse(R"({"ItemDict": {"a": {"LoadOnStart": "yes"}}})"));
}

TEST(ConfigRegistryTest, RequireItemAddsAnEmptyEntryOnlyWhenThereIsNone) {
    auto registry = ConfigRegistry::Parse(kRegistry);
    ASSERT_TRUE(registry);
    // The path already exists, so the class name passed in is ignored and the stored one stays.
    EXPECT_EQ(registry->RequireItem("Common/game.json", "Other").GroupClassName, "GameConfigGroup");
    ConfigRegistryItem& added = registry->RequireItem("New/new.json", "WorldConfigGroup");
    EXPECT_EQ(added.JsonPath, "New/new.json");
    EXPECT_EQ(added.GroupClassName, "WorldConfigGroup");
    EXPECT_TRUE(added.TableToPropertyDict.empty());
    EXPECT_FALSE(added.LoadOnStart);
    // Four files from the registry text plus the one just added; the first call added nothing.
    EXPECT_EQ(registry->ItemDict.size(), 5u);
}

TEST(ConfigManagerPathTest, EveryJsonIsTakenOutOfThePath) {
    // The extension is cut wherever it occurs, not just at the end, so "A.jsonB/c.json" loses it
    // in the folder name as well and becomes "AB/c".
    EXPECT_EQ(ConfigManager::ResourcePathOf("Config", "WorldConfig/world.json"), "Config/WorldConfig/world");
    EXPECT_EQ(ConfigManager::ResourcePathOf("Config", "A.jsonB/c.json"), "Config/AB/c");
    EXPECT_EQ(ConfigManager::ResourcePathOf("Config", "x.json.json"), "Config/x");
}

TEST_F(ConfigManagerTest, StartLoadsTheStartUpFilesWithTheirRows) {
    ConfigManager& manager = Start();
    ASSERT_TRUE(manager.Registry());
    // The map file is not requested, since its entry is not marked for loading at the start.
    EXPECT_EQ(asked, (std::vector<std::string>{"Config/Common/registry", "Config/Common/game",
                                               "Config/WorldConfig/world", "Config/Common/ads"}));

    const GameConfigGroup* game = manager.SingleConfigGroup<GameConfigGroup>();
    ASSERT_TRUE(game);
    ASSERT_TRUE(game->GlobalConfigList);
    ASSERT_EQ(game->GlobalConfigList->size(), 1u);
    EXPECT_EQ(game->GlobalConfigList->front().MaxUserEnergy, 30);
    EXPECT_EQ(game->GlobalConfigList->front().EnergyRefillTime, 900);
    EXPECT_EQ(game->GlobalConfigList->front().GemInitialAmount, 0);  // a missing column keeps its default
    ASSERT_EQ(game->ComboconfigConfigList->size(), 2u);
    EXPECT_TRUE((*game->ComboconfigConfigList)[0].Display);
    EXPECT_FLOAT_EQ((*game->ComboconfigConfigList)[0].Time, 1.5f);
    EXPECT_TRUE((*game->ComboconfigConfigList)[1].Audio.empty());
    // Listed but not in the file: an empty list; not listed: no list at all.
    ASSERT_TRUE(game->RewardsConfigList);
    EXPECT_TRUE(game->RewardsConfigList->empty());
    EXPECT_FALSE(game->BoostsConfigList);

    const AdsConfigGroup* ads = manager.SingleConfigGroup<AdsConfigGroup>();
    ASSERT_TRUE(ads);
    ASSERT_EQ(ads->RewardVideoConfigList->size(), 1u);
    EXPECT_EQ(ads->RewardVideoConfigList->front().Placement, "rv");
    // CountryClass is both mapped in the registry and present in the file, so the absent list
    // comes from the ignore rule and not from missing data.
    EXPECT_FALSE(ads->CountryClassConfigList) << "the ignored table is never read";

    EXPECT_TRUE(manager.SingleConfigGroup<WorldConfigGroup>());
    EXPECT_FALSE(manager.SingleConfigGroup<MapconfigConfigGroup>()) << "not a start-up file";
    // With no group of a class loaded the answer is an empty optional, not an empty list, so
    // callers must test it before dereferencing.
    EXPECT_FALSE(manager.ConfigGroupList<MapconfigConfigGroup>());
    // The manager's failure lines begin with its name, so its absence from the log shows that no
    // start-up file failed.
    EXPECT_FALSE(log.Contains("ConfigManager"));

    // One line per table read, in registry order; the ignored table is not read at all.
    std::vector<std::string> read;
    // The prefix "DeserializeConfigGroup: " is 24 characters long, and what follows it is the
    // table name. Rewards gets a line although the file lacks it, because the reader goes through
    // the mapped tables; NotInRegistry gets none for the same reason.
    for (const auto& line : log.Lines()) {
        const size_t at = line.text.find("DeserializeConfigGroup: ");
        if (at != std::string::npos) read.push_back(line.text.substr(at + 24));
    }
    EXPECT_EQ(read,
              (std::vector<std::string>{"Global", "Comboconfig", "Rewards", "AllWorld", "RewardVideo"}));
}

TEST_F(ConfigManagerTest, AMissingStartUpFileIsLoggedAndTheOthersLoad) {
    files.erase("Config/WorldConfig/world");
    ConfigManager& manager = Start();
    // The line names the JsonPath with its extension, not the resource path that was requested.
    // Ads comes after world in the registry, so finding its group below shows that loading went on
    // past the failure.
    EXPECT_TRUE(log.Contains("ConfigManager LoadItem json failed: WorldConfig/world.json"));
    EXPECT_FALSE(manager.SingleConfigGroup<WorldConfigGroup>());
    EXPECT_TRUE(manager.SingleConfigGroup<GameConfigGroup>());
    EXPECT_TRUE(manager.SingleConfigGroup<AdsConfigGroup>());
}

TEST_F(ConfigManagerTest, WithoutARegistryNothingLoadsAndTheStartEnds) {
    files.erase("Config/Common/registry");
    ConfigManager& manager = Start();
    EXPECT_TRUE(log.Contains("ConfigManager load registry failed: Config/Common/registry"));
    EXPECT_FALSE(manager.Registry());
    EXPECT_FALSE(manager.SingleConfigGroup<GameConfigGroup>());
    // The one request is for the registry itself; without it the manager knows no other file to
    // ask for.
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(ConfigManagerTest, AnUnreadableRegistryCountsAsNone) {
    files["Config/Common/registry"] = "{not json";
    ConfigManager& manager = Start();
    // Broken JSON gives the same line as a missing registry, so the log does not tell the two
    // apart.
    EXPECT_TRUE(log.Contains("ConfigManager load registry failed: Config/Common/registry"));
    EXPECT_FALSE(manager.Registry());
}

// Each faulty file fails alone: the error names the cause and the path, and no group survives.
TEST_F(ConfigManagerTest, FaultyFilesFailWholeWithTheirCause) {
    struct Case {
        const char* name;
        std::string registry_table;  // the Global entry's table map, as JSON
        std::string group_class;
        std::string file;
        std::string cause;  // a fragment of the logged failure
    };
    // A correct mapping, shared by the cases whose fault lies in the file or the group class.
    const std::string global =
        R"({"Global": {"PropertyName": "GlobalConfigList", "PropertyType": "GlobalConfig"}})";
    // A cause reads from the outside in: table, field, row index, column. "Global:
    // GlobalConfigList: [0].MaxUserEnergy" is thus the first row's cell. The unknown field and row
    // type cases use an empty table, which shows that the mapping is checked even when there is no
    // row to read.
    const std::vector<Case> cases = {
        {"wrong-typed cell", global, "GameConfigGroup", R"({"Global": [{"MaxUserEnergy": "thirty"}]})",
         "Global: GlobalConfigList: [0].MaxUserEnergy: expected an integer, got text"},
        {"table not a list", global, "GameConfigGroup", R"({"Global": {"MaxUserEnergy": 1}})",
         "Global: GlobalConfigList: expected an array, got an object"},
        {"not JSON", global, "GameConfigGroup", R"({"Global": [)", ""},
        {"not an object", global, "GameConfigGroup", R"([1, 2])", "expected an object"},
        {"unknown group class", global, "NoSuchConfigGroup", R"({"Global": []})",
         "unknown group class NoSuchConfigGroup"},
        {"unknown field",
         R"({"Global": {"PropertyName": "NoSuchConfigList", "PropertyType": "GlobalConfig"}})",
         "GameConfigGroup", R"({"Global": []})", "Global: no field NoSuchConfigList in GameConfigGroup"},
        {"unknown row type",
         R"({"Global": {"PropertyName": "GlobalConfigList", "PropertyType": "NoSuchConfig"}})",
         "GameConfigGroup", R"({"Global": []})",
         "Global: field GlobalConfigList holds GlobalConfig, not NoSuchConfig"},
    };
    ConfigManager& manager = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a line left by an earlier case could satisfy the checks of the current
        // one.
        log.Clear();
        ConfigRegistryItem item;
        // The dictionary key "x.json" differs from the JsonPath "Faulty/x.json" on purpose, so the
        // log check below proves that the line names the JsonPath.
        const std::string registry =
            R"({"ItemDict": {"x.json": {"JsonPath": "Faulty/x.json", "GroupClassName": ")" + c.group_class +
            R"(", "TableToPropertyDict": )" + c.registry_table + "}}}";
        auto parsed = ConfigRegistry::Parse(registry);
        ASSERT_TRUE(parsed);
        item = *parsed->FindItem("x.json");
        // Dereferencing the list relies on Start having loaded the sound game file. The size must
        // stay the same after the failed load, so no half-read group is kept.
        const auto before = manager.ConfigGroupList<GameConfigGroup>()->size();
        EXPECT_FALSE(manager.LoadItem(item, c.file));
        EXPECT_TRUE(log.Contains("ConfigManager LoadItem json exception: " + c.cause)) << c.cause;
        EXPECT_TRUE(log.Contains(", item: Faulty/x.json"));
        EXPECT_EQ(manager.ConfigGroupList<GameConfigGroup>()->size(), before);
        std::string error;
        // The static call takes no manager and reports the same fault through `error`, which must
        // not stay empty on failure.
        EXPECT_FALSE(ConfigManager::DeserializeConfigGroup(GameConfigGroups(), item, c.file, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ConfigManagerTest, LoadingTwiceKeepsBothAndLookupsAnswerTheFirst) {
    ConfigManager& manager = Start();
    const ConfigRegistryItem world = Item(manager, "WorldConfig/world.json");
    WorldConfigGroup* first = manager.SingleConfigGroup<WorldConfigGroup>();
    // Passing the text directly skips the reader. The second group is appended and does not
    // replace the first, so the pointer taken earlier still names the group that plain lookups
    // return.
    ASSERT_TRUE(manager.LoadItem(world, std::string_view(R"({"AllWorld": [{"WorldId": 2}]})")));
    ASSERT_EQ(manager.ConfigGroupList<WorldConfigGroup>()->size(), 2u);
    EXPECT_EQ(manager.SingleConfigGroup<WorldConfigGroup>(), first);
    // The predicate reads the front row without a check, which holds because both world groups
    // loaded here have one row.
    WorldConfigGroup* second = manager.ConfigGroup<WorldConfigGroup>(
        [](const WorldConfigGroup& g) { return g.AllWorldConfigList->front().WorldId == 2; });
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_FALSE(manager.ConfigGroup<WorldConfigGroup>([](const WorldConfigGroup&) { return false; }));
}

TEST_F(ConfigManagerTest, EachMapFileLoadsBesideTheOthersAndClearForgetsThemAll) {
    ConfigManager& manager = Start();
    const ConfigRegistryItem templ = Item(manager, "MapConfig/Map1Config/mapconfig.json");
    for (int map : {1, 2}) {
        // Works on a copy with its own path: LoadItem without text derives the resource path from
        // JsonPath, so the Map1 entry serves as a template for map 2.
        ConfigRegistryItem item = templ;
        item.JsonPath = "MapConfig/Map" + std::to_string(map) + "Config/mapconfig.json";
        ASSERT_TRUE(manager.LoadItem(item));
    }
    // The predicate can be run on any loaded map group, so it tests for a missing or empty list
    // before reading the front row. MapId is text, hence the conversion of the number.
    auto by_map = [&](int map) {
        return manager.ConfigGroup<MapconfigConfigGroup>([map](const MapconfigConfigGroup& g) {
            return g.LevelConfigList && !g.LevelConfigList->empty() &&
                   g.LevelConfigList->front().MapId == std::to_string(map);
        });
    };
    ASSERT_TRUE(by_map(2));
    EXPECT_EQ(by_map(2)->LevelConfigList->front().LevelId, 2011);
    EXPECT_NE(by_map(1), by_map(2));
    EXPECT_FALSE(by_map(3));

    // Clearing goes by group class, not by path: the item names map 1, yet map 2's group goes as
    // well and the list is absent again. Pointers to those groups must not be used afterwards.
    manager.ClearItem(templ);
    EXPECT_FALSE(manager.ConfigGroupList<MapconfigConfigGroup>());
    EXPECT_TRUE(manager.SingleConfigGroup<GameConfigGroup>()) << "other classes stay";
}

TEST_F(ConfigManagerTest, AGroupFromElsewhereIsBuiltWithoutBeingKept) {
    ConfigManager& manager = Start();
    const ConfigRegistryItem ads = Item(manager, "Common/ads.json");
    auto group = ConfigManager::DeserializeConfigGroup(GameConfigGroups(), ads,
                                                       R"({"RewardVideo": [{"Id": 9}, {"Id": 10}]})");
    // The factory hands back the base type, so the cast also confirms that the class name in the
    // item chose the right group.
    auto* built = dynamic_cast<AdsConfigGroup*>(group.get());
    ASSERT_TRUE(built);
    EXPECT_EQ(built->RewardVideoConfigList->size(), 2u);
    // Still the single group from the start; the one built here is held by `group` alone.
    EXPECT_EQ(manager.ConfigGroupList<AdsConfigGroup>()->size(), 1u);
    EXPECT_NE(manager.SingleConfigGroup<AdsConfigGroup>(), built);
}

TEST_F(ConfigManagerTest, EachTableReadIsAnEngineLogLineWhateverTheLoggersThreshold) {
    ConfigManager& manager = Start();
    const ConfigRegistryItem ads = Item(manager, "Common/ads.json");
    Logger::SetLevel(Logger::LogLevel::Error);  // the program's threshold, which hides Log lines
    // Cleared after Start, so the comparison below sees just the lines of this one call. The item
    // also maps CountryClass, yet no line for it is expected, since the static path skips the
    // ignored table too.
    log.Clear();
    ASSERT_TRUE(ConfigManager::DeserializeConfigGroup(GameConfigGroups(), ads, R"({"RewardVideo": []})"));
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.text);
    // The engine's own line, as it stands: no logger prefix or time of day.
    EXPECT_EQ(lines, std::vector<std::string>{"DeserializeConfigGroup: RewardVideo"});
}

TEST_F(ConfigManagerTest, ATableLineKeepsATableNameOfAnyLength) {
    Start();
    // 300 characters are enough to expose a line built in a short fixed buffer, which would cut
    // the name.
    const std::string table(300, 'T');
    auto registry = ConfigRegistry::Parse(
        R"({"ItemDict": {"x.json": {"JsonPath": "x.json", "GroupClassName": "AdsConfigGroup", "TableToPropertyDict": {")" +
        table + R"(": {"PropertyName": "RewardVideoConfigList", "PropertyType": "RewardVideoConfig"}}}}})");
    ASSERT_TRUE(registry);
    // The first text has no such table and the second has one row; the line is the same in both,
    // as it is written for the mapped table whether or not the file contains it.
    for (const std::string& text : {std::string("{}"), R"({")" + table + R"(": [{"Id": 1}]})"}) {
        SCOPED_TRACE(text.size());
        log.Clear();
        ASSERT_TRUE(
            ConfigManager::DeserializeConfigGroup(GameConfigGroups(), *registry->FindItem("x.json"), text));
        std::vector<std::string> lines;
        for (const auto& line : log.Lines()) lines.push_back(line.text);
        EXPECT_EQ(lines, std::vector<std::string>{"DeserializeConfigGroup: " + table});
    }
}

TEST_F(ConfigManagerTest, CleanUpForgetsTheGroupsButKeepsTheRegistry) {
    ConfigManager& manager = Start();
    bool done = false;
    // The lambda captures nothing and takes the manager and the flag as parameters, because the
    // lambda object is gone after this statement while its coroutine may still be suspended.
    // `done` has to outlive the task, which RunUntil ensures by running until it is set.
    engine.StartTask(manager, [](ConfigManager& m, bool& flag) -> engine::Task {
        co_await m.Cleanup();
        flag = true;
    }(manager, done));
    EXPECT_TRUE(RunUntil([&] { return done; }));
    EXPECT_FALSE(manager.SingleConfigGroup<GameConfigGroup>());
    EXPECT_TRUE(manager.Registry());
    // Setting up again after the clean-up does not bring the groups back: the list is still
    // absent.
    manager.InitFromEditor();
    ASSERT_TRUE(manager.ConfigGroupList<GameConfigGroup>() == std::nullopt);
}

TEST_F(ConfigManagerTest, ValueRecordsReadFromTheirObjectForm) {
    // Built by hand, without a registry. JsonPath stays unset, since the text is passed in and no
    // file has to be found.
    ConfigRegistryItem item;
    item.GroupClassName = "CoinspinConfigGroup";
    item.TableToPropertyDict.insert_or_assign("Coinspin", {"CoinspinConfigList", "CoinspinConfig"});
    item.TableToPropertyDict.insert_or_assign("Coinspinrewardbox",
                                              {"CoinspinrewardboxConfigList", "CoinspinrewardboxConfig"});
    auto group = ConfigManager::DeserializeConfigGroup(GameConfigGroups(), item, R"({
        "Coinspin": [{"Id": 1, "RewardItem": [{"V1": 2, "V2": 100}, {"V1": 1}]}],
        "Coinspinrewardbox": [{"Id": 1, "Reward": [{"V1": 5, "V2": 2, "V3": 30}]}]})");
    auto* spin = dynamic_cast<CoinspinConfigGroup*>(group.get());
    ASSERT_TRUE(spin);
    // The second reward gives V1 alone, so V2 falls back to 0 and the record reads as {1, 0}.
    EXPECT_EQ(spin->CoinspinConfigList->front().RewardItem, (std::vector<IntV2>{{2, 100}, {1, 0}}));
    EXPECT_EQ(spin->CoinspinrewardboxConfigList->front().Reward, (std::vector<IntV3>{{5, 2, 30}}));

    ConfigRegistryItem piggy;
    piggy.GroupClassName = "InneractivityConfigGroup";
    piggy.TableToPropertyDict.insert_or_assign("PiggyBankActivity",
                                               {"PiggyBankActivityConfigList", "PiggyBankActivityConfig"});
    std::string error;
    auto activity = ConfigManager::DeserializeConfigGroup(
        GameConfigGroups(), piggy,
        R"({"PiggyBankActivity": [{"DropDiamond": {"V1": 3, "V2": 9}, "Duration": 5000000000}, {}]})",
        &error);
    auto* inner = dynamic_cast<InneractivityConfigGroup*>(activity.get());
    ASSERT_TRUE(inner) << error;
    const auto& rows = *inner->PiggyBankActivityConfigList;
    EXPECT_EQ(rows[0].DropDiamond, (IntV2{3, 9}));
    // 5000000000 is above the 32-bit unsigned limit of 4294967295, so a narrower field would lose
    // the value.
    EXPECT_EQ(rows[0].Duration, 5000000000ull);
    EXPECT_FALSE(rows[1].DropDiamond) << "a missing record stays absent";
    // A wrong type inside a nested record fails the whole group, just as a wrong cell in the row
    // itself does.
    EXPECT_FALSE(ConfigManager::DeserializeConfigGroup(
        GameConfigGroups(), piggy, R"({"PiggyBankActivity": [{"DropDiamond": {"V1": "x"}}]})"));
}

TEST(ConfigValueJsonTest, FixedPointRecordsRoundTrip) {
    GrowableValue value;
    // 2.5 and -0.25 are exact in binary, so the comparisons with FixedPoint values can demand
    // equality, also after writing the record out and reading it back.
    ASSERT_TRUE(engine::FromJsonText(R"({"BV": 2.5, "GF": 1, "GF2": -0.25})", value));
    EXPECT_EQ(value.BV, FixedPoint::FromFloat(2.5));
    EXPECT_EQ(value.GF, FixedPoint::FromInt(1));
    EXPECT_EQ(value.GF2, FixedPoint::FromFloat(-0.25));
    GrowableValue back;
    ASSERT_TRUE(engine::FromJsonText(engine::ToJsonText(value), back));
    EXPECT_EQ(back.BV, value.BV);
    EXPECT_EQ(back.GF2, value.GF2);
    RandomValue range;
    // A number given as text is refused, not converted. The same object is then read again from
    // valid text.
    EXPECT_FALSE(engine::FromJsonText(R"({"Min": "1"})", range));
    ASSERT_TRUE(engine::FromJsonText(R"({"Min": 1, "Max": 4})", range));
    EXPECT_EQ(range.Max.ToInt(), 4);
    // The writer puts out the members in order V1 to V4 with no spaces, and the comparison is on
    // the exact text.
    EXPECT_EQ(engine::ToJsonText(IntV4{1, 2, 3, 4}), R"({"V1":1,"V2":2,"V3":3,"V4":4})");
}

}  // namespace
}  // namespace vexa::testing
