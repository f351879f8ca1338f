#pragma once

namespace game {

// A 2D integer position: a grid cell, or a pixel position picked at random.
struct Vector2Int {
    int x = 0, y = 0;
    friend bool operator==(Vector2Int, Vector2Int) = default;
};

}  // namespace game
