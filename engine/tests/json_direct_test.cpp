#include "engine/json_direct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/json_fields.h"
#include "engine/random.h"
#include "engine/testing/json_edge_cases.h"

namespace {

using engine::JsonDirectValue;
using engine::JsonValue;
using engine::testing::JsonEdgeCase;
using engine::testing::Nested;

// Every value of a text with everything a reader can ask of it, so that the two readers can be compared
// on any text.
struct AnyJson {
    std::string kind;
    bool flag = false;
    bool int_ok = false, uint_ok = false, float_ok = false;
    std::int64_t integer = 0;
    std::uint64_t unsigned_integer = 0;
    double real = 0;
    float single = 0;
    std::string text;
    std::vector<AnyJson> elements;
    std::vector<std::pair<std::string, AnyJson>> members;
    friend bool operator==(const AnyJson&, const AnyJson&) = default;
};

}  // namespace

template <>
struct engine::JsonAdapter<AnyJson> {
    static void Write(JsonWriter& writer, const AnyJson&) { writer.Null(); }
    static bool Read(JsonValue json, AnyJson& any, JsonReadContext& context) {
        if (json.IsObject()) {
            any.kind = "object";
            for (std::size_t i = 0; i < json.Size(); ++i) {
                auto& [name, value] = any.members.emplace_back(std::string(json.MemberName(i)), AnyJson{});
                if (json.MemberValue(i).GetKind() == JsonValue::Kind::Null)
                    value.kind = "null";
                else if (!Read(json.MemberValue(i), value, context))
                    return false;
            }
        } else if (json.IsArray()) {
            any.kind = "array";
            for (std::size_t i = 0; i < json.Size(); ++i) {
                AnyJson& value = any.elements.emplace_back();
                if (json.Element(i).GetKind() == JsonValue::Kind::Null)
                    value.kind = "null";
                else if (!Read(json.Element(i), value, context))
                    return false;
            }
        } else if (json.GetKind() == JsonValue::Kind::String) {
            any.kind = "text";
            any.text = json.StringView();
        } else if (json.GetKind() == JsonValue::Kind::Bool) {
            any.kind = "flag";
            json.TryGetBool(any.flag);
        } else {
            any.kind = "number";
            json.TryGetDouble(any.real);
            any.int_ok = json.TryGetInt(any.integer);
            any.uint_ok = json.TryGetUInt(any.unsigned_integer);
            any.float_ok = json.TryGetFloat(any.single);
        }
        return true;
    }
    static bool ReadDirect(JsonDirectValue& json, AnyJson& any) {
        std::string_view name;
        JsonDirectValue value;
        switch (json.GetKind()) {
            case JsonDirectValue::Kind::Object:
                any.kind = "object";
                if (!json.BeginObject()) return false;
                while (json.NextMember(name, value)) {
                    AnyJson& member = any.members.emplace_back(std::string(name), AnyJson{}).second;
                    if (value.GetKind() == JsonDirectValue::Kind::Null) {
                        member.kind = "null";
                        if (!value.ReadNull()) return false;
                    } else if (!ReadDirect(value, member)) {
                        return false;
                    }
                }
                return !json.Failed();
            case JsonDirectValue::Kind::Array:
                any.kind = "array";
                if (!json.BeginArray()) return false;
                while (json.NextElement(value)) {
                    AnyJson& element = any.elements.emplace_back();
                    if (value.GetKind() == JsonDirectValue::Kind::Null) {
                        element.kind = "null";
                        if (!value.ReadNull()) return false;
                    } else if (!ReadDirect(value, element)) {
                        return false;
                    }
                }
                return !json.Failed();
            case JsonDirectValue::Kind::String: {
                any.kind = "text";
                std::string_view text;
                if (!json.ReadString(text)) return false;
                any.text = text;
                return true;
            }
            case JsonDirectValue::Kind::Bool:
                any.kind = "flag";
                return json.ReadBool(any.flag);
            case JsonDirectValue::Kind::Number:
                any.kind = "number";
                if (!json.ReadDouble(any.real)) return false;
                any.int_ok = json.ReadInt(any.integer);
                any.uint_ok = json.ReadUInt(any.unsigned_integer);
                any.float_ok = json.ReadFloat(any.single);
                return !json.Failed();
            default:
                return false;
        }
    }
};

namespace {

// What one text gives through the general reader and through the direct one.
template <class T>
struct BothReads {
    bool general_ok = false, direct_ok = false;
    T general{}, direct{};
};

template <class T>
BothReads<T> read_both(const std::string& text) {
    BothReads<T> reads;
    reads.general_ok = engine::FromJsonText(text, reads.general);
    reads.direct_ok = engine::ReadJsonTextDirect(text, reads.direct);
    return reads;
}

class JsonDirectEdges : public testing::TestWithParam<JsonEdgeCase> {};

// On every text at the edges of the grammar the direct reader reads what the general one reads, value for
// value, and refuses what it refuses.
TEST_P(JsonDirectEdges, ReadsWhatTheGeneralReaderReads) {
    const JsonEdgeCase& c = GetParam();
    const auto reads = read_both<AnyJson>(c.text);
    engine::JsonDocument document;
    const bool scalar_top =
        document.Parse(c.text) && !document.Root().IsObject() && !document.Root().IsArray();
    // A value alone is never read directly (nothing large comes that way), nor what the fast parser does not
    // read as the general one does: a number that becomes a fraction or zero there, a byte order mark.
    const bool left_to_general = scalar_top || c.name == std::string("integers beyond 64 bits") ||
                                 c.name == std::string("below the double range") ||
                                 c.name == std::string("a byte order mark");
    ASSERT_EQ(reads.direct_ok, reads.general_ok && !left_to_general);
    if (reads.direct_ok) {
        EXPECT_TRUE(reads.direct == reads.general);
    }
}

// The same texts inside a record that knows none of their members: what the direct reader passes over it
// still checks as the general parser would.
struct Nothing {
    template <class Self, class Visitor>
    static void VisitFields(Self&, Visitor&) {}
};

TEST_P(JsonDirectEdges, ChecksWhatItPassesOver) {
    const JsonEdgeCase& c = GetParam();
    const auto reads = read_both<Nothing>("{\"unknown\":" + c.text + "}");
    const bool left_to_general =
        c.name == std::string("integers beyond 64 bits") || c.name == std::string("below the double range");
    EXPECT_EQ(reads.direct_ok, reads.general_ok && !left_to_general);
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonDirectEdges, testing::ValuesIn(engine::testing::EdgeCases()),
                         [](const testing::TestParamInfo<JsonEdgeCase>& info) {
                             std::string name;
                             for (char c : std::string(info.param.name)) name += std::isalnum(c) ? c : '_';
                             return name;
                         });

struct Inner {
    int Level = 0;
    std::string Name;
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Level", self.Level);
        visit("Name", self.Name);
    }
    friend bool operator==(const Inner&, const Inner&) = default;
};

struct Row {
    int Id = -1;
    std::uint8_t Small = 7;
    float Scale = 1.f;
    double Weight = 0;
    bool On = false;
    std::string Text = "default";
    std::optional<int> Maybe;
    std::vector<int> Ids;
    std::vector<std::vector<std::string>> Grid;
    std::map<int, std::string> ByNumber;
    std::map<std::string, Inner> ByName;
    std::shared_ptr<Inner> Shared;
    Inner Nested;
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Id", self.Id);
        visit("Small", self.Small);
        visit("Scale", self.Scale);
        visit("Weight", self.Weight);
        visit("On", self.On);
        visit("Text", self.Text);
        visit("Maybe", self.Maybe);
        visit("Ids", self.Ids);
        visit("Grid", self.Grid);
        visit("ByNumber", self.ByNumber);
        visit("ByName", self.ByName);
        visit("Shared", self.Shared);
        visit("Nested", self.Nested);
    }
};

std::string text_of(const std::vector<Row>& rows) { return engine::ToJsonText(rows); }

struct RowCase {
    const char* name;
    std::string text;
    bool direct;  // read directly, or left to the general reader
};

void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class JsonDirectRows : public testing::TestWithParam<RowCase> {};

