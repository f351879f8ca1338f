#include "platform/format.h"

#include "platform/format_value.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace platform {
namespace {

// ---------------------------------------------------------------------------------------------------
// Composite texts

// Counted in code points, not bytes, so that padding lines up for accented names.
std::size_t display_width(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void skip_blanks(std::string_view text, std::size_t& i) {
    while (i < text.size() && text[i] == ' ') ++i;
}

// Reads a decimal number below a million; false when there is no digit or the number is too long.
bool read_small_number(std::string_view text, std::size_t& i, int& value) {
    if (i >= text.size() || !is_digit(text[i])) return false;
    value = 0;
    while (i < text.size() && is_digit(text[i])) {
        value = value * 10 + (text[i] - '0');
        if (value >= 1'000'000) return false;
        ++i;
    }
    return true;
}

enum class ItemResult { Ok, Malformed, TooLong };

// One "{index[,alignment][:pattern]}" item starting after its '{'; `i` ends after its '}'. The
// padding is counted against the bound before anything is appended.
ItemResult append_item(std::string& out, std::string_view text, std::size_t& i,
                       std::span<const FormatArg> args) {
    int index = 0;
    if (!read_small_number(text, i, index)) return ItemResult::Malformed;
    skip_blanks(text, i);
    int alignment = 0;
    if (i < text.size() && text[i] == ',') {
        ++i;
        skip_blanks(text, i);
        const bool left = i < text.size() && text[i] == '-';
        if (left) ++i;
        if (!read_small_number(text, i, alignment)) return ItemResult::Malformed;
        if (left) alignment = -alignment;
        skip_blanks(text, i);
    }
    std::string_view spec;
    if (i < text.size() && text[i] == ':') {
        const std::size_t start = ++i;
        // The pattern runs to the first '}'; a brace inside a pattern cannot be told from a mistake.
        while (i < text.size() && text[i] != '}') {
            if (text[i] == '{') return ItemResult::Malformed;
            ++i;
        }
        spec = text.substr(start, i - start);
    }
    if (i >= text.size() || text[i] != '}') return ItemResult::Malformed;
    ++i;
    if (static_cast<std::size_t>(index) >= args.size()) return ItemResult::Malformed;

    const FormatArg& arg = args[static_cast<std::size_t>(index)];
    if (alignment == 0) {
        // Nothing to pad: the value goes straight on. A text past the bound is thrown away whole by
        // the caller, so it need not be measured first.
        if (!AppendFormattedValue(out, arg, spec)) return ItemResult::Malformed;
        return out.size() > kMaxFormattedLength ? ItemResult::TooLong : ItemResult::Ok;
    }
    std::string item;
    if (!AppendFormattedValue(item, arg, spec)) return ItemResult::Malformed;
    const std::size_t width = static_cast<std::size_t>(std::abs(alignment));
    const std::size_t shown = display_width(item);
    const std::size_t pad = shown < width ? width - shown : 0;
    if (out.size() + pad + item.size() > kMaxFormattedLength) return ItemResult::TooLong;
    if (alignment > 0) out.append(pad, ' ');
    out += item;
    if (alignment < 0) out.append(pad, ' ');
    return ItemResult::Ok;
}

// ---------------------------------------------------------------------------------------------------
// Dates

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

void append_number(std::string& out, std::int64_t value, std::size_t min_digits) {
    if (value < 0) out += '-';
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
    fmt::format_to(std::back_inserter(out), "{:0{}}", magnitude, min_digits);
}

void append_name(std::string& out, const char* name, std::size_t run) {
    out.append(name, run >= 4 ? std::char_traits<char>::length(name) : 3);
}

// Writes the first `run` digits of the second's fraction (seven at most, as in 100-ns ticks); with
// `trim`, trailing zeros go and, if nothing is left, the point before them too.
void append_fraction(std::string& out, int millisecond, std::size_t run, bool trim) {
    std::string digits;
    fmt::format_to(std::back_inserter(digits), "{:03}", std::clamp(millisecond, 0, 999));
    digits.append(4, '0');
    digits.resize(std::min<std::size_t>(run, 7));
    if (trim) {
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
    }
    out += digits;
}

}  // namespace

bool TryFormatList(std::string_view text, std::span<const FormatArg> args, std::string& out,
                   std::string* error) {
    // Built apart and moved in at the end: `text` may view `out` itself.
    std::string result;
    result.reserve(std::min(text.size(), kMaxFormattedLength));
    auto fail = [&](std::size_t at, ItemResult why) {
        out.clear();
        if (error)
            *error = why == ItemResult::TooLong ? "the text would fill to more than " +
                                                      std::to_string(kMaxFormattedLength) + " characters"
                                                : "malformed at character " + std::to_string(at);
        return false;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '}') {
            if (i + 1 >= text.size() || text[i + 1] != '}') return fail(i, ItemResult::Malformed);
            result += '}';
            i += 2;
        } else if (c == '{') {
            if (i + 1 < text.size() && text[i + 1] == '{') {
                result += '{';
                i += 2;
                continue;
            }
            const std::size_t start = i++;
            if (const ItemResult item = append_item(result, text, i, args); item != ItemResult::Ok)
                return fail(start, item);
        } else {
            const std::size_t next = text.find_first_of("{}", i);
            const std::size_t end = next == std::string_view::npos ? text.size() : next;
            result.append(text.substr(i, end - i));
            i = end;
        }
        if (result.size() > kMaxFormattedLength) return fail(i, ItemResult::TooLong);
    }
    out = std::move(result);
    if (error) error->clear();
    return true;
}

