#include "game/account/profile_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json_fields.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The plain computation: the save read into a document, the member erased, the document written.
std::optional<std::string> ReadAndWritten(const std::string& text) {
    if (text.empty()) return "{}";
    Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return std::nullopt;
    if (auto common = json.find("CommonStorage"); common != json.end() && common->is_object())
        common->erase("_apiauthdata");
    return json.dump();
}

// Texts of JSON, seeded: mostly in the form the save's writer gives, and with `odd` of their pieces in
// another spelling (blanks, other escapes and number forms, a name twice, broken UTF-8, a stray byte).
class SaveTexts {
public:
    SaveTexts(std::uint32_t seed, double odd) : _random(seed), _odd(odd) {}

    std::string Next() {
        std::string text = "{";
        std::vector<std::string> names = {"CommonStorage", "LevelStorage", "ShopStorage", "_apiauthdata"};
        std::shuffle(names.begin(), names.end(), _random);
        const int members = pick(4) + 1;
        for (int i = 0; i < members; ++i) {
            if (i > 0) text += sep(",");
            text += key(names[static_cast<std::size_t>(i)]) + sep(":");
            if (names[static_cast<std::size_t>(i)] == "CommonStorage" && pick(6) != 0)
                text += common_record();
            else
                text += value(0);
        }
        if (chance(_odd / 2)) text += key("LevelStorage") + ":1";  // a name twice, or a stray piece
        text += "}";
        if (chance(_odd / 4)) text += pick(2) ? " " : "x";
        return text;
    }

    // A record member's value long enough to be kept between walks: an object or array of several
    // integers, strings and words (no fractions: a float's shortest form need not be a document's), or
    // a long string, in the same mix of forms.
    std::string LongValue() {
        auto item = [&]() -> std::string {
            switch (pick(4)) {
                case 0:
                    return pick(2) ? "true" : "null";
                case 1:
                    return integer();
                default:
                    return string();
            }
        };
        switch (pick(3)) {
            case 0: {
                std::string text = "{";
                for (int i = 0, n = pick(5) + 4; i < n; ++i)
                    text += (i ? sep(",") : "") + key("f" + std::to_string(chance(_odd / 2) ? 0 : i)) + ":" +
                            item();
                return text + "}";
            }
            case 1: {
                std::string text = "[";
                for (int i = 0, n = pick(5) + 6; i < n; ++i) text += (i ? sep(",") : "") + item();
                return text + "]";
            }
            default: {
                // Its own mix of pieces, long enough to be kept.
                std::string text = string();
                text.insert(1, std::string(static_cast<std::size_t>(pick(40) + 64),
                                           'a' + static_cast<char>(pick(26))));
                return text;
            }
        }
    }

private:
    int pick(int n) { return static_cast<int>(_random() % static_cast<std::uint32_t>(n)); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(_random) < p; }
    std::string sep(const char* s) { return chance(_odd / 3) ? std::string(" ") + s + " " : s; }

    std::string common_record() {
        // The sign-in member first, between others, last, alone or missing; its value of any kind.
        std::vector<std::string> members;
        for (int i = 0, n = pick(4); i < n; ++i)
            members.push_back(key("_field" + std::to_string(i)) + ":" + value(1));
        const int at = pick(static_cast<int>(members.size()) + 2);
        if (at <= static_cast<int>(members.size()))
            members.insert(members.begin() + at,
                           key("_apiauthdata") + ":" + (pick(3) ? auth_record() : value(1)));
        std::string text = "{";
        for (std::size_t i = 0; i < members.size(); ++i) text += (i ? sep(",") : "") + members[i];
        return text + "}";
    }

    std::string auth_record() {
        return "{" + key("_token") + ":" + string() + "," + key("_playerid") + ":" + string() + "}";
    }

    std::string value(int depth) {
        switch (pick(depth < 3 ? 9 : 6)) {
            case 0:
                return pick(2) ? "true" : "false";
            case 1:
                return "null";
            case 2:
            case 3:
                return integer();
            case 4:
                return fraction();
            case 5:
                return string();
            case 6:
            case 7: {
                std::string text = "[";
                for (int i = 0, n = pick(4); i < n; ++i) text += (i ? sep(",") : "") + value(depth + 1);
                return text + "]";
            }
            default: {
                std::string text = "{";
                for (int i = 0, n = pick(4); i < n; ++i)
                    text += (i ? sep(",") : "") + key("k" + std::to_string(chance(_odd) ? 0 : i)) + ":" +
                            value(depth + 1);
                return text + "}";
            }
        }
    }

