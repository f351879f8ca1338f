#include "platform/format_value.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {

// ---------------------------------------------------------------------------------------------------
// Numbers as decimal digits

// A finite number as value = 0.d1 d2 d3 ... x 10^point, with the sign apart. Integers carry their exact
// digits and floats the shortest digits that read back to the same float (of the float's own
// precision), and every pattern rounds those digits half away from zero. So 1.25 shows as "1.3" and
// 2.675 as "2.68", as a reader of the decimal text expects, although neither is exact in binary.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros; empty for zero
    int point = 0;

    bool IsZero() const { return digits.empty(); }
    // The digit at `index` counted from the first digit; zeros on either side.
    char At(int index) const {
        return index >= 0 && index < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(index)]
                                                                     : '0';
    }
};

// Zero never carries a sign: "-0" or "-0.00" in a game text reads as a fault.
void normalise(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) {
        d.point = 0;
        d.negative = false;
    }
}

Decimal decimal_from_magnitude(std::uint64_t magnitude, bool negative) {
    Decimal d;
    d.negative = negative;
    d.digits = fmt::format_int(magnitude).str();
    d.point = static_cast<int>(d.digits.size());
    if (magnitude == 0) d.digits.clear();
    normalise(d);
    return d;
}

template <class F>
Decimal decimal_from_float(F value) {
    // std::to_chars without a precision gives the shortest round-trip digits for F itself, so a float
    // keeps its own precision (0.1f is "0.1", not "0.100000001490116").
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    Decimal d;
    d.negative = std::signbit(value);
    const char* p = text;
    for (; p != written.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits += *p;
    }
    int exponent = 0;
    if (p != written.ptr) {
        ++p;
        if (p != written.ptr && *p == '+') ++p;
        std::from_chars(p, written.ptr, exponent);
    }
    d.point = exponent + 1;
    if (d.digits.find_first_not_of('0') == std::string::npos) d.digits.clear();
    normalise(d);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the first digit dropped.
void round_digits(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        normalise(d);
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        std::size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9') --i;
        if (i == 0) {
            d.digits.assign(1, '1');  // assign, not "1": GCC 12 warns falsely on the literal
            ++d.point;
        } else {
            d.digits.resize(i);
            ++d.digits[i - 1];
        }
    }
    normalise(d);
}

// The digits before the decimal point, without leading zeros; empty when the value is below one.
std::string integer_digits(const Decimal& d) {
    std::string text;
    for (int i = 0; i < d.point; ++i) text += d.At(i);
    return text;
}

void append_grouped(std::string& out, std::string_view digits) {
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t left = digits.size() - i;
        if (i > 0 && left % 3 == 0) out += ',';
        out += digits[i];
    }
}

void append_padded(std::string& out, std::string_view digits, std::size_t width) {
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

void append_exponent(std::string& out, int exponent, char letter, bool always_sign, std::size_t min_digits) {
    out += letter;
    if (exponent < 0) {
        out += '-';
    } else if (always_sign) {
        out += '+';
    }
    append_padded(out, fmt::format_int(std::abs(exponent)).str(), min_digits);
}

// ---------------------------------------------------------------------------------------------------
// Standard patterns: a letter and up to two digits

struct Number {
    Decimal value;
    bool integer = false;
    int precision = 0;       // significant digits a float shows by default: 15 for double, 7 for float
    std::uint64_t bits = 0;  // two's complement in the argument's own width, for hexadecimal
};

// The general form: plain digits, or d.dddE+xx when the point is more than `max_digits` places to the
// right or more than three zeros to the left. With `max_digits` = max(digit count, 15) for double
// (7 for float) this is the default text: 1e14 is "100000000000000", 1e15 is "1E+15", 0.0001 is "0.0001"
// and 0.00001 is "1E-05".
void append_general(std::string& out, const Decimal& d, int max_digits, char letter) {
    if (d.negative) out += '-';
    int point = d.point;
    const bool scientific = point > max_digits || point < -3;
    if (scientific) point = 1;
    if (point > 0) {
        for (int i = 0; i < point; ++i) out += d.At(i);
    } else {
        out += '0';
    }
    const int count = static_cast<int>(d.digits.size());
    if (point < count) {
        out += '.';
        for (int i = point; i < 0; ++i) out += '0';
        for (int i = std::max(point, 0); i < count; ++i) out += d.At(i);
    }
    if (scientific) append_exponent(out, d.IsZero() ? 0 : d.point - 1, letter, true, 2);
}

void append_fixed(std::string& out, Decimal d, int decimals, bool grouped) {
    round_digits(d, d.point + decimals);
    if (d.negative) out += '-';
    std::string whole = integer_digits(d);
    if (whole.empty()) whole.assign(1, '0');
    if (grouped) {
        append_grouped(out, whole);
    } else {
        out += whole;
    }
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) out += d.At(d.point + i);
    }
}