// Rows read directly are the rows the general reader makes; what the direct reader leaves to it is only
// what it could not read exactly so.
TEST_P(JsonDirectRows, AreTheRowsTheGeneralReaderMakes) {
    const RowCase& c = GetParam();
    const auto reads = read_both<std::vector<Row>>(c.text);
    EXPECT_EQ(reads.direct_ok, c.direct);
    if (reads.direct_ok) {
        ASSERT_TRUE(reads.general_ok);
        EXPECT_EQ(text_of(reads.direct), text_of(reads.general));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonDirectRows,
    testing::Values(
        RowCase{"every field in order",
                R"([{"Id":3,"Small":255,"Scale":0.1,"Weight":1e-3,"On":true,"Text":"a\"b\u00e9","Maybe":4,)"
                R"("Ids":[1,-2,3],"Grid":[["x"],[],["y","z"]],"ByNumber":{"-1":"m","2":"t"},)"
                R"("ByName":{"k":{"Level":2,"Name":"n"}},"Shared":{"Level":5},"Nested":{"Name":"q"}}])",
                true},
        RowCase{"fields out of order, unknown members and nulls",
                R"([{"Nested":{"Level":1},"Extra":[{"deep":[1,{"x":null}]}],"Id":9,"Text":null,"Maybe":null,)"
                R"("Ids":null,"Small":0}, {}, {"Scale":16777217,"Weight":-0.0,"On":false}])",
                true},
        RowCase{"a name escaped", R"([{"\u0049d":5,"T\u0065xt":"e"}])", true},
        RowCase{"floats from their own digits", R"([{"Scale":0.30000001192092896},{"Scale":3.4028234e38}])",
                true},
        RowCase{"fractions at the ends of their range",
                R"([{"Weight":0.0,"Scale":0.0},{"Weight":-0.0,"Scale":-0.0},{"Weight":1e-300,"Scale":1e-30},)"
                R"({"Scale":1.0000000596046447753906250000000001},{"Extra":[0.0,{"x":-0.0}],"Id":2}])",
                true},
        RowCase{"a map key given twice keeps the last", R"([{"ByNumber":{"1":"a","1":"b"}}])", true},
        RowCase{"an empty list", "[]", true},
        RowCase{"fields in order up to one out of order, then in order again",
                R"([{"Id":1,"Small":2,"On":true,"Scale":0.5,"Weight":2,"Text":"t","Maybe":3}])", true},
        RowCase{"fields in order, then members the record does not know",
                R"([{"Id":1,"Small":2,"Scale":0.5,"Zed":[1,{"q":2}],"Last":"x"}])", true},
        RowCase{"fields in order up to a name written with an escape",
                R"([{"Id":1,"Sm\u0061ll":2,"Scale":0.5}])", true},
        RowCase{"a field read in order given again out of order", R"([{"Id":1,"Small":2,"Id":3}])", false},
        RowCase{"a field read in order given again at once", R"([{"Id":1,"Id":3}])", false},
        RowCase{"a field read in order that is of the wrong kind", R"([{"Id":1,"Small":"2"}])", false},
        RowCase{"a field given twice", R"([{"Id":1,"Text":"t","Id":2}])", false},
        RowCase{"an integer out of range", R"([{"Small":256}])", false},
        RowCase{"a fraction for an integer", R"([{"Id":1.0}])", false},
        RowCase{"text for a number", R"([{"Scale":"1"}])", false},
        RowCase{"a float out of range", R"([{"Scale":1e39}])", false},
        RowCase{"a key that is no integer", R"([{"ByNumber":{"x":"a"}}])", false},
        RowCase{"a row that is no object", R"([{"Id":1},2])", false},
        RowCase{"broken after the rows", R"([{"Id":1}] x)", false},
        RowCase{"broken inside an unknown member", R"([{"Id":1,"Extra":[1 2]}])", false},
        RowCase{"a bad word inside an unknown member", R"([{"Extra":nul}])", false},
        RowCase{"deeper than a document may be",
                "[{\"Extra\":" + Nested(engine::JsonDocument::kMaxDepth - 1) + "}]", false},
        RowCase{"as deep as a document may be",
                "[{\"Extra\":" + Nested(engine::JsonDocument::kMaxDepth - 2) + "}]", true}),
    [](const testing::TestParamInfo<RowCase>& info) {
        std::string name;
        for (char c : std::string(info.param.name)) name += std::isalnum(c) ? c : '_';
        return name;
    });

TEST(JsonDirect, FieldsKeepTheirValuesWhereTheTextSaysNothing) {
    std::vector<Row> rows;
    ASSERT_TRUE(engine::ReadJsonTextDirect(R"([{"Id":4}])", rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Id, 4);
    EXPECT_EQ(rows[0].Small, 7);
    EXPECT_EQ(rows[0].Text, "default");
    EXPECT_FALSE(rows[0].Maybe.has_value());
    EXPECT_EQ(rows[0].Shared, nullptr);
}

// A float is the one nearest its digits: where the double nearest them lies on the midpoint between two
// floats, and rounding that double again would land one step aside, and where few digits are read the
// short way.
TEST(JsonDirect, FloatsNearMidpointsAreTheOnesNearestTheirDigits) {
    engine::Random random(24);
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) {
        const float single =
            std::ldexp(1.f + static_cast<float>(random.Range(0, 1 << 23)) / (1 << 23), random.Range(-20, 30));
        const float beside = std::nextafter(single, 2 * single);
        const double midpoint = (static_cast<double>(single) + static_cast<double>(beside)) / 2;
        char exact[128];
        std::snprintf(exact, sizeof exact, "%.70e", midpoint);  // every digit of the midpoint
        std::string above(exact);
        above.insert(above.find('e'), "1");
        char plain[32];
        std::snprintf(plain, sizeof plain, "%.9g", static_cast<double>(single));
        texts.insert(texts.end(), {exact, above, plain});
        // And the few digits tables mostly hold, up to and past where a float holds them exactly.
        std::string digits = std::to_string(random.Range(0, (1 << 24) + 20));
        const int point = random.Range(0, static_cast<int>(digits.size()) + 12);
        if (point >= static_cast<int>(digits.size()))
            digits = "0." + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + digits;
        else
            digits.insert(digits.size() - static_cast<std::size_t>(point), ".");
        if (digits.front() == '.') digits.insert(0, "0");
        if (digits.back() == '.') digits += '0';
        texts.push_back(random.Range(0, 2) == 0 ? digits : "-" + digits);
    }
    texts.insert(texts.end(), {"-0.0", "0.0", "16777216.0", "16777217.0", "0.0000000001", "1677721.7"});
    for (const std::string& number : texts) {
        SCOPED_TRACE(number);
        float nearest = 0.f;
        ASSERT_EQ(std::from_chars(number.data(), number.data() + number.size(), nearest).ec, std::errc());
        const auto reads = read_both<std::vector<float>>("[" + number + "]");
        ASSERT_TRUE(reads.general_ok);
        ASSERT_TRUE(reads.direct_ok);
        ASSERT_EQ(reads.direct.size(), 1u);
        EXPECT_EQ(reads.direct[0], nearest);
        EXPECT_EQ(reads.general[0], nearest);
    }
}

// What may follow a number in a list: its end, another element, blanks of every kind.
constexpr const char* kAfterNumber[] = {"]", ",1]", " ]", "\n,2]", "\t]", "\r]"};

// Reads a text both ways as every value a reader can ask for: the same answer, and the same values.
BothReads<AnyJson> read_alike(const std::string& text) {
    auto reads = read_both<AnyJson>(text);
    EXPECT_EQ(reads.direct_ok, reads.general_ok);
    if (reads.direct_ok) {
        EXPECT_TRUE(reads.direct == reads.general);
    }
    return reads;
}

