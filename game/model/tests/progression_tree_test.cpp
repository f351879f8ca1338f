/*
 * Checks the progression tree of worlds, restaurants, rounds, levels and sublevels, together with
 * its upgrades, events and replay levels, over a started manager. A typical test starts the
 * manager, loads a save written as JSON, reads states or plays an action, and refreshes before it
 * reads again, because a completed sublevel is stored first and shows in the tree at the next
 * refresh. One fixture works on the shipped tables; the other puts small tables into `overrides`,
 * which must be filled before the manager starts or reloads. Bundles are placeholder files, since
 * these tests only need them to be present.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "engine/testing/temp_folder.h"
#include "framework/analytics/analytics_enums.h"
#include "framework/core/environment.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_restaurant_upgrade_item.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_special_level.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"
#include "game/testing/service_fakes.h"
#include "game/testing/zarn_manager_fixture.h"

namespace game {
namespace {

using nlohmann::json;

// The progression tree over a started manager. Each test gets its own data folders, so bundle files
// that a test lays down are seen by nobody else, and its own service registry. The folders are made
// fresh for every run: a name taken from the test alone is shared by the same test running at the
// same time in another build, which then lays down or removes this run's bundles.
class ProgressionTreeTest : public testing::ZarnManagerTest {
protected:
    void SetUp() override {
        // Both paths move into the temp folder before the base set-up runs, so that anything it
        // reads from them is already this test's own.
        engine.GetApplication().persistent_data_path = (folder.Path() / "persistent").string();
        engine.GetApplication().streaming_assets_path = (folder.Path() / "package").string();
        testing::ZarnManagerTest::SetUp();
    }

    // Writes a placeholder at `path`, making the parent folders first because the write needs
    // them. A failed ASSERT leaves only this function, so the calling test goes on and reports its
    // own failures after it.
    static void Touch(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(engine::files::WriteAllText(path, "bundle")) << path;
    }
    // Lays the files down where a download would put them. Files shipped in the package have
    // another path, which the world resource test uses instead.
    static void PlaceDownloadedBundles(const std::vector<std::string>& bundles) {
        for (const auto& bundle : bundles) Touch(vexa::UtilsExtension::ToDownloadPath(bundle));
    }
    // The four files that let a map count as downloaded: its configuration, music, interface
    // prefabs and sprites. With them in place map 4 becomes ready in the download test below.
    static std::vector<std::string> MapBundles(int map_id) {
        const std::string id = std::to_string(map_id);
        return {"config/mapconfig/map" + id + "config.ab", "audio/music/map" + id + ".ab",
                "prefab/ui/map/map" + id + ".ab", "spriteatlas/map/map" + id + ".ab"};
    }

    ZarnWorld& World(int id) {
        ZarnWorld* world = zarn->GetWorld(id);
        EXPECT_NE(world, nullptr) << "no world " << id;
        return *world;
    }
    // Map ids are looked up over all worlds, since a test names a restaurant without saying which
    // world holds it. The search ends at the first world that knows the id.
    ZarnRestaurant& Restaurant(int map_id) {
        ZarnRestaurant* restaurant = nullptr;
        for (ZarnWorld* world : zarn->WorldList())
            if (world->TryGetRestaurant(map_id, restaurant)) break;
        EXPECT_NE(restaurant, nullptr) << "no restaurant " << map_id;
        return *restaurant;
    }
    ZarnSublevel& Sublevel(int id) {
        ZarnSublevel* sublevel = nullptr;
        EXPECT_TRUE(zarn->TryGetSublevel(id, sublevel)) << "no sublevel " << id;
        return *sublevel;
    }
    // Takes the id of any sublevel of the level: Level(1011) and Level(1013) are the same object.
    // Tests mostly pass the first sublevel's id, which is also what LevelID gives.
    ZarnLevel& Level(int id) { return Sublevel(id).Level(); }

    // Sorted, so that tests compare which sublevels carry a replay mark and not the order in which
    // they were stored.
    std::vector<std::string> ReplayIds() {
        std::vector<std::string> ids;
        for (const auto& id : Cook().ReunlockLevelIds()) ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Draws always take the first of the offered choices.
    void FirstChoiceRandom() { random_installation = services.Install<GameRandom>(first_choices); }

    engine::testing::TempFolder folder;
    testing::FirstChoiceDraws first_choices;
    // A member, because FirstChoiceRandom returns long before the draws are made. Members are
    // destroyed in reverse order, so this goes before `first_choices`, the object it was made
    // from.
    vexa::ServiceRegistry::Installation random_installation;
};

// Results of whole levels of one restaurant as save JSON: every sublevel of `levels` won.
json WonLevels(int map_id, const std::vector<int>& level_numbers,
               const std::vector<int>& extra_sublevels = {}) {
    // Starts as an object so that no wins give {} and not null. WonLevels(1, {1}, {1021}) holds
    // four entries: 1011, 1012 and 1013 from the whole level, and 1021 alone.
    json results = json::object();
    for (int n : level_numbers)
        for (int s = 1; s <= 3; ++s)
            results[std::to_string(ZarnLevelId::Make(map_id, n, s))] = {{"_success", true}};
    // Single sublevels, for a level that is only partly won.
    for (int id : extra_sublevels) results[std::to_string(id)] = {{"_success", true}};
    return results;
}

// ---- the shipped world-1 data ----

TEST_F(ProgressionTreeTest, ShippedWorldOneBuildsItsTreeFromTheTables) {
    StartZarn();
    std::vector<int> worlds;
    for (const ZarnWorld* w : zarn->WorldList()) worlds.push_back(w->WorldId());
    ASSERT_EQ(worlds, (std::vector<int>{1, 101, 201, 202})) << "world 1 and the three event worlds";
    ZarnWorld& world = World(1);
    EXPECT_EQ(world.State(), WorldState::Unlocked) << "world 1 is always open";
    EXPECT_EQ(world.ResourceState(), WorldResourceState::Downloaded) << "world 1 needs no bundle check";

    std::vector<int> maps;
    for (const ZarnRestaurant* r : world.RestaurantList()) maps.push_back(r->ID());
    EXPECT_EQ(maps, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(world.RoundList().size(), 6u);
    EXPECT_EQ(world.ProduceKeyCount(), 36) << "six rounds of 6 keys, map 3's included though not loaded";

    // `index` is the place in the world's list and `id` the table's number. `start` and `end` are
    // sublevel ids while `count` counts levels: 1011 to 1033 is three levels of three. `key_cost`
    // adds up the costs to this round inclusive, so round 2 has 0 + 6 + 6 = 12. `built` is how
    // many levels were really loaded.
    struct RoundCase {
        int index, id, map, start, end, count, start_index, key_cost, unlock_cost;
        size_t built;
    };
    // Map 3 ships no bundles here: its rounds count keys and positions but hold no levels.
    const RoundCase rounds[] = {
        {0, 0, 1, 1011, 1033, 3, 0, 0, 0, 3},   {1, 1, 1, 1041, 1063, 3, 3, 6, 6, 3},
        {2, 2, 2, 2011, 2033, 3, 6, 12, 6, 3},  {3, 3, 2, 2041, 2063, 3, 9, 18, 6, 3},
        {4, 4, 3, 3011, 3033, 3, 12, 24, 6, 0}, {5, 5, 3, 3041, 3063, 3, 15, 30, 6, 0},
    };
    for (const RoundCase& c : rounds) {
        SCOPED_TRACE(c.id);
        const ZarnRound& round = *world.RoundList()[static_cast<size_t>(c.index)];
        EXPECT_EQ(round.Config().Id, c.id);
        EXPECT_EQ(round.Restaurant().ID(), c.map);
        EXPECT_EQ(round.StartLevelID(), c.start);
        EXPECT_EQ(round.EndLevelID(), c.end);
        // Comes from the round's region in the table and not from loaded levels: round 4 counts
        // three levels while its list is empty. Later rounds need this for their start index, 15
        // for round 5 after five rounds of three.
        EXPECT_EQ(round.LevelCount(), c.count);
        EXPECT_EQ(round.StartLevelIndex(), c.start_index);
        EXPECT_EQ(round.TotalKeyUnlockCost(), c.key_cost);
        EXPECT_EQ(round.GetUnlockKeyCost(), c.index == 0 ? 0 : c.unlock_cost);
        EXPECT_EQ(round.LevelList().size(), c.built);
    }

    // `unlock_cost` is that of the map's first round, 12 for map 2 and 24 for map 3. `produce` is
    // two rounds of 6 keys, counted for map 3 as well although its levels aren't loaded.
    struct MapCase {
        int map;
        RestaurantResourceState resource;
        size_t levels;
        int produce, unlock_cost;
    };
    const MapCase restaurants[] = {{1, RestaurantResourceState::Downloaded, 6, 12, 0},
                                   {2, RestaurantResourceState::Downloaded, 6, 12, 12},
                                   {3, RestaurantResourceState::NotReady, 0, 12, 24}};
    for (const MapCase& c : restaurants) {
        SCOPED_TRACE(c.map);
        ZarnRestaurant& r = Restaurant(c.map);
        EXPECT_EQ(r.ResourceState(), c.resource);
        EXPECT_EQ(r.LevelList().size(), c.levels);
        EXPECT_EQ(r.ProduceKeyCount(), c.produce);
        EXPECT_EQ(r.TotalKeyUnlockCost(), c.unlock_cost);
        // The map table and the upgrades come and go together with the levels, so code that finds
        // levels may use both, and code that finds none must expect null.
        EXPECT_EQ(r.MapConfig() != nullptr, c.levels > 0);
        EXPECT_EQ(r.Upgrade() != nullptr, c.levels > 0);
    }
    // Map 1's upgrade table has 21 rows: seven items, ordered by their show priority.
    ASSERT_NE(Restaurant(1).Upgrade(), nullptr);
    const auto& items = Restaurant(1).Upgrade()->ItemList();
    // Fixes the number of items before front() is read below, which needs a list that isn't empty.
    ASSERT_EQ(items.size(), 7u);
    // is_sorted finds only a step downwards, so items with equal priority may stand in either
    // order.
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](const auto* a, const auto* b) {
        return a->FirstConfig().ShowPriority < b->FirstConfig().ShowPriority;
    }));
    EXPECT_EQ(items.front()->ID(), 10010);
}

// The ids checked here are map × 1000 + level × 10 + sublevel: map 12, level 10, sublevel 2 gives
// 12000 + 100 + 2 = 12102. The last digit is therefore the sublevel, the two before it the level,
// and whatever stands in front is the map, whether it has one digit or three.
TEST_F(ProgressionTreeTest, SublevelIdsFollowTheRuleAndShowTheirPositionInTheWorld) {
    struct IdCase {
        int map, level, sublevel, id;
    };
    for (const IdCase& c : {IdCase{1, 1, 1, 1011}, IdCase{101, 1, 1, 101011}, IdCase{2, 6, 3, 2063},
                            IdCase{202, 2, 1, 202021}, IdCase{12, 10, 2, 12102}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ZarnLevelId::Make(c.map, c.level, c.sublevel), c.id);
        EXPECT_EQ(ZarnLevelId::MapIdOf(c.id), c.map);
        EXPECT_EQ(ZarnLevelId::SublevelNumberOf(c.id), c.sublevel);
        EXPECT_EQ(ZarnLevelId::IsFirstSublevel(c.id), c.sublevel == 1);
    }

    StartZarn();
    // Every sublevel of the loaded restaurants carries the id its place gives it.
    for (int map : {1, 2}) {
        const auto& levels = Restaurant(map).LevelList();
        for (size_t n = 0; n < levels.size(); ++n) {
            // A level carries the id of its first sublevel. Places in the list count from 0 and
            // numbers in the id from 1, hence the + 1.
            EXPECT_EQ(levels[n]->LevelID(), ZarnLevelId::Make(map, static_cast<int>(n) + 1, 1));
            ASSERT_EQ(levels[n]->SublevelList().size(), 3u);
            for (size_t s = 0; s < 3; ++s)
                EXPECT_EQ(levels[n]->SublevelList()[s]->ID(),
                          ZarnLevelId::Make(map, static_cast<int>(n) + 1, static_cast<int>(s) + 1));
        }
    }
    // `text` joins the level's position in the world with the sublevel's number. For 2063 that is
    // six levels of map 1 plus level 6 of map 2, so 12-3, while `order` is the 12 alone.
    struct DisplayCase {
        int id;
        const char* text;
        int order;
    };
    // Positions count over the world's restaurants and rounds: map 2 starts at the seventh level.
    for (const DisplayCase& c :
         {DisplayCase{1011, "1-1", 1}, DisplayCase{1013, "1-3", 1}, DisplayCase{1042, "4-2", 4},
          DisplayCase{2011, "7-1", 7}, DisplayCase{2063, "12-3", 12}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Sublevel(c.id).DisplayID(), c.text);
        EXPECT_EQ(Level(c.id).LevelOrder(), c.order);
    }
}

TEST_F(ProgressionTreeTest, LevelStatesFollowTheSave) {
    StartZarn();
    // `current` is the sublevel that CurrentSublevel must give: the next one to play, or the third
    // when all are won. A finished level thus still has a current sublevel, and its state then
    // reads Completed.
    struct Case {
        const char* name;
        json save;
        int level;
        LevelState state;
        int current;
        SublevelState current_state;
    };
    // The save keeps results by map id and then by sublevel id, both as text. In nlohmann's brace
    // form a list whose members are all pairs beginning with a string becomes an object, which is
    // why these nested braces don't turn into arrays.
    const json first_won = {{"1", {{"_levelresultdict", WonLevels(1, {1})}}}};
    const Case cases[] = {
        // A new player: the rounds are numbered from 0, so the first one is open from the start.
        {"new player", json::object(), 1011, LevelState::Unlocked, 1011, SublevelState::Current},
        {"next level of a new player", json::object(), 1021, LevelState::Locked, 1021, SublevelState::Locked},
        {"round open", {{"_maxunlockroundid", 0}}, 1011, LevelState::Unlocked, 1011, SublevelState::Current},
        {"first sublevel won",
         {{"_maxunlockroundid", 0},
          {"_maxlevel", 1011},
          {"_upgradedict", {{"1", {{"_levelresultdict", {{"1011", {{"_success", true}}}}}}}}}},
         1011,
         LevelState::Unlocked,
         1012,
         SublevelState::Current},
        // A stored failure opens the sublevel even though the one before it was never won.
        {"failed result",
         {{"_maxunlockroundid", 0},
          {"_upgradedict", {{"1", {{"_levelresultdict", {{"1022", {{"_success", false}}}}}}}}}},
         1021,
         LevelState::Unlocked,
         1022,
         SublevelState::Current},
        {"whole level won",
         {{"_maxunlockroundid", 0}, {"_maxlevel", 1011}, {"_upgradedict", first_won}},
         1011,
         LevelState::Completed,
         1013,
         SublevelState::Completed},
        {"next level opens",
         {{"_maxunlockroundid", 0}, {"_maxlevel", 1011}, {"_upgradedict", first_won}},
         1021,
         LevelState::Unlocked,
         1021,
         SublevelState::Current},
        {"replay mark",
         {{"_maxunlockroundid", 0},
          {"_maxlevel", 1011},
          {"_upgradedict", first_won},
          {"_reunlocklevelids", {"1013"}}},
         1011,
         LevelState::Reunlocked,
         1013,
         SublevelState::Current},
        // The first level of a Locked round is a key box even when it is the level to play.
        {"locked round at the current level",
         {{"_maxunlockroundid", 0},
          {"_maxlevel", 1031},
          {"_upgradedict", {{"1", {{"_levelresultdict", WonLevels(1, {1, 2, 3})}}}}}},
         1041,
         LevelState::KeyBox,
         1041,
         SublevelState::Current},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case lays a complete save over the same started tree, so one start serves all of
        // them. A state left over from the case before would show up as a wrong result here.
        LoadSave(c.save.dump());
        const ZarnLevel& level = Level(c.level);
        EXPECT_EQ(level.State(), c.state);
        // The next two lines read through the pointer, so the test has to stop when it is null.
        ASSERT_NE(level.CurrentSublevel(), nullptr);
        EXPECT_EQ(level.CurrentSublevel()->ID(), c.current);
        EXPECT_EQ(level.CurrentSublevel()->State(), c.current_state);
    }
    // The log isn't cleared between the cases, so this one check covers every save above.
    EXPECT_FALSE(log.Contains("CurrentSublevel Was Null"));
}

TEST_F(ProgressionTreeTest, CompletingASublevelWritesItsResultOnceAndTheStateFollowsAtRefresh) {
    StartZarn();
    LoadSave(R"({"_maxunlockroundid": 0})");
    ZarnLevel& level = Level(1011);
    // Gives the sublevel that was completed and whether it was a replay. It works on the sublevel
    // that is current at the call, so a second call before a refresh would not be the way to win
    // 1012.
    auto [sublevel, replay] = level.CompleteCurrentSublevel();
    ASSERT_NE(sublevel, nullptr);
    EXPECT_EQ(sublevel->ID(), 1011);
    EXPECT_FALSE(replay);
    EXPECT_EQ(sublevel->State(), SublevelState::Current) << "states change only at the next refresh";
    // Results are stored under the sublevel id as text. Find gives a pointer to an entry that can
    // itself be null, so both are checked before Success is read.
    const auto* record = Restaurant(1).Storage()->LevelResultDict().Find("1011");
    ASSERT_TRUE(record && *record);
    EXPECT_TRUE((*record)->Success());
    // Reads the stored result back into the states: 1011 turns Completed and the level moves on to
    // 1012.
    World(1).RefreshStorage();
    EXPECT_EQ(sublevel->State(), SublevelState::Completed);
    EXPECT_EQ(level.CurrentSublevel()->ID(), 1012);
}

// Round 1 costs 6 keys, so a `_fragmentcount` of 6 just pays for its key box at 1041 and 5 falls
// one short. With 5 there is no level to focus at all, because the three open levels are already
// won, and FindLevel gives null.
TEST_F(ProgressionTreeTest, LevelWindowFocusSearchStopsAtTheFirstRoundNotOpen) {
    StartZarn();
    struct Case {
        const char* name;
        json save;
        int found;  // 0: none
    };
    const Case cases[] = {
        {"the newest open level",
         {{"_maxunlockroundid", 0},
          {"_maxlevel", 1011},
          {"_upgradedict", {{"1", {{"_levelresultdict", WonLevels(1, {1})}}}}}},
         1021},
        {"a key still to earn in an open level",
         {{"_maxunlockroundid", 0},
          {"_maxlevel", 1011},
          {"_upgradedict", {{"1", {{"_levelresultdict", WonLevels(1, {1}, {1021})}}}}}},
         1021},
        // Round 1 done, round 2 locked: the key box is offered once the keys for it are there.
        {"key box affordable",
         {{"_maxunlockroundid", 0},
          {"_maxlevel", 1031},
          {"_fragmentcount", 6},
          {"_upgradedict", {{"1", {{"_levelresultdict", WonLevels(1, {1, 2, 3})}}}}}},
         1041},
        {"key box too dear",
         {{"_maxunlockroundid", 0},
          {"_maxlevel", 1031},
          {"_fragmentcount", 5},
          {"_upgradedict", {{"1", {{"_levelresultdict", WonLevels(1, {1, 2, 3})}}}}}},
         0},
        // The first round is not open: the walks stop there, and the world's key box is free.
        {"first round locked", json::object(), 1011},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSave(c.save.dump());
        const ZarnLevel* found = Restaurant(1).FindLevel();
        EXPECT_EQ(found ? found->LevelID() : 0, c.found);
    }
    // Picks the affordable key box case by its position, so a case inserted before it would change
    // what the two lines below check. Three levels are won in it: the furthest is 1031, and each
    // of the three has all its sublevels won.
    LoadSave(cases[2].save.dump());
    EXPECT_EQ(Restaurant(1).FindMaxLevel(), &Level(1031));
    EXPECT_EQ(Restaurant(1).Star3LevelCount(), 3);
}

TEST_F(ProgressionTreeTest, RecommendedBoostsFollowTheLevelsTargets) {
    StartZarn();
    ZarnLevel& owner = Level(1011);
    struct Case {
        int pass, fail, timeout;
        BoostType boost;
        bool recommended;
    };
    // Apart from AddTime, each boost has rows that recommend it and rows that don't. With pass and
    // fail types both 0 the Timeout decides between two of them: 0 gives DoubleProfit, 90 gives
    // AddComboTime. InstantCook takes pass type 1, or 2 together with fail type 3, but not 2 with
    // 2.
    const Case cases[] = {
        {0, 2, 0, BoostType::SupperCook, true},    {1, 1, 0, BoostType::SupperCook, false},
        {0, 0, 0, BoostType::DoubleProfit, true},  {0, 0, 90, BoostType::DoubleProfit, false},
        {0, 2, 0, BoostType::DoubleProfit, false}, {0, 0, 90, BoostType::AddComboTime, true},
        {0, 0, 0, BoostType::AddComboTime, false}, {1, 0, 0, BoostType::InstantCook, true},
        {2, 3, 0, BoostType::InstantCook, true},   {2, 2, 0, BoostType::InstantCook, false},
        {3, 0, 0, BoostType::InstantCook, false},  {0, 0, 0, BoostType::AddTime, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Format("pass {0} fail {1} time {2} boost {3}", c.pass, c.fail, c.timeout,
                                      static_cast<int>(c.boost)));
        // A row with nothing but the three fields that matter set for this case. The sublevel is
        // built beside the tree and only borrows `owner`. As `row` is declared first, it outlives
        // the sublevel made from it.
        vexa::LevelConfig row;
        row.LevelPassType = c.pass;
        row.LevelFailType = c.fail;
        row.Timeout = c.timeout;
        const ZarnSublevel sublevel(owner, row, 0);
        EXPECT_EQ(sublevel.IsBoostRecommend(c.boost), c.recommended);
    }
}

// ---- replay levels on the shipped data (world 1: at least four levels at their third sublevel) ----

TEST_F(ProgressionTreeTest, WorldOneNeedsFourLevelsAtTheirThirdSublevelBeforeReplayLevels) {
    StartZarn();
    FirstChoiceRandom();
    struct Case {
        const char* name;
        std::vector<int> won;  // level numbers of map 1 already won
        int playing;           // level number whose third sublevel is won now
        std::vector<std::string> replay;
    };
    const Case cases[] = {
        {"three at the third sublevel", {1, 2}, 3, {}},
        // Six levels make quarters of two: only the first quarter has two levels that may replay.
        {"four at the third sublevel", {1, 2, 3}, 4, {"1013"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The id of the played level's first sublevel. This one and the next are stored as won
        // below, which leaves the third to play: for level 4 that is 1041 and 1042 won and 1043
        // next.
        const int playing_first = ZarnLevelId::Make(1, c.playing, 1);
        json save = {
            {"_maxunlockroundid", 1},
            {"_maxlevel", playing_first},
            {"_upgradedict",
             {{"1", {{"_levelresultdict", WonLevels(1, c.won, {playing_first, playing_first + 1})}}}}}};
        LoadSave(save.dump());
        ZarnLevel& level = Level(playing_first);
        // The index counts from 0, so 2 is the third sublevel. The draw concerns wins at the third
        // sublevel, and a wrong save would otherwise make the empty result of the first case look
        // right.
        ASSERT_EQ(level.CurrentSublevel()->SublevelIndex(), 2);
        level.CompleteCurrentSublevel();
        // Called before any refresh, so level 4's new win is stored but its state is still the old
        // one. The quarter of levels 3 and 4 therefore has one level to offer, and the first
        // quarter gives level 1 as its first choice.
        World(1).GenerateReunlockLevel(level);
        EXPECT_EQ(ReplayIds(), c.replay);
    }
}

TEST_F(ProgressionTreeTest, ShippedEventWorldsHoldOneLevelForEachEventLevel) {
    StartZarn();
    struct EventCase {
        int world;
        size_t levels;
    };
    for (const EventCase& c : {EventCase{101, 10}, EventCase{201, 40}, EventCase{202, 40}}) {
        SCOPED_TRACE(c.world);
        ZarnWorld& world = World(c.world);
        // FirstRestaurant is read on the next line, so the list must not be empty. World and
        // restaurant share one number, which the check after it relies on.
        ASSERT_EQ(world.RestaurantList().size(), 1u) << "an event world is its one restaurant";
        ZarnRestaurant& restaurant = *world.FirstRestaurant();
        EXPECT_EQ(restaurant.ID(), c.world);
        EXPECT_EQ(restaurant.ResourceState(), RestaurantResourceState::Downloaded) << "shipped with the game";
        ASSERT_EQ(restaurant.LevelList().size(), c.levels);
        // World 101 keeps its event levels in the special list. The festival list serves both 201
        // and 202, so the Christmas levels are found there too.
        const size_t events =
            c.world == 101 ? restaurant.SpecialLevelList().size() : restaurant.FestivalLevelList().size();
        ASSERT_EQ(events, c.levels) << "one event level per level of the restaurant";
        for (size_t n = 0; n < c.levels; ++n) {
            const ZarnLevel& level = *restaurant.LevelList()[n];
            // One sublevel only, unlike the three of world 1, so winning it wins the level. The
            // ids still end in 1 by the same rule.
            ASSERT_EQ(level.SublevelList().size(), 1u);
            const int id = level.SublevelList().front()->ID();
            EXPECT_EQ(id, ZarnLevelId::Make(c.world, static_cast<int>(n) + 1, 1));
            const int unlock = c.world == 101 ? restaurant.SpecialLevelList()[n]->GetUnlockLevelId()
                                              : restaurant.FestivalLevelList()[n]->GetUnlockLevelId();
            EXPECT_EQ(unlock, id) << "the event level plays the restaurant's level of the same place";
            ZarnSublevel* found = nullptr;
            EXPECT_TRUE(world.TryGetSublevel(unlock, found));
        }
    }
    // The event sublevels lie past world 1's, yet nothing of world 1 leads into them.
    EXPECT_EQ(zarn->FindNearestSublevel(999999)->ID(), 2063) << "map 3 is not loaded here";
    EXPECT_EQ(zarn->CurrentLevelID(), 1011);
}

// ---- a fixture of two worlds and the event restaurants ----

// World 2 holds map 4 (ten levels in two rounds, bundles laid down by the tests that need them) and
// map 5 (not opened yet); worlds 201 and 202 hold the festival and Christmas restaurants.
class ProgressionFixtureTest : public ProgressionTreeTest {
protected:
    void SetUp() override {
        // The base set-up comes first; then the changed tables go into `overrides`, before any
        // test starts the manager. They are edited copies of the shipped tables, so world 1 keeps
        // its real rows and its numbers from the tests above.
        ProgressionTreeTest::SetUp();
        // The fixture's own event restaurants take the place of the shipped ones.
        auto shipped_only = [](json& rows) {
            // Copies the rows to keep into a new array instead of erasing while it walks. A row
            // without a WorldId counts as 0 and stays; 101, 201 and 202 go.
            json kept = json::array();
            for (const json& row : rows)
                if (row.value("WorldId", 0) <= 100) kept.push_back(row);
            rows = kept;
        };
        json world = json::parse(ReadShipped("WorldConfig/world"));
        shipped_only(world["AllWorld"]);
        shipped_only(world["MapInWorld"]);
        world["AllWorld"].push_back({{"WorldId", 2}, {"WorldName", "w2"}});
        world["AllWorld"].push_back({{"WorldId", 201}, {"WorldName", "festival"}});
        world["AllWorld"].push_back({{"WorldId", 202}, {"WorldName", "christmas"}});
        world["MapInWorld"].push_back({{"MapId", 4}, {"WorldId", 2}, {"Opened", true}});
        // `Opened` false makes a restaurant Developing whatever the save says. Map 201 has it as
        // well, which lets a later test show that a Developing restaurant with its resources
        // present can still open its window.
        world["MapInWorld"].push_back({{"MapId", 5}, {"WorldId", 2}, {"Opened", false}});
        world["MapInWorld"].push_back({{"MapId", 201}, {"WorldId", 201}, {"Opened", false}});
        world["MapInWorld"].push_back({{"MapId", 202}, {"WorldId", 202}, {"Opened", true}});
        overrides["Config/WorldConfig/world"] = world.dump();

        json game = json::parse(ReadShipped("Common/game"));
        shipped_only(game["Rounds"]);
        // `region` is text holding the first and last sublevel id of the round, both inclusive.
        // `keys` is the cost of the round, though the first round of a world is free whatever its
        // row says.
        auto round = [&](int id, int world_id, int map, const char* region, int keys) {
            game["Rounds"].push_back({{"Id", id},
                                      {"WorldId", world_id},
                                      {"MapId", map},
                                      {"LevelRegion", region},
                                      {"UnlockFragmentCount", keys}});
        };
        // Five levels in each of the two rounds of map 4. The ids go on above world 1's 0 to 5
        // because one stored number is compared with them all: with 7 in `_maxunlockroundid` round
        // 7 is open, 8 is shown Locked and 9 is Hidden.
        round(7, 2, 4, "[4011,4053]", 6);
        round(8, 2, 4, "[4061,4103]", 6);
        round(9, 2, 5, "[5011,5033]", 6);
        round(10, 201, 201, "[201011,201031]", 0);
        round(11, 202, 202, "[202011,202021]", 0);
        // The third row belongs to map 1, so that a restaurant has something to leave out when it
        // picks its own challenge levels from the table.
        game["Challengelevel"] = json::array({{{"id", 1}, {"MapId", 4}, {"UnlockLevel", 4011}},
                                              {{"id", 2}, {"MapId", 4}, {"UnlockLevel", 4021}},
                                              {{"id", 3}, {"MapId", 1}, {"UnlockLevel", 1011}}});
        // Three festival rows for map 201 and two for map 202, the same numbers of levels as their
        // map tables below. Both restaurants draw on this one table and differ in the part of the
        // save they read.
        game["Festivalrestaurantlevel"] = json::array({{{"id", 11}, {"MapId", 201}},
                                                       {{"id", 12}, {"MapId", 201}},
                                                       {{"id", 13}, {"MapId", 201}},
                                                       {{"id", 21}, {"MapId", 202}},
                                                       {{"id", 22}, {"MapId", 202}}});
        overrides["Config/Common/game"] = game.dump();

        overrides["Config/MapConfig/Map4Config/mapconfig"] = Map4Config().dump();
        overrides["Config/MapConfig/Map201Config/mapconfig"] = EventMapConfig(201, 3).dump();
        overrides["Config/MapConfig/Map202Config/mapconfig"] = EventMapConfig(202, 2).dump();
    }

    static std::string ReadShipped(const std::string& path) {
        // Reads from the data folder of the source tree, not from the temp folders. A missing file
        // is reported with its path and replaced by an empty object, so that parsing it doesn't
        // throw and hide that message.
        auto text = engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/Config/" + path + ".json");
        EXPECT_TRUE(text) << path;
        return text.value_or("{}");
    }

    // One row of the upgrade table; three rows in a row, one per level, make an item. `exp` is
    // what it takes to leave the row's level, while `cash` is the price of reaching it: item 40010
    // at level 0 needs 10 experience and costs 200, the second row's amount. An `unlock` of 0
    // leaves the decision to the foods and then to the areas.
    static json Upgrade(int id, int type, int exp, int cash, int unlock, std::vector<int> foods,
                        std::vector<int> areas, int show, int recommend_level = 0,
                        int recommend_priority = 0) {
        return {{"Id", id},
                {"Type", type},
                {"CookerExp", exp},
                {"Cash", cash},
                {"UnlockLevelId", unlock},
                {"FoodIds", foods},
                {"AreaIds", areas},
                {"ShowPriority", show},
                {"RecommendLevel", recommend_level},
                {"RecommendPriority", recommend_priority}};
    }

    // Ten levels (the fifth never offered for replay); a food item unlocked at 4011 (10 then 13 experience
    // per level), a cooker unlocked through its area at 4041 (10 then two thousand million), an item without
    // any unlock rule and a leftover row.
    static json Map4Config() {
        // Every sublevel grants 5 experience. The InvalidExtraLevel mark falls on 4053 alone, so
        // level 5 can be won like the others but is refused as a replay level.
        json levels = json::array();
        for (int n = 1; n <= 10; ++n)
            for (int s = 1; s <= 3; ++s)
                levels.push_back({{"LevelId", ZarnLevelId::Make(4, n, s)},
                                  {"MapId", "4"},
                                  {"CookerExp", 5},
                                  {"UnlockFragment", s == 1 ? 0 : 1},
                                  {"InvalidExtraLevel", n == 5 && s == 3 ? 1 : 0}});
        // 2000000000 still fits a 32-bit number, but at 2 diamonds for each point the price would
        // be 4000000000, beyond the largest value of 2147483647. The diamond test uses this to
        // reach the limit.
        json upgrades = json::array({
            Upgrade(40010, 0, 10, 100, 4011, {}, {}, 2, 3, 1),
            Upgrade(40011, 0, 13, 200, 4011, {}, {}, 2, 3, 1),
            Upgrade(40012, 0, 0, 300, 4011, {}, {}, 2, 3, 1),
            Upgrade(40020, 1, 10, 110, 0, {}, {7}, 1, 2, 5),
            Upgrade(40021, 1, 2000000000, 210, 0, {}, {7}, 1, 2, 5),
            Upgrade(40022, 1, 0, 310, 0, {}, {7}, 1, 2, 5),
            Upgrade(40030, 0, 10, 100, 0, {}, {}, 3),
            Upgrade(40031, 0, 10, 100, 0, {}, {}, 3),
            Upgrade(40032, 0, 10, 100, 0, {}, {}, 3),
            Upgrade(40040, 0, 10, 100, 4011, {}, {}, 4),
        });
        // Each food opens at a different level, so the unlock level that comes out tells which
        // food, and so which table, was used.
        json foods = json::array({{{"Id", 401}, {"UnlockLevel", 4021}},
                                  {{"Id", 402}, {"UnlockLevel", 4031}},
                                  {{"Id", 403}, {"UnlockLevel", 4041}}});
        // Area 7 appears in the tray, dish and cook tables, area 9 in tray and dish, and area 8 in
        // the tray table alone. Asking for them in turn shows which table goes before which.
        json trays = json::array({{{"AreaId", 7}, {"SupplyMaterials", {401}}},
                                  {{"AreaId", 8}, {"SupplyMaterials", {401}}},
                                  {{"AreaId", 9}, {"SupplyMaterials", {401}}}});
        json dishes =
            json::array({{{"AreaId", 7}, {"SupplyMaterial", 402}}, {{"AreaId", 9}, {"SupplyMaterial", 402}}});
        json cooks = json::array({{{"AreaId", 7}, {"SupplyMaterial", 403}}});
        return {{"Level", levels},          {"Upgrade", upgrades},       {"Food", foods},
                {"Trayareaconfigs", trays}, {"Dishareaconfigs", dishes}, {"Cookareaconfigs", cooks}};
    }

    // One sublevel per level, as the event restaurants have.
    static json EventMapConfig(int map, int count) {
        // EventMapConfig(201, 3) gives the levels 201011, 201021 and 201031, exactly the region of
        // round 10. The map id is text here, as in the other map table.
        json levels = json::array();
        for (int n = 1; n <= count; ++n)
            levels.push_back({{"LevelId", ZarnLevelId::Make(map, n, 1)}, {"MapId", std::to_string(map)}});
        return {{"Level", levels}};
    }

    // Map 4 ready: its bundles present before the manager starts.
    ZarnManager& StartWithMap4() {
        // The files have to be there first, because the tree looks for them while the manager
        // builds it. The download test leaves this step out and so begins with map 4 NotReady.
        PlaceDownloadedBundles(MapBundles(4));
        return StartZarn();
    }
};

TEST_F(ProgressionFixtureTest, WorldsNumberTheirOwnLevelsAndKeys) {
    StartWithMap4();
    std::vector<int> ids;
    for (const ZarnWorld* w : zarn->WorldList()) ids.push_back(w->WorldId());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 201, 202}));

    ZarnWorld& second = World(2);
    // Rounds 7, 8 and 9 with 6 keys each, round 9 included although map 5 isn't loaded. World 1
    // keeps its own 36.
    EXPECT_EQ(second.ProduceKeyCount(), 18);
    EXPECT_EQ(World(1).ProduceKeyCount(), 36);
    // Numbering and key costs restart in every world.
    EXPECT_EQ(second.FirstRound()->GetUnlockKeyCost(), 0) << "not the last round of world 1";
    EXPECT_EQ(second.FirstRound()->TotalKeyUnlockCost(), 0);
    EXPECT_EQ(Sublevel(4011).DisplayID(), "1-1");
    EXPECT_EQ(Sublevel(4063).DisplayID(), "6-3");
    EXPECT_EQ(Restaurant(4).LevelList().size(), 10u);
    EXPECT_EQ(Restaurant(5).LevelList().size(), 0u) << "map 5 has no bundles";
    // Counted within world 2: round 7 is free as its first, round 8 costs 6 and round 9 costs 6,
    // so 0 + 6 + 6 = 12.
    EXPECT_EQ(Restaurant(5).TotalKeyUnlockCost(), 12) << "yet its keys are counted";

    // Event restaurants: one sublevel per level, numbered by the same rule.
    const auto& festival = Restaurant(201).LevelList();
    ASSERT_EQ(festival.size(), 3u);
    for (size_t n = 0; n < festival.size(); ++n) {
        ASSERT_EQ(festival[n]->SublevelList().size(), 1u);
        EXPECT_EQ(festival[n]->LevelID(), ZarnLevelId::Make(201, static_cast<int>(n) + 1, 1));
    }
    EXPECT_EQ(Restaurant(202).LevelList().size(), 2u);

    // Neighbours: none after the last restaurant, none before a Developing one.
    EXPECT_EQ(World(1).FindNextRestaurant(Restaurant(3)), nullptr);
    EXPECT_EQ(World(1).FindNextRestaurant(Restaurant(1)), &Restaurant(2));
    EXPECT_EQ(second.FindNextRestaurant(Restaurant(4)), nullptr) << "map 5 is Developing";
    EXPECT_EQ(second.FindPreviousRestaurant(Restaurant(4)), nullptr);
    EXPECT_EQ(World(1).FindPreviousRestaurant(Restaurant(4)), nullptr) << "a stranger";
    EXPECT_EQ(World(1).FindNextRound(*World(1).RoundList().back()), nullptr);
    // A round or restaurant of another world gives null, just as the end of the list does, so a
    // caller can't tell the two apart from the answer.
    EXPECT_EQ(World(1).FindPreviousRound(*second.FirstRound()), nullptr);
}

TEST_F(ProgressionFixtureTest, WorldAndRestaurantLockStatesComeFromTheSave) {
    StartWithMap4();
    // A new player's save. World 2 isn't in the unlock order yet, and map 4's bundles being
    // present doesn't open it.
    EXPECT_EQ(World(2).State(), WorldState::Locked);
    EXPECT_EQ(Restaurant(2).State(), RestaurantState::Locked);
    EXPECT_EQ(Restaurant(5).State(), RestaurantState::Developing);
    EXPECT_EQ(World(1).FindNearestLockedRestaurant(), &Restaurant(2));
    // Restaurant 1 records itself once; its open animation counts as played.
    ASSERT_EQ(Cook().MapUnlockOrder().Count(), 1);
    // A second refresh has to find restaurant 1 in the list and add nothing. A count of 2 would
    // mean that every refresh makes the save longer.
    zarn->RefreshStorage();
    EXPECT_EQ(Cook().MapUnlockOrder().Count(), 1);
    EXPECT_TRUE(Restaurant(1).GetRestaurantOpenAnimationPlayed());
    EXPECT_FALSE(Restaurant(2).GetRestaurantOpenAnimationPlayed());

    // World 2 and maps 2 and 4 are opened through the lists alone, without the keys for them. Map
    // 3 is in no list and becomes the nearest locked restaurant.
    LoadSave(R"({"_worldunlockorder": [2], "_mapunlockorder": [1, 2, 4], "_maxunlockroundid": 7})");
    EXPECT_EQ(World(2).State(), WorldState::Unlocked);
    EXPECT_EQ(Restaurant(2).State(), RestaurantState::Unlocked);
    EXPECT_EQ(Restaurant(4).State(), RestaurantState::Unlocked);
    EXPECT_EQ(Restaurant(3).State(), RestaurantState::Locked);
    EXPECT_EQ(World(1).FindNearestLockedRestaurant(), &Restaurant(3));
    // Rounds: up to the highest unlocked id open, the one after it shown Locked, the rest Hidden.
    EXPECT_EQ(World(2).RoundList()[0]->State(), RoundState::Unlocked);
    EXPECT_EQ(World(2).RoundList()[1]->State(), RoundState::Locked);
    EXPECT_EQ(World(2).RoundList()[2]->State(), RoundState::Hidden);
    // 4061 is the first level of round 8, the one shown Locked, so it stands as the box to pay
    // keys into.
    EXPECT_EQ(Level(4061).State(), LevelState::KeyBox);
    EXPECT_EQ(World(2).FindKeyBoxLevel(), &Level(4061));

    // World 1 records itself at refresh; unlocking a world appends it once.
    EXPECT_EQ(Cook().WorldUnlockOrder().Count(), 2);
    // World 2 is already in the list from the save, so this call changes nothing. The count of 2
    // is world 2 from the save and world 1, which added itself.
    World(2).OnUnlock();
    EXPECT_EQ(Cook().WorldUnlockOrder().Count(), 2);
}

TEST_F(ProgressionFixtureTest, DownloadIsRecommendedWithinThreeKeysOfARestaurant) {
    StartWithMap4();
    // The distance is inclusive: with 21 keys map 3 is 24 − 21 = 3 short and recommended, with 20
    // it is 4 short and isn't. Having more than enough, as 40 of 36, still counts. The keys go
    // into `_totalfragmentcount`, a separate number from the `_fragmentcount` that pays for key
    // boxes.
    struct Case {
        int map, lifetime_keys;
        bool recommended;
    };
    // Map 3 needs the 24 keys of the four rounds before it; map 4 needs world 1's 36.
    for (const Case& c :
         {Case{3, 21, true}, Case{3, 20, false}, Case{4, 33, true}, Case{4, 32, false}, Case{4, 40, true}}) {
        SCOPED_TRACE(platform::Format("map {0} with {1} keys", c.map, c.lifetime_keys));
        LoadSave(json{{"_totalfragmentcount", c.lifetime_keys}}.dump());
        EXPECT_EQ(Restaurant(c.map).IsRecommendDownloadResource(), c.recommended);
    }
}

TEST_F(ProgressionFixtureTest, WorldResourcesAreCheckedOnceTheirBundlesArePresent) {
    StartWithMap4();
    ZarnWorld& second = World(2);
    EXPECT_EQ(second.ResourceState(), WorldResourceState::NotReady);
    // Fails while the world's own two bundles are absent. Those of map 4 were laid down, but they
    // don't count for the world.
    EXPECT_FALSE(second.CheckResourceDownloaded());
    // Present only in the package: no downloaded copy to check the MD5 of, so it passes.
    for (const auto& bundle : second.AllAssetBundle()) Touch(vexa::UtilsExtension::ToPackagePath(bundle));
    // Looks at the files again and moves the state on. Laying the files down is not enough by
    // itself, since the state was settled when the tree was built.
    second.CheckResState();
    EXPECT_EQ(second.ResourceState(), WorldResourceState::Downloaded);
    EXPECT_TRUE(second.ResourcesVerified());

    int progress_calls = 0, finished = 0, failed = 0;
    // A world has one callback of each kind, set by assignment, so a second assignment replaces
    // the first. A restaurant's callbacks take any number of listeners through Connect.
    second.DownloadProgressCallback = [&](float p) { progress_calls += p > 0.f; };
    second.DownloadFinishedCallback = [&] { ++finished; };
    second.DownloadResourceFailedCallback = [&] { ++failed; };
    second.OnDownloadProgress(0.5f);
    second.OnDownloadResourceFailed();
    second.OnDownloadResourceSuccess();
    EXPECT_EQ(progress_calls, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(World(1).AllAssetBundle(),
              (std::vector<std::string>{"prefab/ui/world1.ab", "audio/music/world1.ab"}));
}

TEST_F(ProgressionFixtureTest, MapConfigurationPathFollowsTheAbGroup) {
    struct Case {
        const char* group;
        int map;
        const char* path;
    };
    // Only a capital "B" picks the second table, and only for the maps that have one: map 4 in
    // group B keeps the plain file, and so does map 2 in group "b", in group A's manner or with no
    // group.
    const Case cases[] = {
        {"B", 2, "MapConfig/Map2Config/mapconfig_b.json"}, {"B", 1, "MapConfig/Map1Config/mapconfig_b.json"},
        {"B", 4, "MapConfig/Map4Config/mapconfig.json"},   {"b", 2, "MapConfig/Map2Config/mapconfig.json"},
        {"A", 3, "MapConfig/Map3Config/mapconfig.json"},   {"", 2, "MapConfig/Map2Config/mapconfig.json"},
    };
    StartWithMap4();
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Format("{0} {1}", c.group, c.map));
        // The group is installed before the reload because the path is chosen while the tree is
        // built. The object is declared ahead of its installation and so outlives it.
        testing::ScriptedABTest ab_test;
        ab_test.Group = c.group;
        const auto installed = services.Install<ABTestService>(ab_test);
        zarn->Reload();
        // Looked up again after the reload instead of being kept from the case before, because a
        // reload builds the restaurants anew.
        EXPECT_EQ(Restaurant(c.map).RegistryItem().JsonPath, c.path);
        EXPECT_TRUE(log.Contains(platform::Format("abtest：json path for mapId {0} : {1}", c.map, c.path)));
    }
}

TEST_F(ProgressionFixtureTest, DownloadedRestaurantLoadsItsTablesAndReportsFinished) {
    // Started without map 4's bundles, unlike most tests of this fixture.
    StartZarn();
    ZarnRestaurant& map4 = Restaurant(4);
    ASSERT_EQ(map4.ResourceState(), RestaurantResourceState::NotReady);
    LevelChooseUI* window = nullptr;
    EXPECT_FALSE(map4.OpenLevelWindow(window));

    int finished = 0, failed = 0, refreshed = 0;
    std::vector<float> progress;
    map4.DownloadFinishedCallback.Connect([&] { ++finished; });
    map4.DownloadResourceFailedCallback.Connect([&] { ++failed; });
    map4.DownloadProgressCallback.Connect([&](float p) { progress.push_back(p); });
    map4.RestaurantRefreshCallBack.Connect([&] { ++refreshed; });
    int fetches = 0;
    std::vector<int> world_fetches;
    // Stands in for the real download: it only counts the requests. The test then plays the
    // updater's part and calls the OnDownload methods itself, which lets it decide how each
    // download ends.
    testing::ScriptedResourceUpdater updater;
    updater.OnUpdateRestaurantResource = [&](ZarnRestaurant&) { ++fetches; };
    updater.OnCheckUpdateWorldResource = [&](ZarnWorld& w) { world_fetches.push_back(w.WorldId()); };
    const auto installed = services.Install<ResourceUpdater>(updater);

    // A restaurant of world 1 never asks for world bundles; one of world 2 fetches them alongside.
    Restaurant(3).StartDownloadResource();
    EXPECT_EQ(Restaurant(3).ResourceState(), RestaurantResourceState::Downloading);
    EXPECT_TRUE(world_fetches.empty());
    // Restaurant 3's request was counted as well, so the counter starts over for map 4.
    fetches = 0;

    map4.StartDownloadResource();
    EXPECT_EQ(map4.ResourceState(), RestaurantResourceState::Downloading);
    // The state is already Downloading, so this call must neither fetch again nor ask for the
    // world a second time.
    map4.StartDownloadResource();
    EXPECT_EQ(fetches, 1) << "only a NotReady restaurant starts a download";
    EXPECT_EQ(world_fetches, (std::vector<int>{2}));
    map4.OnDownloadProgress(0.25f);
    EXPECT_FLOAT_EQ(map4.ResourceDownloadProgress(), 0.25f);

    // The download ends without the files: back to NotReady, reported as a failure.
    map4.OnDownloadResourceSuccess();
    EXPECT_EQ(map4.ResourceState(), RestaurantResourceState::NotReady);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(failed, 1);

    PlaceDownloadedBundles(MapBundles(4));
    // The same call succeeds now that the files exist, and it loads the tables and levels before
    // the finished notice is checked. The manager needs no restart and no reload for this, and the
    // earlier failure doesn't stand in the way.
    map4.OnDownloadResourceSuccess();
    EXPECT_EQ(map4.ResourceState(), RestaurantResourceState::Downloaded);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(map4.LevelList().size(), 10u);
    ASSERT_NE(map4.Upgrade(), nullptr);
    // The whole save was laid over the new levels, and the numbering of the world redone.
    EXPECT_EQ(Sublevel(4021).DisplayID(), "2-1");
    EXPECT_EQ(Level(4011).State(), LevelState::Locked) << "its round is still hidden";
    EXPECT_EQ(progress, (std::vector<float>{0.25f}));
    // The refresh notice is deferred to a later seconds walk of the manager.
    const int before = refreshed;
    // Two frames of 0.1 s are enough for that walk. The count only has to grow, as the number of
    // notices in between isn't fixed.
    RunFrames(2, 0.1f);
    EXPECT_GT(refreshed, before);
}

TEST_F(ProgressionFixtureTest, RestaurantWhoseMapTableFailsStaysNotReadyAndItsDownloadFails) {
    // In all three cases the bundles are present, so the table alone keeps map 4 from becoming
    // ready. `error` is the part of the log line that tells a file that can't be read from one
    // that reads well but holds no levels of map 4.
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: the file is missing
        const char* error;
    };
    const Case cases[] = {
        {"missing file", std::nullopt, "failed to load its map configuration"},
        {"not JSON", std::string("{ not json"), "failed to load its map configuration"},
        // Loads, but its levels belong to another restaurant: no map table of its own.
        {"another map's table", EventMapConfig(5, 3).dump(), "has no map configuration group"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file)
            overrides["Config/MapConfig/Map4Config/mapconfig"] = *c.file;
        else
            overrides.erase("Config/MapConfig/Map4Config/mapconfig");
        // Two cases expect the same text, so the lines of the first must be gone before the second
        // is checked.
        log.Clear();
        // The first case has to start the manager, after its override is in place. The later ones
        // reload, which reads the changed table again.
        if (!zarn) {
            StartWithMap4();
        } else {
            zarn->Reload();
        }
        ZarnRestaurant& map4 = Restaurant(4);
        EXPECT_EQ(map4.ResourceState(), RestaurantResourceState::NotReady) << "not ready at construction";
        EXPECT_EQ(map4.MapConfig(), nullptr);
        EXPECT_EQ(map4.Upgrade(), nullptr);
        EXPECT_TRUE(log.Contains(c.error));

        int finished = 0, failed = 0;
        map4.DownloadFinishedCallback.Connect([&] { ++finished; });
        map4.DownloadResourceFailedCallback.Connect([&] { ++failed; });
        // The files are found, so this gets as far as the table, fails there, and goes back to
        // NotReady instead of staying half loaded with no levels.
        map4.OnDownloadResourceSuccess();
        EXPECT_EQ(map4.ResourceState(), RestaurantResourceState::NotReady);
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(failed, 1) << "a download whose tables cannot be used is a failed download";
        LevelChooseUI* window = nullptr;
        // Without tables there are no levels to show, so the window is refused and the caller's
        // pointer stays null.
        EXPECT_FALSE(map4.OpenLevelWindow(window));
        EXPECT_EQ(window, nullptr);
    }
}

TEST_F(ProgressionFixtureTest, LevelWindowsOpenThroughTheInstalledServices) {
    StartWithMap4();
    {
        // Nothing installed: no window opens, and the restaurant says so.
        LevelChooseUI* window = nullptr;
        EXPECT_FALSE(Restaurant(201).OpenLevelWindow(window));
        EXPECT_EQ(window, nullptr);
        EXPECT_TRUE(log.Contains("ZarnRestaurant: map 201 has no level window to open"));
    }
    int marker = 0;
    // The address of a local number serves as a window. It is handed around and compared but never
    // read through, so no real window is needed.
    LevelChooseUI* const fake = reinterpret_cast<LevelChooseUI*>(&marker);
    std::vector<std::string> calls;
    testing::ScriptedLevelChooseWindow level_choose;
    level_choose.OnOpen = [&](ZarnRestaurant& r) {
        calls.push_back("choose " + std::to_string(r.ID()));
        return fake;
    };
    level_choose.OnFocusLevel = [&](LevelChooseUI& w, ZarnLevel& l) {
        EXPECT_EQ(&w, fake);
        calls.push_back("focus " + std::to_string(l.LevelID()));
    };
    testing::RecordingEventModeWindows event_windows;
    // Both fakes write to the same list, so the comparison at the end also checks the order
    // between the two services.
    event_windows.Opened = &calls;
    const auto level_choose_installed = services.Install<LevelChooseWindow>(level_choose);
    const auto event_windows_installed = services.Install<EventModeWindows>(event_windows);
    // Rounds 0 and 1 are open and nothing is won. Restaurant 1 is then the last open one of world
    // 1, and 1011 the level it suggests.
    LoadSave(R"({"_maxunlockroundid": 1})");

    LevelChooseUI* window = nullptr;
    EXPECT_FALSE(Restaurant(2).OpenLevelWindow(window)) << "Locked";
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(Restaurant(201).OpenLevelWindow(window)) << "Developing with its resources present opens";
    EXPECT_EQ(window, fake);
    // The world opens its last open restaurant and focuses the level that one suggests.
    EXPECT_EQ(World(1).OpenLevelWindow(true), fake);
    World(201).OpenFestivalLevelWindow();
    World(202).OpenChristmasLevelWindow();
    World(1).OpenSpecialLevelWindow();
    // Six entries for five requests, because opening world 1 both chooses and focuses. The refused
    // request for the locked restaurant 2 leaves no entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"choose 201", "choose 1", "focus 1011", "festival mode 201",
                                               "christmas mode 202", "special result"}));
}

TEST_F(ProgressionFixtureTest, EventLevelListsAreRebuiltFromTheSaveAtEveryRefresh) {
    StartWithMap4();
    // The flags are kept by event level id as text, and festival and Christmas levels have
    // separate dictionaries. A level without an entry counts as not passed, or as passed but not
    // yet shown.
    LoadSave(R"({"_passedChallengeLevels": {"1": true},
                 "_passedFestivalLevels": {"11": true, "12": true, "22": true},
                 "_passedShowFestivalLevels": {"11": true, "12": false},
                 "_passedChristmasLevels": {"21": true}})");
    ZarnRestaurant& map4 = Restaurant(4);
    ASSERT_EQ(map4.ChallengeLevelList().size(), 2u);
    EXPECT_TRUE(map4.ChallengeLevelList()[0]->IsPassed());
    // The current level is the first one not passed: 1 is passed in the save, so it is 2.
    EXPECT_EQ(map4.GetCurrentChallengeLevel()->GetConfig().id, 2);
    EXPECT_FALSE(map4.IsAllChallengeLevelPassed());
    EXPECT_TRUE(map4.HasChallengeLevelForMap(4));
    // The table has a challenge level for map 1, but map 4's list holds its own two only.
    EXPECT_FALSE(map4.HasChallengeLevelForMap(1));
    EXPECT_EQ(Restaurant(1).ChallengeLevelList().size(), 1u);
    EXPECT_TRUE(Restaurant(2).IsAllChallengeLevelPassed()) << "no challenge levels";
    // Either spelling of the flag is accepted, so the check doesn't depend on how a bool is
    // printed.
    EXPECT_TRUE(log.Contains("challengelevel: 1, passed = True") ||
                log.Contains("challengelevel: 1, passed = true"));

    // Passing and showing are separate steps: 11 has both flags and is HasShow; 12 has its shown
    // flag false and 21 has none, and both are WaitShow. Without the passed flag the state is
    // NotPassed.
    struct Case {
        int map, id;
        bool passed;
        FestivalLevelPassState state;
    };
    // Map 202 reads only the Christmas dictionaries: festival level 22's flag is not its own.
    const Case cases[] = {{201, 11, true, FestivalLevelPassState::HasShow},
                          {201, 12, true, FestivalLevelPassState::WaitShow},
                          {201, 13, false, FestivalLevelPassState::NotPassed},
                          {202, 21, true, FestivalLevelPassState::WaitShow},
                          {202, 22, false, FestivalLevelPassState::NotPassed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto& list = Restaurant(c.map).FestivalLevelList();
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const auto& l) { return l->GetConfig().id == c.id; });
        // The search must have found the level before the iterator is used.
        ASSERT_NE(it, list.end());
        EXPECT_EQ((*it)->IsPassed(), c.passed);
        EXPECT_EQ((*it)->PassState(), c.state);
    }
    EXPECT_EQ(Restaurant(201).GetCurrentFestivalLevel()->GetConfig().id, 13);
    // This is the first level that is passed but still waits to be shown, 12, while the level to
    // play next is 13.
    EXPECT_EQ(Restaurant(201).GetCurrentShowFestivalLevel()->GetConfig().id, 12);
    EXPECT_EQ(Restaurant(202).GetCurrentShowFestivalLevel()->GetConfig().id, 21);

    // A level handed to the level scene survives the rebuild of the list.
    std::shared_ptr<ZarnChallengeLevel> playing = map4.GetCurrentChallengeLevel();
    zarn->RefreshStorage();
    // `playing` keeps the old object alive, so the new one can't have got the same address by
    // chance, and different pointers prove that the list was rebuilt.
    EXPECT_NE(map4.ChallengeLevelList()[1], playing);
    EXPECT_EQ(playing->GetConfig().id, 2);
}

// ---- replay levels: the quarter rule on ten levels (world 2 needs only one at its third sublevel) ----

TEST_F(ProgressionFixtureTest, ReplayLevelsAreDrawnFromQuartersWithoutAReplayLevel) {
    StartWithMap4();
    FirstChoiceRandom();
    ZarnWorld& second = World(2);
    // Wins a third sublevel the way a finished game would: store the result, draw the replay
    // level, then refresh. The draw comes before the refresh, so the level just won still has its
    // old state and can't be drawn at once.
    auto win_third = [&](int level_id) {
        ZarnLevel& level = Level(level_id);
        // Stops only this lambda. The id is added to the message because the helper is used for
        // several levels.
        ASSERT_EQ(level.CurrentSublevel()->SublevelIndex(), 2) << level_id;
        level.CompleteCurrentSublevel();
        second.GenerateReunlockLevel(level);
        second.RefreshStorage();
    };
    // Levels 2 to 10 won, level 1 at its third sublevel. Ten levels make quarters of 3, 3, 3 and 1.
    json save = {{"_maxunlockroundid", 8},
                 {"_mapunlockorder", {1, 4}},
                 {"_maxlevel", 4101},
                 {"_upgradedict",
                  {{"4", {{"_levelresultdict", WonLevels(4, {2, 3, 4, 5, 6, 7, 8, 9, 10}, {4011, 4012})}}}}}};
    LoadSave(save.dump());
    EXPECT_FALSE(Level(4051).EnableGenerateReunlockLevel())
        << "its last sublevel never becomes a replay level";
    EXPECT_TRUE(Level(4061).EnableGenerateReunlockLevel());
    win_third(4011);
    // The first quarter (levels 2 and 3 eligible, level 1 not yet refreshed) gives level 2; with no
    // other replay level a second quarter gives level 4.
    EXPECT_EQ(ReplayIds(), (std::vector<std::string>{"4023", "4043"}));
    EXPECT_EQ(Level(4021).State(), LevelState::Reunlocked);
    EXPECT_EQ(Level(4041).State(), LevelState::Reunlocked);
    // The two searches end at opposite marks: the restaurant gives its later replay level, 4041,
    // while the world gives the first marked sublevel, 4023.
    EXPECT_EQ(Restaurant(4).FindReunlockLevel(), &Level(4041));
    EXPECT_EQ(second.FindFisrtReunlockSublevel(), &Sublevel(4023));

    // Winning a replay level moves its mark to a quarter without one: only the third is left.
    win_third(4021);
    EXPECT_EQ(ReplayIds(), (std::vector<std::string>{"4043", "4073"}));
    EXPECT_EQ(Level(4021).State(), LevelState::Completed);

    // `marked` goes straight into the save, so the cases can begin with three marks, more than the
    // draws above ever left. `after` is compared as a sorted list.
    struct Case {
        const char* name;
        std::vector<std::string> marked;
        int playing;  // level won at its third sublevel
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"two marked: a normal win changes nothing", {"4023", "4043"}, 4101, {"4023", "4043"}},
        {"three marked: the last ones are retired", {"4023", "4043", "4073"}, 4101, {"4023", "4043"}},
        // A replay win with two others: they are cut down to one, then the mark moves.
        // (the retired level 7 is eligible again, and the first choice takes it back).
        {"replay win with two others", {"4023", "4043", "4073"}, 4021, {"4043", "4073"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save["_reunlocklevelids"] = c.marked;
        // Levels 1 to 9 are won and level 10 waits at its third sublevel, so playing 4101 is a
        // normal win. Playing 4021 is a replay because its 4023 is marked.
        save["_upgradedict"]["4"]["_levelresultdict"] =
            WonLevels(4, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {4101, 4102});
        LoadSave(save.dump());
        win_third(c.playing);
        EXPECT_EQ(ReplayIds(), c.after);
    }
}

TEST_F(ProgressionFixtureTest, QuarterWithOneEligibleLevelIsNoCandidate) {
    StartWithMap4();
    FirstChoiceRandom();
    // Only levels 9 and 10 won: level 9 sits in the third quarter, level 10 alone in the fourth.
    json save = {{"_maxunlockroundid", 8},
                 {"_maxlevel", 4101},
                 {"_upgradedict", {{"4", {{"_levelresultdict", WonLevels(4, {9, 10}, {4081, 4082})}}}}}};
    LoadSave(save.dump());
    ZarnLevel& level = Level(4081);
    // Stores the win of level 8 without a refresh. For the draw below, the third quarter then has
    // level 9 alone, and the fourth level 10 alone, so no quarter offers two.
    level.CompleteCurrentSublevel();
    World(2).GenerateReunlockLevel(level);
    EXPECT_TRUE(ReplayIds().empty());
    // Refreshed, levels 8 and 9 are two eligible levels of the third quarter; the fourth quarter
    // (level 10 alone) never is one, so a single replay level is drawn.
    World(2).RefreshStorage();
    // Level 10 is passed as the level just played although it was won from the start, so that no
    // further win changes the picture. The first choice among levels 8 and 9 is 8.
    World(2).GenerateReunlockLevel(Level(4101));
    EXPECT_EQ(ReplayIds(), (std::vector<std::string>{"4083"}));
}

// ---- upgrades ----

TEST_F(ProgressionFixtureTest, UpgradeItemsComeFromWholeTriplesWithAnUnlockRule) {
    StartWithMap4();
    ZarnRestaurantUpgrade& upgrade = *Restaurant(4).Upgrade();
    // Ten rows: three triples and a leftover; the triple without any unlock rule is skipped.
    ASSERT_EQ(upgrade.ItemList().size(), 2u);
    EXPECT_EQ(upgrade.ItemList()[0]->ID(), 40020) << "show priority 1 first";
    EXPECT_EQ(upgrade.ItemList()[1]->ID(), 40010);
    EXPECT_TRUE(log.Contains("upgrade 40030 has no unlock level, no foods and no areas; skipped"));
    // The diamonds asked for each missing point of experience, used in the prices of the tests
    // below.
    EXPECT_EQ(upgrade.ExpChangeGemArgu(), 2);

    // The rules are tried in order: the row's own level, then its first food, then its areas,
    // where the cook table goes before the dish table and that before the tray table. With foods
    // {402, 401} the result is 4031, the level of the first named food, not the lower 4021.
    struct Case {
        const char* name;
        int unlock;
        std::vector<int> foods, areas;
        int expected;
    };
    const Case cases[] = {
        {"own unlock level", 5, {401}, {7}, 5},
        {"first food", 0, {402, 401}, {7}, 4031},
        {"unknown food", 0, {999}, {}, ZarnRestaurantUpgrade::DefaultUnlockLevelID},
        {"cook area decides over dish and tray", 0, {}, {7, 8}, 4041},
        {"tray area alone", 0, {}, {8}, 4021},
        {"dish area over tray", 0, {}, {9}, 4031},
        {"area nobody uses", 0, {}, {99}, 1011},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vexa::UpgradeConfig row;
        row.UnlockLevelId = c.unlock;
        row.FoodIds = c.foods;
        row.AreaIds = c.areas;
        EXPECT_EQ(upgrade.CalculateUnlockLevelID(row), c.expected);
    }
    // The row has no level and no foods, only area 7. Its cook entry names food 403, which opens
    // at 4041.
    EXPECT_EQ(upgrade.ItemList()[0]->UnlockLevelID(), 4041);
}

TEST_F(ProgressionFixtureTest, UpgradesByExperienceAndTheirStates) {
    StartWithMap4();
    // Item 40010 has 13 points at level 0, and the furthest level is 4011: far enough for the food
    // item, not for the cooker at 4041.
    LoadSave(R"({"_maxunlockroundid": 7, "_maxlevel": 4011,
                 "_upgradedict": {"4": {"_levelresultdict": {"4011": {"_success": true}},
                   "_cookerexpsdict": {"40010": 13}}}})");
    ZarnRestaurantUpgrade& upgrade = *Restaurant(4).Upgrade();
    ZarnRestaurantUpgradeItem& food = *upgrade.ItemList()[1];
    ZarnRestaurantUpgradeItem& cooker = *upgrade.ItemList()[0];
    EXPECT_EQ(food.State(), RestaurantUpgradeItemState::NewUnlock);
    EXPECT_EQ(cooker.State(), RestaurantUpgradeItemState::Locked) << "unlocks at 4041";
    EXPECT_TRUE(upgrade.HasNewUnlockItem());
    // Asked by type: the food item has 13 points of the 10 needed, while the cooker is still
    // locked.
    EXPECT_TRUE(upgrade.HasEnableLevelUpItem(vexa::UpgradeConfigType::Food));
    EXPECT_FALSE(upgrade.HasEnableLevelUpItem(vexa::UpgradeConfigType::Cooker));
    EXPECT_EQ(upgrade.FindRecommendUpgradeItem(vexa::UpgradeConfigType::Food, 3), &food);
    EXPECT_EQ(upgrade.FindRecommendUpgradeItem(vexa::UpgradeConfigType::Food, 2), nullptr)
        << "recommended from 3";
    EXPECT_EQ(upgrade.FindRecommendUpgradeItem(vexa::UpgradeConfigType::Cooker, 9), nullptr)
        << "still locked";
    // Ends the NewUnlock state for good, which is what a mark on a newly opened item depends on.
    // The upgrade further down must not bring it back.
    food.SetIntroduced();
    EXPECT_EQ(food.State(), RestaurantUpgradeItemState::Unlocked);
    EXPECT_FALSE(upgrade.HasNewUnlockItem());

    // 13 experience against 10 needed: level 1, the surplus of 3 carried over.
    EXPECT_EQ(food.CostCoin(), 200);
    ASSERT_TRUE(food.UpgradeByExp());
    EXPECT_EQ(food.Level(), 1);
    EXPECT_EQ(food.CurrentExp(), 3);
    EXPECT_EQ(food.CostCoin(), 300);
    EXPECT_EQ(upgrade.GetLastUpgradeIdList(), (std::vector<std::int32_t>{40010}));
    // A refused upgrade keeps the 3 points, which the sums below start from.
    EXPECT_FALSE(food.UpgradeByExp()) << "3 of 13";
    EXPECT_EQ(food.State(), RestaurantUpgradeItemState::Unlocked) << "introduced stays stored";

    // Completed sublevels grant experience to every item unlocked at or before them.
    upgrade.OnCompleteSublevel(Sublevel(4011), false);
    Restaurant(4).RefreshStorage();
    EXPECT_EQ(food.CurrentExp(), 8) << "the sublevel's 5";
    EXPECT_EQ(cooker.CurrentExp(), 0);
    upgrade.OnCompleteSublevel(Sublevel(4012), true);
    Restaurant(4).RefreshStorage();
    EXPECT_EQ(food.CurrentExp(), 10) << "a replay level grants 2";
    upgrade.OnCompleteSublevel(Sublevel(4041), false);
    Restaurant(4).RefreshStorage();
    EXPECT_EQ(cooker.CurrentExp(), 5) << "its own unlock sublevel counts";
    EXPECT_EQ(food.CurrentExp(), 15);

    // The trial upgrade ends with the level; reaching the top level ends it too.
    food.SetOneTimeUpgrade();
    EXPECT_TRUE(food.IsOneTimeUpgraded());
    EXPECT_EQ(*Restaurant(4).Storage()->CookerOneTimeUpgrade().Find("40010"), 1);
    upgrade.CleanUpAllOneTimeUpgrade();
    EXPECT_FALSE(food.IsOneTimeUpgraded());
    food.SetOneTimeUpgrade();
    // 15 points cover the 13 that level 1 asks for, so the item reaches level 2, its last.
    ASSERT_TRUE(food.UpgradeByExp());
    EXPECT_EQ(food.Level(), 2);
    EXPECT_FALSE(food.IsOneTimeUpgraded());
    EXPECT_EQ(food.CostCoin(), 300);
    // Empties the list so that the next lines can show that a trial at the top level adds no id
    // and leaves the stored value at 0.
    upgrade.ClearLastUpgradeIdList();
    food.SetOneTimeUpgrade();
    EXPECT_FALSE(food.IsOneTimeUpgraded());
    EXPECT_EQ(*Restaurant(4).Storage()->CookerOneTimeUpgrade().Find("40010"), 0);
    EXPECT_TRUE(upgrade.GetLastUpgradeIdList().empty()) << "nothing to try at the top level";
    EXPECT_FALSE(food.UpgradeByExp());
    EXPECT_FALSE(food.UpgradeByDiamond());
    // The food item is at its top, but the cooker is still at level 0, and one such item is enough
    // for false.
    EXPECT_FALSE(upgrade.IsAllMaxLevel());
}

TEST_F(ProgressionFixtureTest, UpgradeByDiamondsPaysTheMissingExperience) {
    StartWithMap4();
    // The cooker is stored at level 1, the row that asks for two thousand million points, and 4041
    // as the furthest level unlocks it. The food item has 6 of its 10 points.
    LoadSave(R"({"_maxlevel": 4041,
                 "_upgradedict": {"4": {"_upgradeleveldict": {"40020": 1},
                   "_cookerexpsdict": {"40010": 6}}}})");
    ZarnRestaurantUpgrade& upgrade = *Restaurant(4).Upgrade();
    ZarnRestaurantUpgradeItem& food = *upgrade.ItemList()[1];
    ZarnRestaurantUpgradeItem& cooker = *upgrade.ItemList()[0];
    EXPECT_EQ(food.GetUpgradeCostDiamondCount(), 8) << "2 per each of the 4 missing";
    // Two thousand million missing at 2 each does not fit: the price saturates, never wraps.
    EXPECT_EQ(cooker.GetUpgradeCostDiamondCount(), std::numeric_limits<std::int32_t>::max());

    ASSERT_TRUE(Wallet().AddDiamond(7, vexa::ItemReason::REASON_DEBUG));
    // A refusal may change nothing: the level is still 0 and all 7 diamonds are there. Charging
    // before checking the balance would show in the two lines below.
    EXPECT_FALSE(food.UpgradeByDiamond()) << "7 of 8";
    EXPECT_EQ(food.Level(), 0);
    EXPECT_EQ(Wallet().Diamond(), 7);
    ASSERT_TRUE(Wallet().AddDiamond(3, vexa::ItemReason::REASON_DEBUG));
    EXPECT_FALSE(cooker.UpgradeByDiamond()) << "a saturated price is never affordable";
    food.SetOneTimeUpgrade();
    ASSERT_TRUE(food.UpgradeByDiamond());
    // 7 + 3 = 10 diamonds less the price of 8. The diamonds pay for the 4 missing points only, so
    // the 6 earned ones are used up too and the experience is 0 afterwards.
    EXPECT_EQ(Wallet().Diamond(), 2);
    EXPECT_EQ(food.Level(), 1);
    EXPECT_EQ(food.CurrentExp(), 0);
    EXPECT_TRUE(food.IsOneTimeUpgraded()) << "below the top level the trial stays for the level";
    // The id stands twice, once from the trial and once from the upgrade, so the list isn't free
    // of duplicates.
    EXPECT_EQ(upgrade.GetLastUpgradeIdList(), (std::vector<std::int32_t>{40010, 40010}));
}

TEST_F(ProgressionFixtureTest, DiamondPriceIsSaturatedAndNeverNegative) {
    StartWithMap4();
    LoadSave(R"({"_upgradedict": {"4": {"_cookerexpsdict": {"40010": 10, "40020": 3}}}})");
    ZarnRestaurantUpgradeItem& food = *Restaurant(4).Upgrade()->ItemList()[1];
    ZarnRestaurantUpgradeItem& cooker = *Restaurant(4).Upgrade()->ItemList()[0];
    // Nothing missing stands for the largest missing amount: 2 × that saturates instead of wrapping
    // round to −2.
    EXPECT_EQ(food.GetUpgradeCostDiamondCount(), std::numeric_limits<std::int32_t>::max());
    // 3 of 10 points leaves 7 missing at 2 diamonds each, an ordinary price next to the saturated
    // one.
    EXPECT_EQ(cooker.GetUpgradeCostDiamondCount(), 14);
    // With all 10 points earned, experience is the way to upgrade; the price above is out of reach
    // for diamonds.
    EXPECT_FALSE(food.UpgradeByDiamond());
}

TEST_F(ProgressionFixtureTest, StoredUpgradeLevelOutsideItsRowsIsClamped) {
    StartWithMap4();
    // The item has three rows, levels 0 to 2. A stored 7 becomes 2, a stored −1 becomes 0, and 1
    // stays as it is.
    struct Case {
        int stored, level;
    };
    for (const Case& c : {Case{7, 2}, Case{-1, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.stored);
        log.Clear();
        LoadSave(json{{"_upgradedict", {{"4", {{"_upgradeleveldict", {{"40010", c.stored}}}}}}}}.dump());
        const ZarnRestaurantUpgradeItem& food = *Restaurant(4).Upgrade()->ItemList()[1];
        EXPECT_EQ(food.Level(), c.level);
        // The rows of an item have ids in a row, so the current row's id is the first id plus the
        // level. An unclamped level would look for a row outside the three.
        EXPECT_EQ(food.CurrentConfig().Id, 40010 + c.level);
        // The warning appears exactly when the level was changed, so a valid save stays quiet. The
        // log is cleared in every case to keep an earlier warning from counting.
        EXPECT_EQ(log.Contains("had stored level"), c.stored != c.level);
    }
}

}  // namespace
}  // namespace game
