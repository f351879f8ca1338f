// Loads every shipped table and checks the rules that tie the tables to each other: ids that refer
// to other tables exist, rounds cover their restaurant's levels, upgrades come in whole triples, and
// every language table carries the same translated keys. A failure names the table, the row and the
// column, so bad data is found here and not by a player.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/file_system.h"
#include "framework/config/config_manager.h"
#include "framework/gamedata/coinspin_config_group.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/config_group_table.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/gamedata/gameguide_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/gamedata/npc_config_group.h"
#include "framework/gamedata/tests/shipped_tables.h"
#include "framework/gamedata/tilematch_config_group.h"
#include "framework/gamedata/world_config_group.h"
#include "framework/localize/localize_config.h"
#include "framework/testing/headless_test.h"

namespace vexa::testing {
namespace {

// Marks a cell as a reference to a translation instead of plain text. The language tables hold the
// key without it: "&key.UI_button_ok" is looked up as "UI_button_ok".
constexpr std::string_view kKeyPrefix = "&key.";
// The magic boosts of the win-streak event: reward rows of type Boost whose BoostId is 101 to 106.
constexpr int kFirstMagicBoost = 101;
// Both bounds belong to the range. Only the lower one selects the magic-boost checks, so a boost
// id of 107 fails against this limit instead of being searched for among the Boosts rows.
constexpr int kLastMagicBoost = 106;
// Drives each test that reads the language tables. "en" must stay in the list, since the other
// tables are compared with it, and "cn" is used for the check against copied text. A language
// added here needs a complete, sorted table before the tests pass.
const std::vector<std::string> kLanguages = {"cn", "en", "de", "fr", "jp", "kr", "hk"};
// Keys that the program itself asks for (windows and loading screens), beside those the tables name.
const std::vector<std::string> kKeysOfTheProgram = {
    "UI_button_confirm", "UI_button_cancel", "UI_loading_progress_text", "UI_common_text_LevelLabel",
    "UI_settings_language", "UI_check_download_resources_tip", "UI_Weekly_rank_Open", "UI_Weekly_rank_Go",
    "UI_Login_expired", "Login", "UI_Found_profile",
    // the account windows
    "UI_Login_fail", "UI_bind_fb_fail_authen_error_text", "UI_bind_Apple_fail_authen_error_text",
    "UI_delete_account_tip", "UI_social_invite_reward_msg", "UI_social_invite_howto_msg",
    // the level's windows
    "UI_cookingtask_time_up", "UI_cookingtask_closed", "UI_no_throw", "UI_no_burn_food",
    "UI_no_customer_unhappy", "UI_time_limit", "UI_winstreak_tip_boost_noneed", "UI_challenge_level",
    "UI_weekly_rank_level", "UI_special_level", "UI_festival_halloween_level", "UI_festival_christmas_level",
    "Game_more_secondchance_title", "Game_more_secondchance_tips", "Game_more_time_title",
    "Game_more_time_tips", "Game_more_customer_title", "Game_more_customer_tips", "UI_desc_total_free",
    "UI_desc_your_have",
    // the lobby's level window and key window refusing an unlock
    "UI_unlock_round_failed_tip", "UI_unlock_restaurant_failed_tip",
    // the mini-games' notices and formatted texts
    "UI_coin_not_enough_click_to_win", "UI_tile_match_game_reward_level",
    "UI_tile_match_game_reward_level_info", "UI_tilematch_continue_info",
    // the membership window's claim button
    "UI_button_claim_text", "UI_membership_claimed_today",
    // the daily features: the login bonus's days and button, the task replacement's question, a mail's
    // time left, the locked pictures' notices and the shares' texts
    "UI_daily_bonus_day", "UI_button_ok", "UI_dailytask_refresh_tip", "UI_common_expired_time",
    "UI_common_time_d", "UI_common_time_h", "UI_Portrait_unlock_by_battle_pass",
    "UI_Frame_unlock_by_subscribed", "UI_Portrait_unlock_by_sp_battle_pass",
    "UI_Portrait_unlock_by_festival_halloween_battle_pass",
    "UI_Portrait_unlock_by_festival_christmas_battle_pass", "UI_Frame_unlock_by_sp_battle_pass",
    "UI_Frame_unlock_by_festival_halloween_battle_pass", "UI_Frame_unlock_by_festival_christmas_battle_pass",
    "NAME", "UI_share_unlock_restaurant_title", "UI_share_unlock_restaurant_msg",
    "UI_social_invite_share_title", "UI_social_invite_share_msg"};

using ShippedDataRulesTest = ShippedTablesTest;

// Every "&key." text of every row of a group, with where it was found.
template <class Group>
void CollectKeys(const Group& group, const std::string& file, std::map<std::string, std::string>& keys) {
    // ForEachRow passes rows of different types, one type per table, so the lambda is generic and
    // recovers the row type from its argument. That type's static VisitFields then walks the
    // columns, which means a new table or column is searched without a change here.
    ForEachRow(group, [&](std::string_view table, size_t index, const auto& row) {
        using Row = std::decay_t<decltype(row)>;
        auto visit = [&](std::string_view column, const auto& value) {
            using V = std::decay_t<decltype(value)>;
            // Text without the prefix is ignored. emplace keeps an entry that is already there, so
            // a key used by many rows is reported at the first place found, also when several
            // groups are collected into the same map one after another.
            auto add = [&](const std::string& text) {
                if (text.starts_with(kKeyPrefix))
                    keys.emplace(text.substr(kKeyPrefix.size()),
                                 file + ": " + RowName(table, index, row) + ", " + std::string(column));
            };
            // The branches are chosen at compile time, because add takes a string and would not
            // compile for a number column. Columns of types other than string and list of strings
            // add nothing.
            if constexpr (std::is_same_v<V, std::string>) add(value);
            if constexpr (std::is_same_v<V, std::vector<std::string>>)
                for (const std::string& text : value) add(text);
        };
        Row::VisitFields(row, visit);
    });
}

// Checks the registry in both directions: first that each entry's tables map to properties with
// the expected names, then that no known group class is left without an entry. Like the other
// tests here it relies on members such as manager, game, world and maps, which the fixture has to
// fill before the body runs.
TEST_F(ShippedDataRulesTest, EveryGroupClassHasAShippedFile) {
    std::set<std::string> shipped;
    for (const auto& [path, item] : manager->Registry()->ItemDict) {
        shipped.insert(item.GroupClassName);
        // The names are built from the table's own: table "Rewards" must map to the property
        // RewardsConfigList, whose rows are of type RewardsConfig. Path and table go into the
        // message, since the same class can serve several files.
        for (const auto& [table, property] : item.TableToPropertyDict) {
            // A table is named by its field without "ConfigList"; only the character tables share a row type.
            EXPECT_EQ(property.PropertyName, table + "ConfigList") << path << ", table " << table;
            if (item.GroupClassName != "NpcConfigGroup") {
                EXPECT_EQ(property.PropertyType, table + "Config") << path << ", table " << table;
            }
        }
    }
    // This runs after the loop because it needs the class names of all entries. A class known to
    // GameConfigGroups but named by no entry would have no data to load.
    for (std::string_view name : GameConfigGroups().KnownNames())
        EXPECT_TRUE(shipped.count(std::string(name))) << name << " has no file in the registry";
}

// Covers the single settings row. The empty check is an ASSERT, which ends the test, because
// front() on an empty list is undefined. The value checks are EXPECTs, so one run reports all bad
// columns together.
TEST_F(ShippedDataRulesTest, GlobalSettingsAreUsable) {
    ASSERT_FALSE(game->GlobalConfigList->empty()) << "Global needs its settings row";
    const GlobalConfig& g = game->GlobalConfigList->front();
    EXPECT_GT(g.MaxUserEnergy, 0) << "Global row 0, MaxUserEnergy";
    // Compared with the ordinary maximum rather than with zero: a subscriber may have the same
    // energy limit as other players, but not a lower one.
    EXPECT_GE(g.MaxUserEnergyInSubscribe, g.MaxUserEnergy) << "Global row 0, MaxUserEnergyInSubscribe";
    EXPECT_GT(g.EnergyRefillTime, 0) << "Global row 0, EnergyRefillTime";
    EXPECT_GT(g.EnergyRefillAmount, 0) << "Global row 0, EnergyRefillAmount";
    EXPECT_GT(g.EnergyGemPrice, 0) << "Global row 0, EnergyGemPrice";
    EXPECT_GT(g.ExpChangeGemArgu, 0) << "Global row 0, ExpChangeGemArgu";
    // Each value is paired with its column's name, so a failure can say which setting is wrong. A
    // new setting that holds a sublevel id needs its own line here to be checked.
    const std::pair<const char*, int> unlocks[] = {
        {"DailyBonusUnlockLevel", g.DailyBonusUnlockLevel},
        {"AchievementUnlockLevel", g.AchievementUnlockLevel},
        {"DailyTaskUnlockLevel", g.DailyTaskUnlockLevel},
        {"RateUsUnlockLevel", g.RateUsUnlockLevel},
        {"FacebookLoginUnlockLevel", g.FacebookLoginUnlockLevel},
        {"InviteRewardLevel", g.InviteRewardLevel},
        {"UpgradeLastFailedLevel", g.UpgradeLastFailedLevel},
        {"UpgradeForceStartPassLevel", g.UpgradeForceStartPassLevel},
        {"SelectStar2LevelPassLevel", g.SelectStar2LevelPassLevel},
    };
    for (const auto& [column, id] : unlocks) ExpectSublevel(std::string("Global row 0, ") + column, id);
    // The level list's key tutorial points at the sublevel after this one.
    if (g.SelectStar2LevelPassLevel != 0)
        ExpectSublevel("Global row 0, SelectStar2LevelPassLevel + 1", g.SelectStar2LevelPassLevel + 1);
}

// Works in two stages. A generic pass visits each row of each game table and applies the rules
// that follow from column names. Separate passes over Rewards, Boosts, Shop and Dailybonus then
// check what depends on a row's type.
TEST_F(ShippedDataRulesTest, GameTablesReferToRowsThatExist) {
    // Reward lists and their counts go in pairs, position by position; a map or shop id names a row.
    const std::pair<const char*, const char*> pairs[] = {{"RewardList", "RewardCountList"},
                                                         {"MembershipItemList", "MembershipItemCountList"},
                                                         {"BundleItemList", "BundleItemCountList"},
                                                         {"BonusType", "BonusAmount"}};
    // Columns are recognised by name in whatever table they appear, so a new table with a MapId or
    // a RewardList is covered at once. A column that carries such an id under another name is not.
    ForEachRow(*game, [&](std::string_view table, size_t index, const auto& row) {
        using Row = std::decay_t<decltype(row)>;
        // Holds pointers into the row being visited, which is why it is created anew for each
        // call. Kept longer, it could pair one row's ids with another row's counts.
        std::map<std::string_view, const std::vector<int>*> lists;
        auto visit = [&](std::string_view column, const auto& value) {
            using V = std::decay_t<decltype(value)>;
            const std::string where = RowName(table, index, row) + ", " + std::string(column);
            if constexpr (std::is_same_v<V, std::vector<int>>) lists[column] = &value;
            if constexpr (std::is_same_v<V, int>) {
                // Zero is accepted as "no map"; other values must be placed in world.json. The
                // shop columns below follow the same rule.
                if (column == "MapId" && value != 0) {
                    EXPECT_TRUE(map_world.count(value))
                        << where << ": map " << value << " is not in world.json";
                }
                if ((column == "ShopItemId" || column == "ShopConfigID") && value != 0) {
                    EXPECT_TRUE(shop.count(value)) << where << ": no Shop row " << value;
                }
                // A festival row's LevelId is the event level's number, which its foods unlock by.
                if (column == "TimelineLevelId" ||
                    (column == "LevelId" && table != "Festivalrestaurantlevel"))
                    ExpectSublevel(where, value);
            }
        };
        // Has to run before the pair loop, because the visitor is what fills the column lists that
        // the loop looks up.
        Row::VisitFields(row, visit);
        // A row without the id column is skipped. With the id column the count column is required,
        // and the ASSERT leaves only this lambda, so the remaining rows are still visited.
        for (const auto& [ids, counts] : pairs) {
            auto id_list = lists.find(ids);
            auto count_list = lists.find(counts);
            if (id_list == lists.end()) continue;
            const std::string where = RowName(table, index, row) + ", " + ids;
            ASSERT_NE(count_list, lists.end()) << where;
            EXPECT_EQ(id_list->second->size(), count_list->second->size())
                << where << " and " << counts << " differ in length";
            // Runs over the ids, which may be more than the counts. For ids {3, 4} and counts
            // {10}, the length mismatch is reported, both ids are looked up, and only count 0 is
            // read, so the loop does not pass the end of the shorter list.
            for (size_t k = 0; k < id_list->second->size(); ++k) {
                EXPECT_TRUE(rewards.count((*id_list->second)[k]))
                    << where << "[" << k << "]: no Rewards row " << (*id_list->second)[k];
                if (k < count_list->second->size()) {
                    EXPECT_GT((*count_list->second)[k], 0)
                        << RowName(table, index, row) << ", " << counts << "[" << k << "]";
                }
            }
        }
    });

    EXPECT_TRUE(rewards.count(ConfigExtension::SmallFoodRewardId))
        << "Rewards: no row " << ConfigExtension::SmallFoodRewardId
        << " for the small food the candy maker gives";
    // Shared by the Rewards pass and the Shop pass below, which clears it first.
    std::set<int> seen;
    for (size_t i = 0; i < game->RewardsConfigList->size(); ++i) {
        const RewardsConfig& r = (*game->RewardsConfigList)[i];
        const std::string where = RowName("Rewards", i, r);
        EXPECT_TRUE(seen.insert(r.Id).second) << where << ", Id: used twice";
        // 21: the battle pass's points, which the pass adds itself when an experience bundle is bought.
        EXPECT_TRUE(std::set<int>({1, 2, 3, 4, 5, 9, 21}).count(r.Type)) << where << ", Type: " << r.Type;
        EXPECT_FALSE(r.Image.empty()) << where << ", Image";
        // Type 5 rows split by BoostId. From 101 up they must meet the magic rules, while a lower
        // id such as 7 must have a Boosts row. The test has no upper bound, so that an id beyond
        // the range is reported as an unknown magic boost.
        if (r.Type == 5 && r.BoostId >= kFirstMagicBoost) {
            // A magic boost acts in one level by its strength; it is never a Boosts row.
            EXPECT_LE(r.BoostId, kLastMagicBoost) << where << ", BoostId: no magic boost " << r.BoostId;
            EXPECT_NE(r.BoostParam, 0)
                << where << ", BoostParam: a magic boost without a strength does nothing";
            // A strength is a positive number, except that -1 is allowed for boosts 104 and 105.
            // The case is separate so that a -1 on another boost gets the message about the full
            // form. A strength of 0 fails the check before and the positive check as well.
            if (r.BoostParam == -1) {
                EXPECT_TRUE(r.BoostId == 104 || r.BoostId == 105)
                    << where << ", BoostParam: only the cooking boosts have a full form (-1)";
            } else {
                EXPECT_GT(r.BoostParam, 0) << where << ", BoostParam";
            }
            EXPECT_FALSE(r.MaxImage.empty()) << where << ", MaxImage: the card's icon";
            EXPECT_TRUE(r.LocalizeKey.starts_with(kKeyPrefix)) << where << ", LocalizeKey: the card's text";
        } else if (r.Type == 5) {
            EXPECT_TRUE(boosts.count(r.BoostId)) << where << ", BoostId: no Boosts row " << r.BoostId;
        }
        // The flights send one row to the candy counter: it must be the small food, and only it.
        EXPECT_EQ(r.Id == ConfigExtension::SmallFoodRewardId,
                  r.Type == 5 && r.BoostId == ConfigExtension::SmallFoodBoostId)
            << where << ": the row the flying rewards send to the candy counter is row "
            << ConfigExtension::SmallFoodRewardId << ", the small food (a boost reward of boost "
            << ConfigExtension::SmallFoodBoostId << "), and no other";
        if (r.Type == 9) {
            // An unlimited boost is named by its unlimited kind, 11 to 14, each standing for one boost.
            const std::map<int, int> boost_of = {{11, 1}, {12, 2}, {13, 3}, {14, 9}};
            // The kinds have to be looked up and cannot be computed: 11 to 13 stand for boosts 1
            // to 3, but 14 stands for boost 9. The ASSERT that follows protects the use of
            // it->second, which the end iterator does not have.
            auto it = boost_of.find(r.BoostId);
            ASSERT_NE(it, boost_of.end())
                << where << ", BoostId: " << r.BoostId << " is no unlimited boost kind";
            EXPECT_TRUE(boosts.count(it->second))
                << where << ", BoostId: boost " << it->second << " has no row";
        }
    }
    for (size_t i = 0; i < game->BoostsConfigList->size(); ++i) {
        const BoostsConfig& b = (*game->BoostsConfigList)[i];
        const std::string where = RowName("Boosts", i, b);
        EXPECT_GT(b.BuyCount, 0) << where << ", BuyCount";
        // The diamond price matters only for a boost that can be bought, so a boost with CanBuy
        // off may carry 0.
        if (b.CanBuy) {
            EXPECT_GT(b.CostDiamond, 0) << where << ", CostDiamond";
        }
        ExpectSublevel(where + ", UnlockLevel", b.UnlockLevel);
    }
    // Shop ids are a separate number range and may equal reward ids. Without the reset, a shop row
    // would be called a duplicate of a reward.
    seen.clear();
    for (size_t i = 0; i < game->ShopConfigList->size(); ++i) {
        const ShopConfig& s = (*game->ShopConfigList)[i];
        const std::string where = RowName("Shop", i, s);
        EXPECT_TRUE(seen.insert(s.Id).second) << where << ", Id: used twice";
        EXPECT_TRUE(s.Product_id.starts_with("com.quorvix.pantrova."))
            << where << ", Product_id: " << s.Product_id;
        EXPECT_GT(s.Price, 0.f) << where << ", Price";
        EXPECT_TRUE(s.Best_deal == 0 || s.Best_deal == 1 || s.Best_deal == 2) << where << ", Best_deal";
        // What the store grants: a diamond pack its amount, a bundle the rows of its Bundle entry, whose
        // first count an experience bundle (22) also adds to the battle pass as its points.
        if (s.ProductType == 0) {
            EXPECT_GT(s.Amount, 0) << where << ", Amount: a diamond pack of no diamonds";
        }
        // For these four product types the shop row alone does not say what is granted. The
        // contents are in the Bundle row whose ShopItemId equals the shop row's Id, so a missing
        // row would leave the purchase without contents.
        if (s.ProductType == 3 || s.ProductType == 4 || s.ProductType == 6 || s.ProductType == 22) {
            const BundleConfig* bundle = nullptr;
            for (const BundleConfig& b : *game->BundleConfigList)
                if (b.ShopItemId == s.Id) bundle = &b;
            ASSERT_NE(bundle, nullptr) << where << ": no Bundle row for its ProductType " << s.ProductType;
            if (s.ProductType == 22) {
                ASSERT_FALSE(bundle->BundleItemList.empty()) << where << ": an empty experience bundle";
                // The order of a bundle's items matters here: the points reward, type 21, must be
                // first. The non-empty check above has to come before front().
                const int first = bundle->BundleItemList.front();
                bool points = false;
                for (const RewardsConfig& r : *game->RewardsConfigList)
                    points |= r.Id == first && r.Type == 21;
                EXPECT_TRUE(points) << where << ": an experience bundle's first item is the pass's points";
            }
        }
    }
    // The login bonus reads its seven days by position: diamonds (1) or a boost (2) whose id a Rewards
    // row carries, so the claim's flight has an icon.
    ASSERT_GE(game->DailybonusConfigList->size(), 7u) << "Dailybonus: a day of the cycle without a row";
    // The list may be longer than seven rows, and the extra rows must be valid too. Type decides
    // how a row is read, so Arg1 is checked only for type 2.
    for (size_t i = 0; i < game->DailybonusConfigList->size(); ++i) {
        const DailybonusConfig& d = (*game->DailybonusConfigList)[i];
        EXPECT_TRUE(d.Type == 1 || d.Type == 2) << RowName("Dailybonus", i, d) << ", Type " << d.Type;
        EXPECT_GT(d.Reward, 0) << RowName("Dailybonus", i, d) << ", Reward";
        if (d.Type == 2) {
            bool named = false;
            // Arg1 is compared with BoostId and not with the reward's Id, because a bonus row
            // names the boost itself while the icon belongs to a reward row.
            for (const RewardsConfig& r : *game->RewardsConfigList) named |= r.BoostId == d.Arg1;
            EXPECT_TRUE(named) << RowName("Dailybonus", i, d) << ", Arg1: no Rewards row of boost " << d.Arg1;
        }
    }
}

// Checks the data a running level depends on: boost rows, the automatic small food's thresholds,
// combo multipliers, targets and food prices for each map, and finally the rows of the four game
// modes.
TEST_F(ShippedDataRulesTest, WhatALevelReadsIsThere) {
    // Every boost a level applies, charges or offers has its row; the time second chance gives time.
    for (int id = 1; id <= 9; ++id) {
        // Counting instead of searching lets one check catch a missing row, count 0, and a doubled
        // row, count 2, and the message shows which it was.
        const int rows =
            static_cast<int>(std::count_if(game->BoostsConfigList->begin(), game->BoostsConfigList->end(),
                                           [&](const BoostsConfig& b) { return b.Id == id; }));
        EXPECT_EQ(rows, 1) << "Boosts: " << rows << " rows with Id " << id << ", one expected";
    }
    for (size_t i = 0; i < game->BoostsConfigList->size(); ++i) {
        const BoostsConfig& b = (*game->BoostsConfigList)[i];
        if (b.Id == 5) {
            EXPECT_GT(b.Duration, 0) << RowName("Boosts", i, b) << ", Duration: the seconds given back";
        }
    }
    // The automatic small food has a threshold for every kind of target, with and without a clock.
    for (int pass = 0; pass <= 3; ++pass)
        for (int timeout = 0; timeout <= 1; ++timeout) {
            // Four target kinds times two clock settings make eight combinations, and each needs a
            // row. The ASSERT stops at the first gap, because the lines after it read through the
            // iterator. The percentage must lie strictly between 0 and 100.
            const auto row =
                std::find_if(game->AutocandyconfigConfigList->begin(), game->AutocandyconfigConfigList->end(),
                             [&](const AutocandyconfigConfig& a) {
                                 return a.LevelPassType == pass && a.IsTimeout == timeout;
                             });
            ASSERT_NE(row, game->AutocandyconfigConfigList->end())
                << "Autocandyconfig: no row for LevelPassType " << pass << ", IsTimeout " << timeout;
            EXPECT_GT(row->AutoCandyPercent, 0) << "Autocandyconfig Id " << row->Id << ", AutoCandyPercent";
            EXPECT_LT(row->AutoCandyPercent, 100) << "Autocandyconfig Id " << row->Id << ", AutoCandyPercent";
        }
    for (size_t i = 0; i < world->MapInWorldConfigList->size(); ++i) {
        const MapInWorldConfig& m = (*world->MapInWorldConfigList)[i];
        EXPECT_GT(m.ComboMultiplier, 0) << "MapInWorld row " << i << " (MapId " << m.MapId
                                        << "), ComboMultiplier: combos would pay nothing";
    }
    // Every level has a target to reach, and every food a guest orders has a price at every upgrade
    // level, reached without a gap or a recipe that leads back to itself.
    for (const auto& [map_id, tables] : maps) {
        const std::string file = "map " + std::to_string(map_id) + ": ";
        for (size_t i = 0; i < tables->LevelConfigList->size(); ++i) {
            const LevelConfig& l = (*tables->LevelConfigList)[i];
            // A LevelPassType of -1 is exempt from the target check, so such a level may keep a
            // LevelPassValue of 0.
            if (l.LevelPassType != -1) {
                EXPECT_GT(l.LevelPassValue, 0) << file << RowName("Level", i, l) << ", LevelPassValue";
            }
        }
        // Gathers the foods from all timelines of the map into a set, so a food ordered by many
        // guests is priced only once for each upgrade level.
        std::set<int> ordered;
        for (const TimelineConfig& t : *tables->TimelineConfigList)
            for (const TimelineItem& item : t.Items) ordered.insert(item.Foods.begin(), item.Foods.end());
        for (int food : ordered)
            for (int level = 0; level <= 2; ++level) {
                // CalculateFoodPrice reports trouble through its second callback, and the list
                // collects it. The first callback answers with the same level for whatever it is
                // asked, so levels 0, 1 and 2 are tested uniformly and not in mixed combinations.
                std::vector<std::string> problems;
                const int price = ConfigExtension::CalculateFoodPrice(
                    *tables, food, [level](int) { return level; },
                    [&](const std::string& problem) { problems.push_back(problem); });
                EXPECT_TRUE(problems.empty()) << file << "food " << food << " at level " << level << ": "
                                              << (problems.empty() ? "" : problems.front());
                // Kept apart from the list of problems, since a price column can hold 0 without
                // the calculation reporting anything.
                EXPECT_GT(price, 0) << file << "food " << food << " at level " << level << " is priced 0";
            }
    }
    // A mode level plays in a shipped restaurant, on a timeline of its own map, at a speed.
    auto check_mode_rows = [&](const char* table, const auto& rows) {
        // The four mode tables have different row types but share the column names read here, so a
        // generic lambda serves them all. A renamed column in one of them stops the build at this
        // code.
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& r = rows[i];
            const std::string where = RowName(table, i, r);
            EXPECT_GT(r.Accerlation, 0) << where << ", Accerlation: the kitchen would stand still";
            EXPECT_GE(r.LevelPassType, -1) << where << ", LevelPassType";
            EXPECT_LE(r.LevelPassType, 3) << where << ", LevelPassType";
            EXPECT_GE(r.LevelFailType, 0) << where << ", LevelFailType";
            EXPECT_LE(r.LevelFailType, 4) << where << ", LevelFailType";
            ExpectSublevel(where + ", UnlockLevel", r.UnlockLevel);
            const auto map = maps.find(r.MapId);
            // The next line reads the map's tables, so an unknown MapId has to stop here. The
            // ASSERT leaves the lambda, which drops the rest of this table, while the calls for
            // the other tables still run.
            ASSERT_NE(map, maps.end()) << where << ", MapId: no shipped map " << r.MapId;
            const auto& timelines = *map->second->TimelineConfigList;
            // Searches only the timelines of the row's own map. A timeline with the right number
            // in another restaurant does not count.
            EXPECT_TRUE(std::any_of(timelines.begin(), timelines.end(),
                                    [&](const TimelineConfig& t) { return t.LevelId == r.TimelineLevelId; }))
                << where << ", TimelineLevelId: map " << r.MapId << " has no Timeline row "
                << r.TimelineLevelId;
        }
    };
    check_mode_rows("Challengelevel", *game->ChallengelevelConfigList);
    check_mode_rows("Weeklyranklevel", *game->WeeklyranklevelConfigList);
    check_mode_rows("Specialrestaurantlevel", *game->SpecialrestaurantlevelConfigList);
    check_mode_rows("Festivalrestaurantlevel", *game->FestivalrestaurantlevelConfigList);
}

// Checks tables that are searched by position or by range, where a wrong order gives a wrong
// result without an error: combo counts, patience bounds, and price bands together with the waits
// they must cover.
TEST_F(ShippedDataRulesTest, LookupTablesAreOrderedAndComplete) {
    ASSERT_FALSE(game->ComboconfigConfigList->empty()) << "Comboconfig has no rows; combos would pay nothing";
    // Starting at 0 makes the first count at least 1. The comparison is strict, so counts 1, 2, 2
    // fail at the third row.
    int last = 0;
    for (size_t i = 0; i < game->ComboconfigConfigList->size(); ++i) {
        const ComboconfigConfig& c = (*game->ComboconfigConfigList)[i];
        // The lookup falls back to the last row for counts above it, so the counts must rise.
        EXPECT_GT(c.ComboCount, last)
            << RowName("Comboconfig", i, c) << ", ComboCount: not above the row before";
        EXPECT_GT(c.Time, 0.f) << RowName("Comboconfig", i, c) << ", Time";
        last = c.ComboCount;
    }
    bool guest_type = false;  // every guest of a level uses the Customer row with CutomerId 1
    for (size_t i = 0; i < game->CustomerConfigList->size(); ++i) {
        const CustomerConfig& c = (*game->CustomerConfigList)[i];
        const std::string where = RowName("Customer", i, c);
        guest_type |= c.CutomerId == 1;
        // Both sizes are ASSERTs because the checks below call front() and back() on PatientSteps,
        // which need a list that is not empty.
        ASSERT_EQ(c.DecPatienceSpeed.size(), 3u) << where << ", DecPatienceSpeed: one rate per stage";
        ASSERT_EQ(c.PatientSteps.size(), 3u) << where << ", PatientSteps: three bounds";
        // is_sorted accepts equal neighbours, so bounds of 0.3, 0.5, 0.5 pass. Together with the
        // two checks below, which hold the first above 0 and the last below 1, it keeps all three
        // bounds strictly inside that range.
        EXPECT_TRUE(std::is_sorted(c.PatientSteps.begin(), c.PatientSteps.end()))
            << where << ", PatientSteps";
        EXPECT_GT(c.PatientSteps.front(), 0.f) << where << ", PatientSteps";
        EXPECT_LT(c.PatientSteps.back(), 1.f) << where << ", PatientSteps";
        EXPECT_GT(c.CustomerWalkSpeed, 0) << where << ", CustomerWalkSpeed";
    }
    EXPECT_TRUE(guest_type) << "Customer: no row with CutomerId 1";

    // The hourly-bonus price bands follow each other without gaps, from 0 minutes on.
    double edge = 0;
    for (size_t i = 0; i < game->HourlybonuspriceConfigList->size(); ++i) {
        const HourlybonuspriceConfig& p = (*game->HourlybonuspriceConfigList)[i];
        const std::string where = RowName("Hourlybonusprice", i, p);
        // These columns are stored as text, so each must first prove to be a number. strtod has to
        // stop at the terminating zero: "12a" stops at the "a" and fails. atof below would quietly
        // turn "abc" into 0, which looks like a valid start of the first band.
        const std::vector<std::pair<const char*, std::string>> cells = {
            {"TimeMin", p.TimeMin}, {"TimeMax", p.TimeMax}, {"Price", p.Price}, {"PriceArgu", p.PriceArgu}};
        for (const auto& [column, text] : cells) {
            char* end = nullptr;
            std::strtod(text.c_str(), &end);
            EXPECT_TRUE(!text.empty() && end && *end == '\0')
                << where << ", " << column << ": \"" << text << "\" is not a number";
        }
        EXPECT_EQ(std::atof(p.TimeMin.c_str()), edge)
            << where << ", TimeMin: does not start where the band before ends";
        EXPECT_GT(std::atof(p.TimeMax.c_str()), std::atof(p.TimeMin.c_str())) << where << ", TimeMax";
        edge = std::atof(p.TimeMax.c_str());
    }
    // Every candy maker wait can be skipped for a price: the bands reach the longest wait (in hours).
    for (size_t i = 0; i < game->HourlybonusConfigList->size(); ++i) {
        const HourlybonusConfig& h = (*game->HourlybonusConfigList)[i];
        const std::string where = RowName("Hourlybonus", i, h);
        EXPECT_GT(h.RefreshInterval, 0) << where << ", RefreshInterval";
        // By now edge is the end of the last band in minutes, so the loop over the bands has to
        // come first. If that end is 480, a wait of 8 hours gives 480 and passes, while 9 hours
        // gives 540 and fails. With no bands at all, no positive wait passes.
        EXPECT_LE(h.RefreshInterval * 60.0, edge)
            << where << ", RefreshInterval: longer than every price band";
        EXPECT_GT(h.ProduceCount, 0) << where << ", ProduceCount";
        EXPECT_GE(h.SmallMagicFoodMaxCount, h.ProduceCount) << where << ", SmallMagicFoodMaxCount";
    }
}

// Checks that worlds and map ids are unique, that each restaurant lies in a listed world, and that
// the manager's lookup by content arrives at the same map file the fixture holds for that id.
TEST_F(ShippedDataRulesTest, WorldsAndRestaurantsAgree) {
    std::set<int> worlds;
    for (size_t i = 0; i < world->AllWorldConfigList->size(); ++i) {
        const AllWorldConfig& w = (*world->AllWorldConfigList)[i];
        EXPECT_TRUE(worlds.insert(w.WorldId).second)
            << "AllWorld row " << i << ", WorldId " << w.WorldId << ": twice";
    }
    // The Rounds check treats world 1 as the start of the game, so that world in particular has to
    // be listed.
    ASSERT_TRUE(worlds.count(1)) << "AllWorld: world 1 is missing";
    std::set<int> seen;
    for (size_t i = 0; i < world->MapInWorldConfigList->size(); ++i) {
        const MapInWorldConfig& m = (*world->MapInWorldConfigList)[i];
        const std::string where =
            "MapInWorld row " + std::to_string(i) + " (MapId " + std::to_string(m.MapId) + ")";
        EXPECT_TRUE(seen.insert(m.MapId).second) << where << ", MapId: twice";
        EXPECT_TRUE(worlds.count(m.WorldId)) << where << ", WorldId: no AllWorld row " << m.WorldId;
        EXPECT_GT(m.CoinGemExchangeRate, 0) << where << ", CoinGemExchangeRate";
        EXPECT_GT(m.ComboMultiplier, 0) << where << ", ComboMultiplier";
        ASSERT_EQ(m.UnlockBonusType.size(), m.UnlockBonusAmount.size()) << where << ", UnlockBonusType";
        for (int id : m.UnlockBonusType)
            EXPECT_TRUE(rewards.count(id)) << where << ", UnlockBonusType: " << id;
        // The restaurant finds its own file by the map id in its first level row.
        const MapconfigConfigGroup* tables =
            manager->ConfigGroup<MapconfigConfigGroup>([&](const MapconfigConfigGroup& g) {
                return g.LevelConfigList && !g.LevelConfigList->empty() &&
                       g.LevelConfigList->front().MapId == std::to_string(m.MapId);
            });
        // Compares addresses, not contents: the lookup must return the very group stored under
        // this id. If two files began with a level of the same map, the lookup could return the
        // wrong one.
        EXPECT_EQ(tables, maps[m.MapId])
            << where << ": its map file does not start with a level of map " << m.MapId;
    }
}

// Goes through Rounds in table order while it remembers each world's last round and each map's
// ranges. A round's own checks come first, then its levels and keys are counted in the map file.
// The second loop turns the question around and looks for levels that no round contains.
TEST_F(ShippedDataRulesTest, RoundsCoverTheLevelsOfTheirRestaurant) {
    // Accepts two whole numbers in square brackets with optional spaces, so "[1011, 1063]" yields
    // 1011 and 1063. Anything before or after the brackets is refused. A match is required before
    // stoi below, which would throw on text that is not a number.
    const std::regex region(R"(^\[\s*(-?\d+)\s*,\s*(-?\d+)\s*\]$)");
    std::set<int> round_ids;
    std::map<int, std::vector<std::pair<int, int>>> ranges;  // map id -> the rounds' ranges
    std::map<int, int> last_round_of_world;
    for (size_t i = 0; i < game->RoundsConfigList->size(); ++i) {
        const RoundsConfig& r = (*game->RoundsConfigList)[i];
        const std::string where = RowName("Rounds", i, r);
        EXPECT_TRUE(round_ids.insert(r.Id).second) << where << ", Id: twice";
        // Unlocking moves the highest unlocked round id on, so a world's rounds rise in table order.
        if (auto before = last_round_of_world.find(r.WorldId); before != last_round_of_world.end()) {
            // Ids are compared only within one world, so rounds of different worlds may be mixed
            // in the table. Ids 4, 6, 9 pass, since gaps are allowed; 4, 6, 6 do not.
            EXPECT_GT(r.Id, before->second) << where << ", Id: not above the world's round before";
        } else if (r.WorldId == 1) {
            // A new save's highest unlocked round is 0: the game's first round must be open with it.
            EXPECT_EQ(r.Id, 0) << where << ", Id: the first round of the game is not open for a new player";
        }
        // Updated only after the comparison above. Done earlier, each round would be compared with
        // its own id.
        last_round_of_world[r.WorldId] = r.Id;
        auto placed = map_world.find(r.MapId);
        ASSERT_NE(placed, map_world.end()) << where << ", MapId: map " << r.MapId << " is not in world.json";
        EXPECT_EQ(placed->second, r.WorldId)
            << where << ", WorldId: map " << r.MapId << " lies in world " << placed->second;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(r.LevelRegion, match, region))
            << where << ", LevelRegion: \"" << r.LevelRegion << "\" is not [first,last]";
        const int first = std::stoi(match[1]), last = std::stoi(match[2]);
        EXPECT_EQ(first % 10, 1) << where << ", LevelRegion: starts at " << first
                                 << ", not at a first sublevel";
        const bool event = IsEventMap(r.MapId);
        // Ordinary levels have sublevels 1 to 3 and event levels only sublevel 1, so a range has
        // to end in 3 or in 1. An ordinary range ending in 1062 would cut its last level in two.
        const int per_level = event ? 1 : 3;
        EXPECT_EQ(last % 10, per_level)
            << where << ", LevelRegion: ends at " << last << ", not at the last sublevel of a level";
        EXPECT_EQ(first / 1000, r.MapId)
            << where << ", LevelRegion: " << first << " is not of map " << r.MapId;
        EXPECT_EQ(last / 1000, r.MapId) << where << ", LevelRegion: " << last << " is not of map " << r.MapId;
        ASSERT_LE(first, last) << where << ", LevelRegion";
        // For [1011,1063] the difference is 52, integer division gives 5, and adding 1 makes 6
        // levels, which need 18 rows. On an event map, 11 to 61 within the map differ by 50, which
        // also makes 6 levels but needs only 6 rows.
        const int level_count = (last - first) / 10 + 1;
        const MapconfigConfigGroup* tables = maps[r.MapId];
        ASSERT_TRUE(tables) << where;
        // Collects the map's rows between both ends, ends included. Comparing their number with
        // the computed one finds holes: if 1032 is missing from [1011,1063], there are 17 rows
        // instead of 18.
        std::vector<const LevelConfig*> rows;
        for (const LevelConfig& level : *tables->LevelConfigList)
            if (level.LevelId >= first && level.LevelId <= last) rows.push_back(&level);
        EXPECT_EQ(rows.size(), static_cast<size_t>(level_count * per_level))
            << where << ", LevelRegion: " << level_count << " levels need " << level_count * per_level
            << " sublevel rows in map " << r.MapId << ", found " << rows.size();
        int keys = 0;
        for (const LevelConfig* level : rows) keys += level->UnlockFragment;
        // The sum must match exactly. Too few keys would keep the count out of reach, and a
        // surplus means that Level and Rounds no longer describe the same round.
        EXPECT_EQ(keys, r.UnlockFragmentCount)
            << where << ", UnlockFragmentCount: the round's sublevels give " << keys << " keys";
        // Two closed ranges are apart only if one ends before the other begins. With [1011,1033]
        // stored, a new [1033,1063] fails, because both contain 1033.
        for (const auto& [a, b] : ranges[r.MapId])
            EXPECT_TRUE(last < a || first > b)
                << where << ", LevelRegion: overlaps [" << a << "," << b << "]";
        // Stored only after the overlap check, since a round would otherwise overlap with itself.
        // Later rounds of the same map are compared with it, so each pair is checked once.
        ranges[r.MapId].emplace_back(first, last);
    }
    for (const auto& [map_id, tables] : maps) {
        // Looking up a map that has no round creates an empty list for it, and that empty list is
        // exactly what is reported here.
        EXPECT_FALSE(ranges[map_id].empty()) << "Rounds: map " << map_id << " has no round";
        for (size_t i = 0; i < tables->LevelConfigList->size(); ++i) {
            const LevelConfig& level = (*tables->LevelConfigList)[i];
            // The overlap check above and this one together place each level in exactly one round.
            const bool covered =
                std::any_of(ranges[map_id].begin(), ranges[map_id].end(), [&](const auto& range) {
                    return level.LevelId >= range.first && level.LevelId <= range.second;
                });
            EXPECT_TRUE(covered) << "map " << map_id << ": " << RowName("Level", i, level)
                                 << " lies in no round of Rounds";
        }
    }
}

