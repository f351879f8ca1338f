/*
 * Builds 32.32 fixed-point numbers and multiplies them, pinning a result outside 64 bits to the
 * nearer end of the range.
 */
#include "framework/config/fixed_point.h"

#include <cmath>
#include <limits>

namespace vexa {

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t saturate(__int128 value) {
    if (value > kMax) return kMax;
    if (value < kMin) return kMin;
    return static_cast<std::int64_t>(value);
}
}  // namespace

FixedPoint FixedPoint::FromInt(std::int64_t value) {
    return FromRaw(saturate(static_cast<__int128>(value) << 32));
}

FixedPoint FixedPoint::FromFloat(double value) {
    // NaN would pass both range checks below, and casting it to an integer is undefined, so it
    // becomes 0.
    if (std::isnan(value)) return {};
    const double scaled = std::trunc(value * 4294967296.0);
    // 2^63 is exact in a double; anything at or past either end saturates.
    if (scaled >= 9223372036854775808.0) return FromRaw(kMax);
    if (scaled < -9223372036854775808.0) return FromRaw(kMin);
    return FromRaw(static_cast<std::int64_t>(scaled));
}

FixedPoint operator*(FixedPoint a, FixedPoint b) {
    // The 128-bit product carries 64 fraction bits; shifting out 32 restores the scale, rounding
    // down, before the range check.
    return FixedPoint::FromRaw(saturate((static_cast<__int128>(a._raw) * b._raw) >> 32));
}

}  // namespace vexa
