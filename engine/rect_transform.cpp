/*
 * Works out the size and place of UI rects from anchors, pivot and size delta, and turns screen or
 * world points into a rect's local space. A size depends on the parent's size, so reads climb the
 * parents, ending at the screen; each rect keeps its result until a per-thread change count or the
 * screen size differs. The place is stored only as the transform's local position, and anchored
 * positions and offsets are derived from it on each read. Setters that alter a size must therefore
 * raise the count, and those that move a rect write the transform.
 */
#include "engine/rect_transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui_layout.h"

namespace engine {

namespace {
Vector2 lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
// Starts above the kept count of a new rect, so its first read works its size out. Per thread, as
// every engine is used from the one thread that made it.
thread_local std::uint64_t t_size_changes = 1;
}  // namespace

// One count serves all rects of the thread: a change to any of them makes each kept size stale, so
// no walk down to the children is needed. Whatever else alters a size, such as a new parent, has
// to raise it too.
void RectSizesChanged() { ++t_size_changes; }
std::uint64_t RectSizeChanges() { return t_size_changes; }
bool IsRect(const Component& component) {
    return component.TypeFields() == fields_detail::type_of<RectTransform>();
}

namespace {
// Bit for bit, so a signed zero or a NaN written over its like is still a change.
bool same_bits(Vector2 a, Vector2 b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
}
}  // namespace

// Layouts write every rect they place each time they run, mostly with what it holds already: that
// is no change for the sizes kept nor for the layouts above.
bool RectTransform::set(Vector2& field, Vector2 value) {
    if (same_bits(field, value)) return false;
    field = value;
    GetObject().LayoutInputsChanged();
    return true;
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    if (set(_anchor_min, anchor)) RectSizesChanged();
}
void RectTransform::SetAnchorMax(Vector2 anchor) {
    if (set(_anchor_max, anchor)) RectSizesChanged();
}
void RectTransform::SetSizeDelta(Vector2 size) {
    if (set(_size_delta, size)) RectSizesChanged();
}
// The pivot has no part in Size, so the kept sizes stay good. The transform stays put and the rect
// shifts around it: at width 100, a pivot x going from 0 to 1 moves the local rect from 0..100 to
// -100..0.
void RectTransform::SetPivot(Vector2 pivot) { set(_pivot, pivot); }

// Only the direct parent is asked. Under a parent without a rect the screen's size counts, even if
// a rect lies further up.
Vector2 RectTransform::parent_size() const {
    if (Object* parent = GetObject().Parent())
        if (auto* rect = parent->GetComponent<RectTransform>()) return rect->Size();
    const Screen& screen = GetEngine().GetScreen();
    return {static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

// The point that anchored positions are measured from, in the parent's local space, whose origin
// is the parent's pivot. Between split anchors it lies at this rect's own pivot fraction: with a
// parent 200 wide and pivot 0.5, anchors 0 to 1 and an own pivot of 0.25 give 200 * (0.25 - 0.5) =
// -50.
Vector2 RectTransform::anchor_reference() const {
    const Vector2 size = parent_size();
    Vector2 parent_pivot{0.f, 0.f};  // the screen's origin is its lower-left corner
    if (Object* parent = GetObject().Parent())
        if (auto* rect = parent->GetComponent<RectTransform>()) parent_pivot = rect->Pivot();
    const Vector2 anchor = lerp(_anchor_min, _anchor_max, _pivot);
    return {size.x * (anchor.x - parent_pivot.x), size.y * (anchor.y - parent_pivot.y)};
}

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3 local = GetTransform().LocalPosition();
    const Vector2 reference = anchor_reference();
    return {local.x - reference.x, local.y - reference.y};
}

// Starts from the present local position so that z is kept.
void RectTransform::SetAnchoredPosition(Vector2 position) {
    const Vector2 reference = anchor_reference();
    Vector3 local = GetTransform().LocalPosition();
    local.x = reference.x + position.x;
    local.y = reference.y + position.y;
    GetTransform().SetLocalPosition(local);
}

Vector2 RectTransform::Size() const {
    // Layout reads the sizes of every rect it lays out each frame, and each read would climb to the
    // root through every rect above.
    const Screen& screen = GetEngine().GetScreen();
    // The screen's size is compared directly, so a resize is noticed without the count being
    // raised.
    if (_kept_at == t_size_changes && _kept_screen_width == screen.width &&
        _kept_screen_height == screen.height)
        return _kept_size;
    const Vector2 parent = parent_size();
    _kept_size = {parent.x * (_anchor_max.x - _anchor_min.x) + _size_delta.x,
                  parent.y * (_anchor_max.y - _anchor_min.y) + _size_delta.y};
    _kept_at = t_size_changes;
    _kept_screen_width = screen.width;
    _kept_screen_height = screen.height;
    return _kept_size;
}

// Size solved for the delta: in a parent 200 wide with anchors 0.25 to 0.75, a width of 150 stores
// 150 - 100 = 50. The width follows the parent again when that changes later.
void RectTransform::SetWidth(float width) {
    SetSizeDelta({width - parent_size().x * (_anchor_max.x - _anchor_min.x), _size_delta.y});
}

void RectTransform::SetHeight(float height) {
    SetSizeDelta({_size_delta.x, height - parent_size().y * (_anchor_max.y - _anchor_min.y)});
}

Rect RectTransform::LocalRect() const { return LocalRectIn(parent_size()); }

// The local origin is the pivot: a size of 100 by 40 with pivot (0.5, 0) gives x -50, y 0. The
// caller supplies the parent's size, so nothing is climbed and the kept size is neither read nor
// written.
Rect RectTransform::LocalRectIn(Vector2 parent) const {
    const Vector2 size{parent.x * (_anchor_max.x - _anchor_min.x) + _size_delta.x,
                       parent.y * (_anchor_max.y - _anchor_min.y) + _size_delta.y};
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

// The upright box around the four transformed corners. For a rotated rect it is larger than the
// rect itself: a square of side 100 turned by 45 degrees gives about 141 each way.
Rect RectTransform::WorldRect() const {
    const Rect local = LocalRect();
    const Transform& transform = GetTransform();
    const Vector3 corners[4] = {
        transform.TransformPoint({local.x, local.y, 0.f}),
        transform.TransformPoint({local.x + local.width, local.y, 0.f}),
        transform.TransformPoint({local.x, local.y + local.height, 0.f}),
        transform.TransformPoint({local.x + local.width, local.y + local.height, 0.f}),
    };
    float min_x = corners[0].x, max_x = corners[0].x, min_y = corners[0].y, max_y = corners[0].y;
    for (const Vector3& c : corners) {
        min_x = std::min(min_x, c.x);
        max_x = std::max(max_x, c.x);
        min_y = std::min(min_y, c.y);
        max_y = std::max(max_y, c.y);
    }
    return {min_x, min_y, max_x - min_x, max_y - min_y};
}

Vector3 RectTransform::WorldPosition() const { return GetTransform().Position(); }

Vector2 RectTransform::WorldSize() const {
    const Rect world = WorldRect();
    return {world.width, world.height};
}

Vector2 RectTransform::OffsetMin() const {
    const Vector2 position = AnchoredPosition();
    return {position.x - _size_delta.x * _pivot.x, position.y - _size_delta.y * _pivot.y};
}

Vector2 RectTransform::OffsetMax() const {
    const Vector2 position = AnchoredPosition();
    return {position.x + _size_delta.x * (1.f - _pivot.x), position.y + _size_delta.y * (1.f - _pivot.y)};
}

// Moves the lower-left corner alone. With position 10, size delta 100 and pivot 0.5 the offsets
// are -40 and 60; setting the minimum to -20 gives delta 80 and position 20, and the maximum is
// still 20 + 40 = 60.
void RectTransform::SetOffsetMin(Vector2 offset) {
    const Vector2 min = OffsetMin();
    const Vector2 change{offset.x - min.x, offset.y - min.y};
    const Vector2 position = AnchoredPosition();
    SetSizeDelta({_size_delta.x - change.x, _size_delta.y - change.y});
    // The pivot's share of the corner's move keeps the opposite corner in place.
    SetAnchoredPosition({position.x + change.x * (1.f - _pivot.x), position.y + change.y * (1.f - _pivot.y)});
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    const Vector2 max = OffsetMax();
    const Vector2 change{offset.x - max.x, offset.y - max.y};
    const Vector2 position = AnchoredPosition();
    SetSizeDelta({_size_delta.x + change.x, _size_delta.y + change.y});
    // Here the lower-left corner stays, so the position takes the pivot's own share of the move.
    SetAnchoredPosition({position.x + change.x * _pivot.x, position.y + change.y * _pivot.y});
}

// The qualifier is needed: the bare name would find this member, which takes no argument.
void RectTransform::RebuildLayoutNow() { engine::RebuildLayoutNow(*this); }

std::optional<Vector2> ScreenToLocalInRect(const RectTransform& rect, Vector2 screen_point) {
    const Vector3 scale = rect.GetTransform().LossyScale();
    // A scale of nearly zero on either axis cannot be inverted, so there is no local point to
    // give.
    if (std::fabs(scale.x) < 1e-12f || std::fabs(scale.y) < 1e-12f) return std::nullopt;
    const Vector3 local = rect.GetTransform().InverseTransformPoint({screen_point.x, screen_point.y, 0.f});
    return Vector2{local.x, local.y};
}

std::optional<Vector2> ScreenToLocalInRect(const RectTransform& rect, Vector2 screen_point,
                                           const Camera* camera) {
    if (!camera) return ScreenToLocalInRect(rect, screen_point);
    const Vector3 scale = rect.GetTransform().LossyScale();
    if (std::fabs(scale.x) < 1e-12f || std::fabs(scale.y) < 1e-12f) return std::nullopt;
    Vector3 world = camera->ScreenToWorld({screen_point.x, screen_point.y, 0.f});
    world.z = rect.GetTransform().Position().z;  // orthographic: on the rect's plane
    const Vector3 local = rect.GetTransform().InverseTransformPoint(world);
    return Vector2{local.x, local.y};
}

// The local point and LocalRect share the pivot as origin, so rotation and scale are already
// accounted for. A rect scaled to nothing contains no point.
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen_point, const Camera* camera) {
    const auto local = ScreenToLocalInRect(rect, screen_point, camera);
    return local && rect.LocalRect().Contains(*local);
}

// Goes by way of the screen, since the two cameras may differ. Without a world camera the point's
// x and y are taken as screen coordinates.
std::optional<Vector2> WorldToLocalInRect(const RectTransform& rect, Vector3 world_point,
                                          const Camera* world_camera, const Camera* ui_camera) {
    const Vector3 screen = world_camera ? world_camera->WorldToScreen(world_point) : world_point;
    return ScreenToLocalInRect(rect, {screen.x, screen.y}, ui_camera);
}

}  // namespace engine
