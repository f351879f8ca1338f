/*
 * Converts between cell indices and world positions by means of a corner, a total size and a cell
 * size measured at the first enable. Both conversions depend on that measurement, and corners
 * moved later are not followed.
 */
#include "game/view/grid_point.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"

namespace game {

namespace {
// The added half moves from a cell's lower edge to its centre: index 3 gives 3.5 cell widths from
// the corner.
float cell_index(int index, float size) {
    return index < 0 ? 0.5f : std::min(size, static_cast<float>(index)) + 0.5f;
}
}  // namespace

// Creation waits for the first enable: a template copy gets its corner references only after its
// components are attached, and it is enabled once they are in.
void GridPoint::OnEnable() {
    if (_created) return;
    _created = true;
    on_create();
}

void GridPoint::on_create() {
    // Keeps the divisions below away from zero and negative cell counts.
    Size.x = std::max(Size.x, 1.f);
    Size.y = std::max(Size.y, 1.f);
    if (!LeftDown || !RightUp) {
        warning("{0}: the grid's corners are not set", GetObject().Name());
        return;
    }
    const engine::Vector3 left_down = LeftDown->GetTransform().Position();
    const engine::Vector3 right_up = RightUp->GetTransform().Position();
    _left_down_position = {left_down.x, left_down.y};
    _all_grid_size = engine::Vector2{right_up.x, right_up.y} - _left_down_position;
    _grid_cell_size = {_all_grid_size.x / Size.x, _all_grid_size.y / Size.y};
}

engine::Vector2 GridPoint::PointToPosition(Vector2Int point) const {
    return {_left_down_position.x + _grid_cell_size.x * cell_index(point.x, Size.x),
            _left_down_position.y + _grid_cell_size.y * cell_index(point.y, Size.y)};
}

bool GridPoint::PositionToPoint(engine::Vector2 position, Vector2Int& point) const {
    const engine::Vector2 offset = position - _left_down_position;
    const bool inside = offset.x >= 0.f && offset.y >= 0.f && offset.x < _all_grid_size.x &&
                        offset.y < _all_grid_size.y && _grid_cell_size.x > 0.f && _grid_cell_size.y > 0.f;
    if (!inside) {
        point = {};
        return false;
    }
    // With the corner at x 10 and cells 2 wide, position 15 has offset 5, and floor(2.5) gives
    // cell 2. The check above has ruled out a zero cell size.
    point = {static_cast<int>(std::floor(offset.x / _grid_cell_size.x)),
             static_cast<int>(std::floor(offset.y / _grid_cell_size.y))};
    return true;
}

}  // namespace game
