/*
 * Shortens an int for a label by dividing by a billion or a million, then rounding and grouping
 * the quotient.
 */
#include "game/rewards/huge_number_formatter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace game {

namespace {

// Rounded half away from zero, as number patterns round.
std::string grouped(double value) {
    const std::int64_t whole = static_cast<std::int64_t>(std::llround(value));
    const std::string digits = std::to_string(std::llabs(whole));
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes where a multiple of three digits remains: "1000" gets it at i = 1.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return whole < 0 ? "-" + out : out;
}

}  // namespace

std::string HugeNumberFormatter::FormatterHugeNumber(int value) {
    const double v = value;
    // Taken on the double, since INT_MIN has no positive int.
    const double magnitude = std::fabs(v);
    if (magnitude >= 1'000'000'000.0) return grouped(v / 1'000'000'000.0) + "B";
    if (magnitude >= 1'000'000.0) return grouped(v / 1'000'000.0) + "M";
    return std::to_string(value);
}

}  // namespace game
