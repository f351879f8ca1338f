/*
 * Fixes the JSON text that engine::ToJsonText and JsonWriter produce, and what
 * engine::FromJsonText does to an object that already holds values. The record types here describe
 * themselves through a static VisitFields, which hands a visitor the JSON name and a reference to
 * the member; the same list drives writing and reading. Tests compare the output with literal
 * texts, read texts back, and match error messages with their paths. The later ones turn to
 * escaping, record layouts that vary with the value, member lookup and the nesting limit.
 */
#include "engine/json_fields.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>

namespace {

// Small record used nested, behind a pointer and as a map value. An unset name is left out of the
// text, so a default one writes as {"flag":false}.
struct Inner {
    // Self is deduced as const or non-const, so one field list can take an object being written as
    // well as one being filled.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("flag", self.flag);
        visit("name", self.name);
    }
    bool flag = false;
    std::optional<std::string> name;
};

// Keeps the order of insertion, as the save's dictionaries do; enough of a map for the mapping.
template <class K, class V>
struct InsertionMap {
    using key_type = K;
    using mapped_type = V;
    std::vector<std::pair<K, V>> entries;
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    // A known key keeps its place and just gets the new value; a new key goes to the end. That
    // makes the expected order predictable: 30, -4, 100 stays so, where a sorted map would give
    // -4, 30, 100. The scan is linear, which is fine for a handful of entries.
    void insert_or_assign(K key, V value) {
        for (auto& entry : entries)
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        entries.emplace_back(std::move(key), std::move(value));
    }
};

// Holds the kinds of field the mapping is tested with: integers, floats, text, optionals, nested
// and shared records, lists and keyed containers. The JSON names differ from the C++ ones in
// places (real is "_float", wide is "_double"), and error paths use the JSON names. Several tests
// rely on the defaults below, so changing one changes their expected texts.
struct Everything {
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("_i32", self.i32);
        visit("_u32", self.u32);
        visit("_i64", self.i64);
        visit("_u64", self.u64);
        visit("_flag", self.flag);
        visit("_float", self.real);
        visit("_double", self.wide);
        visit("_text", self.text);
        visit("_absent", self.absent);
        visit("_present", self.present);
        visit("_inner", self.inner);
        visit("_pointer", self.pointer);
        visit("_null_pointer", self.null_pointer);
        visit("_list", self.list);
        visit("_lists", self.lists);
        visit("_by_id", self.by_id);
        visit("_by_name", self.by_name);
        visit("_records", self.records);
    }
    std::int32_t i32 = -7;
    // Above the signed 32-bit maximum of 2147483647, so a detour through a signed 32-bit value
    // would change it.
    std::uint32_t u32 = 4000000000u;
    // The magnitude of this value does not fit in the signed type, so digits cannot be had by
    // simply negating it.
    std::int64_t i64 = std::numeric_limits<std::int64_t>::min();
    std::uint64_t u64 = std::numeric_limits<std::uint64_t>::max();
    bool flag = true;
    float real = -1.f;
    double wide = 0.1;
    std::string text = "a \"quoted\"\n\\ text";
    std::optional<std::string> absent;
    // Set but empty, in contrast to absent: this one is written as "" while the unset one has no
    // member at all.
    std::optional<std::string> present = std::string();
    Inner inner;
    std::shared_ptr<Inner> pointer = std::make_shared<Inner>();
    std::shared_ptr<Inner> null_pointer;
    // 0.1f is not exactly 0.1; printed with a double's digits it would be 0.10000000149011612. The
    // expected text is 0.1, so floats must be formatted as floats.
    std::vector<float> list = {0.1f, 2.f};
    std::vector<std::vector<int>> lists = {{1, 2}, {}, {3}};
    InsertionMap<int, std::string> by_id;
    InsertionMap<std::string, int> by_name;
    InsertionMap<std::int64_t, std::shared_ptr<Inner>> records;
};

