/*
 * Reads one part of an already split cell as a number or string, where a number must fill its
 * whole part apart from outer blanks and a leading '+'.
 */
#include "framework/config/config.h"

#include <cctype>
#include <charconv>

namespace vexa {

namespace {
// Blanks around a number and a leading '+' are allowed, as table tools write them.
template <class T>
bool parse(std::string_view text, T& value) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // std::from_chars accepts '-' but not '+', so "+5" would fail without this.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T parsed{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Parsing stops at the first unusable character, so "12x", or "1.5" read as int, fails here.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}
}  // namespace

bool Config::TryReadInt(const std::vector<std::string_view>& parts, size_t index, int& value) {
    value = 0;
    return index < parts.size() && parse(parts[index], value);
}

bool Config::TryReadFloat(const std::vector<std::string_view>& parts, size_t index, float& value) {
    value = 0.f;
    // The decimal point is '.' whatever the locale.
    return index < parts.size() && parse(parts[index], value);
}

bool Config::TryReadString(const std::vector<std::string_view>& parts, size_t index, std::string& value) {
    value.clear();
    if (index >= parts.size()) return false;
    // Blanks are kept, and an empty part succeeds, unlike for numbers.
    value = std::string(parts[index]);
    return true;
}

}  // namespace vexa