void append_exponential(std::string& out, Decimal d, int decimals, char letter) {
    round_digits(d, decimals + 1);
    if (d.negative) out += '-';
    out += d.At(0);
    if (decimals > 0) {
        out += '.';
        for (int i = 1; i <= decimals; ++i) out += d.At(i);
    }
    append_exponent(out, d.IsZero() ? 0 : d.point - 1, letter, true, 3);
}

void append_plain_integer(std::string& out, const Decimal& d) {
    if (d.negative) out += '-';
    std::string whole = integer_digits(d);
    out += whole.empty() ? "0" : whole;
}

void append_default(std::string& out, const Number& n) {
    if (n.integer) {
        append_plain_integer(out, n.value);
    } else {
        append_general(out, n.value, std::max(static_cast<int>(n.value.digits.size()), n.precision), 'E');
    }
}

// A standard pattern is a letter followed by at most two digits; anything else is a custom pattern.
bool parse_standard(std::string_view spec, char& letter, int& precision) {
    if (spec.empty() || spec.size() > 3) return false;
    const char first = spec[0];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) return false;
    precision = -1;
    if (spec.size() > 1) {
        precision = 0;
        for (const char c : spec.substr(1)) {
            if (c < '0' || c > '9') return false;
            precision = precision * 10 + (c - '0');
        }
    }
    letter = first;
    return true;
}

