#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace game {

// The mini-games' pseudo-random generator: the subtractive method over a table of 55 entries. Its
// whole sequence follows from the seed, and every draw, raw or scaled, takes exactly one step, so a
// sequence is restored after a restart from the seed and the number of draws taken.
class SubtractiveRandom {
public:
    explicit SubtractiveRandom(std::int32_t seed);
    // One step: 0 to 2147483646.
    std::int32_t Next();
    // One step scaled to min .. max - 1 (min when max equals min); the caller passes min <= max.
    std::int32_t Next(std::int32_t min, std::int32_t max);

private:
    static constexpr std::int32_t MBIG = 2147483647;
    static constexpr std::int32_t MSEED = 161803398;
    // Entry 0 is never used: the cursors run 1 to 55.
    std::array<std::int32_t, 56> _seed_array{};
    std::int32_t _inext = 0;
    std::int32_t _inextp = 21;
};

// A `SubtractiveRandom` that counts the draws it has taken, so its owner can save the seed and the
// count and rebuild the same sequence at the same place; it saves nothing itself.
class StateRandom {
public:
    // The generator of `seed`, advanced past the `times` draws taken before.
    StateRandom(std::int32_t seed, std::int32_t times);
    // One raw step.
    std::int32_t GetNext();
    std::int32_t GetTimes() const { return _times; }
    std::int32_t Seed() const { return _seed; }
    // An index picked by weight (a weight-0 entry is never picked); -1, with nothing drawn, when the
    // list is empty or its weights add up to 0.
    std::int32_t SelectIndex(std::span<const std::int32_t> probs);

private:
    std::int32_t _seed = 0;
    std::int32_t _times = 0;
    SubtractiveRandom _random;
};

}  // namespace game
