#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/clock.h"

namespace platform {

// One argument of a composite format text: a number, a flag or a text. An enumeration that has a
// `ToString(value)` found by argument lookup is passed by that name, like any other such type.
class FormatArg {
public:
    enum class Kind { Int, UInt, Float, Double, Bool, Text };

    FormatArg(bool v) : _kind(Kind::Bool), _i(v ? 1 : 0) {}
    FormatArg(char v) : _kind(Kind::Text), _text(1, v) {}
    template <std::signed_integral T>
    FormatArg(T v) : _kind(Kind::Int), _i(v), _bytes(sizeof(T)) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) FormatArg(T v) : _kind(Kind::UInt), _u(v) {}
    FormatArg(float v) : _kind(Kind::Float), _d(v) {}
    FormatArg(double v) : _kind(Kind::Double), _d(v) {}
    FormatArg(const char* v) : _kind(Kind::Text), _text(v ? v : "") {}
    FormatArg(std::string_view v) : _kind(Kind::Text), _text(v) {}
    FormatArg(const std::string& v) : _kind(Kind::Text), _text(v) {}
    FormatArg(const std::exception& e) : _kind(Kind::Text), _text(e.what()) {}
    template <class T>
    requires requires(const T& t) {
        { ToString(t) } -> std::convertible_to<std::string>;
    }
    FormatArg(const T& v) : _kind(Kind::Text), _text(ToString(v)) {}
    template <class T>
    requires(std::is_enum_v<T> && !requires(const T& t) { ToString(t); }) FormatArg(T v)
        : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}

    Kind GetKind() const { return _kind; }
    std::int64_t Int() const { return _i; }
    // The width of the signed type passed in, so that "X" writes -1 of an int as "FFFFFFFF".
    int Bytes() const { return _bytes; }
    std::uint64_t UInt() const { return _u; }
    double Double() const { return _d; }
    bool Bool() const { return _i != 0; }
    const std::string& Text() const { return _text; }

private:
    Kind _kind;
    std::int64_t _i = 0;
    std::uint64_t _u = 0;
    int _bytes = 8;
    double _d = 0.0;
    std::string _text;
};

// The longest text a composite format text may fill to. Game texts are a few hundred characters; the
// bound keeps an alignment ("{0,999999}") repeated through a long table or localisation text from
// turning a few kilobytes into a gigabyte.
inline constexpr std::size_t kMaxFormattedLength = 64 * 1024;

// Fills a composite format text: "{0}", "{1,5}", "{1,-5}", "{0:D2}", "{0:F1}", "{0:N0}", "{0:X}", "{0:E2}",
// "{0:G3}", custom numeric patterns such as "{0:0.#}", "{0:#,##0,,M}", "{0:0.0%}" or "{0:+0;-0;0}", and
// "{{" / "}}" for braces. Numbers use the invariant culture and round half away from zero; a float or
// double without a pattern gets its shortest round-trip text, a flag "True" or "False"; texts and flags
// ignore the pattern. Returns false, leaves `out` empty and says why in `error` when the text is
// malformed (an index past the arguments, an unclosed or stray brace, an unknown standard pattern, or
// "D" / "X" applied to a fraction) or would fill to more than kMaxFormattedLength characters.
bool TryFormatList(std::string_view text, std::span<const FormatArg> args, std::string& out,
                   std::string* error = nullptr);

// As TryFormatList; a text that cannot be filled comes back unchanged.
std::string FormatList(std::string_view text, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view text, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatList(text, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(text, list);
    }
}

// A number or a value in its default text form ("True", "1.5", "12").
std::string ToText(const FormatArg& value);

// A float as the custom pattern "0." and `decimals` times "#" writes it ("0" for none): at most that many
// decimals and none that ends in zero, rounded as every pattern rounds. For a text written anew every
// frame, without reading a pattern.
std::string FormatUpToDecimals(float value, int decimals);

// A date and time by a pattern of "yyyy", "yy", "MM", "M", "MMM", "MMMM", "dd", "d", "ddd", "dddd", "HH",
// "H", "hh", "h", "mm", "m", "ss", "s", "f" to "fffffff", "F" to "FFFFFFF", "tt", "t" and literal characters
// (quoted with ' or ", or escaped with \, to keep letters literal). Names are the invariant English ones.
std::string FormatDateTime(const CivilTime& time, std::string_view pattern);

}  // namespace platform
