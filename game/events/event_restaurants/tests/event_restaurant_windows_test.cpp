/*
 * Drives the event restaurants' windows through a started game and checks what they show and what
 * they leave behind: level panels, map markers, invitations, result windows and the close windows
 * of an ended pass. A test that changes a table first writes it to the fixture's overrides,
 * because StartInSeason loads the tables. It then enters an event world or opens an activity,
 * opens a window, taps its buttons by object path, and reads the outcome from the save, the mode
 * managers, the recorded routes and the diamond count. Windows open and close over several frames,
 * so the tests wait for them instead of looking at once.
 */
#include "game/events/event_restaurants/event_restaurant_windows.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/rect_transform.h"
#include "game/events/battle_pass/battle_pass_window.h"
#include "game/events/event_restaurants/event_mode_ui.h"
#include "game/events/event_restaurants/event_restaurant_close_window.h"
#include "game/events/event_restaurants/tests/event_restaurant_fixture.h"
#include "game/level_start/boost_group_ui.h"
#include "game/lobby/level_choose_ui.h"
#include "game/lobby/world_main_ui.h"
#include "game/lobby/world_restaurant_ui.h"
#include "game/lobby/world_ui.h"
#include "game/model/services/progression_windows.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_special_level.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"
#include "game/rewards/claim_reward_window.h"

namespace game::testing {
namespace {

// Ends in a slash so that a child's name can follow it directly. Wrap it in std::string before
// adding a literal, since two char pointers can't be added.
constexpr const char* kMain = "ROOT/InformationGroup/MainGroup/";

// The event restaurants' windows over a started game in the festival season of 2026.
class EventWindowsTest : public EventRestaurantTest {
protected:
    // The clock is set before the start because the engine picks the seasonal windows from it.
    // Overrides must also be in place before this call. 1013 is the level that SetSpecialRow
    // writes as UnlockLevel.
    void StartInSeason() {
        clock.Set(UtcMs(2026, 10, 20));
        StartGame();
        Cook().SetRealMaxLevel(1013);
    }
    // The player in the event world of `world_id`, in its mode, come from world 1.
    void Enter(int world_id) {
        // Written first so that the write below moves world 1 to the last world. The exits and the
        // map's train are later checked against that: from world 201 with last world 1, leaving
        // must give 1 and 201.
        Cook().SetCurWorldId(1);
        Cook().SetCurWorldId(world_id);
        zarn->EnterWorld(world_id);
        // Each event world has its own manager and its own flag. 201 and 202 use the same method
        // name on different objects, so the world id has to choose the manager. Any other id would
        // enter the world with no mode set.
        if (world_id == 101) special->SetSpecialMode(true);
        if (world_id == 201) festival->SetFestivalMode(true);
        if (world_id == 202) christmas->SetFestivalMode(true);
    }
    // Closes the window of type T if there is one, then waits until it no longer counts as open,
    // so that a later wait for the same type can't pick up the old window. With none open the wait
    // has nothing to do.
    template <class T>
    void CloseAll() {
        if (T* window = Window<T>()) window->Close();
        RunUntil([&] { return !IsOpen<T>(); }, 120, kFrame);
    }
};

// ---- the level panels ----

struct PanelCase {
    const char* name;
    int world;
    // The texts are expected as their untranslated keys, here followed by the number of the
    // current level, such as "UI_special_level : 1".
    const char* level_text;
    const char* title;
    // The IsFestivalMode expected in the level start. It is true for Christmas as well, so the
    // row's MapId, 201 or 202, is what separates the two.
    bool festival_flag;
};

class LevelPanels : public EventWindowsTest, public ::testing::WithParamInterface<PanelCase> {};

// Follows one press of the lobby's play button to the level start: the hub chooses the panel from
// the mode that Enter set, the panel shows the current level, and its own play button fills the
// scene param that the scripted router stores in `entered`.
TEST_P(LevelPanels, ThePlayButtonOpensTheEventsPanelOnItsCurrentLevelAndStartsItInTheMode) {
    const PanelCase& c = GetParam();
    StartInSeason();
    Enter(c.world);
    WorldMainUI* hud = ui->OpenWindow<WorldMainUI>(vexa::UILayer::Common);
    ASSERT_NE(hud, nullptr);
    hud->OnPlayClicked();
    // The three panels are different types, so each branch is cast to their shared base to give
    // the conditional one type. Only the chosen branch runs, so the test waits for that one panel
    // alone.
    EventModeUI* panel = c.world == 101   ? static_cast<EventModeUI*>(WaitOpen<SpecialModeUI>())
                         : c.world == 201 ? static_cast<EventModeUI*>(WaitOpen<FestivalModeUI>())
                                          : static_cast<EventModeUI*>(WaitOpen<ChristmasModeUI>());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Restaurant(), zarn->GetRestaurant(c.world));
    EXPECT_EQ(Text(*panel, "ROOT/Level"), c.level_text);
    EXPECT_EQ(Text(*panel, "ROOT/db/TitleText"), c.title);
    EXPECT_EQ(Text(*panel, "ROOT/RewardCount"), "x10") << "the first reward count of the level row";
    // The first event level asks for coins on the clock, without a fail condition.
    EXPECT_TRUE(Shown(*panel, std::string(kMain) + "GameModeGroup/Targets/Target1"));
    EXPECT_FALSE(Shown(*panel, std::string(kMain) + "GameModeGroup/Targets/Target2"));

