/*
 * Finds the renderer or canvas on its object at the first order change, and looks for a canvas
 * only when there is no renderer.
 */
#include "framework/ui/sorting_order_tracker.h"

#include "engine/canvas.h"
#include "engine/particle_effect.h"

namespace vexa {

void SortingOrderTracker::look_up() {
    if (_looked_up) return;
    _looked_up = true;
    _renderer = GetObject().GetComponent<engine::ParticleEffect>();
    if (!_renderer) _canvas = GetObject().GetComponent<engine::Canvas>();
}

void SortingOrderTracker::BindSortingOrder(int order) {
    if (order == LastBindingSortingOrder) return;
    look_up();
    // A renderer at 12, last bound to 10 and now bound to 30, gets 12 + 30 - 10 = 32.
    if (engine::ParticleEffect* renderer = _renderer.Get())
        renderer->SetSortingOrder(renderer->SortingOrder() + order - LastBindingSortingOrder);
    else if (engine::Canvas* canvas = _canvas.Get())
        canvas->SetSortingOrder(order);
    LastBindingSortingOrder = order;
}

}  // namespace vexa