bool append_standard(std::string& out, const Number& n, char letter, int precision) {
    const bool upper = letter >= 'A' && letter <= 'Z';
    const char exponent_letter = upper ? 'E' : 'e';
    switch (upper ? letter : static_cast<char>(letter - 'a' + 'A')) {
        case 'D': {
            if (!n.integer) return false;
            if (n.value.negative) out += '-';
            std::string whole = integer_digits(n.value);
            if (whole.empty()) whole.assign(1, '0');
            append_padded(out, whole, static_cast<std::size_t>(std::max(precision, 0)));
            return true;
        }
        case 'X': {
            if (!n.integer) return false;
            const std::string hex = upper ? fmt::format("{:X}", n.bits) : fmt::format("{:x}", n.bits);
            append_padded(out, hex, static_cast<std::size_t>(std::max(precision, 0)));
            return true;
        }
        case 'F':
            append_fixed(out, n.value, precision < 0 ? 2 : precision, false);
            return true;
        case 'N':
            append_fixed(out, n.value, precision < 0 ? 2 : precision, true);
            return true;
        case 'E':
            append_exponential(out, n.value, precision < 0 ? 6 : precision, exponent_letter);
            return true;
        case 'G': {
            if (precision <= 0) {
                if (n.integer) {
                    append_plain_integer(out, n.value);
                } else {
                    append_general(out, n.value,
                                   std::max(static_cast<int>(n.value.digits.size()), n.precision),
                                   exponent_letter);
                }
                return true;
            }
            Decimal d = n.value;
            round_digits(d, precision);
            append_general(out, d, precision, exponent_letter);
            return true;
        }
        case 'R':
            append_default(out, n);
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------------
// Custom patterns: '0', '#', '.', ',', '%', exponents, literals, and up to three sections

// What one section of a custom pattern asks for, found by a first pass over it.
struct CustomLayout {
    int whole_places = 0;     // '0' and '#' before the decimal point
    int fraction_places = 0;  // '0' and '#' after it
    int min_whole = 0;        // digits shown before the point even when zero (from the first '0')
    int min_fraction = 0;     // digits shown after the point even when zero (up to the last '0')
    int scale = 0;            // power of ten: +2 per '%', -3 per ',' that ends the digit part
    bool grouped = false;     // a ',' between digit placeholders
    bool scientific = false;  // an exponent: "E0", "E+0", "E-0" (or 'e')
};

bool is_exponent_at(std::string_view pattern, std::size_t i) {
    const std::size_t next = i + 1;
    if (next < pattern.size() && pattern[next] == '0') return true;
    return next + 1 < pattern.size() && (pattern[next] == '+' || pattern[next] == '-') &&
           pattern[next + 1] == '0';
}

// Skips a quoted literal or an escaped character starting at `i`; returns false for other characters.
bool skip_literal(std::string_view pattern, std::size_t& i) {
    const char c = pattern[i];
    if (c == '\'' || c == '"') {
        const std::size_t close = pattern.find(c, i + 1);
        i = close == std::string_view::npos ? pattern.size() - 1 : close;
        return true;
    }
    if (c == '\\') {
        if (i + 1 < pattern.size()) ++i;
        return true;
    }
    return false;
}

CustomLayout scan_layout(std::string_view pattern) {
    CustomLayout layout;
    int placeholders = 0;
    int point_at = -1;
    int first_zero = -1;
    int last_zero_end = 0;
    int comma_at = -1;
    int comma_run = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (skip_literal(pattern, i)) continue;
        switch (c) {
            case '#':
                ++placeholders;
                break;
            case '0':
                if (first_zero < 0) first_zero = placeholders;
                ++placeholders;
                last_zero_end = placeholders;
                break;
            case '.':
                if (point_at < 0) point_at = placeholders;
                break;
            case ',':
                // Only commas inside the digit part before the point count; a run of them at one place
                // either groups (when digits follow) or divides by 1000 each (when it ends the digits).
                if (placeholders > 0 && point_at < 0) {
                    if (comma_at == placeholders) {
                        ++comma_run;
                    } else {
                        if (comma_at >= 0) layout.grouped = true;
                        comma_at = placeholders;
                        comma_run = 1;
                    }
                }
                break;
            case '%':
                layout.scale += 2;
                break;
            case 'E':
            case 'e':
                // Every exponent's zeros are skipped, though only the first one is written as such.
                if (is_exponent_at(pattern, i)) {
                    layout.scientific = true;
                    ++i;
                    if (pattern[i] == '+' || pattern[i] == '-') ++i;
                    while (i + 1 < pattern.size() && pattern[i + 1] == '0') ++i;
                }
                break;
            default:
                break;
        }
    }
    if (point_at < 0) point_at = placeholders;
    if (comma_at >= 0) {
        if (comma_at == point_at) {
            layout.scale -= 3 * comma_run;
        } else {
            layout.grouped = true;
        }
    }
    layout.whole_places = point_at;
    layout.fraction_places = placeholders - point_at;
    layout.min_whole = first_zero >= 0 && first_zero < point_at ? point_at - first_zero : 0;
    layout.min_fraction = last_zero_end > point_at ? last_zero_end - point_at : 0;
    return layout;
}

// The digits a section shows, already rounded: placeholders before the point take `whole` from the
// right, the first of them also taking any digits left over; those after it take `fraction` in order.
struct CustomDigits {
    std::string whole;
    std::string fraction;
    int exponent = 0;
};

CustomDigits place_digits(const CustomLayout& layout, const Decimal& d) {
    CustomDigits placed;
    if (layout.scientific) {
        // Every placeholder before the point shows a digit; the exponent absorbs the rest.
        for (int i = 0; i < layout.whole_places; ++i) placed.whole += d.At(i);
        for (int i = 0; i < layout.fraction_places; ++i) placed.fraction += d.At(layout.whole_places + i);
        placed.exponent = d.IsZero() ? 0 : d.point - layout.whole_places;
    } else {
        placed.whole = integer_digits(d);
        if (static_cast<int>(placed.whole.size()) < layout.min_whole) {
            placed.whole.insert(0, static_cast<std::size_t>(layout.min_whole) - placed.whole.size(), '0');
        }
        for (int i = 0; i < layout.fraction_places; ++i) placed.fraction += d.At(d.point + i);
    }
    const std::size_t keep = placed.fraction.find_last_not_of('0');
    placed.fraction.resize(
        std::max(keep == std::string::npos ? 0 : keep + 1, static_cast<std::size_t>(layout.min_fraction)));
    return placed;
}

// Writes whole[from, to) and the group separators that follow those digits.
void append_whole(std::string& out, const CustomLayout& layout, const std::string& whole, std::size_t from,
                  std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        out += whole[i];
        const std::size_t left = whole.size() - i - 1;
        if (layout.grouped && !layout.scientific && left > 0 && left % 3 == 0) out += ',';
    }
}

void append_exponent_spec(std::string& out, std::string_view pattern, std::size_t& i, int exponent) {
    const char letter = pattern[i];
    bool always_sign = false;
    if (pattern[i + 1] == '+' || pattern[i + 1] == '-') {
        always_sign = pattern[i + 1] == '+';
        ++i;
    }
    std::size_t zeros = 0;
    while (i + 1 < pattern.size() && pattern[i + 1] == '0') {
        ++zeros;
        ++i;
    }
    append_exponent(out, exponent, letter, always_sign, std::min<std::size_t>(zeros, 10));
}