// Goes through one restaurant file at a time. It first gathers the ids of foods, formulas and
// areas, then checks levels, foods, recipes, stations, groups, upgrades and timelines against
// them. The level pass fills the set that the later passes use, so it has to stay ahead of them.
TEST_F(ShippedDataRulesTest, RestaurantTablesAreConsistent) {
    for (const auto& [map_id, tables] : maps) {
        const std::string file = "map " + std::to_string(map_id) + ": ";
        // Maps a food id to its row in the loaded table. The pointers stay valid because the table
        // is not changed while it is being checked.
        std::map<int, const FoodConfig*> foods;
        std::set<int> formulas, areas, levels, timelines;
        for (const FoodConfig& f : *tables->FoodConfigList)
            EXPECT_TRUE(foods.emplace(f.Id, &f).second) << file << "Food Id " << f.Id << ": twice";
        for (const FormulaConfig& f : *tables->FormulaConfigList) formulas.insert(f.Id);
        // Cooking, tray and dish areas go into one set, because the upgrade and unlock tables name
        // an area by its id alone, without saying of which kind it is.
        for (const auto& c : *tables->CookareaconfigsConfigList) areas.insert(c.AreaId);
        for (const auto& t : *tables->TrayareaconfigsConfigList) areas.insert(t.AreaId);
        for (const auto& d : *tables->DishareaconfigsConfigList) areas.insert(d.AreaId);
        // Takes the place by value in the message only, and records a failure without stopping, so
        // a single run lists all wrong food references of a file.
        auto expect_food = [&](const std::string& where, int id) {
            EXPECT_TRUE(foods.count(id)) << file << where << ": no Food row " << id;
        };

        // Levels: ids by the sublevel rule, in order, three sublevels per level; an event restaurant
        // has one sublevel per level.
        const bool event = IsEventMap(map_id);
        // The number of rows per level drives the position checks below. In an event map i % 1 is
        // always 0, so each row is the start of a level and must be sublevel 1.
        const size_t per_level = event ? 1 : 3;
        const auto& level_rows = *tables->LevelConfigList;
        ASSERT_FALSE(level_rows.empty()) << file << "Level has no rows";
        for (size_t i = 0; i < level_rows.size(); ++i) {
            const LevelConfig& l = level_rows[i];
            const std::string where = RowName("Level", i, l);
            EXPECT_TRUE(levels.insert(l.LevelId).second) << file << where << ": LevelId twice";
            EXPECT_EQ(l.MapId, std::to_string(map_id)) << file << where << ", MapId";
            EXPECT_EQ(l.LevelId / 1000, map_id)
                << file << where << ", LevelId: not map id x 1000 + level x 10 + sublevel";
            // The row's position decides the expected last digit: rows 0, 1, 2, 3 need 1, 2, 3, 1.
            // This is why the table's order counts and not only its contents.
            EXPECT_EQ(l.LevelId % 10, static_cast<int>(i % per_level) + 1)
                << file << where << ", LevelId: sublevels must run 1, 2, 3 in table order";
            // Inside a level ids rise by one, as in 1011, 1012, 1013. Event rows rise by ten, as
            // from 11 to 21 within the map. The step from one ordinary level to the next is not
            // checked here.
            if (i % per_level != 0) {
                EXPECT_EQ(l.LevelId, level_rows[i - 1].LevelId + 1) << file << where << ", LevelId";
            } else if (event && i > 0) {
                EXPECT_EQ(l.LevelId, level_rows[i - 1].LevelId + 10) << file << where << ", LevelId";
            }
            EXPECT_GE(l.LevelPassType, -1) << file << where << ", LevelPassType";
            EXPECT_LE(l.LevelPassType, 3) << file << where << ", LevelPassType";
            EXPECT_GE(l.LevelFailType, 0) << file << where << ", LevelFailType";
            EXPECT_LE(l.LevelFailType, 4) << file << where << ", LevelFailType";
            EXPECT_GT(l.CustomerCount, 0) << file << where << ", CustomerCount";
            EXPECT_LE(l.MinSpawn, l.MaxSpawn) << file << where << ", MinSpawn";
            EXPECT_LE(l.MinDensity, l.MaxDensity) << file << where << ", MinDensity";
            // A generated timeline needs one to three foods per guest, at most 255 foods and a gap.
            const float density = (l.MinDensity == 0.f || l.MinDensity == -1.f) ? l.MaxDensity : l.MinDensity;
            // The density tested is MinDensity, or MaxDensity when MinDensity is 0 or -1. A row
            // with MinDensity 0 and MaxDensity 2 is therefore judged by 2 and passes.
            EXPECT_GE(density, 1.f) << file << where << ", MinDensity: below one food per guest";
            EXPECT_LE(density, 3.f) << file << where << ", MinDensity: above three foods per guest";
            // The product is the number of foods a generated level orders: 100 guests at 2.5 give
            // 250 and pass, while 90 guests at 3 give 270 and fail.
            EXPECT_LE(density * static_cast<float>(l.CustomerCount), 255.f)
                << file << where << ", CustomerCount: more foods than one level shuffles";
            EXPECT_GT(l.MinSpawn, 0.f) << file << where << ", MinSpawn";
            EXPECT_GE(l.UnlockFragment, 0) << file << where << ", UnlockFragment";
            if (l.NewFoodId != 0) expect_food(where + ", NewFoodId", l.NewFoodId);
        }
        // A remainder shows an unfinished level at the end: 19 rows in an ordinary map leave one
        // sublevel without its two successors. The position check cannot see this, because the
        // rows that do exist are numbered correctly.
        EXPECT_EQ(level_rows.size() % per_level, 0u) << file << "Level: the last level lacks sublevels";
        // An event restaurant's foods unlock by the number of the event level played.
        const std::set<int> unlock_levels = event ? EventLevelNumbers(map_id) : levels;

        for (size_t i = 0; i < tables->FoodConfigList->size(); ++i) {
            const FoodConfig& f = (*tables->FoodConfigList)[i];
            const std::string where = RowName("Food", i, f);
            for (int id : f.Ingredients) expect_food(where + ", Ingredients", id);
            // Zero means no unlock condition. Other values are searched in unlock_levels, which
            // holds Level ids for an ordinary restaurant and event level numbers for an event one.
            if (f.UnlockLevel != 0) {
                EXPECT_TRUE(unlock_levels.count(f.UnlockLevel))
                    << file << where << ", UnlockLevel: no " << (event ? "event level " : "Level row ")
                    << f.UnlockLevel;
            }
            // Follows the reference there and back: the food names a recipe, and that recipe's
            // Output must be the same food. Checking only that the recipe exists would let a food
            // point at the recipe of another dish.
            if (f.FormulaId != 0) {
                auto formula =
                    std::find_if(tables->FormulaConfigList->begin(), tables->FormulaConfigList->end(),
                                 [&](const FormulaConfig& row) { return row.Id == f.FormulaId; });
                ASSERT_NE(formula, tables->FormulaConfigList->end())
                    << file << where << ", FormulaId: no Formula row";
                EXPECT_EQ(formula->Output, f.Id)
                    << file << where << ", FormulaId: the recipe makes another food";
            }
            // Only foods served to guests are sold, so an intermediate product needs no prices.
            // Three entries match the upgrade levels 0, 1 and 2.
            if (f.Servable) {
                EXPECT_EQ(f.Price.size(), 3u) << file << where << ", Price: one price per upgrade level";
            }
        }
        for (size_t i = 0; i < tables->FormulaConfigList->size(); ++i) {
            const FormulaConfig& f = (*tables->FormulaConfigList)[i];
            for (int id : f.Ingredients) expect_food(RowName("Formula", i, f) + ", Ingredients", id);
            expect_food(RowName("Formula", i, f) + ", Output", f.Output);
        }
        for (size_t i = 0; i < tables->CookareaconfigsConfigList->size(); ++i) {
            const CookareaconfigsConfig& c = (*tables->CookareaconfigsConfigList)[i];
            const std::string where = RowName("Cookareaconfigs", i, c);
            expect_food(where + ", SupplyMaterial", c.SupplyMaterial);
            for (int id : c.PhaseFormulaId)
                EXPECT_TRUE(formulas.count(id)) << file << where << ", PhaseFormulaId: no Formula row " << id;
            // PhaseTime is a list of lists: the outer one runs beside PhaseFormulaId, the inner
            // one holds a time for each upgrade level. Two phases therefore need two inner lists
            // of three times each.
            EXPECT_EQ(c.PhaseTime.size(), c.PhaseFormulaId.size())
                << file << where << ", PhaseTime: one per phase";
            for (const auto& times : c.PhaseTime)
                EXPECT_EQ(times.size(), 3u) << file << where << ", PhaseTime: one time per upgrade level";
        }
        for (size_t i = 0; i < tables->TrayareaconfigsConfigList->size(); ++i) {
            const TrayareaconfigsConfig& t = (*tables->TrayareaconfigsConfigList)[i];
            for (int id : t.SupplyMaterials)
                expect_food(RowName("Trayareaconfigs", i, t) + ", SupplyMaterials", id);
            for (int id : t.DependOnFoodList)
                expect_food(RowName("Trayareaconfigs", i, t) + ", DependOnFoodList", id);
        }
        for (size_t i = 0; i < tables->DishareaconfigsConfigList->size(); ++i) {
            const DishareaconfigsConfig& d = (*tables->DishareaconfigsConfigList)[i];
            expect_food(RowName("Dishareaconfigs", i, d) + ", SupplyMaterial", d.SupplyMaterial);
        }
        for (size_t i = 0; i < tables->RegionunlockConfigList->size(); ++i) {
            const RegionunlockConfig& r = (*tables->RegionunlockConfigList)[i];
            // The Id of this table is itself an area id, not a number of its own, so it must be
            // found among the three area tables.
            EXPECT_TRUE(areas.count(r.Id)) << file << RowName("Regionunlock", i, r) << ": no area " << r.Id;
            EXPECT_EQ(r.LevelRange.size(), 2u) << file << RowName("Regionunlock", i, r) << ", LevelRange";
        }
        // Foodgroup refers to foods by Name and not by id, so renaming a food also requires a
        // change in its group row.
        std::set<std::string> food_names;
        for (const auto& [id, f] : foods) food_names.insert(f->Name);
        for (size_t i = 0; i < tables->FoodgroupConfigList->size(); ++i) {
            const FoodgroupConfig& g = (*tables->FoodgroupConfigList)[i];
            EXPECT_TRUE(food_names.count(g.Name))
                << file << RowName("Foodgroup", i, g) << ", Name: no food \"" << g.Name << "\"";
            EXPECT_GT(g.GroupWeight, 0) << file << RowName("Foodgroup", i, g) << ", GroupWeight";
            EXPECT_GT(g.Weight, 0) << file << RowName("Foodgroup", i, g) << ", Weight";
        }

        // Upgrades: three consecutive rows per item, levels 0, 1 and 2, describing the same item.
        const auto& upgrades = *tables->UpgradeConfigList;
        // The checks below find an item by position, so one missing or extra row shifts all items
        // after it. The total is tested first to make that cause visible ahead of the failures
        // that follow from it.
        EXPECT_EQ(upgrades.size() % 3, 0u) << file << "Upgrade: rows beyond the last whole triple";
        std::set<int> upgrade_ids;
        for (size_t i = 0; i < upgrades.size(); ++i) {
            const UpgradeConfig& u = upgrades[i];
            // Rounds the index down to the start of its triple: for row 7, 7 % 3 is 1 and the head
            // is row 6. The head itself is compared with itself and passes.
            const UpgradeConfig& head = upgrades[i - i % 3];
            const std::string where = RowName("Upgrade", i, u);
            EXPECT_TRUE(upgrade_ids.insert(u.Id).second) << file << where << ", Id: twice";
            EXPECT_EQ(u.Level, static_cast<int>(i % 3))
                << file << where << ", Level: the triple must run 0, 1, 2";
            EXPECT_TRUE(u.Type == 0 || u.Type == 1) << file << where << ", Type";
            EXPECT_EQ(u.Type, head.Type) << file << where << ", Type: differs within the item";
            EXPECT_EQ(u.FoodIds, head.FoodIds) << file << where << ", FoodIds: differ within the item";
            EXPECT_EQ(u.AreaIds, head.AreaIds) << file << where << ", AreaIds: differ within the item";
            for (int id : u.FoodIds) expect_food(where + ", FoodIds", id);
            for (int id : u.AreaIds)
                EXPECT_TRUE(areas.count(id)) << file << where << ", AreaIds: no area " << id;
            // An item needs at least one source for its unlocking: a level of its own, or foods or
            // areas from which it can be derived. With all three missing, nothing could decide
            // when it opens.
            EXPECT_TRUE(u.UnlockLevelId > 0 || !u.FoodIds.empty() || !u.AreaIds.empty())
                << file << where << ": no unlock rule (UnlockLevelId, FoodIds and AreaIds all empty)";
            if (u.UnlockLevelId > 0) {
                EXPECT_TRUE(levels.count(u.UnlockLevelId))
                    << file << where << ", UnlockLevelId: no Level row";
            }
            // Experience is needed to leave levels 0 and 1. Level 2 is the last one, so its value
            // is not checked.
            if (u.Level < 2) {
                EXPECT_GT(u.CookerExp, 0) << file << where << ", CookerExp: the level can never be left";
            }
            // The row of level 0 describes the item before its first upgrade, so only levels 1 and
            // 2 must cost something.
            if (u.Level > 0) {
                EXPECT_GT(u.Cash, 0) << file << where << ", Cash";
            }
        }

        // Guest timelines: one per sublevel, ordering foods that are served and unlocked by then.
        for (size_t i = 0; i < tables->TimelineConfigList->size(); ++i) {
            const TimelineConfig& t = (*tables->TimelineConfigList)[i];
            const std::string where = RowName("Timeline", i, t);
            EXPECT_TRUE(levels.count(t.LevelId)) << file << where << ", LevelId: no Level row";
            // Remembers which levels have a timeline. The loop at the end of this map uses the set
            // for the opposite question, which levels have none.
            timelines.insert(t.LevelId);
            EXPECT_FALSE(t.Items.empty()) << file << where << ", Items";
            for (size_t k = 0; k < t.Items.size(); ++k) {
                const TimelineItem& item = t.Items[k];
                const std::string cell = where + ", Items[" + std::to_string(k) + "]";
                EXPECT_GE(item.Time, 0.f) << file << cell << ".Time";
                EXPECT_FALSE(item.Foods.empty()) << file << cell << ".Foods";
                for (int id : item.Foods) {
                    auto food = foods.find(id);
                    // The missing food is reported and skipped, because the checks below read its
                    // row through the iterator. The other foods of the same guest are still
                    // checked.
                    if (food == foods.end()) {
                        ADD_FAILURE() << file << cell << ".Foods: no Food row " << id;
                        continue;
                    }
                    EXPECT_TRUE(food->second->Servable)
                        << file << cell << ".Foods: food " << id << " is not served";
                    // Sublevel ids grow in the order of play, so they can be compared directly: a
                    // food that unlocks at 1021 may be ordered in 1021 but not in 1013.
                    EXPECT_LE(food->second->UnlockLevel, t.LevelId)
                        << file << cell << ".Foods: food " << id << " unlocks at "
                        << food->second->UnlockLevel;
                }
            }
        }
        for (int id : levels)
            EXPECT_TRUE(timelines.count(id)) << file << "Level " << id << " has no Timeline row";
    }
}

