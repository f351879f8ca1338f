#pragma once
#include <cstdint>

namespace vexa {

// A signed 32.32 fixed-point number: the value times 2^32 in 64 bits. Conversions and products
// saturate at the ends of the range instead of overflowing.
class FixedPoint {
public:
    constexpr FixedPoint() = default;
    static constexpr FixedPoint FromRaw(std::int64_t raw) {
        FixedPoint f;
        f._raw = raw;
        return f;
    }
    static FixedPoint FromInt(std::int64_t value);
    // The float times 2^32, truncated toward zero.
    static FixedPoint FromFloat(double value);

    constexpr std::int64_t Raw() const { return _raw; }
    // Shifted right by 32 with its sign: rounds down.
    constexpr std::int64_t ToInt() const { return _raw >> 32; }
    double ToDouble() const { return static_cast<double>(_raw) / 4294967296.0; }

    friend FixedPoint operator*(FixedPoint a, FixedPoint b);
    friend constexpr bool operator==(FixedPoint, FixedPoint) = default;

private:
    std::int64_t _raw = 0;
};

}  // namespace vexa
