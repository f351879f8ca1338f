// The language-table file form and the re-reading of loosely typed tables as typed rows.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/json_fields.h"
#include "framework/config/config_conversions.h"
#include "framework/config/config_value_types.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/localize/localize_config.h"

namespace vexa {
namespace {

// Seven rows go in. Two are dropped for an empty or absent key, and UI_a comes twice, so four
// entries remain.
TEST(LocalizeConfigTest, TableFileBecomesKeyToText) {
    auto table = LocalizeConfig::ParseTable(R"([
        {"Key": "UI_a", "Value": "first"},
        {"Key": "", "Value": "skipped: empty key"},
        {"Value": "skipped: no key"},
        {"Key": "UI_b", "Value": "Level %s"},
        {"Key": "UI_a", "Value": "later row wins"},
        {"Key": "UI_c"},
        {"Key": "UI_d", "Value": null, "Extra": 1}
    ])");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 4u);
    EXPECT_EQ(table->at("UI_a"), "later row wins");
    // The placeholder stays as it is; reading a table does not format its texts.
    EXPECT_EQ(table->at("UI_b"), "Level %s");
    // A row without a value keeps its key, so the manager can report the missing value.
    ASSERT_TRUE(table->count("UI_c"));
    EXPECT_FALSE(table->at("UI_c").has_value());
    // An explicit null counts the same as an absent value, and the unknown Extra column is
    // ignored.
    EXPECT_FALSE(table->at("UI_d").has_value());
    // The path carries no file extension.
    EXPECT_EQ(LocalizeConfig::TablePath("hk"), "Config/LocalizeConfig/localize_hk");
}

// One bad row is enough to refuse the whole file: the cases with a wrong key, value or row give no
// table at all, not a shorter one.
TEST(LocalizeConfigTest, MalformedFilesGiveNothingWithTheReason) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"", "empty text"},
        {"not json", "not JSON"},
        {R"({"Key": "UI_a", "Value": "x"})", "an object, not a list"},
        {"null", "null, not a list"},
        {R"([{"Key": 5, "Value": "x"}])", "a key that is not text"},
        {R"([{"Key": "UI_a", "Value": ["x"]}])", "a value that is not text"},
        {R"(["UI_a"])", "a row that is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Fresh for each case, so a reason left by an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(LocalizeConfig::ParseTable(c.text, &error));
        EXPECT_FALSE(error.empty());
    }
    // An empty list is a valid table without rows, unlike the empty text above. The error argument
    // may be left out.
    EXPECT_TRUE(LocalizeConfig::ParseTable("[]"));
}

// The table the general reader makes of a language file: its rows as records, then as the table's rows.
std::optional<LocalizeData> general_table(const std::string& text) {
    std::vector<LocalizeConfig> records;
    // Text that this reader refuses gives nothing, which the tests compare with a refusal by
    // ParseTable.
    if (!engine::FromJsonText(text, records)) return std::nullopt;
    // Rows with an empty key are left out here, as ParseTable does. Repeated keys are passed on in
    // file order, so settling them is left to LocalizeData.
    std::vector<LocalizeData::Row> rows;
    for (LocalizeConfig& record : records)
        if (!record.Key.empty()) rows.emplace_back(std::move(record.Key), std::move(record.Value));
    return LocalizeData(rows);
}

