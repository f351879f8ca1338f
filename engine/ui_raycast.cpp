#include "engine/ui_raycast.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/canvas.h"
#include "engine/component_kinds.h"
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

// The parts of one node the walk asks about: for each, the first such component, in the order they
// were added, that is not marked for destruction, as GetComponent answers.
struct NodeParts {
    Canvas* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    CanvasGroup* group = nullptr;
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;
    int rect_at = -1;  // their places among the node's components
    int graphic_at = -1;
};

// A tap's walk meets hundreds of nodes of a hundred or so types (each window's own), so one pass over
// a node's few components answers all five questions, where asking each kind of the node searched its
// remembered look-ups five times.
using PartsOfTypes = ComponentKinds<Canvas, GraphicRaycaster, CanvasGroup, RectTransform, Graphic>;

template <class T>
void take(T*& part, Component& component, std::int32_t delta) {
    if (!part) part = PartsOfTypes::Part<T>(component, delta);
}

NodeParts parts_of(const Object& object, PartsOfTypes& types) {
    NodeParts parts;
    for (int i = 0, count = object.ComponentCount(); i < count; ++i) {
        Component& component = object.ComponentAt(i);
        if (component.IsDestroyed()) continue;
        // Most of a node's components are its behaviours, none of the five kinds: one test passes them.
        const PartsOfTypes::Answer& answer = types.Find(component);
        if (!answer.is) continue;
        const PartsOfTypes::Parts& at = answer.parts;
        take(parts.canvas, component, at[0]);
        take(parts.raycaster, component, at[1]);
        take(parts.group, component, at[2]);
        if (!parts.rect && at[3] != PartsOfTypes::kNotA) parts.rect_at = i;
        take(parts.rect, component, at[3]);
        if (!parts.graphic && at[4] != PartsOfTypes::kNotA) parts.graphic_at = i;
        take(parts.graphic, component, at[4]);
    }
    return parts;
}

// What a node's note says of its own components. A walk that finds the note holding takes the node's
// rect and graphic from their places and whether the graphic is a target from the note, so most nodes
// are passed through without reading each of their components, their types and the kinds table: a
// tap's walk waited on memory for those more than it worked. A node with a canvas, a raycaster or a
// group, or with more components than a place can say, is asked again each walk.
enum Own : std::uint8_t {
    kOwnNoted = 1,    // the bits and places below say what the node holds
    kOwnGraphic = 2,  // a graphic, at graphic_at
    kOwnTarget = 4,   // and it is a target on a rect
    kOwnRect = 8,     // a rect, at rect_at
};
constexpr int kMostPlaces = 255;

void note_own(Object::HitTestNote& note, const NodeParts& parts, bool target) {
    note.own = 0;
    if (parts.canvas || parts.raycaster || parts.group || parts.rect_at > kMostPlaces ||
        parts.graphic_at > kMostPlaces)
        return;
    note.own = kOwnNoted;
    if (parts.rect) {
        note.own |= kOwnRect;
        note.rect_at = static_cast<std::uint8_t>(parts.rect_at);
    }
    if (parts.graphic) {
        note.own |= kOwnGraphic;
        note.graphic_at = static_cast<std::uint8_t>(parts.graphic_at);
        if (target) note.own |= kOwnTarget;
    }
}

// The node's parts as its holding note placed them. The rect and the graphic have one Component base
// each, without virtual inheritance, so the static cast finds the part the kinds table found.
NodeParts parts_from_note(const Object& object, const Object::HitTestNote& note) {
    NodeParts parts;
    if (note.own & kOwnRect) {
        parts.rect_at = note.rect_at;
        parts.rect = &static_cast<RectTransform&>(object.ComponentAt(note.rect_at));
    }
    if (note.own & kOwnGraphic) {
        parts.graphic_at = note.graphic_at;
        parts.graphic = &static_cast<Graphic&>(object.ComponentAt(note.graphic_at));
    }
    return parts;
}

bool contains(const Rect& local_rect, const PointInNode& point) {
    const Vector3 local = point.Get();
    return local_rect.Contains({local.x, local.y});
}

// What stays the same down the whole walk: the point, the draw position reached, the hits so far.
struct Walk {
    Vector2 point;
    std::uint64_t round;  // the layout round the walk's notes are kept with
    PartsOfTypes& types;
    int depth = 0;
    std::vector<RaycastResult>* hits = nullptr;  // every hit, for the walk of them all
    // The top-most hit so far, for the walk that looks for it alone.
    Graphic* top = nullptr;
    int top_order = 0;
};

// What a subtree holds that a walk can meet, as its root's note keeps it (Object::HitNote): counted
// over the nodes the walk would visit (active, not marked, not below a disabled canvas), whatever the
// canvases above say, so the note is the subtree's own.
enum Holds : std::uint8_t {
    kHoldsCanvas = 1,  // an enabled canvas
    kHoldsTarget = 2,  // a graphic that could take a touch inside a canvas: enabled, a target, on a rect
};
struct Found {
    std::int32_t graphics = 0;  // nodes with a graphic: the draw positions it takes inside a canvas
    std::uint8_t holds = 0;
};

