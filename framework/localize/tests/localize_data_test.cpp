#include "framework/localize/localize_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/random.h"

namespace vexa {
namespace {

using Rows = std::vector<LocalizeData::Row>;
using Expected = std::map<std::string, std::optional<std::string>, std::less<>>;

// The table holds exactly the rows of the map, in its order, each found by its key.
void expect_rows_of(const LocalizeData& table, const Expected& expected) {
    ASSERT_EQ(table.size(), expected.size());
    auto it = table.begin();
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(it->first, key);
        EXPECT_EQ(it->second, value);
        ++it;
        EXPECT_EQ(table.find(key)->second, value);
    }
}

std::vector<std::string> keys_of(const LocalizeData& table) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : table) keys.emplace_back(key);
    return keys;
}

TEST(LocalizeDataTest, RowsAreSortedAndTheLastOfOneKeyStands) {
    const LocalizeData table(Rows{
        {"title", "first"},
        {"b", std::nullopt},
        {"a", "alpha"},
        {"title", "second"},
        {"b", "a later text replaces a missing one"},
        {"a", std::nullopt},  // and a later missing text replaces a text
        {"title", "third"},
        {"", "an empty key is a key"},
    });
    EXPECT_EQ(keys_of(table), (std::vector<std::string>{"", "a", "b", "title"}));
    EXPECT_EQ(table.size(), 4u);
    EXPECT_EQ(table.at("title"), "third");
    EXPECT_EQ(table.at("b"), "a later text replaces a missing one");
    EXPECT_FALSE(table.at("a").has_value());
    EXPECT_EQ(table.at(""), "an empty key is a key");
}

TEST(LocalizeDataTest, LooksUpOnlyWholeKeys) {
    const LocalizeData table{{"UI_b", "b"}, {"UI_d", "d"}, {"UI_f", std::nullopt}};
    struct Case {
        std::string key;
        bool found;
    };
    const Case cases[] = {
        {"UI_b", true},  {"UI_d", true},   {"UI_f", true},  // a row without a text is still there
        {"UI_a", false},                                    // before every key
        {"UI_c", false},                                    // between two keys
        {"UI_g", false},                                    // after every key
        {"UI_", false},  {"UI_bb", false},                  // a prefix of a key, a key's extension
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(table.find(c.key) != table.end(), c.found);
        EXPECT_EQ(table.count(c.key), c.found ? 1u : 0u);
        EXPECT_EQ(table.contains(c.key), c.found);
        if (c.found)
            EXPECT_EQ(table.find(c.key)->first, c.key);
        else
            EXPECT_THROW((void)table.at(c.key), std::out_of_range);
    }
    const LocalizeData empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.find("UI_b"), empty.end());
}

// Against a map filled row by row, the way such tables were kept before: the same rows in the same
// order, the same text for every key, the same misses.
TEST(LocalizeDataTest, AgreesWithAMapFilledRowByRow) {
    engine::Random random(20261228);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const int count = random.Range(0, 300);
        const int spread = random.Range(1, 400);  // a small spread repeats keys often
        Rows rows;
        Expected expected;
        for (int i = 0; i < count; ++i) {
            std::string key = "K" + std::to_string(random.Range(0, spread));
            std::optional<std::string> value;
            if (random.Range(0, 5) != 0)
                value = "text " + std::to_string(i) + std::string(random.Range(0, 40), 'x');
            expected.insert_or_assign(key, value);
            rows.emplace_back(std::move(key), std::move(value));
        }
        if (round % 4 == 0)  // also the sorted path, which keeps the rows as they came
            rows.assign(expected.begin(), expected.end());
        const LocalizeData table(std::move(rows));
        expect_rows_of(table, expected);
        for (int probe = 0; probe < 50; ++probe) {
            const std::string key = "K" + std::to_string(random.Range(0, spread + 10));
            EXPECT_EQ(table.contains(key), expected.contains(key)) << key;
        }
    }
}

// Keys around the length the sort tells apart without comparing them whole: long shared beginnings,
// keys that are the start of others, zero bytes inside and at the end.
TEST(LocalizeDataTest, KeysOfEveryLengthAroundTheirSortedBeginningAgreeWithAMap) {
    const std::string lead = "UI_button_claim_reward_";  // 23 bytes
    const std::vector<std::string> tails = {"",
                                            "a",
                                            "b",
                                            "ab",
                                            std::string("a\0", 2),
                                            std::string("\0", 1),
                                            std::string("a\0b", 3),
                                            "abcdefgh",
                                            "abcdefghi",
                                            "b0",
                                            "zzzz"};
    engine::Random random(24);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        Rows rows;
        Expected expected;
        for (int i = 0; i < 120; ++i) {
            std::string key =
                lead.substr(0, static_cast<std::size_t>(random.Range(20, 24))) +
                tails[static_cast<std::size_t>(random.Range(0, static_cast<int>(tails.size())))];
            std::string value = "text " + std::to_string(i);
            expected.insert_or_assign(key, value);
            rows.emplace_back(std::move(key), std::move(value));
        }
        expect_rows_of(LocalizeData(std::move(rows)), expected);
    }
}