// Whatever form the rows take, the table read straight from the text is the general reader's, row for
// row, and a text the general reader refuses is refused.
TEST(LocalizeConfigTest, ReadsEveryRowFormAsTheGeneralReaderDoes) {
    const std::string cases[] = {
        R"([{"Key": "UI_a", "Value": "x"}, {"Key": "UI_b", "Value": "y"}])",
        R"([{"Value": "value first", "Key": "UI_a"}])",
        R"([{"Key": null, "Value": "no key"}, {"Key": "UI_a", "Value": null}, {}])",
        R"([{"Key": "UI_\u0061\n", "Value": "line\nbreak \"quoted\" \u00e9\ud83d\ude00"}])",
        R"([{"K\u0065y": "UI_escaped_name", "Value": "found by its unescaped name"}])",
        R"([{"Key": "UI_a", "Extra": {"deep": [1, 2.5, {"x": null}], "s": "t"}, "Value": "x", "More": [true]}])",
        R"([{"Key": "UI_a", "Key": "UI_b", "Value": "a name met twice"}])",
        R"([{"Key": "UI_a", "Value": "x", "Value": "y"}])",
        R"([{"Key": "UI_a", "Value": "x", "Extra": 1e-400}])",
        R"([{"Key": "UI_a", "Value": "x"}, {"Key": "UI_a", "Value": "the later row"}])",
        R"([{"Key": "UI_a", "Value": 5}])",
        R"([{"Key": ["UI_a"], "Value": "x"}])",
        R"([{"Key": "UI_a", "Value": "x"}, 7])",
        R"([{"Key": "UI_a", "Value": "x"}] trailing)",
        R"([{"Key": "UI_a", "Value": "x"})",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::optional<LocalizeData> general = general_table(text);
        const std::optional<LocalizeData> read = LocalizeConfig::ParseTable(text);
        // Acceptance is compared first, so the tables are dereferenced below only when both
        // readers gave one.
        ASSERT_EQ(read.has_value(), general.has_value());
        if (read) {
            EXPECT_EQ(*read, *general);
        }
    }
}

// A table keeps the texts it read without escapes where they lie in its own copy of the file, and
// copies those with escapes out of the reader's store, which the next text read on the thread writes
// over: seeded tables of every mix, compared with the general reader's once the file they were read
// from is gone and other tables were read since.
TEST(LocalizeConfigTest, TablesKeepTheirTextsPastTheirFilesAndTheTablesReadAfterThem) {
    // Fixed seeds, and a generator whose sequence the standard defines, make a failing table come
    // back on the next run.
    for (const unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Gives 0 to n - 1. The plain remainder is used because the results of the standard
        // distributions may differ between libraries.
        const auto pick = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
        const auto text_of = [&](const std::string& plain) {
            switch (pick(4)) {
                case 0:
                    return plain + "\\n\\\"" + std::to_string(pick(100)) + "\\u00e9";
                case 1:
                    return std::string();
                default:
                    return plain;
            }
        };
        std::vector<std::string> files;
        for (int table = 0; table < 6; ++table) {
            std::string file = "[";
            // From 1 to 40 rows, so a table is never empty.
            const unsigned rows = 1 + pick(40);
            for (unsigned row = 0; row < rows; ++row) {
                if (row) file += ",";
                // Thirty numbers for up to 40 rows make keys repeat within a table. The table
                // number at the end keeps the plain keys of different tables apart, so a text
                // taken from the wrong table shows.
                const std::string key = "UI_" + std::to_string(pick(30)) + "_" + std::to_string(table);
                // The quotes are part of the value, so that the next line can replace the whole of
                // it with a bare null.
                std::string value = "\"" + text_of("text " + std::to_string(pick(1000))) + "\"";
                if (pick(8) == 0) value = "null";
                // One row in six has its value first, one has no value, and the other four take
                // the usual order.
                switch (pick(6)) {
                    case 0:
                        file += R"({"Value": )" + value + R"(, "Key": ")" + text_of(key) + "\"}";
                        break;
                    case 1:
                        file += R"({"Key": ")" + key + "\"}";
                        break;
                    default:
                        file += R"({"Key": ")" + text_of(key) + R"(", "Value": )" + value + "}";
                }
            }
            files.push_back(file + "]");
        }
        std::vector<LocalizeData> read;
        for (const std::string& file : files) {
            // Parses a temporary copy that is gone when this statement ends, so a table still
            // pointing into the caller's text would fail the comparison later.
            std::optional<LocalizeData> table = LocalizeConfig::ParseTable(std::string(file));
            ASSERT_TRUE(table) << file;
            // Stores a copy, and the table it came from dies with this pass of the loop; the copy
            // must therefore not depend on the original's storage.
            read.push_back(*table);
        }
        // Starts only after all six tables are read, so the reader's store has been written over
        // since the earlier ones.
        for (std::size_t table = 0; table < files.size(); ++table) {
            SCOPED_TRACE(files[table]);
            const std::optional<LocalizeData> general = general_table(files[table]);
            ASSERT_TRUE(general);
            EXPECT_EQ(read[table], *general);
            ASSERT_EQ(read[table].size(), general->size());
            // Looks the texts up by key as well, since comparing whole tables does not go through
            // at().
            for (const auto& [key, text] : *general) EXPECT_EQ(read[table].at(key), text) << key;
        }
    }
}

