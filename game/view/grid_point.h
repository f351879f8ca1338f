#pragma once
#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "framework/core/vexa_behaviour.h"
#include "game/view/vector2_int.h"

namespace game {

// Maps the cells of a rectangular grid, laid between two corner nodes of a scene, to world positions
// and back.
class GridPoint : public vexa::VexaBehaviour {
public:
    engine::Vector2 Size{1.f, 1.f};        // cells along x and y
    engine::Ref<engine::Object> LeftDown;  // lower-left corner of the grid
    engine::Ref<engine::Object> RightUp;   // upper-right corner

    // The centre of the cell; a negative index counts as 0 and an index is clamped to Size (not to
    // Size - 1), so one past the last cell still answers a position.
    engine::Vector2 PointToPosition(Vector2Int point) const;
    // The cell under a position: lower edges belong to the grid, upper edges do not. Outside it the
    // point is (0, 0) and the answer false.
    bool PositionToPoint(engine::Vector2 position, Vector2Int& point) const;

    void OnEnable() override;
    static void VisitFields(engine::FieldVisitor<GridPoint> auto& v) {
        v.Field("size", &GridPoint::Size);
        v.Field("left_down", &GridPoint::LeftDown);
        v.Field("right_up", &GridPoint::RightUp);
    }

private:
    void on_create();

    bool _created = false;
    engine::Vector2 _left_down_position;
    engine::Vector2 _all_grid_size;
    engine::Vector2 _grid_cell_size;
};

}  // namespace game
