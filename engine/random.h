#pragma once
#include <cstdint>
#include <random>

namespace engine {

// A source of uniform random numbers; the same seed gives the same draws with every standard library.
// Each engine owns one (Engine::Random), seeded by the program, which every draw without a source of
// its own takes from.
class Random {
public:
    explicit Random(std::uint64_t seed) : _engine(seed) {}
    // Uniform in [min, max_exclusive); min when the range is empty.
    int Range(int min, int max_exclusive);
    // Uniform in [min, max], both ends included (between the two when max is below min).
    float Range(float min, float max);
    std::uint32_t NextUInt32();
    std::uint64_t NextUInt64() { return _engine(); }

private:
    std::mt19937_64 _engine;
};

}  // namespace engine
