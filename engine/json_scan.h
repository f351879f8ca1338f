#pragma once
// What the engine's two readers of well-formed JSON share on top of simdjson's on-demand parser: the
// document reader that builds a JsonDocument and the direct reader that fills records in one pass.
// Both take a text only where they read it exactly as nlohmann-json would, and refuse everything else
// (malformed text, numbers beyond the 64-bit or double range, escapes that make no character, very
// deep nesting, a value other than an object or array at the top) so that the general parser decides
// with its own error text. Included by the engine's JSON sources only: simdjson's header is heavy.
#include <simdjson.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace engine::json_scan {

// A number as nlohmann-json reads it: a fraction or exponent makes a fraction, a minus sign an
// integer, anything else an unsigned integer. `digits` are the number's own characters.
struct Number {
    enum class Kind { Integer, Unsigned, Float };
    Kind kind = Kind::Unsigned;
    std::int64_t integer = 0;
    std::uint64_t unsigned_integer = 0;
    double real = 0.0;
    std::string_view digits;
};

// An integer of at most eighteen digits as nlohmann-json keeps it: signed when written with a minus
// sign, unsigned otherwise.
inline void SetInteger(Number& out, bool negative, std::uint64_t magnitude) {
    if (negative) {
        out.kind = Number::Kind::Integer;
        out.integer = -static_cast<std::int64_t>(magnitude);
    } else {
        out.kind = Number::Kind::Unsigned;
        out.unsigned_integer = magnitude;
    }
}

// The JSON number grammar and the kind; integers with their value (false when out of the 64-bit
// range). A fraction's value is left to FractionValue: a float is read from the digits alone.
inline bool ParseNumber(std::string_view digits, Number& out) {
    const std::size_t size = digits.size();
    const char* text = digits.data();
    std::size_t at = 0;
    const auto digit = [&](std::size_t i) { return i < size && text[i] >= '0' && text[i] <= '9'; };
    const bool negative = at < size && text[at] == '-';
    if (negative) ++at;
    const std::size_t first_digit = at;
    std::uint64_t magnitude = 0;
    if (at < size && text[at] == '0') {
        ++at;
    } else if (digit(at)) {
        for (; digit(at); ++at) magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[at] - '0');
    } else {
        return false;
    }
    const std::size_t integer_digits = at - first_digit;
    bool fraction = false;
    if (at < size && text[at] == '.') {
        ++at;
        if (!digit(at)) return false;
        while (digit(at)) ++at;
        fraction = true;
    }
    if (at < size && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < size && (text[at] == '+' || text[at] == '-')) ++at;
        if (!digit(at)) return false;
        while (digit(at)) ++at;
        fraction = true;
    }
    if (at != size) return false;
    out.digits = digits;
    if (fraction) {
        out.kind = Number::Kind::Float;
        return true;
    }
    // Up to 18 digits cannot have overflowed the sum; longer ones are read again with range checks.
    if (integer_digits > 18) {
        if (negative) {
            out.kind = Number::Kind::Integer;
            const auto result = std::from_chars(text, text + size, out.integer);
            return result.ec == std::errc() && result.ptr == text + size;
        }
        out.kind = Number::Kind::Unsigned;
        const auto result = std::from_chars(text, text + size, out.unsigned_integer);
        return result.ec == std::errc() && result.ptr == text + size;
    }
    SetInteger(out, negative, magnitude);
    return true;
}

// Whether `size` bytes at `a` and `b` are the same, for the short member names both readers and the
// templates' property look-ups compare: a word at a time in place, the last word overlapping the one
// before it, so that no byte past either name is read, rather than through a call or a byte at a time.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
    const auto differ = [](const char* x, const char* y, auto word) {
        std::memcpy(&word, x, sizeof word);
        auto other = word;
        std::memcpy(&other, y, sizeof other);
        return word != other;
    };
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 <= size; at += 8)
            if (differ(a + at, b + at, std::uint64_t{})) return false;
        return size % 8 == 0 || !differ(a + size - 8, b + size - 8, std::uint64_t{});
    }
    if (size >= 4)
        return !differ(a, b, std::uint32_t{}) && !differ(a + size - 4, b + size - 4, std::uint32_t{});
    for (std::size_t at = 0; at < size; ++at)
        if (a[at] != b[at]) return false;
    return true;
}

