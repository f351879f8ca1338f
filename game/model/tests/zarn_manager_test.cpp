/*
 * Drives the manager through whole player flows: entering the game, winning sublevels, buying
 * rounds and restaurants, moving between worlds, downloading and resetting. Most tests start it on
 * the game's config tables, lay a small JSON save over the tree of worlds, restaurants, rounds,
 * levels and sublevels, call one or two manager methods, and compare the tree, wallet, save and
 * log. Table overrides must be set before StartZarn, or be followed by Reload, to be read. Changes
 * made straight to the save's unlock order need a refresh before the tree follows them.
 */
#include "game/model/zarn_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/device.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "game/model/common_tag.h"
#include "game/model/currency_types.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_restaurant_upgrade_item.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"
#include "game/testing/service_fakes.h"
#include "game/testing/zarn_manager_fixture.h"

namespace game {
namespace {

using testing::ZarnManagerTest;

// Finds a level by the id of one of its sublevels. The id must be in the loaded tree, since the
// result is used right after the check; EXPECT is used because ASSERT cannot appear in a function
// that returns a value.
ZarnLevel& LevelOf(ZarnManager& zarn, int level_id) {
    ZarnSublevel* sublevel = nullptr;
    EXPECT_TRUE(zarn.TryGetSublevel(level_id, sublevel)) << "no sublevel " << level_id;
    return sublevel->Level();
}

// Enters the game twice. The first entry grants the starting amounts and ends the new-player
// state; the second must leave the same balances.
TEST_F(ZarnManagerTest, NewPlayerGetsTheStartingAmountsOnce) {
    StartZarn();
    Common().SetPlayerID(42);
    ASSERT_TRUE(zarn->IsNewPlayer());
    const vexa::GameConfigGroup& tables = *zarn->GameConfigGroup();
    const vexa::GlobalConfig& global = tables.GlobalConfigList->front();
    // With starting amounts of zero, the checks below would pass even if nothing were granted.
    ASSERT_GT(global.GemInitialAmount, 0);
    ASSERT_GT(global.CoinInitialAmount, 0);
    ASSERT_FALSE(tables.BoostsConfigList->empty());
    // Run after both entries, so a second grant would show up as doubled amounts.
    auto expect_starting_amounts = [&] {
        EXPECT_EQ(Wallet().Diamond(), global.GemInitialAmount);
        EXPECT_EQ(Wallet().Coin(), global.CoinInitialAmount);
        EXPECT_EQ(Wallet().Energy(), global.MaxUserEnergy);
        for (const vexa::BoostsConfig& boost : *tables.BoostsConfigList)
            EXPECT_EQ(Wallet().GetBoostCount(boost.Id), boost.InitAmount) << "boost " << boost.Id;
    };
    zarn->EnterGame();
    expect_starting_amounts();
    EXPECT_FALSE(zarn->IsNewPlayer());
    EXPECT_TRUE(log.Contains("abtest: init ZarnManager"));
    EXPECT_TRUE(log.Contains("gdpr: entergame 2"));
    EXPECT_TRUE(log.Contains("abtest: initial new player, playerID = 42"));

    // The log must be emptied here, because the check that the first-entry line is absent would
    // otherwise find the one written above.
    log.Clear();
    zarn->EnterGame();
    expect_starting_amounts();
    EXPECT_FALSE(log.Contains("gdpr: entergame 2"));
    EXPECT_TRUE(log.Contains("abtest: old player, , playerID = 42"));
}

// A won first sublevel is decisive and leads to the lobby. Without it, a player in a consent
// region who has not agreed goes to the login scene, and the others start the first level.
TEST_F(ZarnManagerTest, EnterGameRoutes) {
    struct Case {
        const char* name;
        bool first_won;
        const char* region;
        bool agreed;
        const char* route;
    };
    const Case cases[] = {
        {"new player outside the consent regions plays the first level", false, "US", false, "level"},
        {"consent region without agreement goes to the login scene", false, "DE", false, "login"},
        {"consent region with agreement plays the first level", false, "SE", true, "level"},
        {"first sublevel won goes to the lobby whatever the region", true, "DE", false, "lobby at start"},
        {"first sublevel won outside the regions also goes to the lobby", true, "US", true, "lobby at start"},
    };
    StartZarn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routes.clear();
        entered_sublevel = nullptr;
        // Each case loads its own save into the one running manager. The winning variant sets both
        // the highest level and the stored result of sublevel 1011.
        LoadSave(
            std::string(R"({"_privacyagreed": )") + (c.agreed ? "true" : "false") +
            (c.first_won
                 ? R"(, "_maxlevel": 1011, "_upgradedict": {"1": {"_levelresultdict": {"1011": {"_success": true}}}})"
                 : "") +
            "}");
        engine.GetDevice().region = c.region;
        zarn->EnterGame();
        // Compares the whole list, so taking a second route after the right one would fail as
        // well.
        ASSERT_EQ(routes, std::vector<std::string>{c.route});
        if (std::string(c.route) == "level") {
            ASSERT_NE(entered_sublevel, nullptr);
            EXPECT_EQ(entered_sublevel->ID(), 1011);
            EXPECT_EQ(zarn->CurrentWorldID(), 1);
        }
    }
    // Tracked events are not cleared between the cases, so five entries must have left five
    // identical events.
    EXPECT_EQ(Tracked("FTEEvent"),
              std::vector<std::string>(std::size(cases), "FTEEvent FTE_EVENT_ENTER_GAME_LOADING_START"));
    // The log also runs on over the loop, so these three lines may come from different cases.
    EXPECT_TRUE(log.Contains("gdpr: entergame 4, country = DE"));
    EXPECT_TRUE(log.Contains("gdpr: entergame IsGDPR country is: True"));
    EXPECT_TRUE(log.Contains("gdpr: entergame agreed: False"));
}

// In a sublevel id the last digit is the sublevel and the two before it the level: 1022 is level
// 2, sublevel 2, and is displayed as 2-2.
TEST_F(ZarnManagerTest, NewPlayerStartsAtTheLowestFirstSublevel) {
    StartZarn();
    // 0 means that no level has been won yet.
    EXPECT_EQ(zarn->MaxLevel(), 0);
    EXPECT_EQ(zarn->CurrentLevelID(), 1011);
    EXPECT_EQ(zarn->GetDisplayID(1011), "1-1");
    EXPECT_EQ(zarn->GetDisplayID(1022), "2-2");
    // An id that is not in the tree is displayed as the plain number.
    EXPECT_EQ(zarn->GetDisplayID(999999), "999999");
    EXPECT_TRUE(zarn->IsSublevelUnlocked(1011));
    EXPECT_FALSE(zarn->IsSublevelCompleted(1011));
    EXPECT_FALSE(zarn->IsSublevelUnlocked(1012));
}

TEST_F(ZarnManagerTest, FinishingSublevelsPaysTheirDiamondsAndKeysOnce) {
    StartZarn();
    ZarnLevel& level = LevelOf(*zarn, 1011);
    // A new player's first round is open from the start: the rounds are numbered from 0.
    ASSERT_EQ(level.State(), LevelState::Unlocked);
    EXPECT_FALSE(zarn->UnlockRound(level.Round(), false)) << "an open round is not bought again";
    zarn->FinishLevel(level);
    // Read through the list because FinishLevel has already moved CurrentSublevel on to 1012.
    int diamonds = level.SublevelList()[0]->Config().BonusDiamond;
    int keys = level.SublevelList()[0]->Config().UnlockFragment;
    EXPECT_EQ(Wallet().Diamond(), diamonds);
    EXPECT_EQ(Wallet().KeyCount(), keys);
    for (int sublevel_id : {1012, 1013}) {
        SCOPED_TRACE(sublevel_id);
        ASSERT_EQ(level.CurrentSublevel()->ID(), sublevel_id);
        // Has to be read before FinishLevel, which wins the current sublevel and moves on to the
        // next.
        diamonds += level.CurrentSublevel()->Config().BonusDiamond;
        keys += level.CurrentSublevel()->Config().UnlockFragment;
        zarn->FinishLevel(level);
        EXPECT_EQ(Wallet().Diamond(), diamonds);
        EXPECT_EQ(Wallet().KeyCount(), keys);
        EXPECT_EQ(Cook().TotalFragmentCount(), keys);
        // Two marks are kept: RealMaxLevel follows the last sublevel won, while MaxLevel stays at
        // the level's first sublevel, 1011, until a later level is begun.
        EXPECT_EQ(zarn->RealMaxLevel(), sublevel_id);
        EXPECT_EQ(zarn->MaxLevel(), 1011);
        EXPECT_TRUE(zarn->IsSublevelCompleted(sublevel_id));
    }
    // If the table paid nothing, the comparisons above would hold without any payment being made.
    ASSERT_GT(diamonds + keys, 0) << "the shipped first level pays something";
    EXPECT_EQ(level.State(), LevelState::Completed);
    EXPECT_EQ(zarn->CurrentLevelID(), 1021);
    // Every won sublevel counts towards the reward box.
    EXPECT_EQ(Cook().MysteryBoxLevelCounter(), 3);

    // Playing the completed level again records nothing new and pays nothing a second time.
    zarn->FinishLevel(level);
    EXPECT_EQ(Wallet().Diamond(), diamonds);
    EXPECT_EQ(Wallet().KeyCount(), keys);
    // The reward-box counter counts finishes, not new wins, so it moves although the wallet does
    // not.
    EXPECT_EQ(Cook().MysteryBoxLevelCounter(), 4);

    // The lobby's refresh counts the stars and resets the reward-box counter.
    zarn->RefreshStorage();
    // One star for each of the three won sublevels; the replay adds none.
    EXPECT_EQ(Cook().StarCount(), 3);
    EXPECT_EQ(Cook().MysteryBoxLevelCounter(), 0);
    EXPECT_TRUE(log.Contains("starCount:3"));
}

// The id in _reunlocklevelids puts the level in the Reunlocked state even though its three
// sublevels have stored wins.
TEST_F(ZarnManagerTest, ReplaySublevelPaysNothingButCountsForTheRest) {
    // The first level won, its last sublevel marked for replay.
    StartZarn();
    LoadSave(
        R"({"_maxlevel": 1011, "_realMaxlevel": 1013, "_reunlocklevelids": ["1013"], "_maxunlockroundid": 0,
                 "_upgradedict": {"1": {"_levelresultdict": {"1011": {"_success": true},
                   "1012": {"_success": true}, "1013": {"_success": true}}}}})");
    ZarnLevel& level = LevelOf(*zarn, 1011);
    ASSERT_EQ(level.State(), LevelState::Reunlocked);
    ASSERT_TRUE(zarn->IsReunlockLevel(1013));
    zarn->FinishLevel(level);
    // The rewards for 1013 are not paid on a replay, so both balances stay at zero.
    EXPECT_EQ(Wallet().Diamond(), 0);
    EXPECT_EQ(Wallet().KeyCount(), 0);
    EXPECT_EQ(zarn->RealMaxLevel(), 1013);
    EXPECT_EQ(Cook().MysteryBoxLevelCounter(), 1);
}

