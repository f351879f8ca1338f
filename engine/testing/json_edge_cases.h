/*
 * Supplies JSON texts, fixed and randomly damaged, for tests that hold JSON readers against one
 * another. EdgeCases() pairs each text with a short name for GoogleTest to print when a case
 * fails. BrokenAtRandom() turns a text into a near miss by edits drawn from a caller's random
 * source, so the same seed gives the same text again. No text is marked as valid or not: the
 * reader taken as the reference decides that.
 */
#pragma once
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_fields.h"
#include "engine/random.h"

namespace engine::testing {

struct JsonEdgeCase {
    const char* name;
    // A std::string and not a C string, because one case holds a zero byte in its middle, where a
    // C string would end.
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// JsonEdgeCase.
inline void PrintTo(const JsonEdgeCase& c, std::ostream* out) { *out << c.name; }

// Nested(2) gives [[]]. The depth must not be negative, since it turns into an unsigned length.
inline std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// `text` with one to `most_edits` bytes replaced, put in or taken out, at places drawn from `random`;
// the bytes put in are drawn from `alphabet`.
inline std::string BrokenAtRandom(std::string text, std::string_view alphabet, int most_edits,
                                  Random& random) {
    // The upper bound is left out of the draw, so the + 1 lets `most_edits` itself come up.
    for (int edits = random.Range(1, most_edits + 1); edits > 0; --edits) {
        // Drawn afresh for each edit, because an earlier one may have changed the length.
        const auto at = static_cast<std::size_t>(random.Range(0, static_cast<int>(text.size())));
        // `alphabet` must hold at least one byte. The byte is drawn even when the edit turns out
        // to be a removal, so each edit takes three draws.
        const char c = alphabet[static_cast<std::size_t>(random.Range(0, static_cast<int>(alphabet.size())))];
        switch (random.Range(0, 3)) {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
                break;
            default:
                text.erase(at, 1);
        }
    }
    return text;
}

// Texts at the edges of what the general parser takes, on each of which the faster readers must agree
// with it: the same values, or a refusal (and, for a document, the same error text).
inline std::vector<JsonEdgeCase> EdgeCases() {
    // Limits come in pairs, the last value inside and the first one outside: 18446744073709551615
    // still fits an unsigned 64-bit integer and 18446744073709551616 does not. The zero-byte case
    // gives its length, 7, because a string built from the literal alone would stop at the zero.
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

}  // namespace engine::testing