// Integers of every length (one digit, and around the eight digits read a word at a time), signed or
// not, before every character that may follow a number: the same values and the same refusals as the
// general reader.
TEST(JsonDirect, IntegersOfEveryLengthAreTheGeneralReadersIntegers) {
    engine::Random random(8);
    std::vector<std::string> numbers = {"0",
                                        "-0",
                                        "00",
                                        "-00",
                                        "01",
                                        "-01",
                                        "-",
                                        "--1",
                                        "1-",
                                        "99999999",
                                        "-99999999",
                                        "100000000",
                                        "1a",
                                        "+1",
                                        "12345678",
                                        "123456789",
                                        "9007199254740993"};
    // One digit is told by two characters: every digit, and what may follow one.
    for (char digit = '0'; digit <= '9'; ++digit) numbers.emplace_back(1, digit);
    for (const char* shape : {"7.", "7.5", "7e1", "7E+1", "7x", "-7"}) numbers.emplace_back(shape);
    for (int length = 1; length <= 10; ++length)
        for (int round = 0; round < 12; ++round) {
            std::string digits(1, static_cast<char>('1' + random.Range(0, 9)));
            while (static_cast<int>(digits.size()) < length)
                digits += static_cast<char>('0' + random.Range(0, 10));
            numbers.push_back(round % 2 ? "-" + digits : digits);
        }
    for (const std::string& number : numbers)
        for (const char* after : kAfterNumber) {
            const std::string text = "[" + number + after;
            SCOPED_TRACE(text);
            const auto reads = read_alike(text);
            // As a double, to the bit: "-0" is the integer zero, not a negative zero.
            if (reads.direct_ok && !reads.direct.elements.empty() && !reads.general.elements.empty()) {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(reads.direct.elements[0].real),
                          std::bit_cast<std::uint64_t>(reads.general.elements[0].real));
            }
            std::int64_t value = 0;
            const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
            const bool plain = parsed.ec == std::errc() && parsed.ptr == number.data() + number.size() &&
                               (number.size() < 2 || number[number[0] == '-'] != '0');
            if (!plain) continue;
            // A well-made integer is read, to its value, whatever its length.
            ASSERT_TRUE(reads.direct_ok);
            ASSERT_FALSE(reads.direct.elements.empty());
            EXPECT_TRUE(reads.direct.elements[0].int_ok);
            EXPECT_EQ(reads.direct.elements[0].integer, value);
        }
}

// Fractions of every shape around the seven digits each side of the point that are read a word per
// side, signed or not, before every character that may follow a number: the same floats (to the bit)
// and the same refusals as the general reader, read as the one value asked for or after other reads.
TEST(JsonDirect, FractionsOfEveryShapeAreTheGeneralReadersFloats) {
    engine::Random random(31);
    std::vector<std::string> numbers = {
        "1.0",        "0.5",       "-0.25",      "-0.0",       "0.0",        "01.5",      "-01.5",
        "00.5",       "1.",        "-1.",        ".5",         "-.5",        "1.e3",      "1.5e3",
        "1.5E-2",     "1.5.2",     "1..5",       "1.5a",       "1.5-",       "-",         "1234567.1",
        "12345678.5", "1.1234567", "1.12345678", "16777216.0", "16777217.0", "1677721.7", "9999999.9999999",
        "0.0000001",  "1.5\u0030"};
    // One digit each side of the point is told by three characters: every such pair, and what may
    // follow or stand in for them.
    for (char whole = '0'; whole <= '9'; ++whole)
        for (char tenths = '0'; tenths <= '9'; ++tenths) numbers.push_back({whole, '.', tenths});
    for (const char* shape : {"4.5e1", "4.5E1", "4.5x", "4.55", "4.5.5", "-4.5", "4.-5", "4..5"})
        numbers.emplace_back(shape);
    for (int whole = 0; whole <= 9; ++whole)
        for (int fraction = 1; fraction <= 9; ++fraction)
            for (int round = 0; round < 3; ++round) {
                std::string digits;
                for (int i = 0; i < whole; ++i)
                    digits += static_cast<char>((i == 0 ? '1' : '0') + random.Range(0, i == 0 ? 9 : 10));
                if (digits.empty()) digits = "0";
                digits += '.';
                for (int i = 0; i < fraction; ++i) digits += static_cast<char>('0' + random.Range(0, 10));
                numbers.push_back(round == 1 ? "-" + digits : digits);
            }
    for (const std::string& number : numbers)
        for (const char* after : kAfterNumber) {
            const std::string text = "[" + number + after;
            SCOPED_TRACE(text);
            read_alike(text);
            const auto floats = read_both<std::vector<float>>(text);
            ASSERT_EQ(floats.direct_ok, floats.general_ok);
            if (!floats.direct_ok) continue;
            ASSERT_EQ(floats.direct.size(), floats.general.size());
            EXPECT_EQ(std::bit_cast<std::uint32_t>(floats.direct[0]),
                      std::bit_cast<std::uint32_t>(floats.general[0]));
            // A well-made fraction is the float nearest its digits.
            float nearest = 0.f;
            const auto parsed = std::from_chars(number.data(), number.data() + number.size(), nearest);
            if (parsed.ec == std::errc() && parsed.ptr == number.data() + number.size()) {
                EXPECT_EQ(floats.direct[0], nearest);
            }
        }
}

// A record of the cells a table holds most, each read where its member is found.
struct Cells {
    int Count = -1;
    float Scale = 2.f;
    std::string Label = "unset";
    std::vector<int> Ids;
    std::int64_t Wide = -1;
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Count", self.Count);
        visit("Scale", self.Scale);
        visit("Label", self.Label);
        visit("Ids", self.Ids);
        visit("Wide", self.Wide);
    }
    // Floats to the bit.
    friend bool operator==(const Cells& a, const Cells& b) {
        return a.Count == b.Count &&
               std::bit_cast<std::uint32_t>(a.Scale) == std::bit_cast<std::uint32_t>(b.Scale) &&
               a.Label == b.Label && a.Ids == b.Ids && a.Wide == b.Wide;
    }
};

// Seeded tables of such records, pretty-printed with runs of blanks of every length after their values
// (the end of a string is found from the blanks after it), their texts of every length with and without
// escapes, and other texts holding backslashes before and after them: the direct reader reads every
// such table, to the bit the general reader's rows; where a cell takes a form of no kind it knows, it
// refuses or reads as the general reader does.
TEST(JsonDirect, CellsReadWhereTheirMembersAreFoundAreTheGeneralReadersCells) {
    engine::Random random(59);
    const std::vector<std::string> blanks = {"",
                                             " ",
                                             "\n  ",
                                             "\n" + std::string(6, ' '),
                                             std::string(7, ' '),
                                             std::string(8, ' '),
                                             "\t\r\n " + std::string(10, ' '),
                                             std::string(15, ' '),
                                             std::string(16, ' '),
                                             "\n" + std::string(24, ' ')};
    const std::vector<std::string> integers = {"0",  "7",        "-7",        "10",
                                               "-0", "12345678", "-99999999", "123456789"};
    std::vector<std::string> wide = integers;
    wide.push_back("9007199254740993");
    const std::vector<std::string> fractions = {
        "0.5", "4.5", "-0.25", "1234567.1", "1.1234567",          "16777217.0",
        "3",   "-12", "1e3",   "2.5E-2",    "0.30000001192092896"};
    const std::vector<std::string> odd = {"01", "1.", "\"3\"", "null", "true", "[1]", "{}", "1.5.2"};
    const auto text_cell = [&random] {
        const char* pieces[] = {"a",    "Z",    " ",       "_",   "\xc3\xa9", "\\n",
                                "\\\"", "\\\\", "\\u00e9", "\\/", "9",        "%s"};
        std::string text = "\"";
        const int length = random.Range(0, 3) == 0 ? random.Range(0, 4) : random.Range(0, 40);
        // Half the texts plain, half with escapes somewhere.
        const bool escapes = random.Range(0, 2) == 0;
        for (int i = 0; i < length; ++i) text += pieces[random.Range(0, escapes ? 12 : 5)];
        return text + "\"";
    };
    int read_directly = 0;
    for (int round = 0; round < 300; ++round) {
        // A few rounds with cells of no common form, the rest only well made.
        const bool oddities = round % 5 == 4;
        const auto pick = [&](const std::vector<std::string>& pool) {
            if (oddities && random.Range(0, 4) == 0)
                return odd[random.Range(0, static_cast<int>(odd.size()))];
            return pool[random.Range(0, static_cast<int>(pool.size()))];
        };
        const auto blank = [&] { return blanks[random.Range(0, static_cast<int>(blanks.size()))]; };
        std::string text = "[" + blank();
        const int rows = random.Range(1, 5);
        for (int row = 0; row < rows; ++row) {
            std::vector<std::pair<std::string, std::string>> members = {{"Count", pick(integers)},
                                                                        {"Scale", pick(fractions)},
                                                                        {"Label", text_cell()},
                                                                        {"Ids", ""},
                                                                        {"Wide", pick(wide)}};
            std::string ids = "[";
            for (int i = 0, count = random.Range(0, 20); i < count; ++i)
                ids += (i ? "," : "") + blank() + pick(integers) + blank();
            members[3].second = ids + "]";
            // Now and then a member out of order, one unknown (a text with backslashes between the
            // cells), or one left out.
            if (random.Range(0, 4) == 0) std::swap(members[random.Range(0, 5)], members[random.Range(0, 5)]);
            if (random.Range(0, 3) == 0)
                members.insert(members.begin() + random.Range(0, 5), {"Note", text_cell()});
            if (random.Range(0, 6) == 0) members.erase(members.begin() + random.Range(0, 5));
            text += (row ? "," : "") + blank() + "{";
            for (std::size_t i = 0; i < members.size(); ++i)
                text += (i ? "," : "") + blank() + "\"" + members[i].first + "\":" + blank() +
                        members[i].second + blank();
            text += "}" + blank();
        }
        text += "]";
        SCOPED_TRACE(text);
        const auto reads = read_both<std::vector<Cells>>(text);
        if (!oddities) {
            ASSERT_TRUE(reads.general_ok);
            ASSERT_TRUE(reads.direct_ok);
        }
        if (reads.direct_ok) {
            ++read_directly;
            ASSERT_TRUE(reads.general_ok);
            EXPECT_EQ(reads.direct, reads.general);
        }
    }
    EXPECT_GE(read_directly, 240);
}

