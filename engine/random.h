#pragma once
#include <cstdint>
#include <functional>
#include <random>

namespace engine {

// A source of uniform random numbers; the same seed gives the same draws with every standard library.
// Each engine owns one (Engine::Random), seeded by the program, which every draw without a source of
// its own takes from.
class Random {
public:
    explicit Random(std::uint64_t seed) : _engine(seed) {}
    // A generator for code that keeps one of its own: seeded from the seed source when a test has
    // set one, else from the current engine's source (so a run with a given seed repeats), and from
    // the clock only where no engine exists.
    static Random FromClock();

    // Uniform in [min, max_exclusive); min when the range is empty.
    int Range(int min, int max_exclusive);
    // Uniform in [min, max], both ends included (between the two when max is below min).
    float Range(float min, float max);
    std::uint32_t NextUInt32();
    std::uint64_t NextUInt64() { return _engine(); }

    // Where FromClock seeds come from; null restores the engine's source (or the clock).
    using SeedSource = std::function<std::uint64_t()>;
    static void SetSeedSource(SeedSource source);

private:
    std::mt19937_64 _engine;
};

}  // namespace engine
