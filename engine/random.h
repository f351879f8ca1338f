#pragma once
#include <cstdint>
#include <functional>
#include <random>

namespace engine {

// A source of uniform random numbers. Seeded by tests for repeatable draws; FromClock seeds it from
// the clock unless a test has fixed where clock seeds come from.
class Random {
public:
    explicit Random(std::uint64_t seed) : _engine(seed) {}
    static Random FromClock();

    // Uniform in [min, max_exclusive); min when the range is empty.
    int Range(int min, int max_exclusive);
    // Uniform in [min, max], both ends included (between the two when max is below min).
    float Range(float min, float max);
    std::uint32_t NextUInt32();

    // Where clock seeds come from; null restores the clock.
    using SeedSource = std::function<std::uint64_t()>;
    static void SetSeedSource(SeedSource source);

private:
    std::mt19937_64 _engine;
};

}  // namespace engine