// One pass down the tree carrying what the canvases and groups above say, so each node is looked at
// once however deep it lies. Most of a tap's tree can take no touch: the world's nodes outside every
// canvas and, inside, the texts and pictures that are no targets. A subtree whose note still holds
// and says so is passed over, its graphics' draw positions counted from the note, so the hits and
// their places are those of the whole walk.
//
// The walk for the top-most hit alone (kTop) goes against the draw order: children from the last, each
// node's own graphic after them, so the first hit it meets in a sorting order is the one drawn last in
// it. A later hit is above that only with a higher sorting order, which only a canvas can set: once a
// hit is found, a subtree whose note holds while it has no canvas at or below the sorting order of the
// hit is passed over, as its targets could only lie under it. A node's note is written only from all
// its children, walked or passed over by their own holding notes, so it is the same as the whole
// walk's.
template <bool kTop>
Found walk(Object& object, WalkState state, Vector2 parent_size, const PointInNode* parent_point, Walk& w) {
    Object::HitTestNote& note = object.HitNote();
    const bool noted = note.round > object.LayoutChangedIn();
    if (noted) {
        bool pass = !(note.holds & (state.in_canvas ? kHoldsTarget : kHoldsCanvas));
        if constexpr (kTop)
            pass = pass || (state.in_canvas && w.top && state.sorting_order <= w.top_order &&
                            !(note.holds & kHoldsCanvas));
        if (pass) {
            if (!kTop && state.in_canvas) w.depth += note.graphics;
            return {note.graphics, note.holds};
        }
    }
    const bool own_noted = noted && (note.own & kOwnNoted);
    const PointInNode own_point(object.GetTransform(), parent_point, w.point);
    const Vector3 scale = object.GetTransform().LocalScale();
    if (scale.x == 0.f || scale.y == 0.f) state.collapsed = true;
    const NodeParts parts = own_noted ? parts_from_note(object, note) : parts_of(object, w.types);
    Found found;
    if (Canvas* canvas = parts.canvas) {
        if (!canvas->Enabled()) {
            note = {w.round, 0, 0};
            note_own(note, parts, false);
            return found;
        }
        if (!state.in_canvas || canvas->OverrideSorting()) state.sorting_order = canvas->SortingOrder();
        state.in_canvas = true;
        found.holds = kHoldsCanvas;
    }
    if (GraphicRaycaster* raycaster = parts.raycaster) state.raycaster_on = raycaster->Enabled();
    if (CanvasGroup* group = parts.group) {
        if (group->IgnoreParentGroups())
            state.blocked = !group->BlocksRaycasts();
        else if (!group->BlocksRaycasts())
            state.blocked = true;
    }
    RectTransform* rect = parts.rect;
    Rect local_rect;
    if (rect) {
        // Sizes are carried down the walk so each rect's size is worked out once.
        local_rect = state.has_parent_size ? rect->LocalRectIn(parent_size) : rect->LocalRect();
        parent_size = {local_rect.width, local_rect.height};
        state.has_parent_size = true;
    } else {
        state.has_parent_size = false;
    }
    Graphic* const graphic = parts.graphic;
    bool target = false;
    if (graphic) {
        ++found.graphics;
        target =
            own_noted ? (note.own & kOwnTarget) != 0 : rect && graphic->Enabled() && graphic->RaycastTarget();
        if (target) found.holds |= kHoldsTarget;
    }
    const bool may_hit =
        target && state.in_canvas && state.raycaster_on && !state.blocked && !state.collapsed;
    if (!kTop && graphic && state.in_canvas) {
        const int my_depth = w.depth++;
        if (may_hit && contains(local_rect, own_point))
            w.hits->push_back({graphic, &object, state.sorting_order, my_depth});
    }
    const auto visit = [&](int i) {
        Object& child = *object.Child(i);
        if (!child.ActiveSelf() || child.IsDestroyed()) return;
        const Found below = walk<kTop>(child, state, parent_size, &own_point, w);
        found.graphics += below.graphics;
        found.holds |= below.holds;
    };
    const int count = object.ChildCount();
    if constexpr (kTop) {
        for (int i = count; i-- > 0;) visit(i);
        // Drawn under its children: above the hit so far only in a higher sorting order.
        if (may_hit && (!w.top || state.sorting_order > w.top_order) && contains(local_rect, own_point)) {
            w.top = graphic;
            w.top_order = state.sorting_order;
        }
    } else {
        for (int i = 0; i < count; ++i) visit(i);
    }
    note = {w.round, found.graphics, found.holds};
    note_own(note, parts, target);
    return found;
}

// Per thread, as every engine is used from the one thread that made it.
PartsOfTypes& parts_of_types() {
    thread_local PartsOfTypes types;
    return types;
}

}  // namespace

std::vector<RaycastResult> RaycastAll(const Engine& engine, Vector2 screen_point) {
    std::vector<RaycastResult> hits;
    Walk w{screen_point, LayoutRound(), parts_of_types()};
    w.hits = &hits;
    for (int i = 0; i < engine.RootCount(); ++i) {
        Object& root = *engine.Root(i);
        if (root.ActiveSelf() && !root.IsDestroyed()) walk<false>(root, WalkState{}, Vector2{}, nullptr, w);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sorting_order != b.sorting_order) return a.sorting_order > b.sorting_order;
        return a.depth > b.depth;
    });
    return hits;
}

void Graphic::SetRaycastTarget(bool value) {
    if (_raycast_target == value) return;
    _raycast_target = value;
    GetObject().LayoutInputsChanged();
}

Graphic* RaycastTop(const Engine& engine, Vector2 screen_point) {
    // A tap asks for the top-most hit alone, which the walk from the last drawn finds without
    // visiting the targets it covers.
    Walk w{screen_point, LayoutRound(), parts_of_types()};
    for (int i = engine.RootCount(); i-- > 0;) {
        Object& root = *engine.Root(i);
        if (root.ActiveSelf() && !root.IsDestroyed()) walk<true>(root, WalkState{}, Vector2{}, nullptr, w);
    }
    return w.top;
}

}  // namespace engine