    Tap(*panel, std::string(kMain) + "PlayButton");
    ASSERT_EQ(routes, (std::vector<std::string>{"level"}));
    ASSERT_NE(entered.Sublevel, nullptr);
    // The event world's sublevel ids start with the world id: 101 gives 101011, 201 gives 201011
    // and 202 gives 202011.
    EXPECT_EQ(entered.Sublevel->ID(), c.world * 1000 + 11) << "the row's UnlockLevel in the event world";
    EXPECT_EQ(entered.IsSpecialMode, c.world == 101);
    EXPECT_EQ(entered.IsFestivalMode, c.festival_flag);
    if (c.world == 101) {
        ASSERT_NE(entered.SpecialLevel, nullptr);
        EXPECT_EQ(entered.SpecialLevel->GetConfig().id, 1);
    } else {
        ASSERT_NE(entered.FestivalLevel, nullptr);
        EXPECT_EQ(entered.FestivalLevel->GetConfig().MapId, c.world)
            << "the map tells festival and Christmas apart";
    }
    EXPECT_FLOAT_EQ(entered.Acceleration, 1.f) << "Accerlation 100";
    EXPECT_TRUE(entered.MagicBoostList.empty()) << "no magic hat in an event mode";
    // The panel may still be on screen after the first tap, so a second tap must not start the
    // level again: `routes` would then hold two entries.
    Tap(*panel, std::string(kMain) + "PlayButton");
    EXPECT_EQ(routes.size(), 1u) << "one start per panel";
}

// The lambda turns the case name into the test's suffix, as in Kinds/LevelPanels.<test>/festival.
// GoogleTest needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LevelPanels,
    ::testing::Values(PanelCase{"special", 101, "UI_special_level : 1", "UI_map_name101", false},
                      PanelCase{"festival", 201, "UI_festival_halloween_level : 1", "UI_map_name201", true},
                      PanelCase{"christmas", 202, "UI_festival_christmas_level : 1", "UI_map_name202", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets up two boosts that become active in different ways: DoubleProfit is owned by count and
// picked by hand, while SupperCook is never picked and joins through its unlimited time. Both must
// reach the level start, but only SupperCook as free.
TEST_F(EventWindowsTest, APickedBoostWithUnlimitedTimeIsAlsoFreeAndTheSpeedComesFromTheRow) {
    nlohmann::json game = nlohmann::json::parse(
        engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/Config/Common/game.json").value_or("{}"));
    // Both keys must match, so that only level 1 of map 201 changes. The value is a percentage:
    // 150 must arrive as an acceleration of 1.5, as the shipped 100 arrives as 1.
    for (nlohmann::json& row : game["Festivalrestaurantlevel"])
        if (row["MapId"] == 201 && row["id"] == 1) row["Accerlation"] = 150;
    // The override's key is the table's path without ".json", unlike the file path read above.
    overrides["Config/Common/game"] = game.dump();
    StartInSeason();
    Cook().SetMaxLevel(3063);  // every boost unlocked
    Enter(201);
    const vexa::ItemChangeParam debug(vexa::ItemReason::REASON_DEBUG);
    zarn->Currency()->AddBoostCount(BoostType::DoubleProfit, debug, 3, GetWay::Free);
    zarn->Currency()->SetUnlimitedBoostTime(BoostType::SupperCook, debug, 600'000);
    zarn->GetRestaurant(201)->OpenFestivalLevelWindow();
    FestivalModeUI* panel = WaitOpen<FestivalModeUI>();
    ASSERT_NE(panel, nullptr);
    BoostGroupUI* boosts =
        panel->GetObject().Find(std::string(kMain) + "PropGroup")->GetComponent<BoostGroupUI>();
    ASSERT_NE(boosts, nullptr);
    // Stands in for the player's tap on the boost, so the list names just the picked one.
    boosts->Refresh({BoostType::DoubleProfit}, nullptr);
    RestaurantSceneParam param;
    // Builds the level start without pressing play, so the lists can be checked without entering a
    // level.
    ASSERT_TRUE(panel->MakeParam(param));
    EXPECT_EQ(param.ActivedBoostList,
              (std::vector<BoostType>{BoostType::SupperCook, BoostType::DoubleProfit}));
    EXPECT_EQ(param.FreeBoostList, (std::vector<BoostType>{BoostType::SupperCook}))
        << "only the one on unlimited time";
    EXPECT_FLOAT_EQ(param.Acceleration, 1.5f);
}

// Level 1 asks for coins only and hides Target2; level 2 adds a fail condition, which takes that
// second place. Together with the panel test above this covers both states of the target row.
TEST_F(EventWindowsTest, TheSecondLevelShowsItsFailConditionAndTheCustomerLimit) {
    StartInSeason();
    Enter(201);
    // Marks level 1 as passed straight in the save. The refresh that follows lets the restaurant
    // take this up before its window asks for the current level, which is then 2.
    Cook().PassedFestivalLevels().Set(1, true);
    zarn->GetRestaurant(201)->RefreshStorage();
    zarn->GetRestaurant(201)->OpenFestivalLevelWindow();
    FestivalModeUI* panel = WaitOpen<FestivalModeUI>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Text(*panel, "ROOT/Level"), "UI_festival_halloween_level : 2");
    EXPECT_TRUE(Shown(*panel, std::string(kMain) + "GameModeGroup/Targets/Target2"))
        << "guests must not leave";
}

// A level row with an empty count list must cost the panel only its count text: the gap is logged,
// the other texts still appear and the level can still be started.
TEST_F(EventWindowsTest, ALevelRowWithoutRewardCountsShowsNoCountAndSaysSo) {
    nlohmann::json game = nlohmann::json::parse(
        engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/Config/Common/game.json").value_or("{}"));
    for (nlohmann::json& row : game["Specialrestaurantlevel"])
        if (row["id"] == 1) row["RewardCountList"] = nlohmann::json::array();
    overrides["Config/Common/game"] = game.dump();
    StartInSeason();
    Enter(101);
    zarn->GetRestaurant(101)->OpenSpecialLevelWindow();
    SpecialModeUI* panel = WaitOpen<SpecialModeUI>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Text(*panel, "ROOT/RewardCount"), "");
    EXPECT_TRUE(log.Contains("has no reward count to show"));
    EXPECT_EQ(Text(*panel, "ROOT/Level"), "UI_special_level : 1") << "the rest of the panel still shows";
    RestaurantSceneParam param;
    EXPECT_TRUE(panel->MakeParam(param)) << "the level still plays";
}

TEST_F(EventWindowsTest, WithEveryLevelPassedTheResultWindowOpensInsteadOfThePanel) {
    StartInSeason();
    Enter(202);
    // Level numbers start at 1 and the bound is inclusive: all 40 Christmas levels are marked,
    // which leaves the play button no current level to open a panel for.
    for (int n = 1; n <= 40; ++n) Cook().PassedChristmasLevels().Set(n, true);
    zarn->GetRestaurant(202)->RefreshStorage();
    WorldMainUI* hud = ui->OpenWindow<WorldMainUI>(vexa::UILayer::Common);
    ASSERT_NE(hud, nullptr);
    hud->OnPlayClicked();
    EXPECT_NE(WaitOpen<ChristmasResultWindow>(), nullptr);
    // Checked after the wait for the result window, so a panel opened by the same press would have
    // had time to appear.
    EXPECT_FALSE(IsOpen<ChristmasModeUI>());
}

// ---- the world map ----

struct MapCase {
    const char* name;
    int world;
};

class EventMaps : public EventWindowsTest, public ::testing::WithParamInterface<MapCase> {
protected:
    // The window type is a template argument, so the world id known only at run time needs a
    // branch for each type. Any id other than 101 or 201 waits for the Christmas panel.
    bool PanelOpen(int world) {
        if (world == 101) return WaitOpen<SpecialModeUI>() != nullptr;
        if (world == 201) return WaitOpen<FestivalModeUI>() != nullptr;
        return WaitOpen<ChristmasModeUI>() != nullptr;
    }
};

// Covers both ways out of an event map: the marker leads on to the level panel, the train leads
// back to the world the player came from.
TEST_P(EventMaps, InItsModeTheEventsMarkerOpensItsPanelAndTheLastWorldTrainLeavesEveryMode) {
    const MapCase& c = GetParam();
    StartInSeason();
    Enter(c.world);
    WorldUI* world = ui->OpenWindow<WorldUI>(vexa::UILayer::Common);
    ASSERT_NE(world, nullptr);
    // After Enter the last world is 1, which is the world the map's train is expected to return
    // to.
    world->Init(c.world, Cook().LastWorldId());
    RunFrames(2, kFrame);
    WorldMapUI* map = world->CurrentWorldMap();
    ASSERT_NE(map, nullptr) << "the event world has a map of its own";
    ASSERT_EQ(map->RestaurantUIList().size(), 1u);
    WorldRestaurantUI* marker = map->RestaurantUIList().front();
    ASSERT_EQ(marker->Restaurant(), zarn->GetRestaurant(c.world));
    marker->OnClicked();
    EXPECT_TRUE(PanelOpen(c.world)) << "the marker leads to the event's level panel, not a level list";
    EXPECT_FALSE(IsOpen<LevelChooseUI>());

    const std::string train = "MapLevel/Viewport/Content/Restaurants/LastWorldButton";
    EXPECT_TRUE(Shown(*map, train));
    Tap(*map, train);
    // One check over all three managers, since the train has to clear whichever mode is on.
    // Current and last world then swap: 101 and 1 become 1 and 101.
    EXPECT_FALSE(special->IsSpecialMode() || festival->IsFestivalMode() || christmas->IsFestivalMode());
    EXPECT_EQ(Cook().CurWorldId(), 1) << "back in the world the player came from";
    EXPECT_EQ(Cook().LastWorldId(), c.world);
    EXPECT_EQ(routes, (std::vector<std::string>{"lobby"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EventMaps,
                         ::testing::Values(MapCase{"special", 101}, MapCase{"festival", 201},
                                           MapCase{"christmas", 202}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the invitations ----

TEST_F(EventWindowsTest, PlayNowMarksTheEventShownAndEntersItsWorld) {
    // Written before the start so that the first load of the activity tables already holds this
    // row.
    SetSpecialRow(5, 3600);
    StartInSeason();
    ASSERT_TRUE(SpecialEvent().CheckOpen(false));
    ActivityWindow* opened = SpecialEvent().OpenMainWindow();
    auto* invitation = WaitOpen<SpecialRestaurantWindow>();
    ASSERT_EQ(opened, invitation);
    EXPECT_EQ(Text(*invitation, "Root/Tips"), "UI_special_restaurant_unlock_tips(UI_map_name101)");
    EXPECT_EQ(Text(*invitation, "Root/Name"), "UI_special_restaurant_player");
    // Gives the tap a known world to leave, so that entering 101 must record 1 as the last world.
    Cook().SetCurWorldId(1);
    Tap(*invitation, "Root/PlayNowButton");
    EXPECT_TRUE(Cook().HasShowSpecialUnlook());
    EXPECT_TRUE(special->IsSpecialMode());
    EXPECT_EQ(Cook().CurWorldId(), 101);
    EXPECT_EQ(Cook().LastWorldId(), 1);
    EXPECT_EQ(routes, (std::vector<std::string>{"lobby"}));
    // Read before the wait below, while the window is still there to be asked.
    EXPECT_FALSE(invitation->ClickedPlay) << "recorded as a plain close";
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<SpecialRestaurantWindow>(); }, 120, kFrame));
}

TEST_F(EventWindowsTest, ClosingTheInvitationLeavesTheEventUnshown) {
    StartInSeason();
    // In October the Christmas event is only announced. Moving the clock to 20 December then lets
    // CheckOpen open it within the same run, with no new start of the engine.
    ASSERT_TRUE(ChristmasEvent().IsShowScheduler());
    clock.Set(UtcMs(2026, 12, 20));
    ASSERT_TRUE(ChristmasEvent().CheckOpen(false));
    ChristmasEvent().OpenMainWindow();
    auto* invitation = WaitOpen<ChristmasRestaurantWindow>();
    ASSERT_NE(invitation, nullptr);
    EXPECT_EQ(Text(*invitation, "Root/Tips"), "UI_festival_christmas_restaurant_unlock_tips(UI_map_name202)");
    Tap(*invitation, "Root/CloseButton");
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<ChristmasRestaurantWindow>(); }, 120, kFrame));
    // Only the play button marks the event as shown; closing must change neither the mode nor the
    // route.
    EXPECT_FALSE(Cook().HasShowChristmasUnlook());
    EXPECT_FALSE(christmas->IsFestivalMode());
    EXPECT_TRUE(routes.empty());
}

// ---- the result windows ----

TEST_F(EventWindowsTest, TheResultWindowsExitLeavesTheModeForTheWorldCameFrom) {
    StartInSeason();
    Enter(201);
    // Opened through the service, so no level has to be passed first to reach the result window.
    services.Get<EventModeWindows>().OpenFestivalResultWindow();
    auto* result = WaitOpen<FestivalResultWindow>();
    ASSERT_NE(result, nullptr);
    Tap(*result, "Root/ExitBtn");
    EXPECT_FALSE(festival->IsFestivalMode());
    EXPECT_EQ(Cook().CurWorldId(), 1);
    EXPECT_EQ(Cook().LastWorldId(), 201) << "the event world moved to the last world";
    EXPECT_EQ(routes, (std::vector<std::string>{"lobby"}));
}

TEST_F(EventWindowsTest, TheResultWindowsClaimOpensTheEventsBattlePass) {
    StartInSeason();
    Enter(201);
    // The pass has to be open before the claim button can lead to its window. Unlike the exit
    // button, the claim keeps the player in the event's mode.
    ASSERT_TRUE(FestivalPass().CheckOpen(false));
    services.Get<EventModeWindows>().OpenFestivalResultWindow();
    auto* result = WaitOpen<FestivalResultWindow>();
    ASSERT_NE(result, nullptr);
    Tap(*result, "Root/ClaimBtn");
    EXPECT_NE(WaitOpen<FestivalBattlePassWindow>(), nullptr);
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<FestivalResultWindow>(); }, 120, kFrame));
    EXPECT_TRUE(festival->IsFestivalMode()) << "still in the event world";
}

