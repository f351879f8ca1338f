/*
 * Cleans a player's name one code point at a time while keeping the original bytes of what stays.
 * decode reads the character at the front of the remaining text, is_control and is_space classify
 * it, and CleanName filters, trims and cuts. IsValidName runs the same cleaning and compares, so
 * both follow one set of rules.
 */
#include "framework/api/persona_rules.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vexa {

namespace {

struct Decoded {
    char32_t code = 0;
    std::size_t length = 0;  // bytes
};

// The character at the start of `text`; none when its bytes are no well-formed UTF-8.
std::optional<Decoded> decode(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    // Needs a non-empty `text`; CleanName calls only while bytes remain.
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead < 0x80) return Decoded{lead, 1};
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and values past the last character are not characters.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return Decoded{code, length};
}

bool is_control(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

// Includes U+FEFF, which has no width, so an invisible mark at either end is trimmed too.
bool is_space(char32_t c) {
    return c == ' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

}  // namespace

std::string PersonaRules::CleanName(std::string_view name) {
    struct Character {
        std::string_view bytes;
        bool space;
    };
    std::vector<Character> kept;
    for (std::size_t at = 0; at < name.size();) {
        const std::optional<Decoded> d = decode(name.substr(at));
        if (!d) {
            ++at;  // a stray byte
            continue;
        }
        // A control character is removed, not replaced: "a", tab, "b" becomes "ab". The kept views
        // point into `name`.
        if (!is_control(d->code)) kept.push_back({name.substr(at, d->length), is_space(d->code)});
        at += d->length;
    }
    std::size_t first = 0, last = kept.size();
    while (first < last && kept[first].space) ++first;
    while (last > first && kept[last - 1].space) --last;
    // Counts code points, not bytes, and runs after the trim so that leading spaces use up none of
    // the limit. Nineteen letters, a space and two more letters are cut to 20, then lose the space
    // and end with 19.
    if (last - first > MaxNameCharacters) last = first + MaxNameCharacters;
    // A cut may leave spaces at the new end.
    while (last > first && kept[last - 1].space) --last;
    std::string clean;
    for (std::size_t i = first; i < last; ++i) clean += kept[i].bytes;
    return clean;
}

bool PersonaRules::IsValidName(std::string_view name) { return !name.empty() && CleanName(name) == name; }

}  // namespace vexa