// The save has the first level fully won and just the first sublevel of the second, which sets
// apart what a won first sublevel opens from what a completed level opens.
TEST_F(ZarnManagerTest, LevelStatesFollowTheSave) {
    StartZarn();
    LoadSave(R"({"_maxlevel": 1021, "_realMaxlevel": 1021, "_maxunlockroundid": 0,
                 "_upgradedict": {"1": {"_levelresultdict": {"1011": {"_success": true},
                   "1012": {"_success": true}, "1013": {"_success": true}, "1021": {"_success": true}}}}})");
    // Winning 1021 is enough to move the current level on to 1031, although 1022 and 1023 are
    // still open.
    EXPECT_EQ(zarn->CurrentLevelID(), 1031);
    EXPECT_EQ(LevelOf(*zarn, 1011).State(), LevelState::Completed);
    ZarnLevel& second = LevelOf(*zarn, 1021);
    EXPECT_EQ(second.State(), LevelState::Unlocked);
    EXPECT_EQ(second.CurrentSublevel()->ID(), 1022);
    EXPECT_TRUE(zarn->IsSublevelUnlocked(1022));
    EXPECT_FALSE(zarn->IsSublevelCompleted(1022));
    EXPECT_FALSE(zarn->IsSublevelUnlocked(1023));
    // The third level is entered at its first sublevel while the second level is still unfinished.
    EXPECT_EQ(LevelOf(*zarn, 1031).CurrentSublevel()->State(), SublevelState::Current);
    // The next round is shown locked, its first level as the key box.
    EXPECT_EQ(LevelOf(*zarn, 1041).State(), LevelState::KeyBox);
    // Three stars from the first level and one from the second.
    EXPECT_EQ(Cook().StarCount(), 4);
    // Ids outside the tree compare with the highest won level.
    EXPECT_TRUE(zarn->IsSublevelUnlocked(1021));
    // 500 lies below the highest won level, 1021, and so counts as completed; 999999 lies above it
    // and does not.
    EXPECT_TRUE(zarn->IsSublevelCompleted(500));
    EXPECT_FALSE(zarn->IsSublevelCompleted(999999));
    ZarnSublevel* max_completed = zarn->FindMaxCompletedSublevel();
    ASSERT_NE(max_completed, nullptr);
    EXPECT_EQ(max_completed->ID(), 1021);
}