    std::string integer() {
        if (chance(_odd / 3)) {
            static const char* const odd[] = {
                "-0", "18446744073709551616", "-9223372036854775809", "01", "1.", "+1", "-"};
            return odd[pick(7)];
        }
        static const char* const plain[] = {
            "0", "7", "-3", "42", "18446744073709551615", "-9223372036854775808", "1000000"};
        return plain[pick(7)];
    }

    std::string fraction() {
        if (chance(_odd / 2)) {
            static const char* const odd[] = {"1.50",   "1E5",    "1e5",  "0.10",   "1e400",
                                              "1e-400", "-0.0e0", "2.e1", "1.0e+2", ".5"};
            return odd[pick(10)];
        }
        // The writer's floats: shortest form, whole ones with ".0".
        engine::JsonWriter writer;
        const float values[] = {0.5f, -1.25f, 3.0f, 0.1f, 1e10f, 1e-7f, 123456.789f, -0.0f, 2.5e-3f};
        writer.Float(values[pick(9)]);
        return writer.Text();
    }

    std::string key(const std::string& name) { return string_of(name); }
    std::string string() {
        static const char* const pieces[] = {
            "plain", "a\"b", "back\\slash", "tab\there",    "line\nend",        "\x01",
            "\x1f",  "\x7f", "caf\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "/"};
        std::string text;
        for (int i = 0, n = pick(3) + 1; i < n; ++i) text += pieces[pick(12)];
        std::string written = string_of(text);
        if (chance(_odd / 2)) {
            // Spelled otherwise inside the quotes: each reads as some text, not always this one.
            static const char* const odd[] = {
                "\\/",      "\\u001F",      "\\u0041",          "\\u00e9",  "\\ud83d\\ude00", "\\u0009",
                "\xc3\x28", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc0\xaf", "\x05",           "\xe2\x82"};
            written.insert(written.size() - 1, odd[pick(12)]);
        }
        return written;
    }
    static std::string string_of(const std::string& text) {
        engine::JsonWriter writer;
        writer.String(text);
        return writer.Text();
    }

    std::mt19937 _random;
    double _odd;
};

// Wherever the sign-in member lies and whatever the rest of the text holds, the profile is the plain
// computation's to the byte; texts in the writer's own form are cut rather than read and written again.
TEST(ProfileSave, TheCutTextIsTheReadAndWrittenOneThroughSeededSaves) {
    for (const std::uint32_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        int cut = 0, plain = 0;
        SaveTexts writers_form(seed, 0.0);
        SaveTexts any_form(seed + 1000, 0.3);
        for (int i = 0; i < 400; ++i) {
            const bool odd = i % 2 == 1;
            const std::string text = odd ? any_form.Next() : writers_form.Next();
            const std::optional<std::string> expected = ReadAndWritten(text);
            EXPECT_EQ(ProfileSaveWithoutSignIn(text), expected) << text;
            const std::optional<std::string> compact = CompactProfileSaveWithoutSignIn(text);
            if (compact) {
                EXPECT_EQ(compact, expected) << text;
            }
            if (!odd) {
                ++plain;
                cut += compact ? 1 : 0;
            }
        }
        // The writer's form is cut unless a float's shortest form is not the one a document writes.
        EXPECT_GE(cut, plain * 8 / 10) << cut << " of " << plain << " texts in the writer's form were cut";
    }
}

// A save changed a few members at a time, as between two uploads, some changes out of the written
// form (a number spelled otherwise, an escape, a name twice, a stray blank): with one memo kept from
// each text to the next, every answer is the plain walk's and the document's, byte for byte.
TEST(ProfileSave, AKeptMemoGivesThePlainAnswerThroughSeededChanges) {
    for (const std::uint32_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SaveTexts values(seed, 0.0);
        SaveTexts odd_values(seed + 1000, 0.5);
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
        // Each record's members in order: name and value text.
        struct Member {
            std::string first, second;  // name and value text
            bool odd = false;           // the value is of the odd mix: put back soon after
            // A dictionary's entries, each of them long, changed one at a time; its text then is theirs.
            std::vector<std::string> entries;
            std::string text() const {
                if (entries.empty()) return second;
                std::string out = "{";
                for (std::size_t i = 0; i < entries.size(); ++i)
                    out += (i ? ",\"e" : "\"e") + std::to_string(i) + "\":" + entries[i];
                return out + "}";
            }
        };
        struct Record {
            std::string name;
            std::vector<Member> members;
        };
        auto member_of = [](std::string name, std::string value) {
            Member member;
            member.first = std::move(name);
            member.second = std::move(value);
            return member;
        };
        std::vector<Record> records = {{"CommonStorage", {}}, {"CookStorage", {}}, {"LevelStorage", {}}};
        for (Record& record : records) {
            for (int i = 0; i < 8; ++i)
                record.members.push_back(member_of("_m" + std::to_string(i), values.LongValue()));
            Member dictionary = member_of("_dict", "");
            for (int i = 0; i < 6; ++i) dictionary.entries.push_back(values.LongValue());
            record.members.push_back(dictionary);
        }
        records[0].members.push_back(member_of("_apiauthdata", R"({"_token":"t","_playerid":"p"})"));
        int names = 0;
        auto fresh_name = [&] { return "_n" + std::to_string(names++); };
        ProfileSaveMemo memo, long_way_memo;
        int cut = 0;
        for (int step = 0; step < 300; ++step) {
            for (Record& record : records)
                for (Member& member : record.members)
                    if (member.odd && pick(2) == 0) {
                        member.first = fresh_name();
                        member.odd = false;
                        if (member.entries.empty()) member.second = values.LongValue();
                        for (std::string& entry : member.entries) entry = values.LongValue();
                    }
            for (int changes = pick(3) + 1; changes > 0; --changes) {
                Record& record = records[static_cast<std::size_t>(pick(3))];
                auto& member =
                    record.members[static_cast<std::size_t>(pick(static_cast<int>(record.members.size())))];
                if (!member.entries.empty() && pick(3) != 0) {
                    // One entry of the dictionary, mostly in the written form.
                    std::string& entry =
                        member
                            .entries[static_cast<std::size_t>(pick(static_cast<int>(member.entries.size())))];
                    const bool odd = pick(6) == 0;
                    entry = odd ? odd_values.LongValue() : values.LongValue();
                    member.odd = member.odd || odd;
                    continue;
                }
                switch (pick(8)) {
                    case 0:  // a name given twice (unless it is the first member's)
                        member.first = "_m0";
                        member.odd = true;
                        break;
                    case 1:  // the records in another order
                        std::swap(records[static_cast<std::size_t>(pick(3))],
                                  records[static_cast<std::size_t>(pick(3))]);
                        break;
                    case 2:  // a short value, never kept
                        member.entries.clear();
                        member.second = std::to_string(pick(100));
                        break;
                    case 3:  // out of the written form, or not quite
                        member.entries.clear();
                        member.second = odd_values.LongValue();
                        member.odd = true;
                        break;
                    default:
                        member.entries.clear();
                        member.second = values.LongValue();
                }
            }
            std::string text = "{";
            for (std::size_t r = 0; r < records.size(); ++r) {
                text += (r ? ",\"" : "\"") + records[r].name + "\":{";
                for (std::size_t m = 0; m < records[r].members.size(); ++m)
                    text += (m ? ",\"" : "\"") + records[r].members[m].first +
                            "\":" + records[r].members[m].text();
                text += "}";
            }
            text += "}";
            const std::optional<std::string> plain = CompactProfileSaveWithoutSignIn(text);
            EXPECT_EQ(CompactProfileSaveWithoutSignIn(text, memo), plain) << "step " << step << ": " << text;
            EXPECT_EQ(ProfileSaveWithoutSignIn(text, long_way_memo), ReadAndWritten(text)) << "step " << step;
            cut += plain ? 1 : 0;
        }
        // Most texts are in the written form, so the memo's passing over is what answers them.
        EXPECT_GE(cut, 30) << "too few texts in the written form to show the memo";
        EXPECT_LT(cut, 300) << "no change out of the written form";
    }
}

// A kept value passed over still counts as the same member: a name now given twice, or the sign-in
// member now in the value's place, is found as without the memo.
TEST(ProfileSave, AKeptValueIsPassedOverButItsRecordIsStillChecked) {
    const std::string common_value =
        R"({"_a":[1,2,3,4,5,6,7,8,9,10,11,12],"_b":"a long string of the record's"})";
    const std::string cook_value =
        R"([{"level":1011,"stars":3},{"level":1012,"stars":2},{"level":1013,"stars":1}])";
    const std::string first = R"({"CommonStorage":{"_apiauthdata":{"_token":"t"},"_x":)" + common_value +
                              R"(},"CookStorage":{"_levels":)" + cook_value + "}}";
    const std::vector<std::string> later = {
        first,
        R"({"CommonStorage":{"_x":)" + common_value +
            R"(,"_apiauthdata":{"_token":"u"}},"CookStorage":{"_levels":)" + cook_value + "}}",
        R"({"CommonStorage":{"_x":)" + common_value + R"(},"CookStorage":{"_levels":)" + cook_value +
            R"(,"_levels":)" + cook_value + "}}",
        R"({"CommonStorage":{"_x":)" + common_value + R"(},"CookStorage":{"_levels":)" + cook_value + "} }",
        R"({"CookStorage":{"_levels":)" + cook_value + R"(},"CommonStorage":{"_x":)" + common_value + "}}",
        R"({"CommonStorage":{"_x":)" + common_value.substr(0, 10) + "1.50" + common_value.substr(11) + "}}",
        first,
    };
    ProfileSaveMemo memo;
    ASSERT_EQ(CompactProfileSaveWithoutSignIn(first, memo), ReadAndWritten(first));
    EXPECT_FALSE(memo.values.empty()) << "the long values are kept";
    for (const std::string& text : later) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CompactProfileSaveWithoutSignIn(text, memo), CompactProfileSaveWithoutSignIn(text));
        EXPECT_EQ(ProfileSaveWithoutSignIn(text, memo), ReadAndWritten(text));
    }
}