// Loads the second version of the map file for maps 1 to 3 and compares its level ids with the
// version already loaded. The paths are derived from the first map's registry entry, with only
// JsonPath replaced.
TEST_F(ShippedDataRulesTest, TheABVariantsOfTheFirstRestaurantsMatchTheirMaps) {
    const ConfigRegistryItem* map_template =
        manager->Registry()->FindItem("MapConfig/Map1Config/mapconfig.json");
    ASSERT_TRUE(map_template);
    for (const auto& [map_id, tables] : maps) {
        if (map_id > 3) continue;
        ConfigRegistryItem item = *map_template;
        item.JsonPath = "MapConfig/Map" + std::to_string(map_id) + "Config/mapconfig_b.json";
        ASSERT_TRUE(manager->LoadItem(item)) << item.JsonPath;
        // Relies on the new group being the last in the list, so it has to be read directly after
        // LoadItem.
        const MapconfigConfigGroup* variant = manager->ConfigGroupList<MapconfigConfigGroup>()->back();
        ASSERT_FALSE(variant->LevelConfigList->empty()) << item.JsonPath;
        EXPECT_EQ(variant->LevelConfigList->front().MapId, std::to_string(map_id)) << item.JsonPath;
        // Vectors rather than sets, so the order is compared as well as the ids. The same
        // sublevels in another sequence fail.
        std::vector<int> ids, variant_ids;
        for (const LevelConfig& l : *tables->LevelConfigList) ids.push_back(l.LevelId);
        for (const LevelConfig& l : *variant->LevelConfigList) variant_ids.push_back(l.LevelId);
        // The rounds are game-wide, so both files must hold the same sublevels.
        EXPECT_EQ(ids, variant_ids) << item.JsonPath;
    }
}