// A list of integers wherever one is read: a field in its order, a field out of order, a list's element,
// a whole text, and nested to a depth of the caller's choosing.
struct IntLists {
    std::vector<int> Ids;
    std::int64_t Wide = -1;
    std::vector<std::vector<int>> Lists;
    std::vector<IntLists> Next;
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Ids", self.Ids);
        visit("Wide", self.Wide);
        visit("Lists", self.Lists);
        visit("Next", self.Next);
    }
    friend bool operator==(const IntLists&, const IntLists&) = default;
};

std::string numbers_list(int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i) list += (i ? "," : "") + std::to_string(i * 37 - 11);
    return list + "]";
}

// Lists of short integers are read whole in one step, and anything else in them from the start the
// long way: of every such list, in every place one is read, the direct reader reads what the general one
// reads, and refuses what it refuses.
TEST(JsonDirect, IntegerListsAreTheGeneralReadersListsWhereverTheyLie) {
    struct ListCase {
        const char* name;
        std::string list;
        bool sound;  // the general reader reads it
    };
    const std::vector<ListCase> cases = {
        {"empty", "[]", true},
        {"empty with blanks", "[ \n ]", true},
        {"one", "[104]", true},
        {"blanks everywhere", "[ 1 ,\n\t2 , -3 ]", true},
        {"a negative zero and the widest short integers", "[-0,99999999,-99999999]", true},
        {"one short of the step's room", numbers_list(31), true},
        {"as many as the step's room", numbers_list(32), true},
        {"one past the step's room", numbers_list(33), true},
        {"many", numbers_list(200), true},
        {"a nine-digit integer", "[1,123456789,3]", true},
        {"an integer past the int range", "[1,4294967296]", false},
        {"a fraction", "[1,2.5]", false},
        {"an exponent", "[1e2]", false},
        {"a null", "[1,null]", true},
        {"a text", "[1,\"2\"]", false},
        {"a list", "[[1]]", false},
        {"a leading zero", "[01]", false},
        {"a trailing comma", "[1,]", false},
        {"a leading comma", "[,1]", false},
        {"no comma", "[1 2]", false},
        {"a minus alone", "[-]", false},
        {"a closing brace", "[1}", false},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> texts = {
            "{\"Ids\":" + c.list + ",\"Wide\":5}",                  // in order
            "{\"Wide\":5,\"Ids\":" + c.list + "}",                  // out of order
            "{\"Lists\":[[7]," + c.list + "," + c.list + "]}",      // elements
            "{\"Next\":[{\"Ids\":[1]},{\"Ids\":" + c.list + "}]}",  // in a record in a list
            "{\"Ids\":" + c.list + ",\"Ids\":[1]}",                 // given twice: left to the general
        };
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(texts[i]);
            const auto reads = read_both<IntLists>(texts[i]);
            if (i + 1 == texts.size()) {
                EXPECT_FALSE(reads.direct_ok);
                continue;
            }
            EXPECT_EQ(reads.general_ok, c.sound);
            EXPECT_EQ(reads.direct_ok, c.sound);
            if (reads.direct_ok) {
                EXPECT_EQ(reads.direct, reads.general);
            }
        }
        const auto whole = read_both<std::vector<int>>(c.list);
        EXPECT_EQ(whole.general_ok, c.sound);
        EXPECT_EQ(whole.direct_ok, c.sound);
        if (whole.direct_ok) {
            EXPECT_EQ(whole.direct, whole.general);
        }
    }
}

// A list read whole opens a container as any other does: one nested as deep as a document may be is
// read, one deeper refused.
TEST(JsonDirect, AnIntegerListReadWholeCountsTowardsTheDepthLimit) {
    // The innermost record opens containers 2 * levels + 1 deep: its Ids lie one deeper, a list in its
    // Lists two deeper.
    const auto nested = [](int levels, const std::string& innermost) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += "{\"Next\":[";
        text += innermost;
        for (int i = 0; i < levels; ++i) text += "]}";
        return text;
    };
    constexpr int kLevels = (engine::JsonDocument::kMaxDepth - 2) / 2;
    static_assert(2 * kLevels + 2 == engine::JsonDocument::kMaxDepth);
    const auto deepest = read_both<IntLists>(nested(kLevels, "{\"Ids\":[1,2]}"));
    ASSERT_TRUE(deepest.general_ok);
    ASSERT_TRUE(deepest.direct_ok);
    EXPECT_EQ(deepest.direct, deepest.general);
    const auto* inner = &deepest.direct;
    for (int i = 0; i < kLevels; ++i) {
        ASSERT_EQ(inner->Next.size(), 1u);
        inner = &inner->Next[0];
    }
    EXPECT_EQ(inner->Ids, (std::vector<int>{1, 2}));
    const auto deeper = read_both<IntLists>(nested(kLevels, "{\"Lists\":[[1,2]]}"));
    EXPECT_FALSE(deeper.general_ok);
    EXPECT_FALSE(deeper.direct_ok);
}

// A row of two texts, as a language table's rows are read whole in one step.
struct TextPair {
    std::optional<std::string> Key, Value;
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Key", self.Key);
        visit("Value", self.Value);
    }
    friend bool operator==(const TextPair&, const TextPair&) = default;
};

// A form of a list's element that a one-step read may take.
struct OneStepCase {
    const char* name;
    std::string element;
    bool whole;  // read in one step
    bool sound;  // the general reader reads it
};

// Each case's element placed four ways in a list after `lead` (alone, after a plain element, on both
// sides of one, and in a list left open): `read_direct`, which counts the elements it read in one step,
// must read the general reader's rows and refuse what it refuses, reading the plain elements in one
// step and the case's when the case says so.
template <class Row, class ReadDirect>
void ExpectEveryPlacementReadAsTheGeneralReaderReadsIt(const std::vector<OneStepCase>& cases,
                                                       const std::string& plain, const std::string& lead,
                                                       ReadDirect read_direct) {
    for (const OneStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        struct Placed {
            std::string text;
            int whole;  // elements read in one step when the case's is
        };
        const std::vector<Placed> texts = {
            {lead + "[" + c.element + "]", 1},
            {lead + "[ " + plain + " ,\n " + c.element + " ]", 2},
            {lead + "[" + c.element + "," + plain + "," + c.element + "]", 3},
            {lead + "[" + plain + "," + c.element, 2},  // the list left open
        };
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(texts[i].text);
            std::vector<Row> general, direct;
            int whole = 0;
            const bool general_ok = engine::FromJsonText(texts[i].text, general);
            const bool direct_ok = read_direct(texts[i].text, direct, whole);
            const bool closed = i + 1 < texts.size();
            EXPECT_EQ(general_ok, c.sound && closed);
            ASSERT_EQ(direct_ok, general_ok);
            if (!direct_ok) continue;
            EXPECT_EQ(direct, general);
            EXPECT_EQ(whole, c.whole ? texts[i].whole : texts[i].whole - (i == 2 ? 2 : 1));
        }
    }
}