TEST(ProfileSave, TextsOutOfTheWrittenFormTakeTheLongWay) {
    struct Case {
        const char* text;
        bool compact;  // cut without the document
    };
    const Case cases[] = {
        {R"({"CommonStorage":{"_apiauthdata":{"_token":"t"},"_coins":5}})", true},
        {R"({"CommonStorage":{"_coins":5,"_apiauthdata":{"_token":"t"}}})", true},
        {R"({"CommonStorage":{"_a":1,"_apiauthdata":null,"_b":2}})", true},
        {R"({"CommonStorage":{"_apiauthdata":{}}})", true},
        {R"({"CommonStorage":[{"_apiauthdata":1}],"_apiauthdata":2})", true},
        {R"({"Other":{"_apiauthdata":1},"CommonStorage":{"x":{"_apiauthdata":1}}})", true},
        {R"({"CommonStorage":{"_coins":5}} )", false},
        {R"({"CommonStorage":{"_coins" :5}})", false},
        {R"({"CommonStorage":{"_coins":5,"_coins":6}})", false},
        {R"({"CommonStorage":{"_a":1,"_b":2,"_c":3,"_d":4,"_e":5,"_f":6,"_g":7,"_h":8,"_i":9,"_a":0}})",
         false},
        {R"({"CommonStorage":{"_a":1,"_b":2,"_c":3,"_d":4,"_e":5,"_f":6,"_g":7,"_h":8,"_i":9,"_j":0}})",
         true},
        {R"({"CommonStorage":{"x":{"_a":1},"y":{"_a":1}},"_a":{"_a":{"_a":1}}})", true},
        {R"({"CommonStorage":{"_name":"a\/b"}})", false},
        {R"({"CommonStorage":{"_name":"\u001F"}})", false},
        {R"({"CommonStorage":{"_name":"\u001f"}})", true},
        {R"({"CommonStorage":{"_name":"\u0009"}})", false},
        {R"({"CommonStorage":{"_n":-0}})", false},
        {R"({"CommonStorage":{"_n":1E5}})", false},
        {R"({"CommonStorage":{"_n":1e400}})", false},
        {R"({"CommonStorage":{"_n":0.5}})", true},
        {R"({"CommonStorage":{"_n":5.0}})", true},
        {R"({"CommonStorage":{"_n":5.00}})", false},
        {R"([{"CommonStorage":{}}])", false},
        {"{\"CommonStorage\":{\"_name\":\"\xc3\x28\"}}", false},
        {"{\"CommonStorage\":{\"_name\":\"caf\xc3\xa9\"}}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CompactProfileSaveWithoutSignIn(c.text).has_value(), c.compact);
        EXPECT_EQ(ProfileSaveWithoutSignIn(c.text), ReadAndWritten(c.text));
    }
}

}  // namespace
}  // namespace game
