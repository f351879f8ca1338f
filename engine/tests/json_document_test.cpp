#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/json_fields.h"
#include "engine/testing/json_tree_compare.h"

namespace {

using engine::JsonDocument;
using engine::testing::ExpectSameTree;

struct Case {
    const char* name;
    std::string text;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Texts at the edges of what the two parsers take: each must give the same tree, or the same refusal
// with the same error text, through Parse as through the general parser alone.
std::vector<Case> EdgeCases() {
    return {
        {"object of every kind",
         R"({"a":1,"b":-2,"c":1.5,"d":"text","e":true,"f":false,"g":null,"h":[1,[2,{}]],"i":{"j":[]}})"},
        {"blanks everywhere", " \t\r\n{ \"a\" : [ 1 , 2 ] ,\n\"b\"\t:\r{ } } \n"},
        {"repeated names keep their order", R"({"a":1,"a":2,"b":3,"a":4})"},
        {"empty containers", "[[],{},[[]],{\"\":{}}]"},
        {"an empty name", R"({"":1})"},
        {"escapes", R"(["\" \\ \/ \b \f \n \r \t \u0000 \u001f \u00e9 \u65e5 \ud83c\udf5c"])"},
        {"escapes in names", R"({"a\"b":1,"\u00e9":2,"\ud83c\udf5c":3})"},
        {"text in several scripts", "[\"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8d\x9c\"]"},
        {"integers at the 64-bit edges",
         "[0,-0,9223372036854775807,-9223372036854775808,9223372036854775808,18446744073709551615]"},
        {"integers beyond 64 bits", "[18446744073709551616,-9223372036854775809]"},
        {"fractions and exponents", "[0.5,-0.0,1e2,1E+2,1e-2,2.5e-3,123456789.123456789,0.1,3.4028235e38]"},
        {"beyond the double range", "[1e400]"},
        {"below the double range", "[1e-400]"},
        {"beyond the float range", "[3.5e38,1e39]"},
        {"below the float range", "[1e-46,1.4e-45]"},
        {"many digits", "[0.100000000000000005551115123125782702118158340454101562]"},
        {"a scalar at the top", "42"},
        {"text at the top", "\"top\""},
        {"null at the top", "null"},
        {"a byte order mark", "\xef\xbb\xbf{\"a\":1}"},
        {"nothing", ""},
        {"blanks only", "  \n"},
        {"trailing text", R"({"a":1} x)"},
        {"two values", "[1] [2]"},
        {"a missing comma", "[1 2]"},
        {"a trailing comma", "[1,2,]"},
        {"a missing colon", R"({"a" 1})"},
        {"an unclosed object", R"({"a":1)"},
        {"an unclosed text", R"(["abc)"},
        {"a leading zero", "[01]"},
        {"a bare minus", "[-]"},
        {"a point without digits", "[1.]"},
        {"an exponent without digits", "[1e]"},
        {"a plus sign", "[+1]"},
        {"a word that is not one", "[nul]"},
        {"a word with more", "[truex]"},
        {"capitals", "[True]"},
        {"a control character in text", "[\"a\x01b\"]"},
        {"a line break in text", "[\"a\nb\"]"},
        {"an unknown escape", R"(["\x"])"},
        {"a short unicode escape", R"(["\u12"])"},
        {"a lone high surrogate", R"(["\ud800"])"},
        {"a lone low surrogate", R"(["\udc00"])"},
        {"a high surrogate before text", R"(["\ud800x"])"},
        {"a lone surrogate in a name", R"({"\udc00":1})"},
        {"bytes that are not UTF-8", "[\"\xff\"]"},
        {"an overlong form", "[\"\xc0\xaf\"]"},
        {"an encoded surrogate", "[\"\xed\xa0\x80\"]"},
        {"a name that is not text", "{1:2}"},
        {"single quotes", "['a']"},
        {"a comment", "[1 /* no */]"},
        {"a zero byte", std::string("[1,\0 2]", 7)},
        {"as deep as allowed", Nested(JsonDocument::kMaxDepth)},
        {"deeper than allowed", Nested(JsonDocument::kMaxDepth + 1)},
    };
}

class JsonDocumentEdges : public testing::TestWithParam<Case> {};

TEST_P(JsonDocumentEdges, ParseAgreesWithTheGeneralParser) {
    const Case& c = GetParam();
    JsonDocument fast, general;
    std::string fast_error = "unset", general_error = "unset";
    const bool fast_ok = fast.Parse(c.text, &fast_error);
    const bool general_ok = general.ParseWithGeneralParser(c.text, &general_error);
    ASSERT_EQ(fast_ok, general_ok) << "Parse: " << fast_error << "; general: " << general_error;
    EXPECT_EQ(fast_error, general_error);
    if (fast_ok) ExpectSameTree(fast.Root(), general.Root(), c.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonDocumentEdges, testing::ValuesIn(EdgeCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (char c : std::string(info.param.name)) name += std::isalnum(c) ? c : '_';
                             return name;
                         });

TEST(JsonDocument, WhatTheGeneralParserRefusesIsRefusedWithItsPosition) {
    JsonDocument document;
    std::string error;
    EXPECT_FALSE(document.Parse(R"({"a":[1,2,}})", &error));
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