// Walks one save from a locked second round to an unlocked second restaurant. Each purchase is
// first tried with too few keys, which must change nothing, and then with the exact price.
TEST_F(ZarnManagerTest, UnlockingRoundsAndRestaurantsSpendsKeysByTheRule) {
    StartZarn();
    LoadSave(R"({"_maxunlockroundid": 0})");
    ZarnRound& round1 = LevelOf(*zarn, 1011).Round();
    ZarnRound& round2 = LevelOf(*zarn, 1041).Round();
    ASSERT_EQ(round2.State(), RoundState::Locked);
    // The price of a round is the number of keys the round before it yields, so round 2 is paid
    // for with round 1's UnlockFragmentCount.
    const int cost = round1.Config().UnlockFragmentCount;  // what the round before it produces
    ASSERT_GT(cost, 0);
    ASSERT_EQ(round2.GetUnlockKeyCost(), cost);
    // One key short: the purchase is refused, and neither the balance nor the round mark may move.
    Wallet().AddKey(cost - 1);
    EXPECT_FALSE(zarn->UnlockRound(round2, false));
    EXPECT_EQ(Wallet().KeyCount(), cost - 1);
    EXPECT_EQ(Cook().MaxUnlockRoundId(), 0);

    Wallet().AddKey(1);
    // Taken before the purchase, so that the comparison below sees a save caused by the unlock
    // itself.
    const std::uint64_t saves = Saves();
    EXPECT_TRUE(zarn->UnlockRound(round2, false));
    EXPECT_EQ(Wallet().KeyCount(), 0);
    EXPECT_EQ(Cook().TotalFragmentCount(), cost) << "spending keeps the lifetime count";
    // Round ids start at 0, so the second round has id 1.
    EXPECT_EQ(Cook().MaxUnlockRoundId(), 1);
    EXPECT_EQ(round2.State(), RoundState::Unlocked);
    EXPECT_GT(Saves(), saves) << "an unlock is saved at once";
    EXPECT_FALSE(zarn->UnlockRound(round2, false)) << "an unlocked round cannot be bought again";

    ZarnRestaurant* first = zarn->GetRestaurant(1);
    ZarnRestaurant* second = zarn->GetRestaurant(2);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(zarn->UnlockRestaurant(*first)) << "restaurant 1 is always unlocked";
    ASSERT_EQ(second->State(), RestaurantState::Locked);
    // A restaurant has no price of its own here; it costs what its first round costs.
    const int restaurant_cost = second->RoundList().front()->GetUnlockKeyCost();
    ASSERT_GT(restaurant_cost, 0) << "its first round costs the keys the round before produces";
    // The round purchase above emptied the wallet, so this attempt has no keys to spend.
    EXPECT_FALSE(zarn->UnlockRestaurant(*second));
    Wallet().AddKey(restaurant_cost);
    EXPECT_TRUE(zarn->UnlockRestaurant(*second));
    EXPECT_EQ(second->State(), RestaurantState::Unlocked);
    EXPECT_EQ(Cook().MapUnlockOrder().Count(), 2);
    EXPECT_EQ(Cook().MapUnlockOrder()[1], 2);
    // Unlocking the restaurant also opens its first round, so the round mark moves up to that
    // round's id.
    EXPECT_EQ(Cook().MaxUnlockRoundId(), second->RoundList().front()->Config().Id);
    EXPECT_EQ(Wallet().KeyCount(), 0);
    // The restaurant purchase tracks a map event alone; the round it opens along the way gets no
    // event of its own.
    EXPECT_EQ(Tracked("GameEvent"), (std::vector<std::string>{"GameEvent GAME_EVENT_UNLOCK_ROUND 1",
                                                              "GameEvent GAME_EVENT_UNLOCK_MAP 2"}));
    EXPECT_FALSE(zarn->UnlockWorld(*zarn->GetWorld(1)));
    EXPECT_EQ(zarn->GetRestaurant(77), nullptr);
    EXPECT_TRUE(log.Contains("mapId:77  GetRestaurant is null !"));
}