// The list read as a language table reads it: each element whole in one step where it can be, any other
// read as a record from its start. `whole` counts the elements read in one step.
bool read_pairs(const std::string& text, std::vector<TextPair>& out, int& whole) {
    static const engine::JsonMemberName key("Key"), value("Value");
    engine::JsonDirectText reader;
    JsonDirectValue root, element;
    if (!reader.Begin(text, root) || !root.BeginArray()) return false;
    for (;;) {
        std::string_view first, second;
        const JsonDirectValue::MemberStep step =
            root.NextElementStringPair(key, value, first, second, element);
        if (step == JsonDirectValue::MemberStep::Ended) break;
        TextPair& pair = out.emplace_back();
        if (step == JsonDirectValue::MemberStep::Read) {
            pair.Key.emplace(first);
            pair.Value.emplace(second);
            ++whole;
            continue;
        }
        if (!engine::ReadJsonDirect(element, pair)) return false;
    }
    return !root.Failed() && reader.Finish();
}

// An element is read in one step only in the common form, two plain texts named as asked in that order;
// every other form is handed on untouched, so that the rows read either way, and the texts refused, are
// the general reader's, wherever the element lies in its list.
TEST(JsonDirect, APairOfTextsIsReadInOneStepOnlyInItsCommonForm) {
    const std::string long_text(40, 'x');
    const std::vector<OneStepCase> cases = {
        {"plain", R"({"Key":"UI_a","Value":"b"})", true, true},
        {"blanks everywhere", "{ \"Key\" :\n \"UI_a\" ,\t\"Value\" : \"b c\"  }", true, true},
        {"long texts", "{\"Key\":\"" + long_text + "\",\"Value\":\"" + long_text + " %s\"}", true, true},
        {"empty texts", R"({"Key":"","Value":""})", true, true},
        {"bytes past ASCII", "{\"Key\":\"k\",\"Value\":\"\xc3\xa9\xe6\x96\x87\"}", true, true},
        {"an escape in the value", R"({"Key":"UI_a","Value":"line\nbreak"})", false, true},
        {"an escape in the key", R"({"Key":"UI_\u0061","Value":"b"})", false, true},
        {"a name escaped", R"({"K\u0065y":"UI_a","Value":"b"})", false, true},
        {"the members swapped", R"({"Value":"b","Key":"UI_a"})", false, true},
        {"a third member", R"({"Key":"UI_a","Value":"b","Extra":1})", false, true},
        {"the key alone", R"({"Key":"UI_a"})", false, true},
        {"an empty object", "{}", false, true},
        {"a null value", R"({"Key":"UI_a","Value":null})", false, true},
        {"a name one byte longer", R"({"Keys":"UI_a","Value":"b"})", false, true},
        {"a name one byte shorter", R"({"Key":"UI_a","Valu":"b"})", false, true},
        {"a number for the value", R"({"Key":"UI_a","Value":5})", false, false},
        {"a list for the key", R"({"Key":["UI_a"],"Value":"b"})", false, false},
        {"a text for the row", R"("UI_a")", false, false},
        {"no comma", R"({"Key":"UI_a" "Value":"b"})", false, false},
        {"a trailing comma", R"({"Key":"UI_a","Value":"b",})", false, false},
        {"no colon", R"({"Key":"UI_a","Value" "b"})", false, false},
        {"a bracket for the brace", R"({"Key":"UI_a","Value":"b"])", false, false},
        {"a word after the value", R"({"Key":"UI_a","Value":"b" x})", false, false},
    };
    const std::string plain = R"({"Key":"UI_z","Value":"z"})";
    // Each list starts past the text's first sixteen bytes, where no string is read in one step.
    ExpectEveryPlacementReadAsTheGeneralReaderReadsIt<TextPair>(cases, plain, std::string(16, ' '),
                                                                read_pairs);
}

// `text`, one element inside `lists` nested lists, read the direct way: down to the innermost list, the
// element read there by `read_element` (given the list and a value to read into), then every list
// closed and the text finished; false where any step fails.
template <class ReadElement>
bool read_nested_direct(const std::string& text, int lists, ReadElement read_element) {
    engine::JsonDirectText reader;
    std::vector<JsonDirectValue> open(static_cast<std::size_t>(lists));
    bool ok = reader.Begin(text, open[0]) && open[0].BeginArray();
    for (std::size_t i = 1; ok && i < open.size(); ++i)
        ok = open[i - 1].NextElement(open[i]) && open[i].BeginArray();
    JsonDirectValue element;
    ok = ok && read_element(open.back(), element);
    for (std::size_t i = open.size(); ok && i-- > 0;) ok = !open[i].NextElement(element);
    return ok && reader.Finish();
}

// A pair read in one step opens its object as any other read does: one nested as deep as a document may
// be is read, one deeper refused.
TEST(JsonDirect, APairOfTextsReadInOneStepCountsTowardsTheDepthLimit) {
    const auto read_at = [](int lists, std::vector<TextPair>& out, int& whole) {
        const std::string text = std::string(static_cast<std::size_t>(lists), '[') +
                                 R"({"Key":"UI_a","Value":"b"})" +
                                 std::string(static_cast<std::size_t>(lists), ']');
        engine::JsonDocument document;
        const bool general_ok = document.Parse(text);
        // The innermost element read as a language table reads its rows.
        static const engine::JsonMemberName key("Key"), value("Value");
        const bool direct_ok =
            read_nested_direct(text, lists, [&](JsonDirectValue& list, JsonDirectValue& element) {
                std::string_view first, second;
                const auto step = list.NextElementStringPair(key, value, first, second, element);
                if (step != JsonDirectValue::MemberStep::Read)
                    return step == JsonDirectValue::MemberStep::Member &&
                           engine::ReadJsonDirect(element, out.emplace_back());
                out.push_back({std::string(first), std::string(second)});
                ++whole;
                return true;
            });
        EXPECT_EQ(direct_ok, general_ok);
        return direct_ok;
    };
    std::vector<TextPair> read;
    int whole = 0;
    EXPECT_TRUE(read_at(engine::JsonDocument::kMaxDepth - 1, read, whole));
    EXPECT_EQ(whole, 1);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], (TextPair{"UI_a", "b"}));
    read.clear();
    whole = 0;
    EXPECT_FALSE(read_at(engine::JsonDocument::kMaxDepth, read, whole));
    EXPECT_EQ(whole, 0);
}

// A record of the three cells a short record read in one step holds.
struct ShortCells {
    float Time = 0.f;
    int Type = 0;
    std::vector<int> Foods;
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Time", self.Time);
        visit("Type", self.Type);
        visit("Foods", self.Foods);
    }
    friend bool operator==(const ShortCells&, const ShortCells&) = default;
};

// The record read as a timeline entry reads it: whole in one step where it can be, from its start the long
// way otherwise. `whole` counts the records read in one step.
bool read_short_cells(JsonDirectValue& json, ShortCells& out, int& whole) {
    static const engine::JsonMemberName names[] = {
        engine::JsonMemberName("Time"), engine::JsonMemberName("Type"), engine::JsonMemberName("Foods")};
    float time = -1.f;
    std::int64_t type = -1;
    JsonDirectValue::ShortIntList foods;
    if (json.ReadCells(names, time, type, foods)) {
        out.Time = time;
        out.Type = static_cast<int>(type);
        out.Foods.assign(foods.values, foods.values + foods.count);
        ++whole;
        return true;
    }
    return engine::ReadJsonDirect(json, out);
}

bool read_short_cells_list(const std::string& text, std::vector<ShortCells>& out, int& whole) {
    engine::JsonDirectText reader;
    JsonDirectValue root, element;
    if (!reader.Begin(text, root) || !root.BeginArray()) return false;
    while (root.NextElement(element))
        if (!read_short_cells(element, out.emplace_back(), whole)) return false;
    return !root.Failed() && reader.Finish();
}

