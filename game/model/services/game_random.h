#pragma once
#include <cstdint>

#include "engine/random.h"

namespace game {

// The game's one source of random draws: the replay levels it picks, the flying rewards' curves,
// bursts and sounds, the idle animations' gaps. The entry behaviour installs one seeded from the
// program's seed, so the same seed and data give the same run; the default draws from DefaultSeed.
// Tests install their own seed, or a subclass that scripts the draws.
class GameRandom {
public:
    static constexpr std::uint64_t DefaultSeed = 0;

    explicit GameRandom(std::uint64_t seed = DefaultSeed);
    virtual ~GameRandom();
    // Starts the sequence of `seed` over.
    void Seed(std::uint64_t seed);
    // The seed the sequence started from: a part of the game with a sequence of its own derives its
    // seed from it without taking a draw from this one.
    std::uint64_t BaseSeed() const { return _seed; }

    // Uniform in [min, max_exclusive); min when the range is empty.
    virtual int Range(int min, int max_exclusive);
    // Uniform in [min, max], both ends included.
    virtual float Range(float min, float max);
    // A seed for a generator of its own (a component that draws often, from a sequence it owns).
    virtual std::uint64_t NextSeed();
    // Uniform in [min, max_exclusive) from a sequence of its own made from the base seed and `salt`,
    // leaving this sequence where it is: a draw after a level (an offer's roll, a bank's drop) that the
    // next level's draws must not feel. The same seed and salt give the same draw.
    virtual int SideRange(std::uint64_t salt, int min, int max_exclusive);
    // The sequence of its own that SideRange draws its first number from, for a part that draws more
    // than once beside this one (a flight after a level).
    GameRandom Side(std::uint64_t salt) const;

private:
    std::uint64_t _seed;
    engine::Random _random;
};

}  // namespace game
