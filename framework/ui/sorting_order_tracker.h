#pragma once
#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/core/vexa_behaviour.h"

namespace engine {
class Canvas;
class ParticleEffect;
}  // namespace engine

namespace vexa {

// Moves the one renderer or canvas on its object to a window's order: a renderer keeps its offset
// from the order it was last bound to, a canvas takes the order exactly.
class SortingOrderTracker : public VexaBehaviour {
public:
    void BindSortingOrder(int order);

    int LastBindingSortingOrder = 0;
    engine::ParticleEffect* Renderer() const { return _renderer.Get(); }
    engine::Canvas* Canvas() const { return _canvas.Get(); }

    // A copy looks its renderer or canvas up again, on its own object.
    static void VisitFields(engine::FieldVisitor<SortingOrderTracker> auto& v) {
        v.State(&SortingOrderTracker::LastBindingSortingOrder);
    }

private:
    void look_up();
    bool _looked_up = false;
    engine::Ref<engine::ParticleEffect> _renderer;
    engine::Ref<engine::Canvas> _canvas;
};

}  // namespace vexa