// Unlocking a restaurant moves the round mark to its first round, but a mark that is already at
// least as high must stay.
TEST_F(ZarnManagerTest, UnlockingARestaurantNeverLowersTheUnlockedRounds) {
    StartZarn();
    // The 50 keys cover the price, so the purchase goes through and the round mark is what is
    // being tested.
    LoadSave(R"({"_maxunlockroundid": 4, "_fragmentcount": 50})");
    ZarnRestaurant* second = zarn->GetRestaurant(2);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->State(), RestaurantState::Locked);
    EXPECT_TRUE(zarn->UnlockRestaurant(*second));
    EXPECT_EQ(Cook().MaxUnlockRoundId(), 4);
}

// A second world of one restaurant (map 4, whose bundles are not present), after the shipped one.
constexpr const char* kTwoWorlds = R"({"AllWorld": [{"WorldId": 1}, {"WorldId": 2}],
  "MapInWorld": [{"MapId": 1, "WorldId": 1, "Opened": true}, {"MapId": 2, "WorldId": 1, "Opened": true},
                 {"MapId": 3, "WorldId": 1, "Opened": true}, {"MapId": 4, "WorldId": 2, "Opened": true}]})";

// The offer depends on the lifetime key count reaching what the rounds of the worlds so far
// produce, not on the keys still in the wallet.
TEST_F(ZarnManagerTest, NextWorldIsOfferedOnceEveryKeyOfTheWorldsUpToTheCurrentIsEarned) {
    // Set before StartZarn because the world table is read at the start.
    overrides["Config/WorldConfig/world"] = kTwoWorlds;
    StartZarn();
    ASSERT_NE(zarn->GetWorld(2), nullptr);
    // Adds up the round table independently of the manager, so that its own sum can be compared
    // with this one.
    int produced = 0;
    for (const vexa::RoundsConfig& row : *zarn->GameConfigGroup()->RoundsConfigList)
        if (row.WorldId == 1) produced += row.UnlockFragmentCount;
    ASSERT_GT(produced, 0);
    ASSERT_EQ(zarn->ProduceKeyCountInWorld(1), produced);
    EXPECT_EQ(zarn->ProduceKeyCountBeforeWorld(2), produced);
    // No world comes before the first, so the sum is empty.
    EXPECT_EQ(zarn->ProduceKeyCountBeforeWorld(1), 0);

    int opened = 0;
    int closed = 0;
    testing::ScriptedWorldUnlockWindow unlock_window;
    // Stands in for the window and closes it at once, so the caller's callback runs inside
    // CheckUnlockWorld. Returning true reports that it opened.
    unlock_window.OnOpen = [&](ZarnWorld& world, ZarnWorld& next, std::function<void()> on_close) {
        EXPECT_EQ(world.WorldId(), 1);
        EXPECT_EQ(next.WorldId(), 2);
        ++opened;
        on_close();
        return true;
    };
    auto installed = services.Install<WorldUnlockWindow>(unlock_window);

    struct Case {
        const char* name;
        int lifetime_keys;
        int balance;
        bool offered;
    };
    // The second case has an empty wallet and is still offered; the first is refused even though
    // no key was ever spent.
    const Case cases[] = {
        {"one key short", produced - 1, produced - 1, false},
        {"every key earned, however many were spent", produced, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSave("{\"_totalfragmentcount\": " + std::to_string(c.lifetime_keys) +
                 ", \"_fragmentcount\": " + std::to_string(c.balance) + "}");
        // Reset for each case, while closed keeps counting over both: one offer in total means one
        // close.
        opened = 0;
        EXPECT_EQ(zarn->CheckUnlockWorld([&] { ++closed; }), c.offered);
        EXPECT_EQ(opened, c.offered ? 1 : 0);
    }
    EXPECT_EQ(closed, 1);

    // An unlocked next world is not offered again; without the window nothing is offered.
    Cook().WorldUnlockOrder().Add(2);
    // The unlock order was edited directly in the save, so the tree has to be refreshed before it
    // sees world 2 as unlocked.
    zarn->RefreshStorage();
    EXPECT_FALSE(zarn->CheckUnlockWorld({}));
    EXPECT_EQ(zarn->CurrentWorldID(), 1) << "world 2's resources are missing, so the player stays in world 1";
    // Makes world 2 locked again, so the missing window is the one thing left that can stop the
    // next offer.
    Cook().WorldUnlockOrder().Clear();
    zarn->RefreshStorage();
    installed.Remove();
    EXPECT_FALSE(zarn->CheckUnlockWorld({}));
    EXPECT_TRUE(log.Contains("no world-unlock window to open"));
}

TEST_F(ZarnManagerTest, LastWorldOffersNoNextWorld) {
    StartZarn();
    // Far more keys than one world needs, so the refusal comes from there being no next world.
    LoadSave(R"({"_totalfragmentcount": 999})");
    EXPECT_FALSE(zarn->CheckUnlockWorld({}));
    EXPECT_FALSE(zarn->IsNextWorldUnlocked());
}

// The special restaurant's ids are higher than the ordinary ones. If the search took them in,
// 101011 would follow the last ordinary level as the next one to play.
TEST_F(ZarnManagerTest, NextLevelSearchIgnoresTheEventRestaurantsTables) {
    StartZarn();
    // The special restaurant's table loaded beside the ordinary ones.
    vexa::ConfigRegistryItem item = *configs->Registry()->FindItem("MapConfig/Map1Config/mapconfig.json");
    // The item is a copy, so changing its path registers a second map table of the same type and
    // leaves map 1's entry alone.
    item.JsonPath = "MapConfig/Map101Config/mapconfig.json";
    ASSERT_TRUE(configs->LoadItem(
        item, R"({"Level": [{"LevelId": 101011, "MapId": "101"}, {"LevelId": 101021, "MapId": "101"}]})"));
    // The last first sublevel of the ordinary tables loaded (maps 1 and 2 ship with the game).
    int last = 0;
    const auto groups = configs->ConfigGroupList<vexa::MapconfigConfigGroup>();
    ASSERT_TRUE(groups);
    for (const vexa::MapconfigConfigGroup* group : *groups)
        for (const vexa::LevelConfig& row : *group->LevelConfigList)
            if (row.LevelId % 10 == 1 && row.LevelId < 100000) last = std::max(last, row.LevelId);
    // At least 2011, which shows that the table of map 2 was among those searched.
    ASSERT_GE(last, 2011);
    ASSERT_EQ(zarn->CalculateNextLevelID(0), 1011);
    EXPECT_EQ(zarn->CalculateNextLevelID(1011), 1021);
    // When no higher first sublevel exists, the search returns the id it was given, even one that
    // is in no table, such as last + 5.
    EXPECT_EQ(zarn->CalculateNextLevelID(last), last);
    EXPECT_EQ(zarn->CalculateNextLevelID(last + 5), last + 5);
    LoadSave("{\"_maxlevel\": " + std::to_string(last) + "}");
    EXPECT_EQ(zarn->CurrentLevelID(), last) << "after the last loaded level the current level stays";
}

// Lookups of unknown ids report a miss through false, null or an empty list.
TEST_F(ZarnManagerTest, LookupsMissQuietly) {
    StartZarn();
    // Starts as a non-null dummy address, never dereferenced, so the check below proves that a
    // miss sets the pointer to null and does not merely leave it alone.
    ZarnSublevel* sublevel = reinterpret_cast<ZarnSublevel*>(1);
    EXPECT_FALSE(zarn->TryGetSublevel(424242, sublevel));
    EXPECT_EQ(sublevel, nullptr);
    ZarnRestaurant* restaurant = reinterpret_cast<ZarnRestaurant*>(1);
    EXPECT_FALSE(zarn->TryGetRestaurant(99, restaurant));
    EXPECT_EQ(restaurant, nullptr);
    EXPECT_EQ(zarn->GetWorld(7), nullptr);
    EXPECT_EQ(zarn->GetNpcConfig("npc09"), nullptr);
    EXPECT_NE(zarn->GetNpcConfig("npc01"), nullptr);
    EXPECT_TRUE(zarn->GetLastRestaurantUpgrade(99).empty());
    // The digits before the last three are the map id, also for the six-digit ids of event
    // restaurants.
    EXPECT_EQ(ZarnManager::GetMapID(101011), 101);
    ZarnSublevel* beyond = zarn->FindNearestSublevel(999999);
    ASSERT_NE(beyond, nullptr);
    // Restaurant 2 is the last one with a loaded map table, so its final level ends the tree.
    const ZarnLevel* last_level = zarn->GetRestaurant(2)->LevelList().back();
    EXPECT_EQ(beyond, last_level->SublevelList().back()) << "the very last sublevel of the loaded tree";
    // There is no sublevel 1014, so the search goes up to the next existing one, 1021.
    EXPECT_EQ(zarn->FindNearestSublevel(1014)->ID(), 1021);
    EXPECT_EQ(zarn->FindMaxCompletedSublevel(), nullptr);
}

TEST_F(ZarnManagerTest, TheHighestWonSublevelIsTheOneJustWon) {
    StartZarn();
    // The first two levels have three sublevels each, so the repeated ids win 1011, 1012, 1013,
    // 1021, 1022, 1023 and then 1031. These levels lie in the first round, so no round has to be
    // bought on the way.
    for (int level_id : {1011, 1011, 1011, 1021, 1021, 1021, 1031}) {
        ZarnLevel& level = LevelOf(*zarn, level_id);
        // Must be read before FinishLevel, after which the current sublevel may already be the
        // next one.
        const int won = level.CurrentSublevel()->ID();
        SCOPED_TRACE(won);
        zarn->FinishLevel(level);
        ZarnSublevel* max_completed = zarn->FindMaxCompletedSublevel();
        ASSERT_NE(max_completed, nullptr);
        EXPECT_EQ(max_completed->ID(), won);
    }
}

// After a reset the manager and the wallet must both point at the new record; holding on to the
// old one would keep showing the progress that was cleared.
TEST_F(ZarnManagerTest, SaveResetLaysTheNewRecordOverTheTree) {
    StartZarn();
    zarn->FinishLevel(LevelOf(*zarn, 1011));
    ASSERT_TRUE(zarn->IsSublevelCompleted(1011));
    storage->ClearStorage();
    // Compares addresses: no manager method is called in between, so the manager has to pick up
    // the new record from the reset itself.
    EXPECT_EQ(zarn->Storage(), storage->Storage<vexa::CookStorage>().get());
    EXPECT_FALSE(zarn->IsSublevelCompleted(1011));
    EXPECT_EQ(zarn->CurrentLevelID(), 1011);
    EXPECT_EQ(Wallet().Storage(), zarn->Storage()) << "the wallet follows the new record";
}

// The connection decides what happens to a restaurant that is close to being unlocked: none does
// nothing, carrier data asks first, and Wi-Fi downloads straight away. The method returns true
// when it has opened the confirm window.
TEST_F(ZarnManagerTest, AutoDownloadOfTheNextRestaurantByConnection) {
    StartZarn();
    ZarnRestaurant* third = zarn->GetRestaurant(3);
    ASSERT_TRUE(third);
    // Map 3's bundles are not present, so it waits to be fetched; the player is within 3 keys of it.
    LoadSave("{\"_mapunlockorder\": [1, 2], \"_totalfragmentcount\": " +
             std::to_string(third->TotalKeyUnlockCost() - 3) + "}");
    // The three conditions for a download: still locked, bundles missing, and near enough to be
    // recommended.
    ASSERT_EQ(third->State(), RestaurantState::Locked);
    ASSERT_EQ(third->ResourceState(), RestaurantResourceState::NotReady);
    ASSERT_TRUE(third->IsRecommendDownloadResource());
    // Three keys short is the furthest distance that still counts as near, so four is refused.
    Cook().SetTotalFragmentCount(third->TotalKeyUnlockCost() - 4);
    EXPECT_FALSE(zarn->CheckAutoDownloadNextRestaurantResource({})) << "4 keys short is too far to fetch it";
    Cook().SetTotalFragmentCount(third->TotalKeyUnlockCost() - 3);

    int confirms = 0;
    testing::ScriptedTranslator translator;
    translator.OnTranslate = [](std::string_view key, const std::vector<std::string>&) {
        return "T:" + std::string(key);
    };
    testing::ScriptedConfirmWindow confirm_window;
    // Plays a player who closes the window without confirming: the confirm callback is ignored, so
    // no download starts from it.
    confirm_window.OnOpen = [&](const std::string& content, const std::string& confirm, std::function<void()>,
                                std::function<void()> on_close) {
        EXPECT_EQ(content, "T:&key.UI_check_download_resources_tip");
        EXPECT_EQ(confirm, "T:&key.UI_button_confirm");
        ++confirms;
        on_close();
        return true;
    };
    int fetched = 0;
    testing::ScriptedResourceUpdater updater;
    // Counts the request and does nothing to the restaurant, so the Downloading state checked
    // below is set on the game's side.
    updater.OnUpdateRestaurantResource = [&](ZarnRestaurant& restaurant) {
        EXPECT_EQ(restaurant.ID(), 3);
        ++fetched;
    };
    const auto translator_installed = services.Install<vexa::Translator>(translator);
    const auto confirm_installed = services.Install<ConfirmWindow>(confirm_window);
    const auto updater_installed = services.Install<ResourceUpdater>(updater);
    int closed = 0;
    // Offline: no window opens, so the close callback does not run, which is why closed is 1 and
    // not 2 after the next call.
    engine.GetDevice().reachability = engine::NetworkReachability::NotReachable;
    EXPECT_FALSE(zarn->CheckAutoDownloadNextRestaurantResource([&] { ++closed; }));
    engine.GetDevice().reachability = engine::NetworkReachability::ViaCarrierDataNetwork;
    EXPECT_TRUE(zarn->CheckAutoDownloadNextRestaurantResource([&] { ++closed; }));
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(closed, 1);
    engine.GetDevice().reachability = engine::NetworkReachability::ViaLocalAreaNetwork;
    // Returns false although the download starts, because no window was opened for the player.
    EXPECT_FALSE(zarn->CheckAutoDownloadNextRestaurantResource([&] { ++closed; }));
    EXPECT_EQ(third->ResourceState(), RestaurantResourceState::Downloading)
        << "Wi-Fi starts the download at once";
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(confirms, 1);
    // Downloading already: nothing more is offered or fetched.
    EXPECT_FALSE(zarn->CheckAutoDownloadNextRestaurantResource([&] { ++closed; }));
    EXPECT_EQ(fetched, 1);
}

// Retrying and leaving both add one to the reward-box counter, but only leaving drops the one-time
// upgrades.
TEST_F(ZarnManagerTest, RetryAndExitCountTowardsTheRewardBoxAndExitEndsTrials) {
    StartZarn();
    LoadSave(R"({"_maxunlockroundid": 0})");
    ZarnLevel& level = LevelOf(*zarn, 1011);
    ZarnRestaurant* first = zarn->GetRestaurant(1);
    ASSERT_TRUE(first && first->Upgrade());
    // Writes a trial straight into the restaurant's save record, without going through an upgrade
    // item.
    first->Storage()->CookerOneTimeUpgrade().Set("1", 1);
    zarn->RetryLevel(level);
    EXPECT_EQ(Cook().MysteryBoxLevelCounter(), 1);
    EXPECT_FALSE(first->Storage()->CookerOneTimeUpgrade().Empty()) << "a retry keeps the trial";
    zarn->ExitLevel(level);
    EXPECT_EQ(Cook().MysteryBoxLevelCounter(), 2);
    EXPECT_TRUE(first->Storage()->CookerOneTimeUpgrade().Empty());
}

TEST_F(ZarnManagerTest, TheQuitPathEndsTrialsAndRecordsNothingElse) {
    StartZarn();
    LoadSave(R"({"_maxunlockroundid": 0})");
    ZarnLevel& level = LevelOf(*zarn, 1011);
    ZarnRestaurant* first = zarn->GetRestaurant(1);
    ASSERT_TRUE(first && first->Upgrade());
    // Unlike the test above, this sets the trial through an upgrade item, so the item and the save
    // can both be checked after the cleanup.
    ZarnRestaurantUpgradeItem& item = *first->Upgrade()->ItemList().front();
    item.SetOneTimeUpgrade();
    ASSERT_TRUE(item.IsOneTimeUpgraded());
    zarn->CleanUpOneTimeUpgrade(level);
    EXPECT_FALSE(item.IsOneTimeUpgraded());
    EXPECT_TRUE(first->Storage()->CookerOneTimeUpgrade().Empty());
    // Unlike leaving, retrying or winning, a quit counts nothing and completes nothing.
    EXPECT_EQ(Cook().MysteryBoxLevelCounter(), 0);
    EXPECT_EQ(zarn->MaxLevel(), 0);
    EXPECT_FALSE(zarn->IsSublevelCompleted(1011));
}

TEST_F(ZarnManagerTest, WalletAsksTheManagerForMembershipAndUnlockedSublevels) {
    StartZarn();
    // Taken before the membership is installed, to compare with the cap during and after it.
    const int base = Wallet().MaxEnergy();
    testing::ScriptedMembership membership;
    membership.Subscribed = true;
    auto installed = services.Install<MembershipService>(membership);
    EXPECT_GT(Wallet().MaxEnergy(), base) << "the membership's energy cap";
    installed.Remove();
    EXPECT_EQ(Wallet().MaxEnergy(), base) << "without membership the plain cap";

    // A boost unlocks with its unlock sublevel as the tree sees it.
    LoadSave(R"({"_maxlevel": 1011, "_maxunlockroundid": 0, "_upgradedict": {"1": {"_levelresultdict": {
                 "1011": {"_success": true}, "1012": {"_success": true}, "1013": {"_success": true}}}}})");
    // Checks the wallet's answer for each boost against the tree's, so the test holds whatever
    // unlock levels the table gives.
    for (const vexa::BoostsConfig& boost : *zarn->GameConfigGroup()->BoostsConfigList)
        EXPECT_EQ(Wallet().IsBoostUnlocked(boost.Id), zarn->IsSublevelUnlocked(boost.UnlockLevel))
            << boost.Id;
    // With the first level won, the second is open and the third is not yet.
    EXPECT_TRUE(zarn->IsSublevelUnlocked(1021));
    EXPECT_FALSE(zarn->IsSublevelUnlocked(1031));
}

