#pragma once
#include <vector>

#include "engine/fwd.h"
#include "engine/math.h"

namespace engine {

class Graphic;

// One graphic under a screen point, with the order it is drawn in.
struct RaycastResult {
    Graphic* graphic = nullptr;
    Object* object = nullptr;
    int sorting_order = 0;  // its canvas's effective sorting order
    int depth = 0;          // draw position in tree order; later is drawn over earlier
};

// Every raycast target under the screen point, top-most first: by canvas sorting order, then by
// draw order within a canvas. A target counts when it is active and enabled, inside an enabled
// canvas whose raycaster (if any) is enabled, and no canvas group above it lets touches through.
std::vector<RaycastResult> RaycastAll(const Engine& engine, Vector2 screen_point);
// The top-most of them, or null.
Graphic* RaycastTop(const Engine& engine, Vector2 screen_point);

}  // namespace engine
