// The shipped ads table and ad units: a row for every placement the game asks for, prizes the reward
// windows can draw and grant, unlock levels that exist, and units for this device.
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>

#include "engine/file_system.h"
#include "framework/config/config_manager.h"
#include "framework/gamedata/ads_config_group.h"
#include "framework/gamedata/game_config_group.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_sublevel.h"
#include "game/store/ads/ads_manager.h"
#include "game/testing/zarn_manager_fixture.h"

namespace game {
namespace {

// Runs on a started game rather than on tables written for a test, so unlock and trigger levels
// can be looked up among the real sublevels.
class ShippedAdsTest : public testing::ZarnManagerTest {
protected:
    void SetUp() override {
        ZarnManagerTest::SetUp();
        StartZarn();
        ads = configs->SingleConfigGroup<vexa::AdsConfigGroup>();
        game_tables = configs->SingleConfigGroup<vexa::GameConfigGroup>();
        // A fatal failure in SetUp keeps the test's body from running, so the tests can use these
        // pointers without checks of their own.
        ASSERT_NE(ads, nullptr);
        ASSERT_NE(game_tables, nullptr);
        ASSERT_TRUE(ads->RewardVideoConfigList && ads->InterstitialConfigList);
    }
    // Only the answer matters; the sublevel found is dropped.
    bool SublevelExists(int level_id) {
        ZarnSublevel* sublevel = nullptr;
        return zarn->TryGetSublevel(level_id, sublevel);
    }

    // Borrowed from the config manager, which the base fixture holds; not to be deleted here.
    const vexa::AdsConfigGroup* ads = nullptr;
    const vexa::GameConfigGroup* game_tables = nullptr;
};

TEST_F(ShippedAdsTest, EveryRewardedPlacementHasOneRowThatCanBeReached) {
    std::set<std::string> placements;
    // Relies on the values running without gaps from 0 to DailySpin; a placement added behind it
    // needs a new upper bound to be covered.
    for (int value = 0; value <= static_cast<int>(LogicRewardedVideoPlacement::DailySpin); ++value)
        placements.insert(std::string(ToString(static_cast<LogicRewardedVideoPlacement>(value))));
    std::set<std::string> seen;
    for (const vexa::RewardVideoConfig& row : *ads->RewardVideoConfigList) {
        SCOPED_TRACE(row.Placement);
        EXPECT_TRUE(placements.contains(row.Placement)) << "a placement the game has";
        // insert reports false for a name already there, which makes a second row for a placement
        // fail.
        EXPECT_TRUE(seen.insert(row.Placement).second) << "one row per placement";
        EXPECT_TRUE(SublevelExists(row.UnlockLevel)) << row.UnlockLevel;
        // A cap of 0 would refuse every view, as the max_count_zero case of the manager's tests
        // shows.
        EXPECT_GT(row.MaxCount, 0);
        EXPECT_GE(row.Interval, 0);
        EXPECT_FALSE(row.GroupId.empty());
    }
    // Compares both ways: a placement without a row fails here as surely as a row without a
    // placement.
    EXPECT_EQ(seen, placements);
}

TEST_F(ShippedAdsTest, TheRewardWindowsRowsDrawPrizesThatExist) {
    std::set<int> rewards;
    for (const vexa::RewardsConfig& row : *game_tables->RewardsConfigList) rewards.insert(row.Id);
    // The two placements whose rows carry prizes to draw.
    for (const LogicRewardedVideoPlacement placement :
         {LogicRewardedVideoPlacement::RewardBoxFromLevel, LogicRewardedVideoPlacement::CloseStore}) {
        SCOPED_TRACE(std::string(ToString(placement)));
        const vexa::RewardVideoConfig* found = nullptr;
        for (const vexa::RewardVideoConfig& row : *ads->RewardVideoConfigList)
            if (row.Placement == ToString(placement)) found = &row;
        ASSERT_NE(found, nullptr);
        ASSERT_FALSE(found->RewardList.empty());
        // The three lists run in parallel: entry i of each gives the prize, its count and its
        // weight, so their lengths must agree.
        EXPECT_EQ(found->RewardCountList.size(), found->RewardList.size());
        EXPECT_EQ(found->RewardWeightList.size(), found->RewardList.size());
        for (std::size_t i = 0; i < found->RewardList.size(); ++i) {
            EXPECT_TRUE(rewards.contains(found->RewardList[i])) << found->RewardList[i];
            EXPECT_GT(found->RewardCountList[i], 0);
            EXPECT_GT(found->RewardWeightList[i], 0);
        }
    }
}

// Extra rows are welcome here: only the four placements below must be present, where the rewarded
// test wants an exact match.
TEST_F(ShippedAdsTest, TheLobbysInterstitialPlacementsHaveRows) {
    std::set<std::string> seen;
    for (const vexa::InterstitialConfig& row : *ads->InterstitialConfigList) {
        SCOPED_TRACE(row.Placement);
        EXPECT_TRUE(seen.insert(row.Placement).second) << "one row per placement";
        EXPECT_TRUE(SublevelExists(row.UnlockLevel)) << row.UnlockLevel;
        // A trigger level of 0 is accepted though no sublevel has to stand behind it.
        for (int level : row.TriggerLevelList) EXPECT_TRUE(level == 0 || SublevelExists(level)) << level;
    }
    for (const LogicInterstitialPlacement placement :
         {LogicInterstitialPlacement::BackToLobby, LogicInterstitialPlacement::LevelCompleted,
          LogicInterstitialPlacement::LevelFailed, LogicInterstitialPlacement::LevelQuit})
        EXPECT_TRUE(seen.contains(std::string(ToString(placement)))) << ToString(placement);
}

// Reads the asset straight from the data directory and parses it, without starting a game.
TEST(ShippedAdUnits, TheAssetHoldsRewardedAndInterstitialUnitsForThisDevice) {
    const auto text = engine::files::ReadAllText(
        std::string(QB_DATA_DIR) + "/Resources/ProjectConfiguration/AdsPluginConfiguration.asset");
    ASSERT_TRUE(text);
    std::string why;
    const auto configuration = AdsPluginConfiguration::Parse(*text, &why);
    // Stops before the configuration is dereferenced, and prints the reason the parser gave.
    ASSERT_TRUE(configuration) << why;
    EXPECT_FALSE(configuration->SDKKey.empty());
    std::set<AdsType> android;
    std::set<std::string> keys;
    for (const AdsConfigItem& item : configuration->ConfigItemList) {
        // Keys must differ across all platforms, not just among the Android units.
        EXPECT_TRUE(keys.insert(item.Key).second) << item.Key;
        if (item.AdsPlatform == AdsPlatform::Android) android.insert(item.AdsType);
    }
    // Several units of a type fall together in the set, so their number is free; a missing or an
    // additional type for Android fails.
    EXPECT_EQ(android, (std::set<AdsType>{AdsType::Interstitial, AdsType::RewardedVideo}));
}

}  // namespace
}  // namespace game