TEST_F(ZarnManagerTest, DebugUnlockToLevelWinsEveryLevelBeforeTheTarget) {
    StartZarn();
    // The target itself is left unwon: asked for 1041, the call wins 1011, 1021 and 1031, and the
    // player then stands at 1041. That level belongs to the next round.
    zarn->DebugUnlockToLevel(1041, /*limit_key_level=*/false, /*limit_star=*/3);
    for (int id : {1011, 1021, 1031}) EXPECT_EQ(LevelOf(*zarn, id).State(), LevelState::Completed) << id;
    EXPECT_NE(LevelOf(*zarn, 1041).State(), LevelState::Completed);
    EXPECT_EQ(zarn->MaxLevel(), 1031);
    EXPECT_EQ(zarn->CurrentLevelID(), 1041);
}

TEST_F(ZarnManagerTest, ReloadRebuildsTheTreeAndKeepsTheProgress) {
    StartZarn();
    LoadSave(R"({"_maxlevel": 1011, "_maxunlockroundid": 0,
                 "_upgradedict": {"1": {"_levelresultdict": {"1011": {"_success": true}}}}})");
    // Kept just to compare addresses after Reload, which builds new world objects; it must not be
    // dereferenced from then on.
    ZarnWorld* before = zarn->GetWorld(1);
    // Changed while the manager is running, so the second world appears only once Reload reads the
    // table again.
    overrides["Config/WorldConfig/world"] = kTwoWorlds;
    zarn->Reload();
    ASSERT_NE(zarn->GetWorld(2), nullptr) << "the world table was read again";
    EXPECT_NE(zarn->GetWorld(1), before);
    // Progress lives in the save, not in the tree, so the rebuilt tree shows it again.
    EXPECT_TRUE(zarn->IsSublevelCompleted(1011));
    EXPECT_EQ(zarn->WorldList().size(), 2u);
    // World 2, once unlocked, has its own bundles missing.
    EXPECT_TRUE(zarn->GetWorldAssetbundle().empty());
    Cook().WorldUnlockOrder().Add(2);
    // Works out the list of missing bundles anew; without this call the change to the unlock order
    // would not have reached it.
    zarn->CheckWorldAssetState();
    EXPECT_EQ(zarn->GetWorldAssetbundle(),
              (std::vector<std::string>{"prefab/ui/world2.ab", "audio/music/world2.ab"}));
    EXPECT_TRUE(zarn->check_unlock_world(2));
}

// With no worlds there is no sublevel to enter, and the player must still end up in exactly one
// scene.
TEST_F(ZarnManagerTest, EnterGameWithoutAFirstLevelStillLeavesToOneScene) {
    overrides["Config/WorldConfig/world"] = R"({"AllWorld": [], "MapInWorld": []})";
    StartZarn();
    // A region outside the consent rule, so the login scene cannot be the one chosen and the lobby
    // is reached as the fallback.
    engine.GetDevice().region = "US";
    zarn->EnterGame();
    EXPECT_EQ(routes, std::vector<std::string>{"lobby at start"});
    EXPECT_TRUE(log.Contains("world 1 has no first level to play"));
    EXPECT_EQ(zarn->CurrentLevelID(), 0) << "no map table is loaded, so the search keeps its start";
}

}  // namespace
}  // namespace game
