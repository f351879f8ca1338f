#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vexa {

// What a player's public name may be, as the client stores and sends it and the game server takes it:
// no control characters, no spaces at either end, and at most this many characters.
struct PersonaRules {
    static constexpr std::size_t MaxNameCharacters = 20;

    // `name` cleaned: invalid UTF-8 and control characters (C0, DEL, C1, line and paragraph
    // separators) taken out, the white space at either end trimmed, cut to the longest prefix of
    // whole characters that the limit allows.
    static std::string CleanName(std::string_view name);
    // Whether `name` is already clean and not empty.
    static bool IsValidName(std::string_view name);
};

}  // namespace vexa