TEST(JsonFields, WritesCompactMembersInTheDeclaredOrder) {
    Everything value;
    value.by_id.insert_or_assign(30, "thirty");
    value.by_id.insert_or_assign(-4, "minus four");
    value.by_id.insert_or_assign(100, "hundred");
    value.by_name.insert_or_assign("zeta", 1);
    value.by_name.insert_or_assign("alpha", 2);
    value.records.insert_or_assign(5, std::make_shared<Inner>(Inner{true, "five"}));
    // The missing names matter as much as those present: "_absent" and "_null_pointer" are skipped
    // without leaving a stray comma, while the empty list inside "_lists" stays as []. Whole
    // floats keep a ".0", so -1.f gives -1.0. Integer map keys become quoted text, in insertion
    // order.
    EXPECT_EQ(
        engine::ToJsonText(value),
        R"({"_i32":-7,"_u32":4000000000,"_i64":-9223372036854775808,"_u64":18446744073709551615,)"
        R"("_flag":true,"_float":-1.0,"_double":0.1,"_text":"a \"quoted\"\n\\ text","_present":"",)"
        R"("_inner":{"flag":false},"_pointer":{"flag":false},"_list":[0.1,2.0],"_lists":[[1,2],[],[3]],)"
        R"("_by_id":{"30":"thirty","-4":"minus four","100":"hundred"},"_by_name":{"zeta":1,"alpha":2},)"
        R"("_records":{"5":{"flag":true,"name":"five"}}})");
}

// More plain members in a row than the writer gathers at once, names that need escapes, and plain
// members on both sides of a nested one and of an absent one.
struct ManyPlain {
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        static constexpr const char* kNames[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                                 "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"};
        for (int i = 0; i < 20; ++i) visit(kNames[i], self.numbers[i]);
        // The name itself needs escaping here, and the next two names hold a two-byte letter,
        // which passes through unchanged, and a tab, which becomes \t.
        visit("quote\"d", self.flag);
        visit("caf\xc3\xa9", self.count);
        visit("tab\t", self.text);
        visit("inner", self.inner);
        visit("after", self.single);
        // Left unset, so "last" has to follow "after" directly with a single comma.
        visit("gone", self.gone);
        visit("last", self.wide);
    }
    std::int64_t numbers[20] = {};
    bool flag = false;
    std::uint16_t count = 65535;
    std::string text = "x";
    Inner inner{true, "in"};
    float single = 0.5f;
    std::optional<int> gone;
    double wide = -2.0;
};

// A field list that depends on the value: the names met are not always where the list first had them.
struct Conditional {
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        // with_first steers the list but is not a member of the text. When it is false, "second"
        // moves from the second place to the first, so a name's position cannot be taken from an
        // earlier value of the type.
        if (self.with_first) visit("first", self.first);
        visit("second", self.second);
        if (!self.with_first) visit("third", self.third);
    }
    bool with_first = true;
    int first = 1;
    int second = 2;
    std::string third = "three";
};

TEST(JsonFields, RecordsWriteTheSameTextHoweverTheirMembersAreGathered) {
    ManyPlain many;
    // Alternating signs with growing lengths: 0 gives 0, 1 gives -1000003, 2 gives 2000006, 19
    // gives -19000057. Both the minus sign and the digit count change from one member to the next.
    for (int i = 0; i < 20; ++i) many.numbers[i] = (i % 2 ? -1 : 1) * static_cast<std::int64_t>(i) * 1000003;
    std::string expected = "{";
    for (int i = 0; i < 20; ++i)
        expected += std::string(i ? "," : "") + "\"" + std::string(1, static_cast<char>('a' + i)) +
                    "\":" + std::to_string(many.numbers[i]);
    // Raw and ordinary literals are mixed on purpose: the \xc3\xa9 bytes need an ordinary literal,
    // while the \t in the raw one stays a backslash and a letter, as JSON spells it.
    expected += R"(,"quote\"d":false,)"
                "\"caf\xc3\xa9\":65535,"
                R"("tab\t":"x","inner":{"flag":true,"name":"in"},)"
                R"("after":0.5,"last":-2.0})";
    EXPECT_EQ(engine::ToJsonText(many), expected);

    Conditional with_first;
    Conditional without_first;
    without_first.with_first = false;
    // The second round writes the first shape again after the other one has been met, so a layout
    // remembered from either value must not leak into the other.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(engine::ToJsonText(with_first), R"({"first":1,"second":2})");
        EXPECT_EQ(engine::ToJsonText(without_first), R"({"second":2,"third":"three"})");
    }
}

