/*
 * Runs the same texts through Parse and ParseWithGeneralParser and requires the same verdict, the
 * same error string and, on success, equal trees. Two further tests fix the exact refusal messages
 * and check that parsed values survive both the loss of their source text and a move of the
 * document.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/json_fields.h"
#include "engine/testing/json_edge_cases.h"
#include "engine/testing/json_tree_compare.h"

namespace {

using engine::JsonDocument;
using engine::testing::ExpectSameTree;

using engine::testing::EdgeCases;
using engine::testing::JsonEdgeCase;
using engine::testing::Nested;

class JsonDocumentEdges : public testing::TestWithParam<JsonEdgeCase> {};

TEST_P(JsonDocumentEdges, ParseAgreesWithTheGeneralParser) {
    const JsonEdgeCase& c = GetParam();
    JsonDocument fast, general;
    // Equal starting words let the error comparison hold on success too: a parser that clears the
    // string while the other leaves it alone shows up.
    std::string fast_error = "unset", general_error = "unset";
    const bool fast_ok = fast.Parse(c.text, &fast_error);
    const bool general_ok = general.ParseWithGeneralParser(c.text, &general_error);
    ASSERT_EQ(fast_ok, general_ok) << "Parse: " << fast_error << "; general: " << general_error;
    EXPECT_EQ(fast_error, general_error);
    if (fast_ok) ExpectSameTree(fast.Root(), general.Root(), c.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonDocumentEdges, testing::ValuesIn(EdgeCases()),
                         [](const testing::TestParamInfo<JsonEdgeCase>& info) {
                             std::string name;
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // so case names differing just in punctuation would clash.
                             for (char c : std::string(info.param.name)) name += std::isalnum(c) ? c : '_';
                             return name;
                         });

TEST(JsonDocument, WhatTheGeneralParserRefusesIsRefusedWithItsPosition) {
    JsonDocument document;
    std::string error;
    EXPECT_FALSE(document.Parse(R"({"a":[1,2,}})", &error));
    // Counted from one: the brace after the trailing comma is the eleventh byte.
    EXPECT_EQ(error, "not JSON (at byte 11)");
    EXPECT_FALSE(document.Parse(Nested(JsonDocument::kMaxDepth + 1), &error));
    EXPECT_EQ(error, "not JSON (nested deeper than 256)");
    EXPECT_TRUE(document.Root().IsMissingOrNull());
}

TEST(JsonDocument, ValuesOutliveTheTextTheyWereParsedFrom) {
    JsonDocument document;
    {
        std::string text = R"({"name":"plain","escaped":"a\nb","list":[1.25,"x"]})";
        ASSERT_TRUE(document.Parse(text));
        // Overwriting at the same length, before the string dies, turns a value that still points
        // into it into '#' characters instead of leaving its old bytes readable.
        text.assign(text.size(), '#');
    }
    JsonDocument moved = std::move(document);
    const engine::JsonValue root = moved.Root();
    EXPECT_EQ(root.MemberName(0), "name");
    EXPECT_EQ(root.Member("name").StringView(), "plain");
    EXPECT_EQ(root.Member("escaped").StringView(), "a\nb");
    float real = 0.f;
    EXPECT_TRUE(root.Member("list").Element(0).TryGetFloat(real));
    EXPECT_EQ(real, 1.25f);
    EXPECT_EQ(root.Member("list").Element(1).StringView(), "x");
}

}  // namespace
