#include "engine/ui_raycast.h"

#include <algorithm>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_graphic.h"

namespace engine {

namespace {

// What the canvases, raycasters and groups above a node say about its graphics. Small enough to be
// handed down in registers: the size of the rect above travels beside it, as a copy of the whole on
// the stack, just after the size was written into it, stalled every step down the tree.
struct WalkState {
    bool in_canvas = false;
    int sorting_order = 0;
    bool raycaster_on = true;
    bool blocked = false;
    bool collapsed = false;        // a zero scale above: nothing below has any area
    bool has_parent_size = false;  // the nearest rect above has handed down its size
};

// The screen point in one node's own space, so a rotated rect is tested by its true shape. Worked out
// only when a node below asks, and then once, from the parent's: the same steps InverseTransformPoint
// takes from the root, without starting again at the root for every target of a deep tree.
class PointInNode {
public:
    PointInNode(const Transform& transform, const PointInNode* parent, Vector2 screen_point)
        : _transform(transform), _parent(parent), _screen_point(screen_point) {}

    Vector3 Get() const {
        if (!_known) {
            const Vector3 in_parent =
                _parent ? _parent->Get() : Vector3{_screen_point.x, _screen_point.y, 0.f};
            _point = _transform.InverseTransformPointFromParent(in_parent);
            _known = true;
        }
        return _point;
    }

private:
    const Transform& _transform;
    const PointInNode* _parent;  // null at a root
    Vector2 _screen_point;
    mutable bool _known = false;
    mutable Vector3 _point{};
};

bool contains(const Rect& local_rect, const PointInNode& point) {
    const Vector3 local = point.Get();
    return local_rect.Contains({local.x, local.y});
}

// One pass down the tree carrying what the canvases and groups above say, so each node is looked at
// once however deep it lies.
void walk(Object& object, WalkState state, Vector2 parent_size, const PointInNode* parent_point,
          Vector2 point, int& depth, std::vector<RaycastResult>& hits) {
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    const PointInNode own_point(object.GetTransform(), parent_point, point);
    const Vector3 scale = object.GetTransform().LocalScale();
    if (scale.x == 0.f || scale.y == 0.f) state.collapsed = true;
    if (auto* canvas = object.GetComponent<Canvas>()) {
        if (!canvas->Enabled()) return;
        if (!state.in_canvas || canvas->OverrideSorting()) state.sorting_order = canvas->SortingOrder();
        state.in_canvas = true;
    }
    if (auto* raycaster = object.GetComponent<GraphicRaycaster>()) state.raycaster_on = raycaster->Enabled();
    if (auto* group = object.GetComponent<CanvasGroup>()) {
        if (group->IgnoreParentGroups())
            state.blocked = !group->BlocksRaycasts();
        else if (!group->BlocksRaycasts())
            state.blocked = true;
    }
    auto* rect = object.GetComponent<RectTransform>();
    Rect local_rect;
    if (rect) {
        // Sizes are carried down the walk so each rect's size is worked out once.
        local_rect = state.has_parent_size ? rect->LocalRectIn(parent_size) : rect->LocalRect();
        parent_size = {local_rect.width, local_rect.height};
        state.has_parent_size = true;
    } else {
        state.has_parent_size = false;
    }
    if (state.in_canvas) {
        if (auto* graphic = object.GetComponent<Graphic>()) {
            const int my_depth = depth++;
            if (rect && graphic->Enabled() && graphic->RaycastTarget() && state.raycaster_on &&
                !state.blocked && !state.collapsed && contains(local_rect, own_point))
                hits.push_back({graphic, &object, state.sorting_order, my_depth});
        }
    }
    for (int i = 0; i < object.ChildCount(); ++i)
        walk(*object.Child(i), state, parent_size, &own_point, point, depth, hits);
}

}  // namespace

std::vector<RaycastResult> RaycastAll(const Engine& engine, Vector2 screen_point) {
    std::vector<RaycastResult> hits;
    int depth = 0;
    for (int i = 0; i < engine.RootCount(); ++i)
        walk(*engine.Root(i), WalkState{}, Vector2{}, nullptr, screen_point, depth, hits);
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sorting_order != b.sorting_order) return a.sorting_order > b.sorting_order;
        return a.depth > b.depth;
    });
    return hits;
}

Graphic* RaycastTop(const Engine& engine, Vector2 screen_point) {
    auto hits = RaycastAll(engine, screen_point);
    return hits.empty() ? nullptr : hits.front().graphic;
}

}  // namespace engine
