/*
 * Exercises the event restaurants' mode managers through the service registry, the save and the
 * live-ops gate. A test starts the hub and the progression first, then all three managers or one
 * alone, and drives the modes either with EnterGame and ExitGame or by setting the flags directly.
 * Results are read from the manager's own flag, from the RestaurantModes gate and from the current
 * and last world in the save, while routes records the lobby loads asked for. The last test
 * carries the same flags on to the activity kinds, whose IsOpen depends on them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/gamedata/common_storage.h"
#include "framework/testing/game_storage_test.h"
#include "game/events/restaurant_modes/event_restaurant_manager.h"
#include "game/liveops/inner_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/scene_router.h"
#include "game/testing/live_ops_test_base.h"
#include "game/testing/service_fakes.h"

namespace game::testing {
namespace {

// The world table with the event restaurants' rows beside world 1's.
constexpr const char* kWorldTable = R"({
  "AllWorld": [{"WorldId": 1, "WorldName": "&key.UI_world_name1", "InitiallyUnlocked": 1}],
  "MapInWorld": [
    {"MapId": 1, "WorldId": 1, "MapName": "&key.UI_map_name1", "MapRoom": 1},
    {"MapId": 101, "WorldId": 101, "MapName": "&key.UI_map_name101", "MapRoom": 1},
    {"MapId": 201, "WorldId": 201, "MapName": "&key.UI_map_name201", "MapRoom": 1},
    {"MapId": 201, "WorldId": 1, "MapName": "&key.other_world", "MapRoom": 1}]})";

// The three mode managers started as the game starts them, after the hub and the progression, with
// the scene router recording where it was sent.
class RestaurantModesTest : public LiveOpsTestBase<vexa::testing::GameStorageTest> {
protected:
    // The router has to be in place before a manager enters or leaves its world, since both ask
    // for the lobby. The two labels let a test tell an ordinary lobby load from the one at start.
    void SetUp() override {
        StartFramework();
        router.OnEnterLobby = [this](bool at_start) {
            routes.push_back(at_start ? "lobby at start" : "lobby");
        };
        router_installation = services.Install<SceneRouter>(router);
    }
    void StartModes() {
        StartHubAndProgression();
        special = &start<SpecialRestaurantManager>();
        festival = &start<FestivalRestaurantManager>();
        christmas = &start<ChristmasRestaurantManager>();
    }
    // Adds the manager to the root, runs its Init as an engine task and steps frames until it is
    // enabled, so the caller can use it at once. The check does not stop the test: a manager that
    // never comes up is reported and still returned.
    template <class M>
    M& start() {
        M& manager = root.AddComponent<M>();
        engine.StartTask(manager, manager.Init(framework->SubsystemContainer(), {}));
        EXPECT_TRUE(RunUntil([&] { return manager.IsEnabled(); }));
        return manager;
    }
    InnerActivityManager& StartActivities() {
        activities = &root.AddComponent<InnerActivityManager>(configs);
        engine.StartTask(*activities, activities->Init(framework->SubsystemContainer(), {}));
        EXPECT_TRUE(RunUntil([&] { return activities->IsEnabled(); }));
        return *activities;
    }
    RestaurantModes& Modes() { return services.Get<RestaurantModes>(); }
    // The last world is written once more after the current one, so the pair ends as asked even
    // where changing the current world moves the earlier one into the last.
    void SaveWorlds(int current, int last) {
        Cook().SetLastWorldId(last);
        Cook().SetCurWorldId(current);
        Cook().SetLastWorldId(last);
    }

    ScriptedSceneRouter router;
    vexa::ServiceRegistry::Installation router_installation;
    std::vector<std::string> routes;
    SpecialRestaurantManager* special = nullptr;
    FestivalRestaurantManager* festival = nullptr;
    ChristmasRestaurantManager* christmas = nullptr;
    InnerActivityManager* activities = nullptr;
};

TEST_F(RestaurantModesTest, EachManagerHoldsItsEventWorldAndStartsOutsideItsMode) {
    StartModes();
    EXPECT_EQ(special->curWorldId, 101);
    EXPECT_EQ(special->curMapId, 101);
    EXPECT_EQ(festival->curWorldId, 201);
    EXPECT_EQ(festival->curMapId, 201);
    EXPECT_EQ(christmas->curWorldId, 202);
    EXPECT_EQ(christmas->curMapId, 202);
    EXPECT_FALSE(special->IsSpecialMode());
    EXPECT_FALSE(festival->IsFestivalMode());
    EXPECT_FALSE(christmas->IsFestivalMode());
    EXPECT_FALSE(Modes().IsSpecialMode() || Modes().IsFestivalMode() || Modes().IsChristmasMode());
    // Found by its concrete class, which is the lookup that install_self provides for.
    EXPECT_EQ(services.Find<SpecialRestaurantManager>(), special);
    EXPECT_NE(special->Storage(), nullptr);
}

TEST_F(RestaurantModesTest, TheGateReadsEachManagersOwnFlag) {
    StartModes();
    // The Christmas and festival managers both call their flag IsFestivalMode, so each is turned
    // on while the other is off; a gate that read the wrong manager would show up here.
    christmas->SetFestivalMode(true);
    EXPECT_TRUE(Modes().IsChristmasMode());
    EXPECT_FALSE(Modes().IsFestivalMode()) << "the Christmas flag is not the festival manager's";
    EXPECT_FALSE(festival->IsFestivalMode());
    christmas->SetFestivalMode(false);
    festival->SetFestivalMode(true);
    EXPECT_TRUE(Modes().IsFestivalMode());
    EXPECT_FALSE(Modes().IsChristmasMode());
    special->SetSpecialMode(true);
    EXPECT_TRUE(Modes().IsSpecialMode());
    // Special and festival are on at this point and Christmas is already off, so the call has to
    // cope with a mix of both.
    Modes().SwitchOffModes();
    EXPECT_FALSE(special->IsSpecialMode() || festival->IsFestivalMode() || christmas->IsFestivalMode());
}

TEST_F(RestaurantModesTest, AMissingManagerCountsAsItsModeOff) {
    StartHubAndProgression();
    FestivalRestaurantManager& only = start<FestivalRestaurantManager>();
    only.SetFestivalMode(true);
    EXPECT_TRUE(Modes().IsFestivalMode());
    EXPECT_FALSE(Modes().IsSpecialMode());
    EXPECT_FALSE(Modes().IsChristmasMode());
    // Switching off has to pass over the two managers that were not started and still reach the
    // one that was.
    Modes().SwitchOffModes();
    EXPECT_FALSE(only.IsFestivalMode());
    // Cleaned up, the manager leaves the gate.
    only.SetFestivalMode(true);
    // The flag is still on when the cleanup runs, so the gate's answer below comes from the
    // manager being gone and not from a cleared flag.
    engine.StartTask(only, only.Cleanup());
    RunFrames(2);
    EXPECT_FALSE(Modes().IsFestivalMode());
}

TEST_F(RestaurantModesTest, EnteringShowsTheEventWorldAndKeepsTheWorldCameFrom) {
    StartModes();
    // The last world starts at 0, so the 1 read back below must have been put there by the entry.
    SaveWorlds(1, 0);
    festival->EnterGame();
    EXPECT_TRUE(festival->IsFestivalMode());
    EXPECT_FALSE(special->IsSpecialMode());
    EXPECT_FALSE(christmas->IsFestivalMode()) << "entering one mode leaves the others alone";
    EXPECT_EQ(Cook().CurWorldId(), 201);
    EXPECT_EQ(Cook().LastWorldId(), 1);
    EXPECT_EQ(routes, (std::vector<std::string>{"lobby"}));
}

TEST_F(RestaurantModesTest, EnteringTheWorldAlreadyShownLeavesTheLastWorldAsItWas) {
    StartModes();
    // The save shows 202 already, as it would after a restart inside the event. If entering moved
    // 202 into the last world, the exit below would lead back to 202 and not to 1.
    SaveWorlds(202, 1);
    christmas->EnterGame();
    EXPECT_EQ(Cook().CurWorldId(), 202);
    EXPECT_EQ(Cook().LastWorldId(), 1);
    christmas->ExitGame();
    EXPECT_FALSE(christmas->IsFestivalMode());
    EXPECT_EQ(Cook().CurWorldId(), 1) << "the exit returns to what the last world held";
}

TEST_F(RestaurantModesTest, TheResultWindowsWayOutReturnsToTheLastWorldWhichThenHoldsTheEventWorld) {
    StartModes();
    SaveWorlds(1, 0);
    special->EnterGame();
    special->ExitGame();
    EXPECT_FALSE(special->IsSpecialMode());
    EXPECT_EQ(Cook().CurWorldId(), 1);
    // Leaving swaps the two worlds. Written as current and last, the save goes from 1 and 0 to 101
    // and 1 on entering, then to 1 and 101 on leaving.
    EXPECT_EQ(Cook().LastWorldId(), 101);
    EXPECT_EQ(routes, (std::vector<std::string>{"lobby", "lobby"}));
}

TEST_F(RestaurantModesTest, TheWorldMapsTrainSwitchesEveryModeOff) {
    StartModes();
    SaveWorlds(1, 0);
    // Entering one mode does not clear the others, so all three flags can be on together; the
    // other two are set by hand to reach that state.
    special->EnterGame();
    festival->SetFestivalMode(true);
    christmas->SetFestivalMode(true);
    Modes().SwitchOffModes();
    EXPECT_FALSE(special->IsSpecialMode() || festival->IsFestivalMode() || christmas->IsFestivalMode());
}

TEST_F(RestaurantModesTest, ARestartInsideAnEventWorldStartsOutsideEveryModeWithTheSavedWorld) {
    StartModes();
    SaveWorlds(1, 0);
    special->EnterGame();
    ASSERT_EQ(Cook().CurWorldId(), 101);
    // The cleanup plays the end of a run, and a second manager then starts on the same save. Its
    // flag begins off because it belonged to the first manager object, while world 101 is still in
    // the save.
    engine.StartTask(*special, special->Cleanup());
    RunFrames(2);
    SpecialRestaurantManager& again = start<SpecialRestaurantManager>();
    EXPECT_FALSE(again.IsSpecialMode());
    EXPECT_FALSE(Modes().IsSpecialMode());
    EXPECT_EQ(Cook().CurWorldId(), 101) << "the save keeps the world it showed";
}

TEST_F(RestaurantModesTest, WithoutAProgressionEnteringChangesNothing) {
    StartHubAndProgression();
    SpecialRestaurantManager& manager = start<SpecialRestaurantManager>();
    // The progression goes away after the manager is up, so the entry itself must notice that
    // there is nowhere to keep the world. The flag stays off and no lobby load is asked for, which
    // keeps the mode in step with the save.
    engine.StartTask(*zarn, zarn->Cleanup());
    RunFrames(2);
    ASSERT_EQ(services.Find<ZarnManager>(), nullptr);
    manager.EnterGame();
    EXPECT_FALSE(manager.IsSpecialMode());
    EXPECT_TRUE(routes.empty());
    EXPECT_TRUE(log.Contains("EnterGame: no progression save"));
}

TEST_F(RestaurantModesTest, TheMapRowIsTheEventWorldsOwnAndIsKeptOnceFound) {
    // The table is replaced before a manager looks for its row: a row once found is kept, so a
    // later change to the table would not be seen.
    overrides["Config/WorldConfig/world"] = kWorldTable;
    StartModes();
    const vexa::MapInWorldConfig* row = festival->GetCurMapConfig();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->MapName, "&key.UI_map_name201") << "the row of map 201 in world 201, not in world 1";
    // Comparing addresses shows that the second call hands out the kept row.
    EXPECT_EQ(festival->GetCurMapConfig(), row);
    EXPECT_EQ(christmas->GetCurMapConfig(), nullptr) << "the table has no row for the Christmas world";
    EXPECT_TRUE(log.Contains("the world table has no row of map 202 in world 202"));
}

// Every activity kind, opened, in each mode: the event passes and packs only in their own mode, every
// other kind (the restaurant events among them) only outside all modes.
struct GateCase {
    const char* mode;
    std::set<std::string_view> open;  // the kinds open in that mode; with "none": all but these
};

TEST_F(RestaurantModesTest, EachModesGateOverEveryActivityKind) {
    StartModes();
    StartActivities();
    // Pinning the number makes a kind that was added or dropped stop the test here, so that its
    // place in the gate table is decided on purpose.
    ASSERT_EQ(activities->ActivityList().size(), 22u);
    // Each kind gets one rule of 3600 seconds and is forced open, so in the first table the mode
    // alone decides IsOpen.
    for (InnerActivity* kind : activities->ActivityList()) {
        InnerActivityConfig rule;
        rule.Id = 900;
        rule.OpenDuration = 3600;
        kind->ConfigList = {rule};
        kind->RefreshStorage();
        ASSERT_TRUE(kind->DebugOpen(rule)) << kind->ActivityName();
    }
    const std::set<std::string_view> event_kinds = {"FestivalPackActivity",  "FestivalBattlePassActivity",
                                                    "ChristmasPackActivity", "ChristmasBattlePassActivity",
                                                    "SpecialPackActivity",   "SpecialBattlePassActivity"};
    const GateCase cases[] = {
        {"none", event_kinds},
        {"special", {"SpecialPackActivity", "SpecialBattlePassActivity"}},
        {"festival", {"FestivalPackActivity", "FestivalBattlePassActivity"}},
        {"christmas", {"ChristmasPackActivity", "ChristmasBattlePassActivity"}},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string mode = c.mode;
        // All three flags are written for each case, so nothing carries over from the case before.
        special->SetSpecialMode(mode == "special");
        festival->SetFestivalMode(mode == "festival");
        christmas->SetFestivalMode(mode == "christmas");
        for (InnerActivity* kind : activities->ActivityList()) {
            SCOPED_TRACE(kind->ActivityName());
            const bool listed = c.open.count(kind->ActivityName()) > 0;
            // Under "none" the list is read the other way round. FestivalPackActivity is listed
            // there and must be shut; under "festival" it is listed and must be open; under
            // "special" it is not listed and must be shut.
            EXPECT_EQ(kind->IsOpen(), mode == "none" ? !listed : listed);
        }
    }
    // A run whose time is up is closed in every mode.
    clock.Advance(3'600'000);
    // The clock has moved by 3,600,000 ms, the rule's whole 3600 seconds. The modes are tried
    // again so that a kind its own mode would let through is seen to be shut by time as well.
    for (const char* mode : {"none", "special", "festival", "christmas"}) {
        const std::string m = mode;
        special->SetSpecialMode(m == "special");
        festival->SetFestivalMode(m == "festival");
        christmas->SetFestivalMode(m == "christmas");
        for (InnerActivity* kind : activities->ActivityList())
            EXPECT_FALSE(kind->IsOpen()) << mode << " " << kind->ActivityName();
    }
}

}  // namespace
}  // namespace game::testing