void append_custom_section(std::string& out, std::string_view pattern, const CustomLayout& layout,
                           const CustomDigits& placed, bool with_sign) {
    if (with_sign) out += '-';
    const std::size_t whole_size = placed.whole.size();
    const int whole_places = layout.whole_places;
    int placeholder = 0;
    bool point_seen = false;
    bool exponent_done = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = pattern.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? pattern.size() : close;
            continue;
        }
        if (c == '\\') {
            if (i + 1 < pattern.size()) out += pattern[++i];
            continue;
        }
        switch (c) {
            case '#':
            case '0': {
                if (placeholder < whole_places) {
                    // Position of this placeholder counted from the point: 1 is the units.
                    const std::size_t from_point = static_cast<std::size_t>(whole_places - placeholder);
                    if (layout.scientific) {
                        append_whole(out, layout, placed.whole, static_cast<std::size_t>(placeholder),
                                     static_cast<std::size_t>(placeholder) + 1);
                    } else if (whole_size >= from_point) {
                        const std::size_t to = whole_size - from_point + 1;
                        append_whole(out, layout, placed.whole, placeholder == 0 ? 0 : to - 1, to);
                    }
                } else {
                    const std::size_t j = static_cast<std::size_t>(placeholder - whole_places);
                    if (j < placed.fraction.size()) out += placed.fraction[j];
                }
                ++placeholder;
                break;
            }
            case '.':
                if (point_seen) break;  // only the first point counts
                point_seen = true;
                if (whole_places == 0 && !layout.scientific)
                    append_whole(out, layout, placed.whole, 0, whole_size);
                if (!placed.fraction.empty()) out += '.';
                break;
            case ',':
                break;
            case 'E':
            case 'e':
                if (!is_exponent_at(pattern, i)) {
                    out += c;
                } else if (!exponent_done) {
                    append_exponent_spec(out, pattern, i, placed.exponent);
                    exponent_done = true;
                } else {
                    // A second exponent is written as it stands.
                    out += c;
                    if (pattern[i + 1] == '+' || pattern[i + 1] == '-') out += pattern[++i];
                    while (i + 1 < pattern.size() && pattern[i + 1] == '0') out += pattern[++i];
                }
                break;
            default:
                out += c;
                break;
        }
    }
}