std::string FormatList(std::string_view text, std::span<const FormatArg> args) {
    std::string out;
    if (!TryFormatList(text, args, out)) return std::string(text);
    return out;
}

std::string ToText(const FormatArg& value) {
    std::string out;
    AppendFormattedValue(out, value, {});
    return out;
}

std::string FormatDateTime(const CivilTime& time, std::string_view pattern) {
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        const std::size_t two = std::min<std::size_t>(run, 2);
        switch (c) {
            case 'y':
                if (run <= 2) {
                    append_number(out, ((time.year % 100) + 100) % 100, run);
                } else {
                    append_number(out, time.year, run);
                }
                break;
            case 'M':
                if (run >= 3 && time.month >= 1 && time.month <= 12) {
                    append_name(out, kMonthNames[time.month - 1], run);
                } else {
                    append_number(out, time.month, two);
                }
                break;
            case 'd':
                if (run >= 3) {
                    append_name(out, kDayNames[((time.weekday % 7) + 7) % 7], run);
                } else {
                    append_number(out, time.day, two);
                }
                break;
            case 'H':
                append_number(out, time.hour, two);
                break;
            case 'h':
                append_number(out, time.hour % 12 == 0 ? 12 : time.hour % 12, two);
                break;
            case 'm':
                append_number(out, time.minute, two);
                break;
            case 's':
                append_number(out, time.second, two);
                break;
            case 'f':
                append_fraction(out, time.millisecond, run, false);
                break;
            case 'F':
                append_fraction(out, time.millisecond, run, true);
                break;
            case 't':
                out.append(time.hour < 12 ? "AM" : "PM", two);
                break;
            case '\'':
            case '"': {
                const std::size_t close = pattern.find(c, i + 1);
                const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
                out.append(pattern.substr(i + 1, end - i - 1));
                i = close == std::string_view::npos ? pattern.size() : close + 1;
                continue;
            }
            case '\\':
                if (i + 1 < pattern.size()) out += pattern[i + 1];
                i += 2;
                continue;
            case '%':
                // "%d" marks a lone letter as a pattern rather than a standard date format.
                i += 1;
                continue;
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

}  // namespace platform