// First checks that each row names an animation, then that each character table has all seven
// actions. The second pass needs the table as a whole, which is why it uses VisitTables and not
// ForEachRow.
TEST_F(ShippedDataRulesTest, EveryCustomerCharacterHasEveryAction) {
    ASSERT_TRUE(npc) << "the character tables did not load at start";
    const std::vector<std::string> actions = {"stand", "angry",      "upset",     "happy",
                                              "walk",  "walk_happy", "walk_angry"};
    // The row type is written out here because the character tables share NpcConfig. A table with
    // another row type would stop this from compiling.
    ForEachRow(*npc, [&](std::string_view, size_t, const NpcConfig& row) {
        EXPECT_FALSE(row.Animation.empty()) << "character row of action " << row.AnimationId << ", Animation";
    });
    int tables = 0;
    auto visit = [&](std::string_view property, std::string_view, const auto& field) {
        // Counted before the ASSERT, which leaves the lambda for an empty table. The total below
        // therefore still counts that table, and one empty table does not cause a second failure.
        ++tables;
        ASSERT_TRUE(field && !field->empty()) << property << " is empty";
        for (const std::string& action : actions)
            EXPECT_TRUE(std::any_of(field->begin(), field->end(),
                                    [&](const NpcConfig& row) { return row.AnimationId == action; }))
                << property << ": no row for the action " << action;
    };
    NpcConfigGroup::VisitTables(*npc, visit);
    // Ties the test to the number of character tables. When a table is added to NpcConfigGroup,
    // this number has to change with it.
    EXPECT_EQ(tables, 8);
}