// ---- the close windows ----

// Festival tiers 1 to 4 with a reward on each track, tier 5 whose free track has no count; two
// Christmas tiers, so that its pass has a table.
constexpr const char* kCloseTiers = R"([
  {"Id": 1, "MapId": 201, "ProgressId": 0, "Experience": 0, "ShopConfigID1": 77, "PopupLevelList": [],
   "RewardList": [1], "RewardCountList": [1], "BetterRewardList": [1], "BetterRewardCountList": [10]},
  {"Id": 2, "MapId": 201, "ProgressId": 0, "Experience": 10, "RewardList": [1], "RewardCountList": [2],
   "BetterRewardList": [1], "BetterRewardCountList": [20]},
  {"Id": 3, "MapId": 201, "ProgressId": 0, "Experience": 10, "RewardList": [1], "RewardCountList": [3],
   "BetterRewardList": [1], "BetterRewardCountList": [30]},
  {"Id": 4, "MapId": 201, "ProgressId": 0, "Experience": 10, "RewardList": [1], "RewardCountList": [4],
   "BetterRewardList": [1], "BetterRewardCountList": [40]},
  {"Id": 5, "MapId": 201, "ProgressId": 0, "Experience": 10, "RewardList": [1], "RewardCountList": [],
   "BetterRewardList": [1], "BetterRewardCountList": [50]},
  {"Id": 11, "MapId": 202, "ProgressId": 1, "Experience": 5, "ShopConfigID1": 78, "PopupLevelList": [],
   "RewardList": [1], "RewardCountList": [1], "BetterRewardList": [1], "BetterRewardCountList": [10]},
  {"Id": 12, "MapId": 202, "ProgressId": 2, "Experience": 5, "RewardList": [1], "RewardCountList": [2],
   "BetterRewardList": [1], "BetterRewardCountList": [20]}])";