// Splits a custom pattern at the ';' that are not quoted or escaped.
std::vector<std::string_view> split_sections(std::string_view spec) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    for (std::size_t i = 0; i < spec.size(); ++i) {
        if (skip_literal(spec, i)) continue;
        if (spec[i] == ';') {
            sections.push_back(spec.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(spec.substr(start));
    return sections;
}

// Renders one section; answers false when the value rounded to zero there.
bool try_custom_section(std::string& out, std::string_view pattern, Decimal d, bool auto_sign) {
    const CustomLayout layout = scan_layout(pattern);
    const bool was_zero = d.IsZero();
    if (!was_zero) d.point += layout.scale;
    round_digits(d, layout.scientific ? layout.whole_places + layout.fraction_places
                                      : d.point + layout.fraction_places);
    if (!was_zero && d.IsZero()) return false;
    append_custom_section(out, pattern, layout, place_digits(layout, d), auto_sign && d.negative);
    return true;
}

// Up to three sections: for positive values, for negative ones (written without a sign) and for zero.
// A missing or empty section falls back to the first, which then writes the sign itself. A value that
// rounds to zero in its section is written by the zero section.
void append_custom(std::string& out, const Decimal& value, std::string_view spec) {
    const std::vector<std::string_view> sections = split_sections(spec);
    auto pick = [&](std::size_t wanted) {
        return wanted < sections.size() && !sections[wanted].empty() ? wanted : std::size_t{0};
    };
    const std::size_t zero_section = pick(2);
    const std::size_t section = value.IsZero() ? zero_section : pick(value.negative ? 1 : 0);
    std::string text;
    if (try_custom_section(text, sections[section], value, section == 0)) {
        out += text;
        return;
    }
    try_custom_section(out, sections[zero_section], Decimal{}, zero_section == 0);
}

// ---------------------------------------------------------------------------------------------------
// Arguments

bool make_number(const FormatArg& arg, Number& n) {
    switch (arg.GetKind()) {
        case FormatArg::Kind::Int: {
            const std::int64_t v = arg.Int();
            // Negated in unsigned arithmetic, so the most negative value has a magnitude too.
            const std::uint64_t magnitude =
                v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            n.value = decimal_from_magnitude(magnitude, v < 0);
            n.integer = true;
            const int bits = std::clamp(arg.Bytes(), 1, 8) * 8;
            const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
            n.bits = static_cast<std::uint64_t>(v) & mask;
            return true;
        }
        case FormatArg::Kind::UInt:
            n.value = decimal_from_magnitude(arg.UInt(), false);
            n.integer = true;
            n.bits = arg.UInt();
            return true;
        case FormatArg::Kind::Float:
            n.value = decimal_from_float(static_cast<float>(arg.Double()));
            n.precision = 7;
            return true;
        case FormatArg::Kind::Double:
            n.value = decimal_from_float(arg.Double());
            n.precision = 15;
            return true;
        default:
            return false;
    }
}

// Answers true and writes the text of a NaN or an infinity, which no pattern changes.
bool append_non_finite(std::string& out, const FormatArg& arg) {
    const FormatArg::Kind kind = arg.GetKind();
    if (kind != FormatArg::Kind::Float && kind != FormatArg::Kind::Double) return false;
    const double v = arg.Double();
    if (std::isnan(v)) {
        out += "NaN";
    } else if (std::isinf(v)) {
        out += v < 0 ? "-Infinity" : "Infinity";
    } else {
        return false;
    }
    return true;
}

// An integer in its default form or by "D" (the most common items of the game's texts, countdowns
// and counters), written straight from its digits: the same text the decimal form gives, without
// building it. False, writing nothing, for anything else.
bool append_plain_or_padded_integer(std::string& out, const FormatArg& arg, std::string_view spec, bool standard,
                                    char letter, int precision) {
    const FormatArg::Kind kind = arg.GetKind();
    if (kind != FormatArg::Kind::Int && kind != FormatArg::Kind::UInt) return false;
    std::size_t width = 0;
    if (standard && (letter == 'D' || letter == 'd')) {
        width = static_cast<std::size_t>(std::max(precision, 0));
    } else if (!spec.empty()) {
        return false;
    }
    const bool negative = kind == FormatArg::Kind::Int && arg.Int() < 0;
    const std::uint64_t magnitude = kind == FormatArg::Kind::UInt ? arg.UInt()
                                    : negative ? 0 - static_cast<std::uint64_t>(arg.Int())
                                               : static_cast<std::uint64_t>(arg.Int());
    char digits[20];
    const auto written = std::to_chars(digits, digits + sizeof digits, magnitude);
    const auto count = static_cast<std::size_t>(written.ptr - digits);
    if (negative) out += '-';
    if (count < width) out.append(width - count, '0');
    out.append(digits, count);
    return true;
}

}  // namespace

bool AppendFormattedValue(std::string& out, const FormatArg& arg, std::string_view spec) {
    switch (arg.GetKind()) {
        case FormatArg::Kind::Text:
            out += arg.Text();
            return true;
        case FormatArg::Kind::Bool:
            out += arg.Bool() ? "True" : "False";
            return true;
        default:
            break;
    }
    char letter = 0;
    int precision = -1;
    const bool standard = parse_standard(spec, letter, precision);
    if (append_plain_or_padded_integer(out, arg, spec, standard, letter, precision)) return true;
    if (standard) {
        // Checked before the NaN shortcut, so that "D2" on a float is malformed whatever its value.
        const bool integral_only = letter == 'D' || letter == 'd' || letter == 'X' || letter == 'x';
        const FormatArg::Kind kind = arg.GetKind();
        if (integral_only && kind != FormatArg::Kind::Int && kind != FormatArg::Kind::UInt) return false;
    }
    if (append_non_finite(out, arg)) return true;
    Number n;
    make_number(arg, n);
    if (spec.empty()) {
        append_default(out, n);
        return true;
    }
    if (standard) return append_standard(out, n, letter, precision);
    append_custom(out, n.value, spec);
    return true;
}

std::string FormatUpToDecimals(float value, int decimals) {
    std::string out;
    if (append_non_finite(out, FormatArg(value))) return out;
    Decimal d = decimal_from_float(value);
    round_digits(d, d.point + std::max(decimals, 0));
    if (d.negative) out += '-';
    const std::string whole = integer_digits(d);
    out += whole.empty() ? "0" : whole;
    // The digits carry no trailing zeros, so the last one written is never one.
    const int shown = std::min(decimals, static_cast<int>(d.digits.size()) - d.point);
    if (shown > 0) {
        out += '.';
        for (int i = 0; i < shown; ++i) out += d.At(d.point + i);
    }
    return out;
}

}  // namespace platform