// Counts the value slots of a text: "%s", "%S" and the full-width forms.
int Slots(std::string_view text) {
    int slots = 0;
    // Searches once for each form of the percent sign. The full-width form is three bytes long in
    // UTF-8, so the position after it is computed from the form's size and not by adding one.
    for (std::string_view percent : {std::string_view("%"), std::string_view("\xEF\xBC\x85")})
        for (size_t at = text.find(percent); at != std::string::npos; at = text.find(percent, at + 1)) {
            // Only an s or S directly after the sign counts, and the length is tested first so
            // that a sign at the very end is not read past. "%s of %S, 100%" has two slots.
            const size_t next = at + percent.size();
            if (next < text.size() && (text[next] == 's' || text[next] == 'S')) ++slots;
        }
    return slots;
}

// Loads all language tables, collects each key that data, program and templates use, and then
// checks every table against that collection and against English. Collecting comes first, so that
// each language is measured by the same complete list.
TEST_F(ShippedDataRulesTest, EveryLanguageTranslatesEveryKey) {
    std::map<std::string, LocalizeData> tables;
    for (const std::string& language : kLanguages) {
        const std::string path = LocalizeConfig::TablePath(language);
        auto text = ReadShipped(path);
        ASSERT_TRUE(text) << path << " is missing";
        std::string error;
        auto table = LocalizeConfig::ParseTable(*text, &error);
        ASSERT_TRUE(table) << path << ": " << error;
        tables[language] = std::move(*table);
    }
    // The reference stays valid during later lookups, since std::map does not move its entries. If
    // "en" were missing from the list, the lookup would create an empty table, and the next line
    // would stop the test.
    const LocalizeData& english = tables["en"];
    ASSERT_FALSE(english.empty());

    // Several sources add to this map, and the first to name a key keeps its place. A key used by
    // both a game table and the program is therefore reported with its table row.
    std::map<std::string, std::string> wanted;  // key -> where it is used
    CollectKeys(*game, "Common/game.json", wanted);
    CollectKeys(*world, "WorldConfig/world.json", wanted);
    for (const auto& [map_id, tables_of_map] : maps)
        CollectKeys(*tables_of_map, "map " + std::to_string(map_id), wanted);
    for (const std::string& key : kKeysOfTheProgram) wanted.emplace(key, "the program");
    // Text labels of the shipped templates name their key in "Term".
    const std::regex term("\"Term\"\\s*:\\s*\"([^\"]+)\"");
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(QB_CONFIG_DATA_DIR) + "/Prefab")) {
        if (!entry.is_regular_file()) continue;
        const std::string text = engine::files::ReadAllText(entry.path().string()).value_or("");
        for (std::sregex_iterator it(text.begin(), text.end(), term), end; it != end; ++it) {
            std::string key = (*it)[1];
            // A template may write its key with or without the prefix. Both forms must end up as
            // the same bare key, because the tables are searched for that.
            if (key.starts_with(kKeyPrefix)) key = key.substr(kKeyPrefix.size());
            wanted.emplace(key, std::filesystem::relative(entry.path(), QB_CONFIG_DATA_DIR).string());
        }
    }
    // The profile window names a world by this key followed by the world id.
    for (const AllWorldConfig& w : *world->AllWorldConfigList)
        wanted.emplace("UI_world_name" + std::to_string(w.WorldId), "the world names");

    // Matches a reference to another key inside a text, such as "%{NAME}". The lazy quantifier
    // ends at the first closing brace, so two references in one text are found separately and not
    // as one long name.
    const std::regex nested("%\\{(.+?)\\}");
    for (const auto& [language, table] : tables) {
        const std::string file = "localize_" + language;
        for (const auto& [key, where] : wanted)
            EXPECT_TRUE(table.count(key)) << file << ": no key " << key << " (used by " << where << ")";
        // Together with the check for extra keys below, this forces each table to hold exactly the
        // English keys, including those nobody in the collected list uses.
        for (const auto& [key, value] : english)
            EXPECT_TRUE(table.count(key)) << file << ": no key " << key << " (in localize_en)";
        for (const auto& [key, value] : table) {
            const std::string where = file + ", key " + std::string(key);
            EXPECT_TRUE(english.count(key)) << where << ": not in localize_en";
            // The value is optional and is read through the pointer below, so a row without one
            // has to stop the test here.
            ASSERT_TRUE(value.has_value()) << where << ": no Value";
            EXPECT_FALSE(value->empty()) << where << ": empty Value";
            EXPECT_FALSE(value->find(kKeyPrefix) != std::string::npos)
                << where << ": a prefix inside a text is shown";
            // Only texts whose English counterpart exists are compared, since a missing one has
            // already been reported. Different counts would drop a value or leave a slot unfilled.
            // Only the number is compared, not the order.
            if (auto en = english.find(key); en != english.end() && en->second) {
                EXPECT_EQ(Slots(*value), Slots(*en->second))
                    << where << ": value slots differ from localize_en";
            }
            // Runs over the characters by pointer and length, so it does not depend on a
            // terminating zero. The name found must be a key of the same language, because a
            // reference is filled from the table that contains it.
            for (std::cregex_iterator it(value->data(), value->data() + value->size(), nested), end;
                 it != end; ++it) {
                const std::string name = (*it)[1];
                EXPECT_TRUE(table.count(name)) << where << ": refers to the missing key " << name;
                // A text that contains its own key could never be fully expanded. Only direct
                // self-reference is detected here, not a circle through a second key.
                EXPECT_NE(name, key) << where << ": refers to itself";
            }
        }
    }
    // A translation that is the English text in another script shows the table was not translated.
    int same_as_english = 0;
    for (const auto& [key, value] : tables["cn"])
        if (english.count(key) && english.at(key) == value) ++same_as_english;
    // Multiplying by four keeps the comparison in whole numbers and allows less than a quarter of
    // the texts to be equal. With 1000 English keys, 249 equal ones pass and 250 fail. Some must
    // be allowed, as names and numbers may be the same in both.
    EXPECT_LT(same_as_english * 4, static_cast<int>(english.size())) << "localize_cn copies localize_en";
}