// Tests of the window that hands out what an ended pass still owes. They share a run that ends
// with seven rewards unclaimed and its notice still due.
class CloseWindowTest : public EventWindowsTest {
protected:
    // An ended festival pass run that reached every tier on both tracks, tier 1 already claimed.
    void EndARunWithRewardsWaiting() {
        nlohmann::json tables = nlohmann::json::parse(
            engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/Config/Common/inneractivity.json")
                .value_or("{}"));
        tables["FestivalBattlePassActivity"] = nlohmann::json::parse(kCloseTiers);
        overrides[kActivities] = tables.dump();
        StartInSeason();
        // The order matters: the event opens first, then its mode is set, and the pass opens on
        // top of both. The run is filled and partly claimed while it is open, and only then closed
        // through the event.
        ASSERT_TRUE(FestivalEvent().CheckOpen(false));
        festival->SetFestivalMode(true);
        ASSERT_TRUE(FestivalPass().CheckOpen(false));
        vexa::ActivityDataStorage& run = *FestivalPass().CurrentActivity()->Storage;
        // More than the tiers ask for together: 0 + 10 + 10 + 10 + 10 is 40, so 100 reaches all
        // five. The purchase flag below adds the paid track, without which the run would not hold
        // rewards on both.
        run.SetProgress(100);
        run.SetIsPurchase(true);
        std::vector<RewardData> ignored;
        bool all = false;
        const BattlePassTier& first = FestivalPass().config_list().front();
        // The last argument selects the track, so two calls are needed to clear tier 1. What they
        // hand out is of no interest here.
        ASSERT_TRUE(FestivalPass().TryClaimReward(first, ignored, all, true));
        ASSERT_TRUE(FestivalPass().TryClaimReward(first, ignored, all, false));
        festival->SetFestivalMode(false);
        FestivalEvent().DebugClose();  // ends the pass with it
        ASSERT_EQ(FestivalPass().ReopenFestivalBattlePassState(), ReopenBPState::NeedNotice);
    }
};

