#pragma once
#include <optional>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object_template.h"

namespace engine {

// An axis-aligned rectangle: its lower-left corner and its size.
struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    friend bool operator==(Rect, Rect) = default;
};

// The layout box of a UI node: anchors in its parent's rect, a position relative to them, a size
// and a pivot. The anchored position is read from and written to the object's transform, so moving
// the transform (a tween, a drag) moves the rect too; the transform's position is the one stored
// value, so changing anchors or pivot keeps the local position (set the anchored position after). A root
// rect, or one whose parent has no rect, is anchored in the screen; UI world units are screen pixels.
class RectTransform : public Component, public Copyable {
public:
    Vector2 AnchorMin() const { return _anchor_min; }
    Vector2 AnchorMax() const { return _anchor_max; }
    void SetAnchorMin(Vector2 anchor);
    void SetAnchorMax(Vector2 anchor);
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 pivot);
    Vector2 SizeDelta() const { return _size_delta; }
    void SetSizeDelta(Vector2 size) { _size_delta = size; }

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    // The rect's size: its share of the parent's between the anchors, plus the size delta.
    Vector2 Size() const;
    float Width() const { return Size().x; }
    float Height() const { return Size().y; }
    // Sets the size delta so the rect has that width or height whatever its anchors.
    void SetWidth(float width);
    void SetHeight(float height);
    // The rect in the node's own coordinates: the pivot is the origin.
    Rect LocalRect() const;
    // The same for a parent of that size, for walks that already know it.
    Rect LocalRectIn(Vector2 parent_size) const;
    // The bounds of the rect's corners in world (screen) space.
    Rect WorldRect() const;
    Vector3 WorldPosition() const;
    Vector2 WorldSize() const;

    // Layout is computed on each read, so there is nothing to rebuild; kept for callers that ask
    // for it after changing sizes.
    void RebuildLayoutNow() {}

    Component& CopyTo(Object& target) const override;

private:
    Vector2 parent_size() const;
    Vector2 anchor_reference() const;  // where an anchored position of zero puts the pivot

    Vector2 _anchor_min{0.5f, 0.5f};
    Vector2 _anchor_max{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _size_delta{100.f, 100.f};
};

// The point in the rect's own coordinates (pivot at the origin) under a screen point; empty when the
// rect's transform cannot be inverted (a zero scale).
std::optional<Vector2> ScreenToLocalInRect(const RectTransform& rect, Vector2 screen_point);

}  // namespace engine
