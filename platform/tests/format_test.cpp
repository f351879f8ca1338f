/*
 * Checks the text formatter and the date formatter mainly through tables that pair a pattern and
 * its arguments with the exact text expected. Most tables go through one helper, which requires
 * the reporting call and the plain call to agree. Two tests use seeded random values instead,
 * comparing the formatter with digits built by hand or with a second way of writing the same
 * number. The failure tests hold the contract for bad or oversized texts: the reporting call
 * returns false and empties its output, while the plain call returns the text unformatted.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace fruit {
// Lives in a namespace of its own, with ToString beside it, so the formatter can only find that
// function through the argument's type.
enum class Fruit { Apple = 3, Pear = 4 };
std::string ToString(Fruit f) { return f == Fruit::Apple ? "Apple" : "Pear"; }
}  // namespace fruit

namespace {

using platform::CivilTime;
using platform::FormatArg;

// Has no ToString, so it must be written as its number.
enum class Plain { Seven = 7 };

// One table row: `text` filled with `args` must give `expected`, and `name` labels a failure.
struct Case {
    const char* name;
    const char* text;
    std::vector<FormatArg> args;
    const char* expected;
};

// Runs each row through both entry points, so a difference between TryFormatList and FormatList
// shows up as a failure of that row.
void ExpectFormats(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with leftover text, so a formatter that appended to the output, or left it alone,
        // would fail.
        std::string out = "stale";
        EXPECT_TRUE(platform::TryFormatList(c.text, c.args, out));
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(platform::FormatList(c.text, c.args), c.expected);
    }
}

TEST(FormatList, FillsItemsEscapesAndAlignment) {
    // The pattern is applied first and the alignment then pads the finished text: 3.14159 with F2
    // becomes "3.14", four characters, and width 8 puts four blanks before it. The two bytes C3 A9
    // are one UTF-8 character, so width 3 adds two blanks where a byte count would add one.
    ExpectFormats({
        {"escaped braces", "{{0}} is {0}", {7}, "{0} is 7"},
        {"escapes without items", "}}{{", {1}, "}{"},
        {"indices out of order and repeated", "{1}-{0}-{1}", {"a", "b"}, "b-a-b"},
        {"unused arguments are fine", "{2}", {1, 2, 3}, "3"},
        {"right aligned", "[{0,5}]", {42}, "[   42]"},
        {"left aligned", "[{0,-5}]", {42}, "[42   ]"},
        {"alignment never truncates", "[{0,2}]", {"abcd"}, "[abcd]"},
        {"alignment after the pattern is applied", "[{0,8:F2}]", {3.14159}, "[    3.14]"},
        {"alignment counts characters, not bytes", "[{0,-3}]", {"\xC3\xA9"}, "[\xC3\xA9  ]"},
        {"blanks around index and alignment", "[{0 , -4 :D2}]", {7}, "[07  ]"},
        {"pattern keeps its blanks", "[{0: 0 }]", {7}, "[ 7 ]"},
        {"text ignores the pattern", "{0:D5}", {"ab"}, "ab"},
        {"char is text", "{0}{1}", {'x', "y"}, "xy"},
        {"exception shows its message", "{0}", {std::runtime_error("boom")}, "boom"},
    });
}

TEST(FormatList, StandardIntegerPatterns) {
    // The magnitude of this value does not fit in a signed 64-bit integer, so negating it as
    // signed would overflow. Together with the largest unsigned value it covers both ends of the
    // integer range.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // D counts digits without the sign, so -5 with D2 is "-05". X writes a negative value in the
    // width of its original type: -1 gives eight F's as an int but two as an int8_t, so an
    // argument has to remember how wide it was.
    ExpectFormats({
        {"D2 pads", "{0:D2}", {5}, "05"},
        {"D2 puts the sign before the padding", "{0:D2}", {-5}, "-05"},
        {"D2 never truncates", "{0:D2}", {-123}, "-123"},
        {"D3 of zero", "{0:D3}", {0}, "000"},
        {"D of the most negative value", "{0:D}", {kMin}, "-9223372036854775808"},
        {"D of the largest unsigned value", "{0:D20}", {kMax}, "18446744073709551615"},
        {"X upper", "{0:X}", {255}, "FF"},
        {"x lower", "{0:x}", {255}, "ff"},
        {"X4 pads", "{0:X4}", {255}, "00FF"},
        {"X of a negative int uses its own width", "{0:X}", {-1}, "FFFFFFFF"},
        {"X of a negative byte", "{0:X}", {std::int8_t{-1}}, "FF"},
        {"x of a negative 64-bit value", "{0:x}", {std::int64_t{-2}}, "fffffffffffffffe"},
        {"X of the largest unsigned value", "{0:X}", {kMax}, "FFFFFFFFFFFFFFFF"},
        {"X2 of zero", "{0:X2}", {0u}, "00"},
        {"G of an integer is plain", "{0:G}", {1000}, "1000"},
        {"G3 of an integer switches to an exponent", "{0:G3}", {12345}, "1.23E+04"},
        {"G3 of a round integer", "{0:G3}", {1000}, "1E+03"},
        {"default integers", "{0} {1}", {kMin, kMax}, "-9223372036854775808 18446744073709551615"},
    });
}

// Integers of every kind and width, in their default form and by "D" with each precision, against
// the digits and the padding worked out by hand.
TEST(FormatList, IntegersWriteTheirDigitsSignAndPaddingForAnyValue) {
    // A fixed seed repeats the same draws on each run, so a failure can be reproduced.
    std::mt19937_64 random(1229);
    for (int round = 0; round < 3000; ++round) {
        // Shifting by 0 to 63 bits spreads the draws over different lengths. Unshifted 64-bit
        // values would nearly all have 18 to 20 digits, and zero padding would hardly be tested; a
        // shift of 60 leaves just 0 to 15.
        const int shift = static_cast<int>(random() % 64);
        const std::uint64_t bits = random() >> shift;
        const bool is_signed = random() % 2 == 0;
        // Negated through the unsigned type, which wraps, so the most negative value comes up too.
        const std::int64_t as_signed = static_cast<std::int64_t>(random() % 2 == 0 ? bits : 0 - bits);
        const FormatArg arg = is_signed ? FormatArg(as_signed) : FormatArg(bits);
        // Read back from the argument instead of the drawn bits, since a large bit pattern can
        // turn negative, or positive again, on conversion to signed.
        const bool negative = is_signed && arg.Int() < 0;
        // The magnitude is taken in unsigned arithmetic, which wraps: for -5 the cast gives 2^64 -
        // 5, and 0 minus that is 5. The same step works for the most negative value, where a
        // signed negation would overflow.
        const std::string digits = is_signed ? std::to_string(negative ? 0 - static_cast<std::uint64_t>(arg.Int())
                                                                       : static_cast<std::uint64_t>(arg.Int()))
                                             : std::to_string(bits);
        // Goes up to 25, past the 20 digits of the largest unsigned value, so padding occurs even
        // for the longest numbers.
        const int precision = static_cast<int>(random() % 26);
        const bool lower = random() % 2 == 0;
        // About a quarter of the rounds use no pattern. The others use d or D, and a fifth of
        // those leave the precision out.
        const std::string spec = random() % 4 == 0 ? "" : std::string(1, lower ? 'd' : 'D') +
                                                             (random() % 5 == 0 ? "" : std::to_string(precision));
        std::size_t width = 0;
        // The precision is drawn in each round but counts only when it was written into the
        // pattern; "D" alone, one character long, pads nothing.
        if (spec.size() > 1) width = static_cast<std::size_t>(precision);
        // Zeros go between sign and digits, and the sign does not use up width: -5 with D2 has one
        // digit, needs one zero and becomes "-05".
        const std::string expected = std::string(negative ? "-" : "") +
                                     std::string(digits.size() < width ? width - digits.size() : 0, '0') +
                                     digits;
        const std::string text = spec.empty() ? "<{0}>" : "<{0:" + spec + "}>";
        SCOPED_TRACE(text + " of " + expected);
        const std::vector<FormatArg> args = {arg};
        EXPECT_EQ(platform::FormatList(text, args), "<" + expected + ">");
        // Aligned, the value is measured before it goes on.
        const std::string padded = std::string(expected.size() < 24 ? 24 - expected.size() : 0, ' ') + expected;
        // Worked out from the finished text, sign and zeros included. Text of 24 or more
        // characters, such as one from D25, gets no blanks and is not cut.
        EXPECT_EQ(platform::FormatList(spec.empty() ? "{0,24}" : "{0,24:" + spec + "}", args), padded);
    }
}

TEST(FormatList, StandardFractionPatterns) {
    // Rounding works on the shortest decimal text of the value, halves away from zero. The double
    // nearest 2.675 lies slightly below it, so rounding the binary value would give 2.67 where
    // 2.68 is expected. A carry can add a digit or a group, as in 9.96 to "10.0" and 999.5 to
    // "1,000". The sign is dropped when nothing but zeros remains.
    ExpectFormats({
        {"F1 rounds half away from zero", "{0:F1}", {1.25}, "1.3"},
        {"F1 rounds negative half away from zero", "{0:F1}", {-1.25}, "-1.3"},
        {"F2 rounds the decimal text, not the binary value", "{0:F2}", {2.675}, "2.68"},
        {"F1 carries into a new digit", "{0:F1}", {9.96}, "10.0"},
        {"F1 rounds up from below the first decimal", "{0:F1}", {0.05}, "0.1"},
        {"F1 of a small negative shows no sign", "{0:F1}", {-0.04}, "0.0"},
        {"F defaults to two decimals", "{0:F}", {3}, "3.00"},
        {"F0 of a half", "{0:F0}", {2.5}, "3"},
        {"F0 below a half", "{0:F0}", {0.4}, "0"},
        {"F3 of a float keeps float precision", "{0:F3}", {0.1f}, "0.100"},
        {"F2 of a huge double", "{0:F2}", {1e20}, "100000000000000000000.00"},
        {"N0 groups thousands", "{0:N0}", {1234567}, "1,234,567"},
        {"N defaults to two decimals", "{0:N}", {1234.5}, "1,234.50"},
        {"N2 of a negative", "{0:N2}", {-1234567.891}, "-1,234,567.89"},
        {"N0 rounds into a new group", "{0:N0}", {999.5}, "1,000"},
        {"N0 below a thousand", "{0:N0}", {100}, "100"},
        {"N0 of zero", "{0:N0}", {0}, "0"},
        {"E2", "{0:E2}", {1234.5678}, "1.23E+003"},
        {"e of zero", "{0:e}", {0.0}, "0.000000e+000"},
        {"E1 of a small negative", "{0:E1}", {-0.00096}, "-9.6E-004"},
        {"G2 of a small value stays plain", "{0:G2}", {0.000123}, "0.00012"},
        {"R is the round-trip text", "{0:R}", {0.1}, "0.1"},
    });
}

TEST(FormatList, CustomPatterns) {
    // Each comma directly after the last whole-digit placeholder divides by 1000, while a comma
    // between placeholders groups. So 1500000 with two such commas becomes 1.5 and rounds to "2M",
    // and 1250 with one becomes 1.25 and gives "1.3K". A percent sign multiplies by 100. The
    // section is chosen after rounding: -0.04 with 0.0 rounds to zero and takes the third section.
    // An empty negative section falls back to the first one, with a minus sign.
    ExpectFormats({
        {"0.# rounds half away from zero", "{0:0.#}", {1.25}, "1.3"},
        {"0.# drops a zero fraction", "{0:0.#}", {2}, "2"},
        {"0.# of a whole double", "{0:0.#}", {2.0}, "2"},
        {"0.# of zero", "{0:0.#}", {0}, "0"},
        {"0.# of a negative", "{0:0.#}", {-1.25}, "-1.3"},
        {"0.# of a negative rounding to zero has no sign", "{0:0.#}", {-0.04}, "0"},
        {"0.00 keeps zeros", "{0:0.00}", {1}, "1.00"},
        {"# shows nothing for zero", "[{0:#}]", {0}, "[]"},
        {"#.## has no leading zero", "{0:#.##}", {0.5}, ".5"},
        {"whole digits go before a leading point", "{0:.00}", {12.5}, "12.50"},
        {"only the first point counts", "{0:0.0.0}", {1.25}, "1.25"},
        {"padded with a sign", "{0:00.00}", {-3.14159}, "-03.14"},
        {"grouped with decimals", "{0:#,##0.00}", {1234.5}, "1,234.50"},
        {"000 pads", "{0:000}", {7}, "007"},
        {"00 never truncates", "{0:00}", {12345}, "12345"},
        {"#,##0 groups", "{0:#,##0}", {1234567}, "1,234,567"},
        {"#,##0 of a small value", "{0:#,##0}", {12}, "12"},
        {"#,# groups", "{0:#,#}", {1234}, "1,234"},
        {"#,##0,,M in millions", "{0:#,##0,,M}", {12345678}, "12M"},
        {"#,##0,,M rounds half away from zero", "{0:#,##0,,M}", {1500000}, "2M"},
        {"#,##0,,M below half a million", "{0:#,##0,,M}", {400000}, "0M"},
        {"#,##0,,M still groups", "{0:#,##0,,M}", {9876543210LL}, "9,877M"},
        {"#,##0,,,B in billions", "{0:#,##0,,,B}", {1234567890123LL}, "1,235B"},
        {"#,##0,,,B rounds up to one", "{0:#,##0,,,B}", {999999999}, "1B"},
        {"comma before the point divides", "{0:0,.0K}", {1250}, "1.3K"},
        {"digits spread over literals", "{0:(###) ###-####}", {8005551212LL}, "(800) 555-1212"},
        {"quoted literal", "{0:0' pts'}", {5}, "5 pts"},
        {"double-quoted literal keeps placeholders literal", "{0:\"#\"0}", {3}, "#3"},
        {"escaped placeholder", "{0:\\#0}", {4}, "#4"},
        {"percent", "{0:0%}", {0.25}, "25%"},
        {"percent with a decimal", "{0:0.0%}", {0.1234}, "12.3%"},
        {"sections: positive", "{0:+0;-0;0}", {5}, "+5"},
        {"sections: negative writes its own sign", "{0:+0;-0;0}", {-5}, "-5"},
        {"sections: zero", "{0:+0;-0;0}", {0}, "0"},
        {"negative section without sign", "{0:0.0;(0.0)}", {-1.25}, "(1.3)"},
        {"rounding to zero picks the zero section", "{0:0.0;-0.0;zero}", {-0.04}, "zero"},
        {"empty negative section falls back with a sign", "{0:0;;zero}", {-3}, "-3"},
        {"exponent", "{0:0.00E+00}", {1234}, "1.23E+03"},
        {"exponent with a negative power", "{0:0.0e-0}", {0.00012}, "1.2e-4"},
        {"exponent of zero", "{0:0.00E+00}", {0}, "0.00E+00"},
        {"a float shows its own precision", "{0:0.##########}", {0.1f}, "0.1"},
    });
}

// The pattern-free writing of "0.#", "0.##", ... gives the pattern's own text: its edges and seeded draws,
// bar-like fractions and any bit pattern, for none to four decimals.
TEST(FormatUpToDecimals, WritesWhatTheCustomPatternWrites) {
    using limits = std::numeric_limits<float>;
    // Picked for their edges: both zeros, halves, carries such as 9.95 and 99.96, values too small
    // to show, whole parts of 37 digits and, with 1e-45f, the smallest positive float.
    std::vector<float> values = {0.f,    -0.f,   1.25f,  -1.25f, -0.04f, 0.05f,  0.95f, 9.95f,
                                 99.96f, 999.5f, 2.675f, 1e-12f, 3e36f,  -3e36f, 1e-45f};
    // The extremes and the values that are not finite must also agree between the two ways of
    // writing.
    values.insert(values.end(), {limits::max(), limits::lowest(), limits::infinity(), -limits::infinity(),
                                 limits::quiet_NaN()});
    std::mt19937 draws(7);
    for (int i = 0; i < 3000; ++i) {
        // Gives 0 to 100 in steps of 0.001, so draws often end in a 5 just past the last decimal
        // kept, where rounding is decided.
        values.push_back(static_cast<float>(draws() % 100001) / 1000.f);
        // Reinterprets 32 random bits, which reaches infinities, NaNs, subnormals and exponents
        // that no range of ordinary values would cover.
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(draws())));
    }
    for (int decimals = 0; decimals <= 4; ++decimals) {
        // Two decimals build "{0:0.##}". For none the point is left out as well, giving "{0:0}".
        const std::string pattern = "{0:0" + (decimals > 0 ? "." + std::string(decimals, '#') : "") + "}";
        for (const float value : values) {
            // A hexadecimal float shows the exact value, so a failing draw can be told from its
            // neighbours and entered again.
            SCOPED_TRACE(::testing::Message() << pattern << " " << std::hexfloat << value);
            // Compares two routes through the formatter, so it proves that they agree; whether the
            // text itself is right rests on the custom pattern table.
            EXPECT_EQ(platform::FormatUpToDecimals(value, decimals), platform::Format(pattern, value));
        }
    }
}

TEST(FormatList, DefaultTextForms) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Plain digits give way to an exponent by size. A float stays plain up to 7 whole digits and a
    // double up to 15, so 1e14 is plain and 1e15 is not. A double that needs more significant
    // digits stays plain as far as those reach: 17 of them fill 17 places, but an 18-place value
    // gets an exponent. On the small side 0.0001 is the last power of ten written plainly.
    ExpectFormats({
        {"true", "{0}", {true}, "True"},
        {"false", "{0}", {false}, "False"},
        {"flags ignore the pattern", "{0:D2}", {true}, "True"},
        {"float shortest", "{0}", {0.1f}, "0.1"},
        {"whole float", "{0}", {2.0f}, "2"},
        {"float at its precision limit", "{0}", {1234567.f}, "1234567"},
        {"float past its precision limit", "{0}", {1e7f}, "1E+07"},
        {"tiny float", "{0}", {1e-7f}, "1E-07"},
        {"largest float", "{0}", {3.4028235e38f}, "3.4028235E+38"},
        {"double shortest round trip", "{0}", {0.1 + 0.2}, "0.30000000000000004"},
        {"negative double", "{0}", {-2.5}, "-2.5"},
        {"1e14 is plain", "{0}", {1e14}, "100000000000000"},
        {"1e15 uses an exponent", "{0}", {1e15}, "1E+15"},
        {"1e20 uses an exponent", "{0}", {1e20}, "1E+20"},
        {"17 digits stay plain up to 17 places", "{0}", {12345678901234567.0}, "12345678901234568"},
        {"17 digits past 17 places", "{0}", {1.2345678901234568e17}, "1.2345678901234568E+17"},
        {"three-digit exponent", "{0}", {1.5e300}, "1.5E+300"},
        {"0.0001 is plain", "{0}", {0.0001}, "0.0001"},
        {"1e-5 uses an exponent", "{0}", {1e-5}, "1E-05"},
        {"negative zero", "{0}", {-0.0}, "0"},
        {"NaN", "{0}", {nan}, "NaN"},
        {"infinity", "{0}", {inf}, "Infinity"},
        {"negative infinity", "{0}", {-inf}, "-Infinity"},
        {"NaN ignores the pattern", "{0:F2}", {nan}, "NaN"},
    });
}

TEST(Format, EnumsUseToStringWhenThereIsOne) {
    // ToString is found for each enum argument by its own namespace, so the names appear and not
    // the values 3 and 4.
    EXPECT_EQ(platform::Format("{0}/{1}", fruit::Fruit::Apple, fruit::Fruit::Pear), "Apple/Pear");
    EXPECT_EQ(platform::Format("{0}", Plain::Seven), "7");
    // Without a ToString the enum behaves as an integer, so number patterns apply to it.
    EXPECT_EQ(platform::Format("{0:D3}", Plain::Seven), "007");
    EXPECT_EQ(platform::ToText(fruit::Fruit::Pear), "Pear");
}

TEST(Format, WithoutArgumentsStillUnescapes) {
    // With no arguments the text still passes through the formatter, so doubled braces must be
    // used for literal ones here as well.
    EXPECT_EQ(platform::Format("{{x}} and }}"), "{x} and }");
    EXPECT_EQ(platform::Format("{0}"), "{0}");  // malformed: no argument 0
}

// A malformed text must neither throw nor leave half a result: TryFormatList returns false with an
// empty output, and FormatList hands back the text as it was given.
TEST(TryFormatList, MalformedTextsFail) {
    struct Bad {
        const char* name;
        const char* text;
        std::vector<FormatArg> args;
    };
    // One argument is present in nearly all rows, so the failure comes from the syntax and not
    // from a missing value. The index 4294967296 is 2^32: read into 32 bits without a range check
    // it would wrap to 0 and wrongly find the argument. The D and X rows are well formed but do
    // not suit the argument's type, which counts as malformed too.
    const std::vector<Bad> cases = {
        {"index past the arguments", "a {1} b", {1}},
        {"no arguments at all", "{0}", {}},
        {"unclosed item", "value {0", {1}},
        {"unclosed after alignment", "{0,5", {1}},
        {"unclosed pattern", "{0:F2", {1}},
        {"stray closing brace", "a } b", {1}},
        {"stray closing brace at the end", "{0}}", {1}},
        {"empty item", "{}", {1}},
        {"index not a number", "{x}", {1}},
        {"blank before the index", "{ 0}", {1}},
        {"negative index", "{-1}", {1}},
        {"huge index", "{4294967296}", {1}},
        {"huge alignment", "{0,99999999999}", {1}},
        {"alignment without a number", "{0,}", {1}},
        {"alignment with only a sign", "{0,-}", {1}},
        {"brace inside a pattern", "{0:0{0}", {1}},
        {"D on a fraction", "{0:D2}", {1.5}},
        {"X on a float", "{0:X}", {1.5f}},
        {"D on NaN", "{0:D}", {std::numeric_limits<double>::quiet_NaN()}},
        {"unknown standard pattern", "{0:Q}", {1}},
        {"unknown standard pattern with precision", "{0:Z12}", {1}},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        EXPECT_FALSE(platform::TryFormatList(c.text, c.args, out));
        // The leftover text must be gone, so a caller that ignores the result does not show an old
        // string.
        EXPECT_EQ(out, "");
        EXPECT_EQ(platform::FormatList(c.text, c.args), c.text);
    }
}

TEST(TryFormatList, AFilledTextStaysWithinItsBound) {
    // Taken from the formatter's own constant, so the rows below stay right at the edge if it
    // changes.
    const std::size_t bound = platform::kMaxFormattedLength;
    std::string repeated;
    for (int i = 0; i < 410; ++i) repeated += "{0,999999}";  // 4 KB that once filled to 400 MB
    struct Case {
        const char* name;
        std::string text;
        bool fits;
        std::size_t length;  // when it fits
    };
    // The limit applies to the whole result, literal text and padding included, and is itself
    // still allowed. With 65535 letters, "{0}" adds one character and lands exactly on 65536,
    // which fits; "{1}" adds two, reaches 65537 and fails.
    const std::vector<Case> cases = {
        {"padding up to the bound", "{0," + std::to_string(bound) + "}", true, bound},
        {"padding one past the bound", "{0," + std::to_string(bound + 1) + "}", false, 0},
        {"left padding past the bound", "{0,-" + std::to_string(bound + 1) + "}", false, 0},
        {"many items that together pass it", repeated, false, 0},
        {"plain text past the bound", std::string(bound + 1, 'a'), false, 0},
        {"plain text at the bound", std::string(bound, 'a'), true, bound},
        {"items after text at the bound", std::string(bound, 'a') + "{0}", false, 0},
        {"an item that ends at the bound", std::string(bound - 1, 'a') + "{0}", true, bound},
        {"a text item one past the bound", std::string(bound - 1, 'a') + "{1}", false, 0},
    };
    // One character and two characters long, which lets a row end exactly on the bound or one past
    // it.
    const std::vector<FormatArg> args = {7, "xy"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        std::string error;
        EXPECT_EQ(platform::TryFormatList(c.text, args, out, &error), c.fits);
        if (c.fits) {
            EXPECT_EQ(out.size(), c.length);
            // A success leaves the error text empty, so a caller can tell the outcomes apart by
            // it.
            EXPECT_EQ(error, "");
        } else {
            EXPECT_EQ(out, "");
            // The number is written out in the expected message, so a change to the bound needs a
            // change here as well.
            EXPECT_NE(error.find("more than 65536 characters"), std::string::npos) << error;
            EXPECT_EQ(platform::FormatList(c.text, args), c.text) << "shown unformatted, as a malformed text";
        }
    }
}

TEST(TryFormatList, SaysWhereAMalformedTextFails) {
    std::string out, error;
    const std::vector<FormatArg> args = {1};
    EXPECT_FALSE(platform::TryFormatList("ab {1}", args, out, &error));
    // Positions count from zero and point at the brace that opens the failing item, not at the
    // index inside it: in "ab {1}" the brace is character 3.
    EXPECT_EQ(error, "malformed at character 3");
    EXPECT_FALSE(platform::TryFormatList("}", args, out, &error));
    // The same string is used for both calls, so the second failure has to replace the first
    // message and not add to it.
    EXPECT_EQ(error, "malformed at character 0");
}

TEST(TryFormatList, MayWriteOverItsOwnText) {
    std::string text = "{0}+{0}={1}";
    const std::vector<FormatArg> args = {2, 4};
    // Input and output are the same string. The result has to be built elsewhere and stored at the
    // end; clearing or filling the output while reading would destroy the text still to be parsed.
    ASSERT_TRUE(platform::TryFormatList(text, args, text));
    EXPECT_EQ(text, "2+2=4");
}

TEST(FormatDateTime, WritesPatternParts) {
    struct DateCase {
        const char* name;
        CivilTime time;
        const char* pattern;
        const char* expected;
    };
    // The values are year, month, day, hour, minute, second, millisecond and weekday. The weekday
    // is passed in, with 0 for Sunday, so 6 is what makes the names come out as Saturday.
    const CivilTime afternoon{2024, 3, 9, 14, 5, 7, 42, 6};
    // Hour 0 has to read as 12 AM on a twelve-hour clock and as 00 on a twenty-four-hour one.
    const CivilTime midnight{2005, 11, 20, 0, 0, 0, 0, 0};
    // Covers three edges at once: a year below 1000 that yyyy pads to "0099", hour 12 which is
    // already PM, and 500 milliseconds whose trailing zeros FFF trims to "5".
    const CivilTime half_second{99, 1, 2, 12, 30, 59, 500, 5};
    // Small f writes fixed digits, so 42 milliseconds give "04" for ff and "0420000" for seven.
    // Capital F drops trailing zeros, and when nothing is left the point before it goes too,
    // turning "ss.FFF" into "00". Letters meant as text need quotes or a backslash, as they would
    // otherwise be read as fields.
    const std::vector<DateCase> cases = {
        {"full", afternoon, "yyyy-MM-dd HH:mm:ss.fff", "2024-03-09 14:05:07.042"},
        {"log time", afternoon, "HH:mm:ss.fff", "14:05:07.042"},
        {"single letters", afternoon, "M/d/yy H:m:s", "3/9/24 14:5:7"},
        {"twelve-hour clock", afternoon, "hh:mm tt", "02:05 PM"},
        {"short twelve-hour clock", afternoon, "h t", "2 P"},
        {"midnight on a twelve-hour clock", midnight, "hh tt HH", "12 AM 00"},
        {"noon is PM", half_second, "h tt", "12 PM"},
        {"names", afternoon, "ddd, dd MMM; dddd MMMM", "Sat, 09 Mar; Saturday March"},
        {"quoted letters", afternoon, "'Day' d \"of\" MMMM", "Day 9 of March"},
        {"escaped letter", afternoon, "\\y yyyy", "y 2024"},
        {"literal between fields", afternoon, "HH'h'mm", "14h05"},
        {"fraction digits", afternoon, "ff|fffffff", "04|0420000"},
        {"trimmed fraction", half_second, "ss.FFF", "59.5"},
        {"trimmed zero fraction drops the point", midnight, "ss.FFF", "00"},
        {"short year", midnight, "y yy", "5 05"},
        {"early year is padded", half_second, "yyyy", "0099"},
        {"lone letter marker", afternoon, "%d", "9"},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::FormatDateTime(c.time, c.pattern), c.expected);
    }
}

}  // namespace