TEST(JsonFields, FloatsTakeTheirShortestRoundTripForm) {
    struct Case {
        float value;
        const char* text;
    };
    // The text has just enough digits to identify the float: 3.14159274f needs eight, while the
    // smallest subnormal, about 1.4e-45, needs one. Negative zero keeps its sign, very large and
    // very small values take an exponent, and NaN and infinity, which JSON cannot express, become
    // null.
    const Case cases[] = {
        {0.f, "0.0"},
        {-0.f, "-0.0"},
        {1.f, "1.0"},
        {-1.f, "-1.0"},
        {0.1f, "0.1"},
        {1.5f, "1.5"},
        {0.3f, "0.3"},
        {100000.f, "100000.0"},
        {16777216.f, "16777216.0"},
        {3.14159274f, "3.1415927"},
        {1e-3f, "0.001"},
        {7.038531e-26f, "7.038531e-26"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::ToJsonText(c.value), c.text);
    }
}

TEST(JsonFields, EveryFloatWrittenReadsBackBitForBit) {
    // 7.038531e-26 is one of the floats whose text, parsed to a double and then narrowed, lands one
    // step off; the reader has to undo that.
    std::vector<float> values = {7.038531e-26f,
                                 -7.038531e-26f,
                                 0.f,
                                 -0.f,
                                 1.f,
                                 0.1f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min()};
    // The standard fixes the sequence of mt19937 for a given seed, so a failing value comes up
    // again on the next run.
    std::mt19937 random(20240611u);
    while (values.size() < 50000) {
        // Random bit patterns reach subnormals and extreme exponents far more often than numbers
        // drawn evenly from a range would.
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // NaN and infinity are written as null and could not come back as themselves.
        if (std::isfinite(value)) values.push_back(value);
    }
    for (const float value : values) {
        // A starting value far from zero exposes a read that succeeds without storing anything,
        // which 0.f would hide for the zero cases.
        float back = 12345.f;
        std::string error;
        ASSERT_TRUE(engine::FromJsonText(engine::ToJsonText(value), back, &error)) << error;
        // Bits are compared because 0.f == -0.f, which would let a lost sign pass.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value))
            << engine::ToJsonText(value);
    }
}

TEST(JsonFields, ReadingFillsTheObjectItIsGiven) {
    Everything value;
    // The seeded values separate two ways of not being set: "_i32" is null in the text below and
    // "_text" is missing from it. Both must keep what is stored here.
    value.i32 = 99;
    value.text = "kept";
    value.by_name.insert_or_assign("old", 1);
    // Members in another order than declared, unknown ones, a null and missing ones.
    const char* text =
        R"({"unknown":{"deep":[1,2]},"_u32":5,"_i32":null,"_present":"here","_absent":"now set",)"
        R"("_lists":[[7],[8,9]],"_by_name":{"b":2,"a":1},"_by_id":{"7":"seven","-1":"minus"},)"
        R"("_records":{"3":{"flag":true},"4":null},"_float":2.5,"_inner":{"name":"in","flag":true}})";
    std::string error;
    ASSERT_TRUE(engine::FromJsonText(text, value, &error)) << error;
    EXPECT_EQ(value.i32, 99);  // null keeps the value
    EXPECT_EQ(value.text, "kept");
    EXPECT_EQ(value.u32, 5u);
    EXPECT_EQ(value.present, "here");
    EXPECT_EQ(value.absent, "now set");
    EXPECT_FLOAT_EQ(value.real, 2.5f);
    EXPECT_TRUE(value.inner.flag);
    EXPECT_EQ(value.inner.name, "in");
    // Lists are replaced, not added to: the three default inner lists give way to the two that
    // were read. Keyed containers behave differently, as the next checks show.
    EXPECT_EQ(value.lists, (std::vector<std::vector<int>>{{7}, {8, 9}}));
    // Entries go in in document order after those already held.
    ASSERT_EQ(value.by_name.entries.size(), 3u);
    EXPECT_EQ(value.by_name.entries[0].first, "old");
    EXPECT_EQ(value.by_name.entries[1].first, "b");
    EXPECT_EQ(value.by_name.entries[2].first, "a");
    ASSERT_EQ(value.by_id.entries.size(), 2u);
    EXPECT_EQ(value.by_id.entries[1], (std::pair<int, std::string>{-1, "minus"}));
    // A null record entry becomes a fresh record rather than a null one.
    ASSERT_EQ(value.records.entries.size(), 2u);
    EXPECT_TRUE(value.records.entries[0].second->flag);
    // Asserted before the pointer is followed; an expectation alone would let the test run on into
    // a null dereference.
    ASSERT_NE(value.records.entries[1].second, nullptr);
    EXPECT_FALSE(value.records.entries[1].second->flag);
    // What was read writes back in the same shape (unknown members are gone).
    Everything again;
    // The second object starts from defaults, so a value that failed to be written or read would
    // show as a difference between the two texts.
    ASSERT_TRUE(engine::FromJsonText(engine::ToJsonText(value), again, &error)) << error;
    EXPECT_EQ(engine::ToJsonText(again), engine::ToJsonText(value));
}

