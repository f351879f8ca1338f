/*
 * Draws from one seeded generator and keeps the seed beside it. Range and NextSeed advance that
 * shared sequence, so the order of calls decides their results; Side and SideRange read only the
 * stored seed.
 */
#include "game/model/services/game_random.h"

namespace game {

GameRandom::GameRandom(std::uint64_t seed) : _seed(seed), _random(seed) {}
GameRandom::~GameRandom() = default;

// Seed and generator are replaced together, so the side sequences change with the main one.
void GameRandom::Seed(std::uint64_t seed) {
    _seed = seed;
    _random = engine::Random(seed);
}

int GameRandom::Range(int min, int max_exclusive) { return _random.Range(min, max_exclusive); }

float GameRandom::Range(float min, float max) { return _random.Range(min, max); }

std::uint64_t GameRandom::NextSeed() {
    // The first draw becomes the upper half: draws 1 and 2 give 0x100000002. The separate
    // statement fixes their order, and the 64-bit type keeps the shift from losing bits.
    const std::uint64_t high = _random.NextUInt32();
    return high << 32 | _random.NextUInt32();
}

int GameRandom::SideRange(std::uint64_t salt, int min, int max_exclusive) {
    return Side(salt).Range(min, max_exclusive);
}

GameRandom GameRandom::Side(std::uint64_t salt) const {
    // splitmix64's finaliser spreads neighbouring salts (successive moments) over the whole seed.
    std::uint64_t mixed = salt + 0x9E3779B97F4A7C15ull;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
    mixed ^= mixed >> 31;
    // A plain GameRandom is returned, so a subclass's scripted Range does not reach side draws.
    return GameRandom(_seed ^ mixed);
}

}  // namespace game
