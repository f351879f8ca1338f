/*
 * Entering editor mode copies the mesh's vertices into a list and makes one handle object for
 * each; every frame the handles' local positions go through that list back into the mesh. The
 * vertex list and the handle list run in parallel, index for index, and are filled and cleared
 * together. Leaving only drops handles and lists, as the mesh already holds the last positions
 * written.
 */
#include "debug/window/mesh_editor.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/mesh.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace game {

void MeshEditor::destroy_children() {
    // At once for this object: each child leaves it now and goes at the end of the frame, as nothing
    // may be freed while a frame walks its objects.
    engine::Object& self = GetObject();
    // Runs from the last child down because unparenting shortens the child list: the indexes still
    // to visit stay valid.
    for (int i = self.ChildCount() - 1; i >= 0; --i) {
        engine::Object* child = self.Child(i);
        child->SetParent(nullptr);
        engine::Destroy(*child);
    }
}

void MeshEditor::EnterEditor() {
    if (_inEditor) return;
    destroy_children();
    _vectorList.clear();
    _handleList.clear();
    const auto* holder = GetObject().GetComponent<engine::MeshFilter>();
    // Without a mesh, editor mode is still entered, with both lists empty; Update then returns
    // early.
    mesh = holder ? holder->SharedMesh() : nullptr;
    if (mesh) {
        const engine::Transform& transform = GetObject().GetTransform();
        int n = 0;
        for (const engine::Vector3& vertex : mesh->Vertices()) {
            engine::Object& handle = GetObject().CreateChild("vertex_" + std::to_string(n++));
            handle.GetTransform().SetPosition(transform.TransformPoint(vertex));
            auto& renderer = handle.AddComponent<engine::SpriteRenderer>();
            renderer.SetSprite(sprite);
            renderer.SetColor(engine::Color{1.f, 1.f, 1.f, 1.f});
            renderer.SetSortingOrder(kHandleSortingOrder);
            _vectorList.push_back(vertex);
            _handleList.emplace_back(&renderer);
        }
    }
    _inEditor = true;
}

void MeshEditor::ExitEditor() {
    if (!_inEditor) return;
    _inEditor = false;
    destroy_children();
    _vectorList.clear();
    _handleList.clear();
}

void MeshEditor::Update() {
    if (!_inEditor || !mesh) return;
    // A handle destroyed elsewhere is skipped, so its vertex keeps its last position and the
    // vertex count never changes.
    for (std::size_t i = 0; i < _handleList.size(); ++i)
        if (engine::SpriteRenderer* handle = _handleList[i].Get())
            _vectorList[i] = handle->GetTransform().LocalPosition();
    // The bounds are not updated by SetVertices, so they are recalculated after it.
    mesh->SetVertices(_vectorList);
    mesh->RecalculateBounds();
}

engine::SpriteRenderer* MeshEditor::NearVertex(engine::Vector2 worldPosition, float minDistance) const {
    engine::SpriteRenderer* nearest = nullptr;
    float best = minDistance;
    for (const engine::Ref<engine::SpriteRenderer>& ref : _handleList) {
        engine::SpriteRenderer* handle = ref.Get();
        if (!handle) continue;
        const engine::Vector3 at = handle->GetTransform().Position();
        const float distance = std::hypot(at.x - worldPosition.x, at.y - worldPosition.y);
        // Strictly less: of two equally near handles the earlier one wins, and a handle exactly at
        // minDistance is not found.
        if (distance < best) {
            best = distance;
            nearest = handle;
        }
    }
    return nearest;
}

}  // namespace game