TEST(JsonFields, WrongTypesAreReportedWithTheirPath) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Paths join members and map keys with dots and put list positions, counted from zero, in
    // brackets: in [[1],[2,"x"]] the text "x" is _lists[1][1]. The range cases sit just outside
    // their types: 3000000000 is past the signed 32-bit maximum, and 1e39 fits a double but not a
    // float. A bad map key is reported under the map's own path, and "+1" is refused although it
    // looks like a number. An error at the root has no path in front.
    const Case cases[] = {
        {R"({"_i32":"5"})", "_i32: expected an integer, got text"},
        {R"({"_i32":1.5})", "_i32: expected an integer, got a fraction"},
        {R"({"_i32":3000000000})", "_i32: integer out of range"},
        {R"({"_u32":-1})", "_u32: integer out of range"},
        {R"({"_u64":-1})", "_u64: integer out of range"},
        {R"({"_flag":1})", "_flag: expected a flag, got an integer"},
        {R"({"_float":"1"})", "_float: expected a number, got text"},
        {R"({"_float":1e39})", "_float: number out of the float range"},
        {R"({"_text":5})", "_text: expected text, got an integer"},
        {R"({"_inner":[]})", "_inner: expected an object, got an array"},
        {R"({"_inner":{"flag":"yes"}})", "_inner.flag: expected a flag, got text"},
        {R"({"_lists":[[1],[2,"x"]]})", "_lists[1][1]: expected an integer, got text"},
        {R"({"_by_id":{"x1":"a"}})", "_by_id: the key \"x1\" is not an integer of the key type"},
        {R"({"_by_id":{"+1":"a"}})", "_by_id: the key \"+1\" is not an integer of the key type"},
        {R"({"_records":{"9":{"name":false}}})", "_records.9.name: expected text, got a flag"},
        {R"([1])", "expected an object, got an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh object for each case, so no case starts from what an earlier refused text left
        // behind.
        Everything value;
        std::string error;
        EXPECT_FALSE(engine::FromJsonText(c.text, value, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(JsonFields, ParseErrorsSayWhereWithoutQuotingTheText) {
    Everything value;
    std::string error;
    // The text breaks off inside the string, so the parser fails right after the word that must
    // not reach the message.
    EXPECT_FALSE(engine::FromJsonText(R"({"_text":"secret-token)", value, &error));
    // Requiring the known wording also keeps an empty message from passing the next check.
    EXPECT_NE(error.find("not JSON"), std::string::npos);
    EXPECT_EQ(error.find("secret"), std::string::npos);
}

// Plain text is looked at eight bytes at a time: a byte that needs escaping is found wherever it falls
// in such a word, and in the bytes after the last whole one; in a short dictionary key, which is
// copied byte by byte, as in a long one.
TEST(JsonFields, ABytePastPlainTextIsEscapedAtEveryPlace) {
    struct Special {
        std::string byte, json;
    };
    // The nul is built with a length because a "\0" literal would convert to an empty string. The
    // last two pairs differ in kind: a valid two-byte letter is copied as it is, while the lone
    // byte \xff becomes the three bytes of U+FFFD.
    const Special specials[] = {{"\"", "\\\""},          {"\\", "\\\\"},
                                {"\n", "\\n"},           {std::string(1, '\0'), "\\u0000"},
                                {"\x1f", "\\u001f"},     {"\xc3\xa9", "\xc3\xa9"},
                                {"\xff", "\xef\xbf\xbd"}};
    // Thirty-six bytes make four whole eight-byte words and four bytes over, so the loop reaches
    // both the word part and the remainder.
    const std::string plain = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (const Special& special : specials) {
        // The upper bound is included, so the special byte also lands after the last plain one.
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            SCOPED_TRACE(special.json + " at " + std::to_string(at));
            const std::string text = plain.substr(0, at) + special.byte + plain.substr(at);
            const std::string json = "\"" + plain.substr(0, at) + special.json + plain.substr(at) + "\"";
            EXPECT_EQ(engine::ToJsonText(text), json);
            // One key ends right at the special byte and the other runs on to the end. With a
            // quote at 3 that gives keys of 4 and 37 bytes, so short and long keys are both tried.
            for (const std::size_t length : {at + special.byte.size(), text.size()}) {
                InsertionMap<std::string, int> keyed;
                keyed.insert_or_assign(text.substr(0, length), 1);
                // A key must come out exactly as the same text does when written as a value.
                const std::string key = engine::ToJsonText(text.substr(0, length));
                EXPECT_EQ(engine::ToJsonText(keyed), "{" + key + ":1}");
            }
        }
    }
}

// Flags and integers of every width, one of them under a name longer than a single copy takes, and a
// field list that leaves the last one out for some values.
struct Counters {
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("_on", self.on);
        visit("_digit", self.digit);
        visit("_negative", self.negative);
        visit("_wide", self.wide);
        visit("_largest", self.largest);
        // As the flag is not part of the text, a reader cannot learn from it that this member
        // exists; the object being filled must already have with_last set.
        if (self.with_last) visit("_last_of_a_name_past_one_copy", self.last);
    }
    bool on = true;
    // An 8-bit integer is a character type in C++, so it has to be written as the number 7 and not
    // as a raw byte.
    std::int8_t digit = 7;
    std::int32_t negative = -5;
    std::int64_t wide = std::numeric_limits<std::int64_t>::min();
    std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    bool with_last = true;
    std::uint16_t last = 10;
};

// Such records are laid out in one piece where they can be: the text is the same wherever a record
// stands (alone, in a list, under a key), for a value whose field list strays from the first one met,
// and again when a writer is emptied and used over.
TEST(JsonFields, RecordsOfFlagsAndIntegersWriteTheSameTextWhereverTheyStand) {
    Counters full;
    Counters fewer;
    fewer.with_last = false;
    // These values change the width of what is written: true to false, -5 to 12. A record laid out
    // for the other value's lengths would not fit.
    fewer.on = false;
    fewer.digit = 0;
    fewer.negative = 12;
    const std::string full_text = R"({"_on":true,"_digit":7,"_negative":-5,"_wide":-9223372036854775808,)"
                                  R"("_largest":18446744073709551615,"_last_of_a_name_past_one_copy":10})";
    const std::string fewer_text = R"({"_on":false,"_digit":0,"_negative":12,"_wide":-9223372036854775808,)"
                                   R"("_largest":18446744073709551615})";
    EXPECT_EQ(engine::ToJsonText(full), full_text);
    EXPECT_EQ(engine::ToJsonText(fewer), fewer_text);

    // The shorter record stands between two full ones, so the writer must cope with the change and
    // then with the return to the first layout.
    const std::vector<Counters> list = {full, fewer, full};
    const std::string list_text = "[" + full_text + "," + fewer_text + "," + full_text + "]";
    EXPECT_EQ(engine::ToJsonText(list), list_text);
    InsertionMap<std::string, Counters> keyed;
    keyed.insert_or_assign("a", full);
    keyed.insert_or_assign("b", fewer);
    EXPECT_EQ(engine::ToJsonText(keyed), R"({"a":)" + full_text + R"(,"b":)" + fewer_text + "}");

    engine::JsonWriter writer;
    // Long, short, long: the middle round would show leftovers of the longer text if Clear kept
    // any, and the last one shows that the writer can grow again.
    for (int round = 0; round < 3; ++round) {
        writer.Clear();
        engine::WriteJson(writer, round == 1 ? std::vector<Counters>{full} : list);
        EXPECT_EQ(writer.View(), round == 1 ? "[" + full_text + "]" : list_text);
    }

    Counters back;
    back.with_last = true;
    // The default is already 10, so it is zeroed to prove that the value comes from the text.
    back.last = 0;
    ASSERT_TRUE(engine::FromJsonText(full_text, back));
    EXPECT_EQ(back.wide, full.wide);
    EXPECT_EQ(back.largest, full.largest);
    EXPECT_EQ(back.last, 10);
}

TEST(JsonFields, TextIsEscapedAndInvalidUtf8Replaced) {
    struct Case {
        const char* name;
        std::string text;
        std::string json;
    };
    // U+FFFD, the Unicode replacement character, in UTF-8.
    const std::string replacement = "\xef\xbf\xbd";
    const Case cases[] = {
        {"stray bytes", "ok \xff\xfe end", "\"ok " + replacement + replacement + " end\""},
        {"two-byte letter", "caf\xc3\xa9", "\"caf\xc3\xa9\""},
        {"four-byte sign", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
        {"a surrogate", "\xed\xa0\x80", "\"" + replacement + replacement + replacement + "\""},
        {"an overlong slash", "\xc0\xaf", "\"" + replacement + replacement + "\""},
        {"cut short", "\xe2\x82", "\"" + replacement + replacement + "\""},
        {"controls", std::string("\x01\x1f\x7f\t\b\f\r", 7),
         R"("\u0001\u001f)"
         "\x7f"
         R"(\t\b\f\r")"},
        {"a nul", std::string("a\0b", 3), R"("a\u0000b")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = engine::ToJsonText(c.text);
        EXPECT_EQ(text, c.json);
        std::string back;
        ASSERT_TRUE(engine::FromJsonText(text, back));
        // Replaced bytes cannot be recovered, so equality is asked just of texts without a
        // replacement; the others must still parse.
        if (c.json.find(replacement) == std::string::npos) {
            EXPECT_EQ(back, c.text);
        }
    }
}

TEST(JsonFields, MemberLookupFollowsTheDocument) {
    engine::JsonDocument document;
    ASSERT_TRUE(document.Parse(R"({"a":1,"b":2,"a":3,"c":4})"));
    const engine::JsonValue root = document.Root();
    // Shared by the next two lookups. "c" is the last member, so finding "b" afterwards means the
    // search must go on from the front instead of stopping at the end.
    std::size_t cursor = 0;
    std::int64_t value = 0;
    ASSERT_TRUE(root.Member("c", cursor).TryGetInt(value));
    EXPECT_EQ(value, 4);
    ASSERT_TRUE(root.Member("b", cursor).TryGetInt(value));  // wraps round
    EXPECT_EQ(value, 2);
    ASSERT_TRUE(root.Member("a").TryGetInt(value));  // a repeated name: the first
    EXPECT_EQ(value, 1);
    // An unknown name yields a value of kind Missing, which can be queried like any other.
    EXPECT_EQ(root.Member("z").GetKind(), engine::JsonValue::Kind::Missing);
    EXPECT_EQ(engine::JsonValue().Size(), 0u);
    // A map ends with the last of a repeated key.
    std::map<std::string, int> map;
    ASSERT_TRUE(engine::FromJsonText(R"({"a":1,"b":2,"a":3})", map));
    EXPECT_EQ(map["a"], 3);
}

TEST(JsonFields, NestingDeeperThanTheLimitIsRefused) {
    const int depth = engine::JsonDocument::kMaxDepth;
    engine::JsonDocument document;
    // The limit itself is allowed: kMaxDepth nested arrays parse, one more is refused.
    EXPECT_TRUE(document.Parse(std::string(depth, '[') + std::string(depth, ']')));
    std::string error;
    EXPECT_FALSE(document.Parse(std::string(depth + 1, '[') + std::string(depth + 1, ']'), &error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos);
    // Far beyond the limit and also unclosed, so no wording is checked. Recursing once for each
    // bracket here could exhaust the stack before a refusal is returned.
    EXPECT_FALSE(document.Parse(std::string(100000, '['), &error));
}

}  // namespace