// A language table whose rows come in the order of their keys' bytes is kept as it is at start-up; any
// other is sorted first, which every launch pays. The content scripts' text writers keep that order.
TEST_F(ShippedDataRulesTest, LanguageTablesShipInTheOrderOfTheirKeys) {
    for (const std::string& language : kLanguages) {
        const std::string path = LocalizeConfig::TablePath(language);
        auto text = ReadShipped(path);
        ASSERT_TRUE(text) << path << " is missing";
        // The raw JSON is read here because the order of the rows in the file is what counts. With
        // exceptions turned off, broken JSON gives a discarded value, which is not an array and so
        // fails the next check.
        const nlohmann::json rows = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
        ASSERT_TRUE(rows.is_array()) << path;
        for (size_t i = 1; i < rows.size(); ++i) {
            // Starts from the second row and compares each with its predecessor. std::string
            // compares bytes, so capitals come before small letters: "UI_Z" must stand ahead of
            // "UI_a", which a sort that ignores case would reverse.
            const std::string before = rows[i - 1].value("Key", ""), key = rows[i].value("Key", "");
            // The comparison is strict, so a key that appears twice in a row fails as well. Only
            // the first break of the order in each file is reported, since a file sorted by
            // another rule would otherwise produce a failure for very many rows.
            if (!(before < key)) {
                ADD_FAILURE() << path << ", row " << i << ": the key " << key << " comes after " << before
                              << " (sort the rows by key, as tools/content's text writers do)";
                break;
            }
        }
    }
}

// The mini-games read their wheels, boxes and levels as they are: every box a wheel names exists and
// every reward a box or level names is a reward row; a box that grants one reward or picks one has
// one to give; a wheel fits the window's ten cells; a board is 3, 5 or 7 tiles wide; a level's reward
// lists go in step and its weights can pick one; the continue's prices exist.
TEST_F(ShippedDataRulesTest, TheMiniGamesTablesAreUsable) {
    const auto* spin = manager->SingleConfigGroup<CoinspinConfigGroup>();
    ASSERT_TRUE(spin && spin->CoinspinConfigList && spin->CoinspinrewardboxConfigList)
        << "Common/coinspin.json did not load at start";
    ASSERT_FALSE(spin->CoinspinConfigList->empty()) << "the coin spin has no wheel";
    // Filled while the boxes are checked and used by the wheel loop after it, so the boxes have to
    // come first.
    std::set<int> boxes;
    for (const CoinspinrewardboxConfig& box : *spin->CoinspinrewardboxConfigList) {
        const std::string where = "Coinspinrewardbox " + std::to_string(box.Id);
        boxes.insert(box.Id);
        EXPECT_GE(box.Type, 0) << where;
        EXPECT_LE(box.Type, 2) << where << ": a type that grants nothing";
        EXPECT_FALSE(box.Reward.empty()) << where << ": no reward";
        int weight = 0;
        for (const IntV3& reward : box.Reward) {
            EXPECT_TRUE(rewards.count(reward.V1)) << where << ": no Rewards row " << reward.V1;
            EXPECT_GT(reward.V2, 0) << where << ": reward " << reward.V1 << " of no amount";
            weight += reward.V3;
        }
        // The weights are added up for each box but matter only for type 1, which draws one of its
        // rewards. Weights of 0 and 0 sum to 0 and fail, while 0 and 5 pass, with one reward that
        // is never drawn.
        if (box.Type == 1) {
            EXPECT_GT(weight, 0) << where << ": a weighted box whose weights pick nothing";
        }
    }
    for (const CoinspinConfig& wheel : *spin->CoinspinConfigList) {
        const std::string where = "Coinspin " + std::to_string(wheel.Id);
        EXPECT_FALSE(wheel.RewardItem.empty()) << where << ": no cell";
        EXPECT_LE(wheel.RewardItem.size(), 10u) << where << ": more cells than the wheel shows";
        for (const IntV2& cell : wheel.RewardItem) {
            EXPECT_TRUE(boxes.count(cell.V1)) << where << ": no Coinspinrewardbox " << cell.V1;
            // A cell may have weight 0, which still shows it on the wheel, but a negative weight
            // would distort the sum of a weighted draw.
            EXPECT_GE(cell.V2, 0) << where << ": a negative weight";
        }
        EXPECT_FALSE(wheel.PriceList.empty()) << where << ": no price";
        for (int price : wheel.PriceList) EXPECT_GT(price, 0) << where << ": a price no spin can be paid at";
    }

    const auto* match = manager->SingleConfigGroup<TilematchConfigGroup>();
    ASSERT_TRUE(match && match->TilematchConfigList && match->TilematchMetaDataConfigList)
        << "Common/tilematch.json did not load at start";
    ASSERT_FALSE(match->TilematchConfigList->empty()) << "the tile match has no level";
    ASSERT_FALSE(match->TilematchMetaDataConfigList->empty()) << "the tile match has no continue rules";
    const TilematchMetaDataConfig& meta = match->TilematchMetaDataConfigList->front();
    EXPECT_FALSE(meta.RetryDiamondCost.empty()) << "TilematchMetaData: no continue price";
    EXPECT_GT(meta.RetryTickAdvance, 0) << "TilematchMetaData: a continue that gives no time";
    // Raised once for each row, whether or not the row matches. Ids 1, 2, 3 pass, while for 1, 3,
    // 4 the second and the third row both fail, because the position decides and not the row
    // before.
    int expected_id = 1;
    for (const TilematchConfig& level : *match->TilematchConfigList) {
        const std::string where = "Tilematch " + std::to_string(level.Id);
        EXPECT_EQ(level.Id, expected_id++) << where << ": the levels are numbered from 1 in order";
        EXPECT_TRUE(level.GridWidth == 3 || level.GridWidth == 5 || level.GridWidth == 7)
            << where << ": a board " << level.GridWidth << " wide has no layout";
        EXPECT_GT(level.Duration, 0) << where;
        EXPECT_GT(level.CoinCost, 0) << where;
        EXPECT_FALSE(level.RandomRewardList.empty()) << where << ": no reward";
        // Position k of the three lists describes one reward: its row, its count and its weight.
        // Both other lists are compared with RandomRewardList, which makes all three equally long.
        EXPECT_EQ(level.RandomRewardList.size(), level.RandomRewardCountList.size()) << where;
        EXPECT_EQ(level.RandomRewardList.size(), level.RewardProb.size()) << where;
        int weight = 0;
        for (int p : level.RewardProb) weight += p;
        EXPECT_GT(weight, 0) << where << ": weights that pick nothing";
        for (int id : level.RandomRewardList)
            EXPECT_TRUE(rewards.count(id)) << where << ": no Rewards row " << id;
    }
}