// Tables made one after another from rows of the same count, as a game's languages are: in the same
// order as the table before, or nearly so (a key moved, a key given twice, a key changed), each holds
// exactly its own rows in key order, the last row of a key standing.
TEST(LocalizeDataTest, TablesMadeOneAfterAnotherEachHoldTheirOwnRows) {
    engine::Random random(1228);
    std::vector<std::string> keys;
    for (int i = 0; i < 60; ++i)
        keys.push_back("UI_window_" + std::to_string(random.Range(0, 100000)) + "_title");
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // Out of order, as shipped tables are.
    for (std::size_t i = keys.size(); i > 1; --i)
        std::swap(keys[i - 1], keys[static_cast<std::size_t>(random.Range(0, static_cast<int>(i)))]);
    const auto table_of = [](const std::vector<std::string>& order, const std::string& language) {
        Rows rows;
        Expected expected;
        for (std::size_t at = 0; at < order.size(); ++at) {
            const std::string& key = order[at];
            std::string text = language + " " + key + " #" + std::to_string(at);
            expected.insert_or_assign(key, text);
            rows.emplace_back(key, std::move(text));
        }
        return std::pair{LocalizeData(rows), expected};
    };
    std::vector<std::vector<std::string>> orders = {keys, keys};
    std::vector<std::string> swapped = keys;  // two neighbours in the sorted order trade places
    std::vector<std::string> sorted_keys = keys;
    std::sort(sorted_keys.begin(), sorted_keys.end());
    std::swap(*std::find(swapped.begin(), swapped.end(), sorted_keys[10]),
              *std::find(swapped.begin(), swapped.end(), sorted_keys[11]));
    orders.push_back(swapped);
    orders.push_back(keys);
    std::vector<std::string> twice = keys;  // a key given twice in place of another
    twice[5] = twice[20];
    orders.push_back(twice);
    orders.push_back(twice);  // the order found for rows with a key twice, tried on the same rows
    orders.push_back(keys);
    std::vector<std::string> repeated = keys;  // every key twice, the later row standing
    repeated.insert(repeated.end(), keys.begin(), keys.end());
    orders.push_back(repeated);
    orders.push_back(repeated);
    std::vector<std::string> changed = keys;  // a key changed to sort elsewhere
    changed[7] = "UI_a_new_key";
    orders.push_back(changed);
    std::vector<std::string> extended = keys;  // a key changed to one it is the start of
    extended[3] += "_long_enough_to_be_compared_whole";
    orders.push_back(extended);
    orders.push_back(keys);
    for (std::size_t i = 0; i < orders.size(); ++i) {
        SCOPED_TRACE(i);
        const auto [table, expected] = table_of(orders[i], "lang" + std::to_string(i));
        expect_rows_of(table, expected);
    }
}

TEST(LocalizeDataTest, CopiesCompareEqual) {
    const LocalizeData table{{"b", "2"}, {"a", "1"}};
    LocalizeData copy = table;
    EXPECT_EQ(copy, table);
    EXPECT_NE(copy, (LocalizeData{{"a", "1"}, {"b", "other"}}));
    EXPECT_EQ(LocalizeData(std::move(copy)), table);
}

// The rows view the table's own storage: they stay whole when the texts the table was made from are
// gone, and in a copy when the table it was copied from is gone.
TEST(LocalizeDataTest, KeepsItsTextsPastWhatItWasMadeFromAndPastTheTableItWasCopiedFrom) {
    LocalizeData copy;
    {
        std::string source =
            "UI_long_key_beyond_small_strings" + std::string("a later text, also long enough");
        const std::string_view key(source.data(), 32);
        const std::string_view text(source.data() + 32, source.size() - 32);
        LocalizeData made = LocalizeData::FromViews({{key, text}, {"UI_a", std::nullopt}});
        source.assign(source.size(), '#');  // what the views pointed at is overwritten
        copy = made;
        EXPECT_EQ(made.at("UI_long_key_beyond_small_strings"), "a later text, also long enough");
    }
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy.begin()->first, "UI_a");
    EXPECT_FALSE(copy.at("UI_a").has_value());
    EXPECT_EQ(copy.at("UI_long_key_beyond_small_strings"), "a later text, also long enough");
    EXPECT_EQ(copy, (LocalizeData{{"UI_long_key_beyond_small_strings", "a later text, also long enough"},
                                  {"UI_a", std::nullopt}}));
}

}  // namespace
}  // namespace vexa
