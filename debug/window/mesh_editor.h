#pragma once
// A developer's aid that turns the vertices of its object's mesh into handle objects, one sprite each,
// and writes the handles' positions back into the mesh every frame while it is in editor mode. What
// moves the handles (an editor, a tool, a test) lies outside the game.
#include <memory>
#include <optional>
#include <vector>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/resource.h"
#include "framework/core/vexa_behaviour.h"

namespace engine {
class Mesh;
class SpriteRenderer;
}  // namespace engine

namespace game {

class MeshEditor : public vexa::VexaBehaviour {
public:
    static constexpr int kHandleSortingOrder = 1;

    // The picture drawn for each vertex handle.
    std::shared_ptr<const engine::Sprite> sprite;

    // Replaces every child by one handle per vertex ("vertex_0", ...) at the vertex's world position;
    // nothing while in editor mode.
    void EnterEditor();
    // Removes the handles; the mesh keeps the last vertices written. Nothing outside editor mode.
    void ExitEditor();
    // The first handle nearer to the point than `minDistance` and than every handle before it,
    // measured on x and y only; none when no handle is that near.
    engine::SpriteRenderer* NearVertex(engine::Vector2 worldPosition, float minDistance) const;
    void OnSelectionChanged() {}

    bool InEditor() const { return _inEditor; }
    bool IsEnable() const { return _enable; }
    const std::shared_ptr<engine::Mesh>& EditedMesh() const { return mesh; }
    const std::vector<engine::Vector3>& Vertices() const { return _vectorList; }
    const std::vector<engine::Ref<engine::SpriteRenderer>>& Handles() const { return _handleList; }

    void OnEnable() override { _enable = true; }
    void OnDisable() override { _enable = false; }
    void Update() override;
    static void VisitFields(engine::FieldVisitor<MeshEditor> auto& v) { v.State(&MeshEditor::sprite); }

private:
    void destroy_children();

    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::Vector3> _vectorList;
    std::vector<engine::Ref<engine::SpriteRenderer>>
        _handleList;  // a handle destroyed elsewhere reads as none
    bool _enable = false;
    bool _inEditor = false;
};

}  // namespace game
