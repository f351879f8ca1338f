#include "engine/random.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <utility>

#include "engine/engine.h"

namespace engine {

namespace {

std::mutex g_seed_mutex;
Random::SeedSource g_seed_source;  // guarded by g_seed_mutex; empty means the clock

// Two generators made within one clock tick must still differ, so each clock seed also mixes in a
// count of the seeds handed out so far.
std::atomic<std::uint64_t> g_clock_seeds{0};

std::uint64_t mix(std::uint64_t x) {  // splitmix64's finaliser
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

std::uint64_t clock_seed() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    const std::uint64_t count = g_clock_seeds.fetch_add(1, std::memory_order_relaxed);
    return mix(static_cast<std::uint64_t>(ticks)) ^ mix(~count);
}

}  // namespace

Random Random::FromClock() {
    SeedSource source;
    {
        std::lock_guard lock(g_seed_mutex);
        source = g_seed_source;
    }
    // Called outside the lock, so a source may itself make generators.
    if (source) return Random(source());
    if (Engine* engine = Engine::CurrentOrNull()) return Random(engine->Random().NextUInt64());
    return Random(clock_seed());
}

void Random::SetSeedSource(SeedSource source) {
    std::lock_guard lock(g_seed_mutex);
    g_seed_source = std::move(source);
}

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