// How many digits open the eight bytes at `text` (eight when all are), the bytes left in `word`. A
// byte from '0' to '9' has the upper half 3, and still 3 once six is added; a carry out of one byte
// comes only from a byte that is no digit, so it cannot hide the first such byte. Little-endian
// machines only: the first byte must be the word's lowest.
inline unsigned LeadingDigits(const char* text, std::uint64_t& word) {
    std::memcpy(&word, text, sizeof word);
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull;
    const std::uint64_t not_digits =
        ((word & kHigh) | (((word + 0x0606060606060606ull) & kHigh) >> 4)) ^ 0x3333333333333333ull;
    return not_digits ? static_cast<unsigned>(std::countr_zero(not_digits)) / 8 : 8;
}

// The value of the first `count` (one to eight) digits of a word LeadingDigits read: the digits moved
// to the top of the word with '0's below them as leading zeros, then pairs, fours and all eight, each
// a multiply and a shift.
inline std::uint32_t DigitsValue(std::uint64_t word, unsigned count) {
    const unsigned shift = (8 - count) * 8;
    constexpr std::uint64_t kZeros = 0x3030303030303030ull;
    word = (word << shift) | (kZeros & ~(~std::uint64_t{0} << shift));
    word = (word & 0x0F0F0F0F0F0F0F0Full) * 2561 >> 8;
    word = (word & 0x00FF00FF00FF00FFull) * 6553601 >> 16;
    return static_cast<std::uint32_t>((word & 0x0000FFFF0000FFFFull) * 42949672960001ull >> 32);
}

// The commonest number of a table, an integer of up to eight digits with or without a minus sign, read
// a word at a time from its token as the parser gives it (blanks may follow it): a loop over its digits
// or blanks would branch once per character, and how many there are changes from one number to the
// next. False for any other token, to be read by ParseNumber (a leading zero included: the grammar
// allows it only alone). Eight bytes are read from the token's first digit whatever its length, so the
// text must run on for at least eight bytes past it (a padded text does). The parts are its sign, its
// magnitude and how many characters it takes; ShortInteger gives it as a Number.
inline bool ShortIntegerParts(std::string_view token, bool& negative, std::uint32_t& magnitude,
                              std::size_t& length) {
    if constexpr (std::endian::native != std::endian::little) return false;
    if (token.empty()) return false;
    negative = token.front() == '-';
    const char* digits = token.data() + negative;
    std::uint64_t word;
    const unsigned count = LeadingDigits(digits, word);
    if (count == 0 || (digits[0] == '0' && count > 1)) return false;
    // The token ends with the digits, or a blank follows them (then only blanks do). Anything else
    // makes another number ("1.5", "2e3", a ninth digit) or no number.
    length = negative + count;
    const char next = token.data()[length];
    const bool ends =
        (length == token.size()) | (next == ' ') | (next == '\n') | (next == '\r') | (next == '\t');
    if (!ends) return false;
    magnitude = DigitsValue(word, count);
    return true;
}

inline bool ShortInteger(std::string_view token, Number& out) {
    bool negative = false;
    std::uint32_t magnitude = 0;
    std::size_t length = 0;
    if (!ShortIntegerParts(token, negative, magnitude, length)) return false;
    out.digits = token.substr(0, length);
    SetInteger(out, negative, magnitude);
    return true;
}

// A fraction's value as a double; false beyond the double's range.
inline bool FractionValue(Number& number) {
    const char* end = number.digits.data() + number.digits.size();
    const auto result = std::from_chars(number.digits.data(), end, number.real);
    return result.ec == std::errc() && result.ptr == end;
}

