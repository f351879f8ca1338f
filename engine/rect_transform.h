#pragma once
#include <cstdint>
#include <optional>

#include "engine/component.h"
#include "engine/component_fields.h"
#include "engine/math.h"

namespace engine {

// A rect's size is kept from one read to the next while nothing that could change one has changed:
// a rect's anchors or size delta, an object's parent, the rects on an object, the fields a copy or a
// template writes into a rect. Each of those calls this, which makes every kept size stale at once.
void RectSizesChanged();
// How many such changes there have been on this thread: every rect's size read at one count and one
// screen is read again the same while the count and the screen stay.
std::uint64_t RectSizeChanges();
// Whether the component is a rect: a size reads its parent's rect and no other component, so a
// component list or a copy's fields move sizes only when the component is one. RectTransform is final,
// so its type's fields tell it exactly.
bool IsRect(const Component& component);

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
class RectTransform final : public Component {
public:
    // An object has one rect: a copy fills in the one already there.
    static constexpr bool kOnePerObject = true;

    Vector2 AnchorMin() const { return _anchor_min; }
    Vector2 AnchorMax() const { return _anchor_max; }
    void SetAnchorMin(Vector2 anchor);
    void SetAnchorMax(Vector2 anchor);
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 pivot);
    Vector2 SizeDelta() const { return _size_delta; }
    void SetSizeDelta(Vector2 size);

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

    // The lower-left corner's offset from the lower-left anchor, and the upper-right corner's from
    // the upper-right anchor. Setting one moves that corner only, the other stays where it is (fitting
    // a panel into the screen's safe area).
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 offset);
    void SetOffsetMax(Vector2 offset);

    // Anchors, sizes and positions are worked out on each read; what layout groups and size fitters
    // set is applied by this (see ui_layout.h), and by the engine each frame.
    void RebuildLayoutNow();

    static void VisitFields(FieldVisitor<RectTransform> auto& v) {
        v.Field("anchor_min", &RectTransform::_anchor_min, &RectTransform::SetAnchorMin);
        v.Field("anchor_max", &RectTransform::_anchor_max, &RectTransform::SetAnchorMax);
        v.Field("pivot", &RectTransform::_pivot, &RectTransform::SetPivot);
        v.Field("size", &RectTransform::_size_delta);
        // Last, so the position is placed with the anchors and pivot above; the position itself is
        // the transform's, which a copy of the object carries.
        v.Property("anchored_position", &RectTransform::SetAnchoredPosition);
    }

private:
    // Writes a field that sizes or places the rect; false when it held that already.
    bool set(Vector2& field, Vector2 value);
    Vector2 parent_size() const;
    Vector2 anchor_reference() const;  // where an anchored position of zero puts the pivot

    Vector2 _anchor_min{0.5f, 0.5f};
    Vector2 _anchor_max{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _size_delta{100.f, 100.f};
    // The size as last read, with the count of changes and the screen it was read at (the screen is
    // written in place, by the platform and by tests, and told to no one).
    mutable Vector2 _kept_size{};
    mutable std::uint64_t _kept_at = 0;
    mutable int _kept_screen_width = 0;
    mutable int _kept_screen_height = 0;
};

class Camera;

// The point in the rect's own coordinates (pivot at the origin) under a screen point; empty when the
// rect's transform cannot be inverted (a zero scale).
std::optional<Vector2> ScreenToLocalInRect(const RectTransform& rect, Vector2 screen_point);
// The same for a rect seen through `camera`: the screen point is taken to the camera's world first.
// A null camera means the rect lives in screen pixels, as every canvas of this engine does (hit
// tests treat them so).
std::optional<Vector2> ScreenToLocalInRect(const RectTransform& rect, Vector2 screen_point,
                                           const Camera* camera);
// Whether the screen point lies inside the rect (edges included) seen through `camera` (null: the
// rect lives in screen pixels); false when the rect has a zero scale.
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen_point,
                                  const Camera* camera = nullptr);
// A world point seen by `world_camera` (null: the point is already in screen pixels) as a position in
// the rect's own coordinates seen through `ui_camera`: where to put a child of that rect so it covers
// the point (a popup over a scene object).
std::optional<Vector2> WorldToLocalInRect(const RectTransform& rect, Vector3 world_point,
                                          const Camera* world_camera, const Camera* ui_camera = nullptr);

}  // namespace engine