TEST_F(CloseWindowTest, ItListsTheReachedUnclaimedRewardsOfBothTracksAndSizesItsList) {
    EndARunWithRewardsWaiting();
    ASSERT_NE(services.Get<EventPassCloseWindows>().OpenCloseWindow(false), nullptr);
    auto* window = WaitOpen<FestivalRestaurantCloseWindow>();
    ASSERT_NE(window, nullptr);
    // Tiers 2 to 4 on both tracks and tier 5's paid reward: seven; tier 1 was claimed, tier 5's free
    // reward has no count and is left out.
    EXPECT_EQ(window->rewardList, (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));
    // Tier by tier, the free reward before the paid one: 2 and 20, 3 and 30, 4 and 40, then 50
    // alone. Each count belongs to the reward at the same index of the list above.
    EXPECT_EQ(window->rewardCountList, (std::vector<int>{2, 20, 3, 30, 4, 40, 50}));
    EXPECT_TRUE(log.Contains("tier 5 lists 1 rewards with 0 counts on its free track: none is listed"));
    EXPECT_TRUE(Shown(*window, "Root/Reward"));
    EXPECT_FALSE(Shown(*window, "Root/Result"));
    EXPECT_TRUE(Shown(*window, "Root/ClaimBtn"));
    engine::Object* content = window->GetObject().Find("Root/Reward/ScrollView/Viewport/Content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->ChildCount(), 7);
    EXPECT_FLOAT_EQ(content->GetComponent<engine::RectTransform>()->SizeDelta().y, 280.f) << "2 x 90 + 100";
    EXPECT_EQ(FestivalPass().ReopenFestivalBattlePassState(), ReopenBPState::NeedNotice)
        << "not given by opening";
}

TEST_F(CloseWindowTest, ItsClaimCreditsWhatItShowsOnceAndGivesTheNotice) {
    EndARunWithRewardsWaiting();
    // Read after the run was set up, so whatever tier 1's claims credited is already in it and the
    // difference is the window's alone.
    const int before = Diamonds();
    services.Get<EventPassCloseWindows>().OpenCloseWindow(false);
    auto* window = WaitOpen<FestivalRestaurantCloseWindow>();
    ASSERT_NE(window, nullptr);
    // Drops the events recorded during the setup, so that the seven reasons counted below come
    // from this claim only.
    analytics.ClearEvents();
    Tap(*window, "Root/ClaimBtn");
    EXPECT_EQ(Diamonds(), before + 149) << "2 + 20 + 3 + 30 + 4 + 40 + 50, credited before they are shown";
    std::vector<std::string> reasons;
    for (const auto& event : analytics.Events())
        if (event.name == "ItemChange") reasons.push_back(*event.properties.Get<std::string>("reason"));
    EXPECT_EQ(reasons, std::vector<std::string>(7, "REASON_ACTIVITY")) << "one grant per listed reward";
    EXPECT_EQ(FestivalPass().ReopenFestivalBattlePassState(), ReopenBPState::HasNotice);
    auto* shown = WaitOpen<ClaimRewardWindow>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<FestivalRestaurantCloseWindow>(); }, 120, kFrame));
    // The claim button pressed again, or a second window: nothing more is credited.
    CloseAll<ClaimRewardWindow>();
    services.Get<EventPassCloseWindows>().OpenCloseWindow(false);
    auto* again = WaitOpen<FestivalRestaurantCloseWindow>();
    ASSERT_NE(again, nullptr);
    // The second window builds its list from what is still unclaimed. The first claim must have
    // marked all seven rewards, or they would be listed and credited again.
    EXPECT_TRUE(again->rewardList.empty()) << ::testing::PrintToString(again->rewardCountList);
    EXPECT_TRUE(Shown(*again, "Root/Result")) << "nothing waits: the result only";
    EXPECT_FALSE(Shown(*again, "Root/ClaimBtn"));
    // The close button credits too, as the next test shows, so it has to be pressed here to prove
    // that an empty list adds nothing.
    Tap(*again, "Root/CloseButton");
    EXPECT_EQ(Diamonds(), before + 149);
    EXPECT_FALSE(IsOpen<ClaimRewardWindow>()) << "an empty list opens no reward window";
}