// The typed reads of a number, the same for a parsed document as for the direct reader.
inline bool NumberAsInt(const Number& number, std::int64_t& out) {
    switch (number.kind) {
        case Number::Kind::Integer:
            out = number.integer;
            return true;
        case Number::Kind::Unsigned:
            if (number.unsigned_integer >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return false;
            out = static_cast<std::int64_t>(number.unsigned_integer);
            return true;
        default:
            return false;
    }
}

inline bool NumberAsUInt(const Number& number, std::uint64_t& out) {
    switch (number.kind) {
        case Number::Kind::Unsigned:
            out = number.unsigned_integer;
            return true;
        case Number::Kind::Integer:
            if (number.integer < 0) return false;
            out = static_cast<std::uint64_t>(number.integer);
            return true;
        default:
            return false;
    }
}

inline double NumberAsDouble(const Number& number) {
    switch (number.kind) {
        case Number::Kind::Integer:
            return static_cast<double>(number.integer);
        case Number::Kind::Unsigned:
            return static_cast<double>(number.unsigned_integer);
        default:
            return number.real;
    }
}

// A fraction written with few digits and no exponent ("4.5", "-0.25"), as the float nearest it: its
// digits as a whole number and the power of ten it is divided by are both exact floats, so one
// division rounds once, to the float nearest the digits. False for any other text.
inline bool ShortFractionAsFloat(std::string_view digits, float& out) {
    const char* at = digits.data();
    const char* const end = at + digits.size();
    const bool negative = at < end && *at == '-';
    if (negative) ++at;
    constexpr std::uint32_t kExact = 1u << 24;  // every whole number up to here is a float
    constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    std::uint32_t whole = 0;
    int scale = -1;  // fraction digits, once the point is passed
    for (; at < end; ++at) {
        if (*at == '.' && scale < 0) {
            scale = 0;
            continue;
        }
        if (*at < '0' || *at > '9') return false;
        whole = whole * 10 + static_cast<std::uint32_t>(*at - '0');
        if (whole > kExact) return false;
        if (scale >= 0 && ++scale >= static_cast<int>(std::size(kPowers))) return false;
    }
    if (scale < 0) return false;
    const float value = static_cast<float>(whole) / kPowers[scale];
    out = negative ? -value : value;
    return true;
}

inline bool NumberAsFloat(const Number& number, float& out) {
    switch (number.kind) {
        case Number::Kind::Integer:
            out = static_cast<float>(number.integer);
            return true;
        case Number::Kind::Unsigned:
            out = static_cast<float>(number.unsigned_integer);
            return true;
        default: {
            // Straight from the digits: going through a double first would round twice, and for a few
            // floats that lands one step beside the one written.
            if (ShortFractionAsFloat(number.digits, out)) return true;
            float value = 0.f;
            const auto result =
                std::from_chars(number.digits.data(), number.digits.data() + number.digits.size(), value);
            if (result.ec != std::errc() || !std::isfinite(value)) return false;
            out = value;
            return true;
        }
    }
}

// A scalar's own characters, from its token running to the next structural character: without the
// blanks that may follow it.
inline std::string_view TrimToken(std::string_view raw) {
    // Mostly a structural character follows at once: nothing to trim (every blank sorts below '!').
    if (!raw.empty() && static_cast<unsigned char>(raw.back()) > ' ') return raw;
    while (!raw.empty() &&
           (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\n' || raw.back() == '\r'))
        raw.remove_suffix(1);
    return raw;
}

inline std::string_view Token(simdjson::ondemand::value& json) { return TrimToken(json.raw_json_token()); }

// An escape of half a surrogate pair comes out as bytes that are no character; the general parser
// refuses those, so only text that is valid UTF-8 is taken. Anything else in the text was checked as
// UTF-8 before it was parsed, so only texts holding the byte such halves begin with are looked at again.
inline bool MakesCharacters(std::string_view text) {
    if (text.find('\xed') == std::string_view::npos) return true;
    return simdjson::validate_utf8(text.data(), text.size());
}

// The content of a string that starts at `raw` (after its opening quote) when it holds no escape:
// then it is its own stretch of the source. Null when it holds one. `end` is the padded source's end.
inline std::optional<std::string_view> PlainString(const char* raw, const char* end) {
    const auto size = static_cast<std::size_t>(end - raw);
    const void* quote = std::memchr(raw, '"', size);
    if (!quote) return std::nullopt;
    const auto length = static_cast<std::size_t>(static_cast<const char*>(quote) - raw);
    if (std::memchr(raw, '\\', length)) return std::nullopt;
    return std::string_view(raw, length);
}

// A member's name; `escaped` tells that it lies in the parser's own buffer rather than in the source.
inline bool Key(simdjson::ondemand::field& field, const char* end, std::string_view& key, bool& escaped) {
    if (auto plain = PlainString(field.key().raw(), end)) {
        key = *plain;
        escaped = false;
        return true;
    }
    escaped = true;
    return !field.unescaped_key().get(key) && MakesCharacters(key);
}

// A text value's content, likewise. Its token runs to the next structural character, so the closing
// quote is its last character but blanks.
inline bool String(simdjson::ondemand::value& json, std::string_view& text, bool& escaped) {
    const std::string_view raw = Token(json);
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return false;
    const std::string_view content = raw.substr(1, raw.size() - 2);
    if (!std::memchr(content.data(), '\\', content.size())) {
        text = content;
        escaped = false;
        return true;
    }
    escaped = true;
    return !json.get_string().get(text) && MakesCharacters(text);
}

// One text padded as simdjson needs and its on-demand document. One per thread at a time: the parser
// and the buffers are kept between texts, so that they are made once rather than for every text.
class Scan {
public:
    Scan() = default;
    Scan(const Scan&) = delete;
    Scan& operator=(const Scan&) = delete;

    // False when the text does not start as an object or an array, or `parser` is busy with another.
    bool Begin(simdjson::ondemand::parser& parser, std::string& padded, std::string_view text,
               simdjson::ondemand::value& root) {
        padded.reserve(text.size() + simdjson::SIMDJSON_PADDING);
        padded.assign(text);
        padded.append(simdjson::SIMDJSON_PADDING, '\0');
        _end = padded.data() + padded.size();
        if (parser.iterate(padded.data(), text.size(), padded.size()).get(_document)) return false;
        simdjson::ondemand::json_type type;
        if (_document.type().get(type)) return false;
        if (type != simdjson::ondemand::json_type::object && type != simdjson::ondemand::json_type::array)
            return false;
        return !_document.get_value().get(root);
    }
    // Nothing may follow the value: the iterator stands at the end of the text.
    bool AtEnd() { return _document.current_location().error() == simdjson::OUT_OF_BOUNDS; }
    const char* End() const { return _end; }

private:
    simdjson::ondemand::document _document;
    const char* _end = nullptr;
};

// Reads one value and everything in it, checking each scalar as the general parser would, and reports
// it to `sink`:
//     bool Open(bool object, std::string_view name);  // false: nested too deep
//     void Close();
//     std::string_view Keep(std::string_view text, bool escaped);  // a name or text to hold on to
//     void String(std::string_view name, std::string_view text);
//     void Number(std::string_view name, const Number& number);
//     void Bool(std::string_view name, bool value);
//     void Null(std::string_view name);
template <class Sink>
bool Walk(simdjson::ondemand::value& json, std::string_view name, const char* end, Sink& sink) {
    simdjson::ondemand::json_type type;
    if (json.type().get(type)) return false;
    switch (type) {
        case simdjson::ondemand::json_type::object: {
            simdjson::ondemand::object object;
            if (json.get_object().get(object) || !sink.Open(true, name)) return false;
            for (auto field : object) {
                if (field.error()) return false;
                std::string_view key;
                bool escaped = false;
                if (!Key(field.value_unsafe(), end, key, escaped)) return false;
                key = sink.Keep(key, escaped);
                simdjson::ondemand::value member = field.value();
                if (!Walk(member, key, end, sink)) return false;
            }
            sink.Close();
            return true;
        }
        case simdjson::ondemand::json_type::array: {
            simdjson::ondemand::array array;
            if (json.get_array().get(array) || !sink.Open(false, name)) return false;
            for (auto element : array) {
                simdjson::ondemand::value item;
                if (element.get(item) || !Walk(item, {}, end, sink)) return false;
            }
            sink.Close();
            return true;
        }
        case simdjson::ondemand::json_type::string: {
            std::string_view text;
            bool escaped = false;
            if (!String(json, text, escaped)) return false;
            sink.String(name, sink.Keep(text, escaped));
            return true;
        }
        case simdjson::ondemand::json_type::number: {
            Number number;
            if (!ParseNumber(Token(json), number)) return false;
            if (number.kind == Number::Kind::Float && !FractionValue(number)) return false;
            sink.Number(name, number);
            return true;
        }
        case simdjson::ondemand::json_type::boolean: {
            const std::string_view atom = Token(json);
            if (atom != "true" && atom != "false") return false;
            sink.Bool(name, atom == "true");
            return true;
        }
        case simdjson::ondemand::json_type::null:
            if (Token(json) != "null") return false;
            sink.Null(name);
            return true;
    }
    return false;
}

}  // namespace engine::json_scan