// A strict decimal integer of a text cell; none when the text is anything else.
std::optional<int> IntCell(const std::string& text) {
    // from_chars takes neither leading spaces nor a plus sign and does not depend on the locale.
    // Requiring it to stop at the end refuses "12a", and the error code refuses a number too large
    // for int. "-5" is accepted, so callers that need a positive number test for it themselves.
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The cells of a text list split at `separator`, as they stand.
std::vector<std::string> Split(const std::string& text, char separator) {
    // An empty text gives no cells, and a separator at the end adds none, so "1;2;" gives "1" and
    // "2". An empty cell in the middle is kept: "1;;2" gives three, and IntCell then refuses the
    // empty one.
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(text);
    while (std::getline(in, cell, separator)) cells.push_back(cell);
    return cells;
}

// The daily features read their tables as they are: a task counts an event the game raises, every chest
// pays rewards that exist and the bar's thresholds rise, and the random pool offers three categories so
// that a renewal fills every slot; an achievement has a reward for each star and names things that
// exist: a boost, a combo level, the foods the levels serve, a restaurant.
TEST_F(ShippedDataRulesTest, TheDailyFeaturesTablesAreUsable) {
    const std::set<std::string> task_types = {"pass", "serve", "coin",  "tipcoin",  "3star",
                                              "like", "dish",  "boost", "combocoin"};
    std::set<int> pool_categories;
    for (size_t i = 0; i < game->TaskConfigList->size(); ++i) {
        const TaskConfig& t = (*game->TaskConfigList)[i];
        const std::string where = RowName("Task", i, t);
        EXPECT_TRUE(task_types.count(t.Type)) << where << ", Type " << t.Type << " counts nothing";
        EXPECT_GT(t.Count, 0) << where << ", Count";
        EXPECT_GE(t.Probability, 0) << where << ", Probability";
        // Only valid tasks without a guide number belong to the random pool. Categories are
        // collected in a set, because three tasks of one category would still cover only one.
        if (t.Valid == 1 && t.Guide <= 0) pool_categories.insert(t.Category);
    }
    EXPECT_GE(pool_categories.size(), 3u) << "Task: a renewal would leave a slot without a task";

    ASSERT_FALSE(game->FrenzypointConfigList->empty()) << "Frenzypoint: the bar has no chest";
    // Starting at 0 makes the first threshold positive, and the strict comparison afterwards keeps
    // two chests from opening at the same number of points.
    int previous = 0;
    for (size_t i = 0; i < game->FrenzypointConfigList->size(); ++i) {
        const FrenzypointConfig& chest = (*game->FrenzypointConfigList)[i];
        const std::string where = RowName("Frenzypoint", i, chest);
        EXPECT_GT(chest.RequirePoint, previous) << where << ", RequirePoint: the thresholds rise";
        previous = chest.RequirePoint;
        // Both cells are lists in text form that belong together by position: "3;7" beside "10;2"
        // means ten of reward 3 and two of reward 7.
        const std::vector<std::string> ids = Split(chest.RewardType, ';');
        const std::vector<std::string> counts = Split(chest.RewardCount, ';');
        EXPECT_EQ(ids.size(), counts.size()) << where << ": rewards and counts in pairs";
        EXPECT_FALSE(ids.empty()) << where << ": no reward";
        for (size_t k = 0; k < ids.size(); ++k) {
            const std::optional<int> id = IntCell(ids[k]);
            EXPECT_TRUE(id && rewards.count(*id)) << where << ", RewardType: no Rewards row " << ids[k];
            // When there are fewer counts than ids, the missing one becomes nullopt and fails
            // below, without reading past the end of the shorter list.
            const std::optional<int> count = k < counts.size() ? IntCell(counts[k]) : std::nullopt;
            EXPECT_TRUE(count && *count > 0)
                << where << ", RewardCount " << (k < counts.size() ? counts[k] : "");
        }
    }

    // Names from all restaurants go into one set, because an achievement names a food without
    // saying where it is served.
    std::set<std::string> foods;
    for (const auto& [map_id, tables] : maps)
        for (const FoodConfig& f : *tables->FoodConfigList) foods.insert(f.Name);
    std::set<int> rooms;
    for (const MapInWorldConfig& m : *world->MapInWorldConfigList) rooms.insert(m.MapRoom);
    const std::set<int> tracked = {0, 4, 5, 8, 9, 11, 12};
    std::set<int> ids;
    for (size_t i = 0; i < game->AchievementConfigList->size(); ++i) {
        const AchievementConfig& a = (*game->AchievementConfigList)[i];
        const std::string where = RowName("Achievement", i, a);
        EXPECT_TRUE(ids.insert(a.Id).second) << where << ": the id twice";
        EXPECT_TRUE(tracked.count(a.Type)) << where << ", Type " << a.Type << " never progresses";
        EXPECT_FALSE(a.Targets.empty()) << where << ": no star";
        // More diamond rewards than targets are accepted; fewer are not, since the last stars
        // would then have no entry.
        EXPECT_GE(a.DiamondRewards.size(), a.Targets.size()) << where << ": a star without diamonds";
        for (size_t k = 0; k < a.Targets.size(); ++k) {
            EXPECT_GT(a.Targets[k], 0) << where << ", Targets[" << k << "]";
            // The first target has no predecessor. For the others the rise is strict: 10, 20, 20
            // would award two stars at the same moment.
            if (k > 0) {
                EXPECT_GT(a.Targets[k], a.Targets[k - 1]) << where << ", Targets rise";
            }
        }
        // What Arg1 holds depends on the type, so each kind has its own check: a boost id for type
        // 0, a number for type 4, food names separated by commas for type 8. Type 12 does not use
        // Arg1 here and is tied to a restaurant by the achievement's own Id.
        if (a.Type == 0) {
            const std::optional<int> boost = IntCell(a.Arg1);
            EXPECT_TRUE(boost && boosts.count(*boost)) << where << ", Arg1: no Boosts row " << a.Arg1;
        }
        if (a.Type == 4) {
            EXPECT_TRUE(IntCell(a.Arg1)) << where << ", Arg1: a combo level";
        }
        if (a.Type == 8) {
            for (const std::string& name : Split(a.Arg1, ','))
                EXPECT_TRUE(foods.count(name)) << where << ", Arg1: no restaurant serves " << name;
        }
        if (a.Type == 12) {
            EXPECT_TRUE(rooms.count(a.Id)) << where << ": no restaurant's MapRoom is its id";
        }
    }
}

// The level tutorials: what starts each guide exists, each step can end and names what is there,
// and every text they show is translated. The first level must have its tutorial.
TEST_F(ShippedDataRulesTest, TheLevelTutorialsAreUsable) {
    const auto* guides = manager->SingleConfigGroup<GameguideConfigGroup>();
    ASSERT_TRUE(guides) << "Common/gameguide.json did not load at start";
    ASSERT_TRUE(guides->GameGuideGroupConfigList && guides->GameGuideStepConfigList);
    // The event kinds a guide can start from (the others only end steps), and those that end steps.
    const std::set<int> triggers = {1, 2, 22, 32, 33, 34, 48};
    const std::set<int> finishes = {1, 2, 3, 11, 12, 21, 22, 31, 32, 33, 34, 41, 42, 43, 44, 45, 47, 49, 50};
    const std::set<int> actions = {0,  8,  9,  10, 11, 12, 13, 20, 21, 22, 23, 24,
                                   25, 26, 27, 28, 30, 33, 34, 35, 36, 37, 38, 39};
    // Gives the step checks below access to the guide a step belongs to. A second guide with the
    // same id is reported and does not replace the first.
    std::map<int, const GameGuideGroupConfig*> groups;
    std::map<int, std::set<int>> level_areas;  // guide -> the area ids of the one level it starts in
    bool first_level_taught = false;
    for (size_t i = 0; i < guides->GameGuideGroupConfigList->size(); ++i) {
        const GameGuideGroupConfig& g = (*guides->GameGuideGroupConfigList)[i];
        const std::string where = RowName("GameGuideGroup", i, g);
        EXPECT_GT(g.Id, 0) << where << ", Id: a guide of id 0 or less never runs";
        EXPECT_TRUE(groups.emplace(g.Id, &g).second) << where << ", Id: used twice";
        EXPECT_TRUE(triggers.count(g.TriggerType))
            << where << ", TriggerType " << g.TriggerType << " starts no guide";
        EXPECT_TRUE(g.FoodList.empty() || g.FoodList.size() == g.AreaList.size())
            << where << ", FoodList: one food for each area of AreaList, or none";
        // Stays empty in two cases: no first value at all, or one that is not a number. The block
        // below reports only the second, because some triggers need no value.
        const std::optional<int> value =
            g.TriggerValue.empty() || g.TriggerValue[0].empty() ? std::nullopt : IntCell(g.TriggerValue[0]);
        if (!g.TriggerValue.empty() && !g.TriggerValue[0].empty()) {
            EXPECT_TRUE(value) << where << ", TriggerValue[0]: '" << g.TriggerValue[0] << "' is no number";
        }
        // What follows applies only to guides that start with a level. The ASSERTs after it make
        // sure that the level and the second cell exist before they are read.
        if (g.TriggerType != 1) continue;
        ASSERT_TRUE(value) << where << ": a level-start guide names its level";
        ExpectSublevel(where + ", TriggerValue[0]", *value);
        ASSERT_EQ(g.TriggerValue.size(), 2u) << where << ", TriggerValue: the level and the comparison";
        const std::optional<int> mode = IntCell(g.TriggerValue[1]);
        EXPECT_TRUE(mode && *mode <= 1) << where << ", TriggerValue[1]: no comparison " << g.TriggerValue[1];
        // Only comparison 0 ties the guide to one exact level, whose areas can then be known. An
        // unreadable mode is an empty optional, which also differs from 0, so it is skipped here
        // after being reported above.
        if (mode != 0) continue;
        // Sublevel 1011 is map 1, level 1, sublevel 1: 1 x 1000 + 1 x 10 + 1.
        first_level_taught |= *value == 1011;
        for (const auto& [map_id, tables] : maps)
            for (const LevelConfig& level : *tables->LevelConfigList) {
                if (level.LevelId != *value) continue;
                // The entry is created only when the level is really found in a map. The step
                // checks below ask whether an entry exists, so a guide without a known level skips
                // the area checks and does not fail them all.
                std::set<int>& areas = level_areas[g.Id];
                for (const auto& row : *tables->CookareaconfigsConfigList) areas.insert(row.AreaId);
                for (const auto& row : *tables->TrayareaconfigsConfigList) areas.insert(row.AreaId);
                for (const auto& row : *tables->DishareaconfigsConfigList) areas.insert(row.AreaId);
            }
    }
    EXPECT_TRUE(first_level_taught) << "the first level (1011) has no tutorial";
    // A separate loop after all guides are collected, because a guide may follow one that stands
    // later in the table. Text that is no number becomes 0, which no valid guide has as its id, so
    // it fails too.
    for (const auto& [id, g] : groups)
        if (g->TriggerType == 34 && !g->TriggerValue.empty() && !g->TriggerValue[0].empty()) {
            EXPECT_TRUE(groups.count(IntCell(g->TriggerValue[0]).value_or(0)))
                << "GameGuideGroup Id " << id << ": follows guide " << g->TriggerValue[0]
                << ", which is not there";
        }

    std::map<std::string, LocalizeData> languages;
    for (const std::string& language : kLanguages) {
        auto text = ReadShipped(LocalizeConfig::TablePath(language));
        ASSERT_TRUE(text);
        auto table = LocalizeConfig::ParseTable(*text);
        ASSERT_TRUE(table) << language;
        languages[language] = std::move(*table);
    }
    // Step numbers have to be unique only within their guide, so each guide has its own set and
    // step 1 may appear in all of them.
    std::map<int, std::set<int>> step_ids;
    // Unlike Split, this keeps an empty cell at the end: "3," gives 3 and an empty result, so the
    // stray comma is reported. An empty text also gives one empty result, which is why the callers
    // test for empty text first.
    auto numbers = [](const std::string& list) {
        std::vector<std::optional<int>> out;
        for (size_t start = 0; start <= list.size();) {
            const size_t comma = std::min(list.find(',', start), list.size());
            out.push_back(IntCell(list.substr(start, comma - start)));
            start = comma + 1;
        }
        return out;
    };
    for (size_t i = 0; i < guides->GameGuideStepConfigList->size(); ++i) {
        const GameGuideStepConfig& s = (*guides->GameGuideStepConfigList)[i];
        const std::string where = "GameGuideStep row " + std::to_string(i) + " (guide " +
                                  std::to_string(s.GroupId) + ", step " + std::to_string(s.StepId) + ")";
        EXPECT_TRUE(groups.count(s.GroupId)) << where << ", GroupId: no such guide";
        EXPECT_TRUE(step_ids[s.GroupId].insert(s.StepId).second)
            << where << ", StepId: used twice in its guide";
        EXPECT_TRUE(finishes.count(s.FinishType))
            << where << ", FinishType " << s.FinishType << " ends no step";
        EXPECT_TRUE(actions.count(s.ActionType)) << where << ", ActionType " << s.ActionType;
        EXPECT_TRUE(s.HoleBindType >= 0 && s.HoleBindType <= 11)
            << where << ", HoleBindType " << s.HoleBindType;
        if (!s.FinishParm1.empty()) {
            for (const auto& n : numbers(s.FinishParm1)) {
                EXPECT_TRUE(n) << where << ", FinishParm1: " << s.FinishParm1;
            }
        }
        if (!s.ActionParm1.empty()) {
            for (const auto& n : numbers(s.ActionParm1)) {
                EXPECT_TRUE(n) << where << ", ActionParm1: " << s.ActionParm1;
            }
            // Action 34 takes a list of numbers; the other actions take a single one, so "4,5" is
            // an error for them.
            if (s.ActionType != 34) {
                EXPECT_EQ(numbers(s.ActionParm1).size(), 1u) << where << ", ActionParm1: one number";
            }
        }
        EXPECT_TRUE(s.HoleMarginPos.empty() || s.HoleMarginPos.size() == 2) << where << ", HoleMarginPos";
        EXPECT_TRUE(s.DialogPos.empty() || s.DialogPos.size() == 2) << where << ", DialogPos";
        // With the mask up a tap in the hole is handed to the station: a free tap would reach it twice.
        if (s.HasMask) {
            EXPECT_FALSE(s.FreeClick) << where << ": a masked step with free taps";
        }
        // This kind of ending needs a mask with a hole of some radius, or else a delay that ends
        // the step by itself. With neither, the step would stay open forever.
        if (s.FinishType == 47) {
            EXPECT_TRUE((s.HasMask && s.HoleRadius > 0) || s.DelayEndTime > 0)
                << where << ": waits for a touch in a hole it does not have";
        }
        // Runs only for a guide tied to one known level. For others there is no single set of
        // areas to compare with.
        if (s.HoleBindType == 1 && level_areas.count(s.GroupId)) {
            EXPECT_TRUE(level_areas[s.GroupId].count(s.HoleBindValue))
                << where << ", HoleBindValue: the guide's level has no area " << s.HoleBindValue;
        }
        if (s.FinishType == 45 && level_areas.count(s.GroupId))
            for (const auto& n : numbers(s.FinishParm1))
                if (n) {
                    // Cells that are no number are skipped here, because the check of FinishParm1
                    // above has already reported them.
                    EXPECT_TRUE(level_areas[s.GroupId].count(*n))
                        << where << ", FinishParm1: the guide's level has no area " << *n;
                }
        // A station the guide blocks takes no tap, so a step pointing at it or waiting for it never ends.
        if (const auto group = groups.find(s.GroupId); group != groups.end()) {
            // The list belongs to the guide and applies to all its steps, so it is read from the
            // group row and not from the step. Unlike the area checks above, this one needs no
            // known level.
            const std::vector<int>& blocked = group->second->BlackAreaList;
            auto is_blocked = [&](int area) {
                return std::find(blocked.begin(), blocked.end(), area) != blocked.end();
            };
            if (s.HoleBindType == 1) {
                EXPECT_FALSE(is_blocked(s.HoleBindValue)) << where << ", HoleBindValue: points at area "
                                                          << s.HoleBindValue << ", which its guide blocks";
            }
            if (s.FinishType == 45)
                for (const auto& n : numbers(s.FinishParm1))
                    if (n) {
                        EXPECT_FALSE(is_blocked(*n)) << where << ", FinishParm1: waits for a tap on area "
                                                     << *n << ", which its guide blocks";
                    }
        }
        // A step without a text has nothing to translate. The key is looked up exactly as written,
        // so DialogKey must hold the bare key without the prefix.
        if (s.DialogKey.empty()) continue;
        for (const auto& [language, table] : languages)
            EXPECT_TRUE(table.count(s.DialogKey))
                << "localize_" << language << ": no key " << s.DialogKey << " (" << where << ", DialogKey)";
    }
}

// The speech bubbles of the world-map guides: a request names its bubble by a Tutorial row's id, and
// a missing row shows the step without a word.
TEST_F(ShippedDataRulesTest, EveryWorldGuideBubbleHasItsRow) {
    ASSERT_TRUE(game->TutorialConfigList);
    std::map<int, const TutorialConfig*> rows;
    for (size_t i = 0; i < game->TutorialConfigList->size(); ++i) {
        const TutorialConfig& row = (*game->TutorialConfigList)[i];
        // On a duplicate the map keeps the first row, and that row is the one the checks below
        // look at.
        EXPECT_TRUE(rows.emplace(row.Id, &row).second) << RowName("Tutorial", i, row) << ", Id: used twice";
    }
    // Boost guides 40-43, the store 200 and its boost page 201, the candy maker 210, the replayed level
    // 401, the key-collecting level's cell 501 and play button 502, the failed window 9904, the upgrade
    // walkthrough 10002-10004, the new restaurant on the map 10017, the play button 12002 and the locked
    // restaurant 12003.
    for (int id :
         {40, 41, 42, 43, 200, 201, 210, 401, 501, 502, 9904, 10002, 10003, 10004, 10017, 12002, 12003}) {
        auto found = rows.find(id);
        // Ends the whole test at the first missing id, since the following lines read the row. Ids
        // later in the list are then not checked in that run.
        ASSERT_NE(found, rows.end()) << "Tutorial: no row " << id;
        EXPECT_EQ(found->second->Pos.size(), 2u) << "Tutorial " << id << ", Pos: the bubble's x and y";
        EXPECT_TRUE(found->second->Tips.starts_with(kKeyPrefix))
            << "Tutorial " << id << ", Tips: " << found->second->Tips;
    }
}

// The upgrade items the lobby's flows name by the ids the restaurants' tables give them: the burger
// diner's drink cooker, whose upgrade is a step of the first-time funnel (10070,
// FoodCookerStateUI::DrinkItemId), and the pizzeria's cooker that the walkthrough after a failed 2051
// points at (20050, FoodCookerGuider::AfterFailed2051ItemId).
TEST_F(ShippedDataRulesTest, TheUpgradeItemsTheLobbysFlowsNameAreInTheirRestaurantsTables) {
    // The first row of an item's triple carries the item's id.
    const auto item = [&](int map_id, int item_id) -> const UpgradeConfig* {
        // Returns null when the map, its upgrade list or the item is missing. The callers turn
        // null into a message that names the item before they read from it.
        const auto found = maps.find(map_id);
        if (found == maps.end() || !found->second->UpgradeConfigList) return nullptr;
        const auto& rows = *found->second->UpgradeConfigList;
        // Visits the heads of whole triples only. With 7 rows, k takes 0 and 3, and 6 is left out
        // because 6 + 2 is not below 7. Written as an addition, the condition also holds for an
        // empty list, where size() - 2 would wrap to a huge number.
        for (size_t k = 0; k + 2 < rows.size(); k += 3)
            if (rows[k].Id == item_id) return &rows[k];
        return nullptr;
    };
    constexpr int kCooker = 1;

    const UpgradeConfig* drink = item(1, 10070);
    ASSERT_NE(drink, nullptr) << "map 1, Upgrade: no item 10070";
    EXPECT_EQ(drink->Type, kCooker) << "map 1, Upgrade 10070: not a cooker";
    // The drink cooker is recognised by its HungNode, and its area ids are read from the table, so
    // renumbering the areas does not break the test as long as the upgrade follows. maps.at(1)
    // cannot throw here, because the item above was found in map 1.
    std::set<int> drink_areas;
    for (const auto& cook : *maps.at(1)->CookareaconfigsConfigList)
        if (cook.HungNode == "cook_drink") drink_areas.insert(cook.AreaId);
    ASSERT_FALSE(drink_areas.empty()) << "map 1, Cookareaconfigs: no drink cooker";
    // One common area is enough, so an upgrade that also covers other areas passes.
    EXPECT_TRUE(std::any_of(drink->AreaIds.begin(), drink->AreaIds.end(), [&](int area) {
        return drink_areas.count(area) > 0;
    })) << "map 1, Upgrade 10070, AreaIds: not the drink cooker's";

    const UpgradeConfig* pans = item(2, 20050);
    ASSERT_NE(pans, nullptr) << "map 2, Upgrade: no item 20050";
    EXPECT_EQ(pans->Type, kCooker) << "map 2, Upgrade 20050: not a cooker, so not on the cooker page";
    // Sublevel ids compare in order of play, so an unlock level below 2051 is reached earlier. A
    // value of 0, an item without its own unlock level, passes too.
    EXPECT_LT(pans->UnlockLevelId, 2051) << "map 2, Upgrade 20050: still locked when 2051 is failed";
    EXPECT_GT(pans->CookerExp, 0) << "map 2, Upgrade 20050, CookerExp: cannot level up by experience";
}

// The sublevels whose end the lobby's world-map guides follow, as the tables number them
// (WorldCheckGuider): the play button's after 1051, and the second restaurant's lock after 1061, the
// first sublevel of the burger diner's last level, where the next restaurant's keys are in sight.
TEST_F(ShippedDataRulesTest, TheSublevelsTheLobbysGuidesFollowAreInTheFirstRestaurant) {
    // at() throws if map 1 was not loaded, and GoogleTest reports that as a failure of this test.
    const auto& levels = *maps.at(1)->LevelConfigList;
    const auto has = [&](int id) {
        return std::any_of(levels.begin(), levels.end(),
                           [id](const LevelConfig& l) { return l.LevelId == id; });
    };
    EXPECT_TRUE(has(1051)) << "map 1, Level: no sublevel 1051";
    // Must come before the next line: with fewer than three rows, size() - 3 would wrap around and
    // index far outside the list.
    ASSERT_GE(levels.size(), 3u);
    // The last level fills the last three rows, so its first sublevel stands third from the end.
    // With 1061, 1062 and 1063 as the final rows this holds; adding a level 1071 to 1073 would
    // move the position and fail, a sign that the guide's number has to move as well.
    EXPECT_EQ(levels[levels.size() - 3].LevelId, 1061) << "map 1, Level: 1061 is not the last level's first";
    EXPECT_TRUE(maps.count(2)) << "no second restaurant to point at";
}

}  // namespace
}  // namespace vexa::testing