TEST(ConfigConversionsTest, OneEntryOfALooseTableReadsAsTypedRows) {
    using Loose = std::map<std::string, std::vector<std::map<std::string, int>>>;
    const Loose table = {{"pairs", {{{"V1", 1}, {"V2", 2}}, {{"V1", 3}}}}, {"other", {{{"V9", 9}}}}};
    // The second row has no V2, so it reads as {3, 0}: an absent member keeps its default.
    auto pairs = create_config_list<IntV2>(table, std::string("pairs"));
    ASSERT_TRUE(pairs);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(*pairs, (std::vector<IntV2>{{1, 2}, {3, 0}}));
    // Members the row type lacks are ignored, as in a table file.
    auto other = create_config_list<IntV2>(table, std::string("other"));
    ASSERT_TRUE(other);
    EXPECT_EQ(*other, (std::vector<IntV2>{{0, 0}}));
    // A name the table lacks gives nothing, which differs from an entry with an empty list.
    EXPECT_FALSE(create_config_list<IntV2>(table, std::string("missing")));

    const std::map<std::string, std::vector<std::map<std::string, std::string>>> texts = {
        {"pairs", {{{"V1", "one"}}}}};
    // The cell is not replaced by 0: one value of the wrong type fails the whole list.
    EXPECT_FALSE(create_config_list<IntV2>(texts, std::string("pairs"))) << "a text cell is no int";
}

TEST(ConfigRowTest, TheTablelessDecorationBindingRowReadsAndWritesItsColumnsInOrder) {
    // The columns arrive shuffled and with an unknown one among them. The written row has the
    // order of VisitFields and no Unknown.
    Decorationbindconfigs_bakConfig row;
    ASSERT_TRUE(engine::FromJsonText(R"({"LimitValue": 6, "HungNode": "wall/left", "BindType": 1,
        "LimitType": 5, "DecorationId": 3, "BindValue": 2, "Unknown": 9})",
                                     row));
    EXPECT_EQ(
        engine::ToJsonText(row),
        R"({"BindType":1,"BindValue":2,"DecorationId":3,"HungNode":"wall/left","LimitType":5,"LimitValue":6})");
    // An empty object is a valid row, and members at their defaults are still written out.
    Decorationbindconfigs_bakConfig defaults;
    ASSERT_TRUE(engine::FromJsonText("{}", defaults));
    EXPECT_EQ(engine::ToJsonText(defaults),
              R"({"BindType":0,"BindValue":0,"DecorationId":0,"HungNode":"","LimitType":0,"LimitValue":0})");
}

TEST(ConfigConversionsTest, AWholeLooseTableReadsAsATypedMap) {
    // The outer keys are text, as JSON object names are, and have to be converted to the int keys
    // of the result.
    const std::map<std::string, std::map<std::string, int>> table = {{"7", {{"V1", 7}, {"V2", 8}}},
                                                                     {"11", {{"V1", 11}}}};
    auto dict = create_config_dict<int, IntV2>(table);
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict->size(), 2u);
    EXPECT_EQ(dict->at(7), (IntV2{7, 8}));
    // Key "11" becomes 11, and its missing V2 reads as 0.
    EXPECT_EQ(dict->at(11), (IntV2{11, 0}));
    const std::map<std::string, std::map<std::string, int>> bad_key = {{"seven", {{"V1", 7}}}};
    // The extra parentheses are needed because the macro would split at the comma between the
    // template arguments. One bad key refuses the whole map.
    EXPECT_FALSE((create_config_dict<int, IntV2>(bad_key))) << "a key that is not a number";
}

}  // namespace
}  // namespace vexa