// A short record is read in one step only when it holds exactly its members, in order, each in its
// common form; every other record is left untouched and read the long way, so that the records read
// either way, and the texts refused, are the general reader's, wherever the record lies in its list.
TEST(JsonDirect, AShortRecordIsReadInOneStepOnlyInItsCommonForm) {
    const std::vector<OneStepCase> cases = {
        {"plain", R"({"Time":2.5,"Type":3,"Foods":[1001,1002]})", true, true},
        {"blanks everywhere", "{ \"Time\" :\n 2.5 ,\t\"Type\" : 3 , \"Foods\" : [ 1001 ,\n 7 ]  }", true,
         true},
        {"negatives and wider fractions", R"({"Time":-12.125,"Type":-40,"Foods":[-1,99999999]})", true, true},
        {"an integer time", R"({"Time":4,"Type":0,"Foods":[104]})", true, true},
        {"no foods", R"({"Time":1.0,"Type":0,"Foods":[]})", true, true},
        {"as many foods as the step's room", R"({"Time":1.0,"Type":0,"Foods":)" + numbers_list(32) + "}",
         true, true},
        {"one food past the step's room", R"({"Time":1.0,"Type":0,"Foods":)" + numbers_list(33) + "}", false,
         true},
        {"a time with an exponent", R"({"Time":2.5e1,"Type":0,"Foods":[1]})", false, true},
        {"a nine-digit kind", R"({"Time":1.5,"Type":123456789,"Foods":[1]})", false, true},
        {"the members swapped", R"({"Type":3,"Time":2.5,"Foods":[1]})", false, true},
        {"a member missing", R"({"Time":2.5,"Foods":[1]})", false, true},
        {"a fourth member", R"({"Time":2.5,"Type":3,"Foods":[1],"Extra":1})", false, true},
        {"a member before the rest", R"({"Extra":1,"Time":2.5,"Type":3,"Foods":[1]})", false, true},
        {"an empty record", "{}", false, true},
        {"a null kind", R"({"Time":2.5,"Type":null,"Foods":[1]})", false, true},
        {"a null list", R"({"Time":2.5,"Type":3,"Foods":null})", false, true},
        {"a name one byte longer", R"({"Times":2.5,"Type":3,"Foods":[1]})", false, true},
        {"a name escaped", R"({"Time":2.5,"Typ\u0065":3,"Foods":[1]})", false, true},
        {"a text for the kind", R"({"Time":2.5,"Type":"3","Foods":[1]})", false, false},
        {"a fraction for the kind", R"({"Time":2.5,"Type":3.5,"Foods":[1]})", false, false},
        {"a fraction among the foods", R"({"Time":2.5,"Type":3,"Foods":[1,2.5]})", false, false},
        {"a leading zero", R"({"Time":2.5,"Type":03,"Foods":[1]})", false, false},
        {"no comma", R"({"Time":2.5 "Type":3,"Foods":[1]})", false, false},
        {"a colon for a comma", R"({"Time":2.5:"Type":3,"Foods":[1]})", false, false},
        {"a trailing comma", R"({"Time":2.5,"Type":3,"Foods":[1],})", false, false},
        {"no colon", R"({"Time":2.5,"Type" 3,"Foods":[1]})", false, false},
        {"a bracket for the brace", R"({"Time":2.5,"Type":3,"Foods":[1]])", false, false},
        {"a list left open", R"({"Time":2.5,"Type":3,"Foods":[1})", false, false},
        {"a word after the list", R"({"Time":2.5,"Type":3,"Foods":[1] x})", false, false},
        {"a list for the record", "[2.5,3,[1]]", false, false},
    };
    const std::string plain = R"({"Time":0.5,"Type":1,"Foods":[9]})";
    ExpectEveryPlacementReadAsTheGeneralReaderReadsIt<ShortCells>(cases, plain, "", read_short_cells_list);
}

// A short record read in one step opens its object, and its list inside, as any other read does: a list
// as deep as a document may nest is read, one deeper refused.
TEST(JsonDirect, AShortRecordReadInOneStepCountsTowardsTheDepthLimit) {
    const auto read_at = [](int lists, std::vector<ShortCells>& out, int& whole) {
        const std::string text = std::string(static_cast<std::size_t>(lists), '[') +
                                 R"({"Time":2.5,"Type":3,"Foods":[1]})" +
                                 std::string(static_cast<std::size_t>(lists), ']');
        engine::JsonDocument document;
        const bool general_ok = document.Parse(text);
        const bool direct_ok =
            read_nested_direct(text, lists, [&](JsonDirectValue& list, JsonDirectValue& element) {
                return list.NextElement(element) && read_short_cells(element, out.emplace_back(), whole);
            });
        EXPECT_EQ(direct_ok, general_ok);
        return direct_ok;
    };
    std::vector<ShortCells> read;
    int whole = 0;
    // The record opens one container past its lists, and its foods one more.
    EXPECT_TRUE(read_at(engine::JsonDocument::kMaxDepth - 2, read, whole));
    EXPECT_EQ(whole, 1);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], (ShortCells{2.5f, 3, {1}}));
    read.clear();
    whole = 0;
    EXPECT_FALSE(read_at(engine::JsonDocument::kMaxDepth - 1, read, whole));
    EXPECT_EQ(whole, 0);
}

// Names whose lengths lie around the sixteen bytes a name is compared in, and around thirty-two, each the
// start of the next.
struct Lengths {
    int A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0, I = 0, J = 0, K = 0;
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("n", self.A);
        visit("name_ab", self.B);
        visit("name_abc", self.C);
        visit("name_abcdefghij", self.D);   // fifteen bytes
        visit("name_abcdefghijk", self.E);  // sixteen
        visit("name_abcdefghijkl", self.F);
        visit("name_abcdefghijklmnopqrst", self.G);
        visit("name_abcdefghijklmnopqrstuvwxy", self.H);    // thirty
        visit("name_abcdefghijklmnopqrstuvwxyz", self.I);   // thirty-one
        visit("name_abcdefghijklmnopqrstuvwxyz0", self.J);  // thirty-two
        visit("name_abcdefghijklmnopqrstuvwxyz01", self.K);
    }
    friend bool operator==(const Lengths&, const Lengths&) = default;
};

