/*
 * Tests the tile match manager without its windows: board building, the reward drawn for each
 * level, the price of a continue, and the seed and draw count kept in the save. Tests that need
 * their own tables write them with Levels or Meta before Start, which fills the save and then
 * starts the manager. Expected rewards come from a separate StateRandom given the same seed and
 * count, so manager and reference must take their draws in step.
 */
#include "game/features/minigames/tile_match_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/features/minigames/subtractive_random.h"
#include "game/features/minigames/tests/minigame_fixture.h"

namespace game::testing {
namespace {

constexpr std::int32_t kSeed = 1'700'000;

class TileMatchManagerTest : public MinigameTest {
protected:
    // Seed and count go into the save before the manager starts, which continues from them. A seed
    // of -1 plays a new player, for whom the manager sets a seed of its own.
    TileMatchManager& Start(std::int32_t seed = kSeed, std::int32_t draws = 0) {
        StartGame();
        Cook().SetTileMatchLevelRewardRandomSeed(seed);
        Cook().SetTileMatchLevelRewardRandomTimes(draws);
        return StartTileMatch();
    }
    // Levels of the given (reward ids, counts, weights), each 60 s on a board 3 wide.
    void Levels(const std::vector<std::vector<std::vector<int>>>& levels) {
        // Replaces all shipped levels. Ids run from 1 in the order given, and the inner lists are
        // l[0] reward ids, l[1] counts and l[2] weights.
        nlohmann::json rows = nlohmann::json::array();
        int id = 1;
        for (const auto& l : levels)
            rows.push_back({{"CoinCost", 300},
                            {"Duration", 60},
                            {"GridHeight", 3},
                            {"GridWidth", 3},
                            {"Id", id++},
                            {"RandomRewardCountList", l[1]},
                            {"RandomRewardList", l[0]},
                            {"RewardProb", l[2]}});
        Table("Config/Common/tilematch")["Tilematch"] = rows;
    }
    void Meta(int max_retry, const std::vector<int>& prices, int advance = 10) {
        Table("Config/Common/tilematch")["TilematchMetaData"] = {{{"Id", 1},
                                                                  {"MaxRetryTimes", max_retry},
                                                                  {"RetryDiamondCost", prices},
                                                                  {"RetryTickAdvance", advance}}};
    }
    // Writes each reward as id, "x", count and a space, the last one included: id 3 nine times and
    // id 1 five times give "3x9 1x5 ". A reward without a Config gets id 0.
    static std::string Shown(const std::vector<RewardData>& rewards) {
        std::string out;
        for (const RewardData& r : rewards)
            out += std::to_string(r.Config ? r.Config->Id : 0) + "x" + std::to_string(r.Count) + " ";
        return out;
    }
};

TEST(TileMatchBoard, PairsOfKindsOneToNineRepeatAroundTheGiftInTheCentre) {
    struct Case {
        int width;
        int pairs;
        std::map<int, int> kinds;  // kind -> tiles
    };
    // All tiles but the centre come in pairs, dealt to kinds 1 to 9 in turn. Width 5 has 24 such
    // tiles, 12 pairs: one for each kind and a second for kinds 1 to 3, which therefore have 4
    // tiles. Width 7 has 24 pairs, two rounds and six more.
    const Case cases[] = {
        {3, 4, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {5, 12, {{1, 4}, {2, 4}, {3, 4}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}}},
        {7, 24, {{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}, {7, 4}, {8, 4}, {9, 4}}},
    };
    GameRandom random(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::vector<TileMatchGridData> tiles = TileMatchManager::BuildBoard(c.width, random);
        ASSERT_EQ(tiles.size(), static_cast<size_t>(c.width * c.width));
        // The number of pairs is also the index of the centre: for width 5 it is 24 / 2 = 12,
        // which is row 2, column 2.
        EXPECT_TRUE(tiles[static_cast<size_t>(c.pairs)].IsReward) << "the gift sits in the centre";
        EXPECT_EQ(tiles[static_cast<size_t>(c.pairs)].Index, 0);
        std::map<int, int> kinds;
        for (size_t i = 0; i < tiles.size(); ++i) {
            // Ids follow the position on the finished board, so they stay in order although the
            // kinds are shuffled.
            EXPECT_EQ(tiles[i].GetId(), static_cast<int>(i));
            if (!tiles[i].IsReward) ++kinds[tiles[i].Index];
        }
        EXPECT_EQ(kinds, c.kinds);
    }
    const std::vector<TileMatchGridData> odd = TileMatchManager::BuildBoard(4, random);
    EXPECT_EQ(odd.size(), 9u) << "a width without a layout is played 3 wide";
}

TEST(TileMatchBoard, TheShuffleFollowsTheGamesSeedAndTwoTilesOfAKindMatch) {
    // Three separate generators, since building a board draws from the one it is given: two share
    // a seed, the third differs.
    GameRandom first(11), second(11), other(12);
    auto kinds = [](const std::vector<TileMatchGridData>& tiles) {
        std::vector<int> out;
        for (const TileMatchGridData& t : tiles) out.push_back(t.Index);
        return out;
    };
    const auto a = TileMatchManager::BuildBoard(7, first);
    EXPECT_EQ(kinds(a), kinds(TileMatchManager::BuildBoard(7, second)));
    EXPECT_NE(kinds(a), kinds(TileMatchManager::BuildBoard(7, other)));
    // The loops also pair each tile with itself, which must not match, or one tile tapped twice
    // would count as a pair. The gift is the single tile of index 0 and so matches nothing.
    for (const TileMatchGridData& t : a)
        for (const TileMatchGridData& u : a)
            EXPECT_EQ(t.IsSame(u), t.GetId() != u.GetId() && t.Index == u.Index);
}

TEST_F(TileMatchManagerTest, AGameOfThreeLevelsDrawsOneRewardALevelInOrderFromTheSavedSequence) {
    Levels({{{2, 1}, {100, 5}, {3, 1}}, {{2, 1}, {200, 8}, {1, 1}}, {{5, 7}, {1, 2}, {2, 2}}});
    TileMatchManager& manager = Start();
    const std::vector<RewardData> rewards = manager.GenerateLevelReward(3);
    ASSERT_EQ(rewards.size(), 3u);
    // The reference: one weighted pick a level, b = r mod sum + 1 walking the weights.
    StateRandom reference(kSeed, 0);
    // The lists given to Levels above, regrouped by column; a change there has to be made here
    // too.
    const std::vector<std::vector<int>> ids = {{2, 1}, {2, 1}, {5, 7}}, counts = {{100, 5}, {200, 8}, {1, 2}},
                                        probs = {{3, 1}, {1, 1}, {2, 2}};
    for (size_t l = 0; l < 3; ++l) {
        // The reference runs on from level to level, as the manager must. With weights {3, 1} the
        // sum is 4: b of 1 to 3 takes the first entry, 4 the second.
        const int i = reference.SelectIndex(probs[l]);
        ASSERT_TRUE(rewards[l].Config.has_value());
        EXPECT_EQ(rewards[l].Config->Id, ids[l][static_cast<size_t>(i)]) << "level " << l + 1;
        EXPECT_EQ(rewards[l].Count, counts[l][static_cast<size_t>(i)]) << "level " << l + 1;
    }
    // One draw a level, counted in the save as well as in memory, so that a later start can go on
    // from the same place.
    EXPECT_EQ(Cook().TileMatchLevelRewardRandomTimes(), 3);
    EXPECT_EQ(manager.RandomTimes(), 3);
}

TEST_F(TileMatchManagerTest, WeightsOfZeroAndListsOfUnequalLengthFallBackToTheLastCommonEntry) {
    Levels({{{2, 1, 3}, {100, 5, 9}, {0, 0, 0}},  // no draw: the last entry
            {{2, 1, 3}, {100, 5}, {0, 0, 7}},     // the pick beyond the common length: its last entry
            {{}, {}, {}}});                       // nothing to give
    TileMatchManager& manager = Start();
    // Level 1 has no weight to draw by and takes its last entry, 3x9. Level 2 draws index 2, but
    // the counts have two entries, so index 1 is used: 1x5. Level 3 adds nothing to the list.
    EXPECT_EQ(Shown(manager.GenerateLevelReward(3)), "3x9 1x5 ");
    EXPECT_EQ(Cook().TileMatchLevelRewardRandomTimes(), 1) << "only the second level's weights drew";
    EXPECT_TRUE(log.Contains("level 3 has no reward to give"));
}

TEST_F(TileMatchManagerTest, ALevelBeyondTheTableUsesTheLastRow) {
    Levels({{{2}, {100}, {1}}, {{1}, {5}, {1}}});
    TileMatchManager& manager = Start();
    ASSERT_TRUE(manager.GetLevelConfig(9).has_value());
    EXPECT_EQ(manager.GetLevelConfig(9)->Id, 2);
    EXPECT_TRUE(log.Contains("can't find level = 9, using the last config."));
    // Levels 3 and 4 repeat the second row, so two rows give four rewards. Single weights make the
    // picks certain whatever the seed.
    EXPECT_EQ(Shown(manager.GenerateLevelReward(4)), "2x100 1x5 1x5 1x5 ");
    EXPECT_EQ(manager.GetCoinCost(), 300);
}

TEST_F(TileMatchManagerTest, TheContinuePriceFollowsTheContinuesTakenAndStaysAtTheLastEntry) {
    Meta(2, {10, 20, 30});
    TileMatchManager& manager = Start();
    std::vector<int> prices;
    std::vector<bool> left;
    // Price and limit are read before the increase, so round r sees r continues taken. The price
    // index stops at 2, the last entry, while the limit of 2 ends the offer from r = 2 on; a price
    // is still returned then.
    for (int r = 0; r < 5; ++r) {
        prices.push_back(manager.GetRetryDiamondCost());
        left.push_back(manager.HasTileMatchLevelRetryTimesLeft());
        manager.IncreaseRetryTimes();
    }
    EXPECT_EQ(prices, (std::vector<int>{10, 20, 30, 30, 30})) << "past the limit of 2: the last entry";
    EXPECT_EQ(left, (std::vector<bool>{true, true, false, false, false}));
    manager.ResetRetryTimes();
    EXPECT_EQ(manager.GetRetryDiamondCost(), 10);
}

TEST_F(TileMatchManagerTest, ANewPlayersSeedIsTheClocksSecondsAndAResetTakesTheNewRecordsSequence) {
    Levels({{{2, 1, 5}, {100, 5, 1}, {1, 1, 1}}});
    TileMatchManager& manager = Start(-1);
    // Milliseconds rounded to the nearest second: 1499 gives 1 and 1500 gives 2.
    EXPECT_EQ(Cook().TileMatchLevelRewardRandomSeed(),
              static_cast<std::int32_t>((clock.UtcNowMs() + 500) / 1000));
    // Moves the manager on in its first sequence, so the checks after the load show that the old
    // state was replaced and not added to.
    manager.GenerateLevelReward(1);

    const char* other = R"({"_tileMatchLevelRewardRandomSeed": 4242, "_tileMatchLevelRewardRandomTimes": 6})";
    // Swaps the save under a running manager, which must drop its own seed and count for those of
    // the new record.
    LoadSave(other);
    EXPECT_EQ(manager.RandomSeed(), 4242);
    EXPECT_EQ(manager.RandomTimes(), 6);
    // Built past the six draws of the record, so its next draw is the seventh, the one the manager
    // has to use.
    StateRandom reference(4242, 6);
    const int i = reference.SelectIndex(std::vector<int>{1, 1, 1});
    const std::vector<std::string> expected = {"2x100 ", "1x5 ", "5x1 "};
    // SelectIndex can return -1, which would become a huge index in the cast below.
    ASSERT_GE(i, 0);
    EXPECT_EQ(Shown(manager.GenerateLevelReward(1)), expected[static_cast<size_t>(i)]);
    EXPECT_EQ(Cook().TileMatchLevelRewardRandomTimes(), 7);
}

}  // namespace
}  // namespace game::testing
