#include "game/model/services/game_random.h"

namespace game {

GameRandom::GameRandom(std::uint64_t seed) : _seed(seed), _random(seed) {}
GameRandom::~GameRandom() = default;

void GameRandom::Seed(std::uint64_t seed) {
    _seed = seed;
    _random = engine::Random(seed);
}

int GameRandom::Range(int min, int max_exclusive) { return _random.Range(min, max_exclusive); }

float GameRandom::Range(float min, float max) { return _random.Range(min, max); }

std::uint64_t GameRandom::NextSeed() {
    const std::uint64_t high = _random.NextUInt32();
    return high << 32 | _random.NextUInt32();
}

}  // namespace game
