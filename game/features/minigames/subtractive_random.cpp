#include "game/features/minigames/subtractive_random.h"

#include <cstdlib>

namespace game {

namespace {

// The table's arithmetic wraps around in 32 bits (a large seed makes the first subtractions wrap),
// which signed types may not do: it is done on unsigned values and read back as two's complement.
std::int32_t wrapping_sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

SubtractiveRandom::SubtractiveRandom(std::int32_t seed) {
    // The absolute value of the lowest seed does not fit: it is taken as the highest.
    const std::int32_t subtraction = seed == INT32_MIN ? MBIG : std::abs(seed);
    std::int32_t mj = MSEED - subtraction;
    _seed_array[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        const int ii = (21 * i) % 55;
        _seed_array[ii] = mk;
        mk = wrapping_sub(mj, mk);
        if (mk < 0) mk = wrapping_add(mk, MBIG);
        mj = _seed_array[ii];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            std::int32_t& entry = _seed_array[i];
            entry = wrapping_sub(entry, _seed_array[1 + (i + 30) % 55]);
            if (entry < 0) entry = wrapping_add(entry, MBIG);
        }
    }
    _inext = 0;
    _inextp = 21;
}

std::int32_t SubtractiveRandom::Next() {
    if (++_inext >= 56) _inext = 1;
    if (++_inextp >= 56) _inextp = 1;
    std::int32_t r = wrapping_sub(_seed_array[_inext], _seed_array[_inextp]);
    if (r == MBIG) r = MBIG - 1;
    if (r < 0) r = wrapping_add(r, MBIG);
    _seed_array[_inext] = r;
    return r;
}

std::int32_t SubtractiveRandom::Next(std::int32_t min, std::int32_t max) {
    const double sample = Next() * (1.0 / MBIG);
    const double range = static_cast<double>(max) - static_cast<double>(min);
    return static_cast<std::int32_t>(sample * range) + min;
}

StateRandom::StateRandom(std::int32_t seed, std::int32_t times) : _seed(seed), _times(times), _random(seed) {
    for (std::int32_t i = 0; i < times; ++i) _random.Next();
}

std::int32_t StateRandom::GetNext() {
    ++_times;
    return _random.Next();
}

std::int32_t StateRandom::SelectIndex(std::span<const std::int32_t> probs) {
    if (probs.empty()) return -1;
    std::int32_t sum = 0;
    for (std::int32_t p : probs) sum = wrapping_add(sum, p);
    if (sum == 0) return -1;
    std::int32_t b = GetNext() % sum + 1;
    for (std::size_t i = 0; i < probs.size(); ++i) {
        if (probs[i] >= b) return static_cast<std::int32_t>(i);
        b = wrapping_sub(b, probs[i]);
    }
    // Reached only when negative weights kept every entry short of the draw.
    return static_cast<std::int32_t>(probs.size()) - 1;
}

}  // namespace game