// A member is matched to the field of exactly its name, whichever length it has and whether or not it
// comes where the field is expected; a name one byte short of or past a field's is another name.
TEST(JsonDirect, MembersFindTheFieldOfExactlyTheirName) {
    const std::vector<std::string> names = {"n",
                                            "name_ab",
                                            "name_abc",
                                            "name_abcdefghij",
                                            "name_abcdefghijk",
                                            "name_abcdefghijkl",
                                            "name_abcdefghijklmnopqrst",
                                            "name_abcdefghijklmnopqrstuvwxy",
                                            "name_abcdefghijklmnopqrstuvwxyz",
                                            "name_abcdefghijklmnopqrstuvwxyz0",
                                            "name_abcdefghijklmnopqrstuvwxyz01"};
    std::vector<std::string> texts;
    std::string in_order = "{", reversed = "{";
    for (std::size_t i = 0; i < names.size(); ++i) {
        in_order += (i ? "," : "") + ("\"" + names[i] + "\":") + std::to_string(i + 1);
        reversed += (i ? "," : "") + ("\"" + names[names.size() - 1 - i] + "\":") + std::to_string(i + 1);
    }
    texts.push_back(in_order + "}");
    texts.push_back(in_order + ",\"more\":[1],\"nx\":2}");  // every field in order, then others
    texts.push_back(reversed + "}");
    // Each name where its field is expected next (after the fields before it, in order) and alone.
    std::string before = "{";
    for (const std::string& name : names) {
        std::string other = name;
        other.back() = 'Z';
        for (const std::string& lead : {before, std::string("{")}) {
            texts.push_back(lead + "\"" + name + "\":5}");
            texts.push_back(lead + "\"" + name + "x\":5}");  // one byte past
            const std::string shorter =
                name.substr(0, name.size() - 1);  // one byte short: maybe a field before
            if (lead.size() == 1 || std::find(names.begin(), names.end(), shorter) == names.end())
                texts.push_back(lead + "\"" + shorter + "\":5}");
            texts.push_back(lead + "\"" + other + "\":5}");  // the last byte differs
            // A byte differs in each word a name is compared by.
            for (std::size_t at = 0; at < name.size(); at += 8) {
                std::string differs = name;
                differs[at] = differs[at] == 'q' ? 'r' : 'q';
                texts.push_back(lead + "\"" + differs + "\":5}");
            }
        }
        before += "\"" + name + "\":9,";
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const auto reads = read_both<Lengths>(text);
        ASSERT_TRUE(reads.general_ok);
        ASSERT_TRUE(reads.direct_ok);
        EXPECT_EQ(reads.direct, reads.general);
    }
    const auto all = read_both<Lengths>(texts[0]);
    EXPECT_EQ(all.direct, (Lengths{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// Lists of records that hold lists of their own type and of others: each list is gathered where the
// reader keeps a type's items, one list of a type at a time, and stored whole.
struct Branch {
    int Value = 0;
    std::vector<Branch> Children;
    std::vector<std::vector<int>> Groups;
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Value", self.Value);
        visit("Children", self.Children);
        visit("Groups", self.Groups);
    }
    friend bool operator==(const Branch&, const Branch&) = default;
};
static_assert(engine::json_detail::GathersItems<Branch>, "a branch is a small item, gathered");

struct Forest {
    std::vector<Branch> Trees;
    std::vector<std::string> Names;
    std::vector<Branch> More;
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Trees", self.Trees);
        visit("Names", self.Names);
        visit("More", self.More);
    }
    friend bool operator==(const Forest&, const Forest&) = default;
};

// Seeded forests, some with a cell the general reader refuses somewhere inside: every list is the general
// reader's, whatever was read (or refused) before it on the thread, and at whatever depth its type's
// lists lie inside one another.
TEST(JsonDirect, ListsInsideListsOfTheirOwnTypeAreTheGeneralReadersLists) {
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        engine::Random random(seed);
        for (int round = 0; round < 60; ++round) {
            const bool broken = random.Range(0, 4) == 0;
            int cells = 0;
            const int broken_cell = random.Range(0, 30);
            const auto value_of = [&](int value) {
                return broken && cells++ == broken_cell ? std::string("\"no number\"")
                                                        : std::to_string(value);
            };
            std::function<std::string(int)> branch = [&](int depth) {
                std::string text = "{\"Value\":" + value_of(random.Range(0, 100)) + ",\"Children\":[";
                const int children = depth < 3 ? random.Range(0, 4) : 0;
                for (int i = 0; i < children; ++i) text += (i ? "," : "") + branch(depth + 1);
                text += "],\"Groups\":[";
                const int groups = random.Range(0, 3);
                for (int i = 0; i < groups; ++i)
                    text += (i ? ",[" : "[") + value_of(random.Range(0, 9)) + "]";
                return text + "]}";
            };
            const auto list = [&] {
                std::string text = "[";
                const int trees = random.Range(0, 5);
                for (int i = 0; i < trees; ++i) text += (i ? "," : "") + branch(0);
                return text + "]";
            };
            std::string names = "[";
            for (int i = random.Range(0, 4); i > 0; --i)
                names += (names.size() > 1 ? ",\"n" : "\"n") + std::to_string(random.Range(0, 9)) + "\"";
            const std::string text =
                "{\"Trees\":" + list() + ",\"Names\":" + names + "],\"More\":" + list() + "}";
            SCOPED_TRACE(text);
            const auto reads = read_both<Forest>(text);
            ASSERT_EQ(reads.direct_ok, reads.general_ok);
            if (reads.direct_ok) {
                EXPECT_EQ(reads.direct, reads.general);
            }
        }
    }
}

struct Twice {
    int A = 0, B = 0;
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("A", self.A);
        visit("A", self.B);
    }
};

TEST(JsonDirect, ARecordNamingTwoFieldsAlikeIsLeftToTheGeneralReader) {
    Twice direct, general;
    EXPECT_FALSE(engine::ReadJsonTextDirect(R"({"A":3})", direct));
    ASSERT_TRUE(engine::FromJsonText(R"({"A":3})", general));
    EXPECT_EQ(general.B, 3);
}

TEST(JsonDirect, OneTextAtATimePerThread) {
    engine::JsonDirectText first, second;
    JsonDirectValue root, other;
    ASSERT_TRUE(first.Begin("[1]", root));
    EXPECT_FALSE(second.Begin("[2]", other));
    std::vector<int> list;
    EXPECT_TRUE(engine::ReadJsonDirect(root, list));
    EXPECT_TRUE(first.Finish());
    EXPECT_EQ(list, std::vector<int>{1});
}

// Views of strings, escaped or not, outlive the reads after them: a reader may keep them until the end
// of the text (the language tables keep every row's until the table is made).
TEST(JsonDirect, TextsReadStayValidUntilTheNextText) {
    std::string source = "[";
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
        const std::string n = std::to_string(i);
        source += (i ? "," : "") + (i % 2 ? "\"line\\n" + n + "\\u00e9\"" : "\"plain " + n + "\"");
        expected.push_back(i % 2 ? "line\n" + n + "\xc3\xa9" : "plain " + n);
    }
    source += "]";
    engine::JsonDirectText text;
    JsonDirectValue root, element;
    ASSERT_TRUE(text.Begin(source, root));
    ASSERT_TRUE(root.BeginArray());
    std::vector<std::string_view> kept;
    while (root.NextElement(element)) {
        std::string_view read;
        ASSERT_TRUE(element.ReadString(read));
        kept.push_back(read);
    }
    ASSERT_TRUE(text.Finish());
    ASSERT_EQ(kept.size(), expected.size());
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], expected[i]) << i;
}

// A reader that takes members' names only, leaving every value untouched.
struct NamesOnly {
    std::vector<std::string> names;
};

}  // namespace

template <>
struct engine::JsonAdapter<NamesOnly> {
    static void Write(JsonWriter& writer, const NamesOnly&) { writer.Null(); }
    static bool Read(JsonValue json, NamesOnly& out, JsonReadContext&) {
        if (!json.IsObject()) return false;
        for (std::size_t i = 0; i < json.Size(); ++i) out.names.emplace_back(json.MemberName(i));
        return true;
    }
    static bool ReadDirect(JsonDirectValue& json, NamesOnly& out) {
        if (!json.BeginObject()) return false;
        std::string_view name;
        JsonDirectValue value;
        while (json.NextMember(name, value)) out.names.emplace_back(name);
        return !json.Failed();
    }
};

