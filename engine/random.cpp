#include "engine/random.h"

#include <cmath>

namespace engine {

std::uint32_t Random::NextUInt32() {
    // The high half: the better-mixed bits of the generator's output.
    return static_cast<std::uint32_t>(_engine() >> 32);
}

int Random::Range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    // The span is below 2^32, so it fits in unsigned 32 bits even for the widest range. Mapping is
    // multiply-and-shift with rejection of the few biased draws, written out so the sequence for a
    // seed is the same with every standard library.
    const std::uint32_t span = static_cast<std::uint32_t>(max_exclusive) - static_cast<std::uint32_t>(min);
    std::uint64_t product = std::uint64_t{NextUInt32()} * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = std::uint64_t{NextUInt32()} * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    const auto offset = static_cast<std::uint32_t>(product >> 32);
    // Unsigned wrap-around lands on the right value without signed overflow.
    return static_cast<int>(static_cast<std::uint32_t>(min) + offset);
}

float Random::Range(float min, float max) {
    // 24 random bits over 2^24 - 1 steps give t in [0, 1] with both ends reachable; std::lerp returns
    // exactly `min` at 0 and exactly `max` at 1 and never overflows for any finite pair.
    constexpr float kSteps = 16777215.f;  // 2^24 - 1
    const float t = static_cast<float>(NextUInt32() >> 8) / kSteps;
    return std::lerp(min, max, t);
}

}  // namespace engine
