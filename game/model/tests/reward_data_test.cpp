/*
 * Exercises two ways of building reward lists and the tags kept in storage. A list comes from id
 * and count vectors or from two semicolon-separated texts; an entry looks up its config row by id
 * and still appears, without a row, when none matches. A tag is a number stored under its name,
 * and running a guarded action sets it so that the action does not run twice.
 */
#include "game/model/reward_data.h"

#include <gtest/gtest.h>

#include "framework/gamedata/common_storage.h"
#include "game/model/common_tag.h"

namespace game {
namespace {

std::vector<vexa::RewardsConfig> Rows(std::initializer_list<int> ids) {
    std::vector<vexa::RewardsConfig> rows;
    for (int id : ids) {
        vexa::RewardsConfig row;
        row.Id = id;
        row.Type = id % 10;
        rows.push_back(row);
    }
    return rows;
}

TEST(RewardDataTest, CreateListPairsIdsWithCountsAndRows) {
    struct Case {
        const char* name;
        std::vector<int> ids, counts;
        bool will_double;
        std::vector<int> want_counts;
        std::vector<bool> want_row;
    };
    // The ids decide the length of the list. In the doubled case the third id has no count, so it
    // takes the default 1 and then doubles to 2; with no ids the spare count 3 is dropped.
    const Case cases[] = {
        {"a missing count reads as 1", {1, 2, 3}, {5, 6}, false, {5, 6, 1}, {true, true, true}},
        {"doubled, the default too", {1, 2, 3}, {5, 6}, true, {10, 12, 2}, {true, true, true}},
        {"an id without a row keeps its place", {1, 42}, {1, 2}, false, {1, 2}, {true, false}},
        {"no ids", {}, {3}, false, {}, {}},
    };
    const auto rows = Rows({1, 2, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = RewardData::CreateList(c.ids, c.counts, rows, c.will_double);
        ASSERT_EQ(list.size(), c.want_counts.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].Count, c.want_counts[i]);
            ASSERT_EQ(list[i].Config.has_value(), c.want_row[i]);
            if (list[i].Config) {
                EXPECT_EQ(list[i].Config->Id, c.ids[i]);
            }
        }
    }
}

TEST(RewardDataTest, DoublingSaturates) {
    // Twice 2,000,000,000 is 4,000,000,000, above the 32-bit limit of 2,147,483,647, so the count
    // must stop at the limit rather than wrap negative.
    const auto list = RewardData::CreateList({1}, {2'000'000'000}, Rows({1}), true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Count, std::numeric_limits<std::int32_t>::max());
}

TEST(RewardDataTest, ConvertRewardDataListSkipsPartsThatAreNotNumbers) {
    struct Case {
        const char* name;
        std::string types, counts;
        std::vector<int> want_ids;  // 0: no reward row
        std::vector<int> want_counts;
    };
    // Types and counts pair by position, and a position is dropped when either part is not a
    // number. In "5;;7" the middle count is empty, so id 2 goes, while id 3 still gets 7.
    const Case cases[] = {
        {"third type is not a number", "1;2;x", "10;20", {1, 2}, {10, 20}},
        {"missing row still gives an entry", "1;99", "3;4", {1, 0}, {3, 4}},
        {"a bad count skips its position", "1;2;3", "5;;7", {1, 3}, {5, 7}},
        {"empty texts", "", "", {}, {}},
    };
    vexa::GameConfigGroup group;
    group.RewardsConfigList = Rows({1, 2, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vexa::FrenzypointConfig row;
        row.RewardType = c.types;
        row.RewardCount = c.counts;
        const auto list = ConvertRewardDataList(row, group);
        ASSERT_EQ(list.size(), c.want_ids.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].Config ? list[i].Config->Id : 0, c.want_ids[i]);
            EXPECT_EQ(list[i].Count, c.want_counts[i]);
        }
    }
}

TEST(CommonTagTest, ExecuteRunsOnceAndSetsTheFlag) {
    vexa::CommonStorage storage;
    int runs = 0;
    EXPECT_FALSE(CommonTagExtension::IsCommonTagDirty(storage, CommonTag::NewPlayer));
    EXPECT_TRUE(CommonTagExtension::CheckCommonTagExecute(storage, CommonTag::NewPlayer, [&] { ++runs; }));
    EXPECT_FALSE(CommonTagExtension::CheckCommonTagExecute(storage, CommonTag::NewPlayer, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(CommonTagExtension::IsCommonTagDirty(storage, CommonTag::NewPlayer));
    EXPECT_EQ(storage.CommonTagDict()["NewPlayer"], 1);
}

TEST(CommonTagTest, AZeroEntryIsNotSetAndValuesCompareExactly) {
    vexa::CommonStorage storage;
    // An absent tag differs from one stored as 0: comparing with 0 fails before the set and passes
    // after it, though neither reads as dirty.
    EXPECT_FALSE(CommonTagExtension::CheckCommonTagValue(storage, CommonTag::NewPlayer, 0));
    CommonTagExtension::SetCommonTagValue(storage, CommonTag::NewPlayer, 0);
    EXPECT_FALSE(CommonTagExtension::IsCommonTagDirty(storage, CommonTag::NewPlayer));
    EXPECT_TRUE(CommonTagExtension::CheckCommonTagValue(storage, CommonTag::NewPlayer, 0));
    CommonTagExtension::SetCommonTagDirty(storage, CommonTag::NewPlayer);
    EXPECT_TRUE(CommonTagExtension::CheckCommonTagValue(storage, CommonTag::NewPlayer, 1));
    CommonTagExtension::SetCommonTagValue(storage, CommonTag::NewPlayer, 5);
    CommonTagExtension::SetCommonTagDirty(storage, CommonTag::NewPlayer);  // already set: kept
    EXPECT_TRUE(CommonTagExtension::CheckCommonTagValue(storage, CommonTag::NewPlayer, 5));
}

}  // namespace
}  // namespace game
