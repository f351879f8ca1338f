#pragma once
// A mesh's vertex list with its bounds, the component that holds a mesh on an object, and the one
// that draws a sprite there. The engine draws nothing: what would be drawn is kept for the tools and
// the tests that look at it.
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/resource.h"
#include "engine/ui_graphic.h"

namespace engine {

// An axis-aligned box.
struct Bounds {
    Vector3 min{};
    Vector3 max{};
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::vector<Vector3> vertices) : _vertices(std::move(vertices)) { RecalculateBounds(); }

    const std::vector<Vector3>& Vertices() const { return _vertices; }
    // The bounds stay as they were until RecalculateBounds.
    void SetVertices(std::vector<Vector3> vertices) { _vertices = std::move(vertices); }
    // The smallest box around every vertex; an empty box at the origin without vertices.
    void RecalculateBounds();
    const Bounds& GetBounds() const { return _bounds; }

private:
    std::vector<Vector3> _vertices;
    Bounds _bounds;
};

// Holds the mesh of its object; a copy shares the mesh.
class MeshFilter : public Component {
public:
    static void VisitFields(FieldVisitor<MeshFilter> auto& v) { v.State(&MeshFilter::_mesh); }
    const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

private:
    std::shared_ptr<Mesh> _mesh;
};

// Draws a sprite at its object, tinted, in its sorting order among the scene's sprites.
class SpriteRenderer : public Component {
public:
    static void VisitFields(FieldVisitor<SpriteRenderer> auto& v) {
        v.State(&SpriteRenderer::_sprite);
        v.State(&SpriteRenderer::_color);
        v.State(&SpriteRenderer::_sorting_order);
    }
    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    int SortingOrder() const { return _sorting_order; }
    void SetSortingOrder(int order) { _sorting_order = order; }

private:
    std::shared_ptr<const Sprite> _sprite;
    Color _color;
    int _sorting_order = 0;
};

}  // namespace engine