namespace {

// What a reader leaves untouched is still checked as the general parser checks it: a walk moving on
// past a value checks it whole.
TEST(JsonDirect, ValuesPassedOverUntouchedAreChecked) {
    const struct {
        const char* text;
        bool read;
    } cases[] = {
        {R"({"a":1,"b":[1,{"c":"d"}],"e":{"f":null},"g":"h\u00e9"})", true},
        {R"({"a":nul,"b":1})", false},
        {R"({"a":[1 2],"b":1})", false},
        {R"({"a":{"x" 1},"b":1})", false},
        {R"({"a":"\x","b":1})", false},
        {R"({"a":01,"b":1})", false},
        {R"({"a":[1,],"b":1})", false},
        {R"({"a":1,"b":truex})", false},
        {R"({"a":{"\udc00":1}})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto reads = read_both<NamesOnly>(c.text);
        EXPECT_EQ(reads.general_ok, c.read);
        EXPECT_EQ(reads.direct_ok, c.read);
        if (c.read) {
            EXPECT_EQ(reads.direct.names, reads.general.names);
        }
    }
}

// A container walked into and left before its end stops the walk around it rather than be passed over
// unchecked.
TEST(JsonDirect, AContainerLeftOpenStopsTheWalkAroundIt) {
    engine::JsonDirectText text;
    JsonDirectValue root, member, element;
    std::string_view name;
    ASSERT_TRUE(text.Begin(R"({"a":[1,2],"b":3})", root));
    ASSERT_TRUE(root.BeginObject());
    ASSERT_TRUE(root.NextMember(name, member));
    ASSERT_TRUE(member.BeginArray());
    ASSERT_TRUE(member.NextElement(element));
    EXPECT_FALSE(root.NextMember(name, member));
    EXPECT_TRUE(root.Failed());
    EXPECT_FALSE(text.Finish());
}

// The one-step member reads after whatever the walk left: a value handed out and never read is checked
// and passed over, a container walked into and left open stops the walk (even where the next name inside
// it is the one asked for), and the first member, the end and a cell of another form are told as a walk
// tells them. Each step is given as what it gave: a number (read in one step, or handed out and read),
// "member NAME", "end" or "failed".
TEST(JsonDirect, OneStepMemberReadsFollowWhatTheWalkLeft) {
    using MemberStep = JsonDirectValue::MemberStep;
    struct StepCase {
        const char* text;
        // Before the one-step reads of "B" (an integer, a float, a text or a list, in turn): "hand" hands
        // the first member out unread; "open" also walks one member into it and leaves it open.
        const char* before;
        const char* step;  // what a one-step read of "B" gives
    };
    const StepCase cases[] = {
        {R"({"B":7})", "", "7"},
        {R"({"B":12345678})", "", "12345678"},
        {R"({"B":-3 })", "", "-3"},
        {R"({"C":7})", "", "member C"},
        {R"({})", "", "end"},
        {R"({"X":1,"B":5})", "hand", "5"},
        {R"({"X":{"B":1,"C":[2]},"B":5})", "hand", "5"},
        {R"({"X":[1,{"B":2}],"B":5})", "hand", "5"},
        {R"({"X":1})", "hand", "end"},
        {R"({"X":{"A":3,"B":1},"B":5})", "open", "failed"},
        {R"({"X":{"A":3,"B":1}})", "open", "failed"},
        {R"({"X":{"A":3,"B":1},"B":5})", "", "member X"},
    };
    enum class Form { Int, Float, Text, List };
    for (const StepCase& step_case : cases)
        for (const Form form : {Form::Int, Form::Float, Form::Text, Form::List}) {
            SCOPED_TRACE(std::string(step_case.text) + " " + step_case.before + " form " +
                         std::to_string(static_cast<int>(form)));
            engine::JsonDirectText text;
            JsonDirectValue root, member, inner;
            std::string_view name;
            ASSERT_TRUE(text.Begin(step_case.text, root));
            ASSERT_TRUE(root.BeginObject());
            const std::string before = step_case.before;
            if (!before.empty()) {
                ASSERT_TRUE(root.NextMember(name, member));
                if (before == "open") {
                    ASSERT_TRUE(member.BeginObject());
                    std::int64_t first = 0;
                    ASSERT_EQ(member.NextMemberInt(engine::JsonMemberName("A"), first, name, inner),
                              MemberStep::Read);
                    ASSERT_EQ(first, 3);
                }
            }
            const engine::JsonMemberName expected("B");
            std::string got;
            MemberStep step = MemberStep::Ended;
            switch (form) {
                case Form::Int: {
                    std::int64_t cell = 0;
                    step = root.NextMemberInt(expected, cell, name, member);
                    got = std::to_string(cell);
                    break;
                }
                case Form::Float: {
                    float cell = 0;
                    step = root.NextMemberFloat(expected, cell, name, member);
                    got = std::to_string(static_cast<std::int64_t>(cell));
                    break;
                }
                case Form::Text: {
                    std::string_view cell;
                    step = root.NextMemberString(expected, cell, name, member);
                    got = std::string(cell);
                    break;
                }
                case Form::List: {
                    std::int32_t cells[JsonDirectValue::kShortList];
                    std::size_t count = 0;
                    step = root.NextMemberIntList(expected, cells, count, name, member);
                    got = count == 1 ? std::to_string(cells[0]) : "";
                    break;
                }
            }
            // A member asked for may also be handed out rather than read in one step (after a value left
            // unread, say): it is then read here, and must be the same cell.
            bool handed_read = false;
            if (step == MemberStep::Member && name == "B") {
                std::int64_t cell = 0;
                ASSERT_TRUE(member.ReadInt(cell));
                got = std::to_string(cell);
                handed_read = true;
            } else if (step == MemberStep::Member) {
                got = "member " + std::string(name);
            }
            if (step == MemberStep::Ended) got = root.Failed() ? "failed" : "end";
            EXPECT_EQ(got, step_case.step);
            // With nothing left behind, a number is read in one step by the reads of numbers.
            const bool number =
                std::isdigit(static_cast<unsigned char>(step_case.step[0])) || step_case.step[0] == '-';
            if (before.empty() && number && (form == Form::Int || form == Form::Float)) {
                EXPECT_EQ(step, MemberStep::Read);
            }
            // Whatever was read, the rest of the text is read as a walk reads it.
            if (step != MemberStep::Ended) {
                if (step == MemberStep::Member && !handed_read) {
                    EXPECT_TRUE(member.Skip());
                }
                while (root.NextMember(name, member)) EXPECT_TRUE(member.Skip());
                EXPECT_FALSE(root.Failed());
                EXPECT_TRUE(text.Finish());
            }
        }
}

// Texts broken anywhere, one byte at a time from a few well-made ones: the direct reader reads only
// what the general reader reads, and reads it alike.
TEST(JsonDirect, TextsBrokenAtRandomAreReadOnlyAsTheGeneralReaderReadsThem) {
    const std::vector<std::string> bases = {
        text_of({Row{}, Row{}}),
        R"([{"Id":3,"Text":"a\"b\u00e9","Ids":[1,-2,3],"Grid":[["x"],[],["y","z"]],"ByName":{"k":{"Level":2}}}])",
        R"({"a":[1,2.5,-3e2,true,false,null,"t"],"b":{"c":{"d":[[],{}]}},"e\n":"\ud83c\udf5c"})",
    };
    const std::string alphabet = "{}[],:\"\\ 0123456789-+.eEtrufalsn\x01\xff";
    engine::Random random(40);
    int read_directly = 0, tried = 0;
    for (const std::string& base : bases)
        for (int round = 0; round < 400; ++round) {
            const std::string text = engine::testing::BrokenAtRandom(base, alphabet, 3, random);
            SCOPED_TRACE(text);
            ++tried;
            const auto any = read_both<AnyJson>(text);
            if (any.direct_ok) {
                ++read_directly;
                ASSERT_TRUE(any.general_ok);
                EXPECT_TRUE(any.direct == any.general);
            }
            const auto rows = read_both<std::vector<Row>>(text);
            if (rows.direct_ok) {
                ASSERT_TRUE(rows.general_ok);
                EXPECT_EQ(text_of(rows.direct), text_of(rows.general));
            }
            const auto names = read_both<NamesOnly>(text);
            if (names.direct_ok) {
                ASSERT_TRUE(names.general_ok);
                EXPECT_EQ(names.direct.names, names.general.names);
            }
        }
    // Enough of the edits leave a well-made text (a changed digit, a blank) for both outcomes to be seen.
    EXPECT_GT(read_directly, tried / 20);
    EXPECT_LT(read_directly, tried);
}

TEST(JsonDirect, TheTopMustBeAnObjectOrAList) {
    int number = 0;
    std::string text;
    EXPECT_FALSE(engine::ReadJsonTextDirect("42", number));
    EXPECT_FALSE(engine::ReadJsonTextDirect("\"top\"", text));
    std::vector<int> list;
    EXPECT_TRUE(engine::ReadJsonTextDirect("[42]", list));
}

}  // namespace

// A value passed over within a count of containers is refused where it opens more, one inside another,
// or where it is broken; a scalar opens none.
TEST(JsonDirect, SkipWithinRefusesWhatNestsDeeperThanAllowed) {
    const struct {
        const char* text;
        int containers;
        bool skipped;
    } cases[] = {
        {"[]", 1, true},
        {"[]", 0, false},
        {R"({"a":1,"b":"c"})", 1, true},
        {R"([[1],{"a":[]}])", 2, false},
        {R"([[1],{"a":[]}])", 3, true},
        {"[[1],2,[3]]", 2, true},
        {"[1 2]", 5, false},
        {"[nul]", 5, false},
        {R"({"a":{"b" 1}})", 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::JsonDirectText reader;
        JsonDirectValue root;
        ASSERT_TRUE(reader.Begin(c.text, root));
        EXPECT_EQ(engine::SkipWithin(root, c.containers) && reader.Finish(), c.skipped);
    }
}