// Leaving by the close button must not lose the waiting rewards: it gives the same 149 and settles
// the notice just as the claim does.
TEST_F(CloseWindowTest, ItsCloseButtonAlsoCreditsAndGivesTheNotice) {
    EndARunWithRewardsWaiting();
    const int before = Diamonds();
    services.Get<EventPassCloseWindows>().OpenCloseWindow(false);
    auto* window = WaitOpen<FestivalRestaurantCloseWindow>();
    ASSERT_NE(window, nullptr);
    Tap(*window, "Root/CloseButton");
    EXPECT_EQ(Diamonds(), before + 149);
    EXPECT_EQ(FestivalPass().ReopenFestivalBattlePassState(), ReopenBPState::HasNotice);
}

// The try follows the notice's state: it returns a window while the notice is due and null once a
// claim has given it, even though the ended run is still the latest one.
TEST_F(CloseWindowTest, TheLobbysTryOpensTheCloseWindowOnlyWhileTheNoticeIsDue) {
    EndARunWithRewardsWaiting();
    EXPECT_NE(FestivalPass().TryOpenCloseWindow(), nullptr);
    auto* window = WaitOpen<FestivalRestaurantCloseWindow>();
    ASSERT_NE(window, nullptr);
    Tap(*window, "Root/ClaimBtn");
    CloseAll<ClaimRewardWindow>();
    EXPECT_EQ(FestivalPass().TryOpenCloseWindow(), nullptr) << "shown once per ended run";
}

}  // namespace
}  // namespace game::testing
