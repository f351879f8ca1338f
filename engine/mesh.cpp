/*
 * Works out a mesh's bounds in one pass over its vertices.
 */
#include "engine/mesh.h"

#include <algorithm>

namespace engine {

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    // Starts from a vertex, not zeros: vertices at x 5 and 7 would otherwise give min.x 0.
    Bounds box{_vertices.front(), _vertices.front()};
    for (const Vector3& v : _vertices) {
        box.min = {std::min(box.min.x, v.x), std::min(box.min.y, v.y), std::min(box.min.z, v.z)};
        box.max = {std::max(box.max.x, v.x), std::max(box.max.y, v.y), std::max(box.max.z, v.z)};
    }
    _bounds = box;
}

}  // namespace engine
