/*
 * Moves a content rect within a viewport by changing its anchored position, judging where the two
 * lie from their world rects. A drag runs from OnBeginDrag, which decides once whether it counts,
 * through OnDrag to OnEndDrag; the movement type decides whether keep_content_inside runs at each
 * step, at the end or not at all. Listeners hear of drags only, not of
 * SetVerticalNormalizedPosition.
 */
#include "engine/ui_scroll_rect.h"

#include <algorithm>
#include <string_view>

#include "engine/object.h"

namespace engine {

RectTransform* ScrollRect::Viewport() const {
    if (auto* viewport = _viewport.Get()) return viewport;
    return GetObject().GetComponent<RectTransform>();
}

namespace {
// How far the content has travelled along its overflow, 0..1, for one axis.
float normalized(float content_min, float content_size, float view_min, float view_size) {
    const float overflow = content_size - view_size;
    // Content that fits has nowhere to travel, and returning here also avoids dividing by zero.
    if (overflow <= 0.f) return 0.f;
    // Content 590 high at y -390, in a view of 200 at y 0, gives 390 / 390 = 1: the top edges
    // meet.
    return std::clamp((view_min - content_min) / overflow, 0.f, 1.f);
}
}  // namespace

float ScrollRect::VerticalNormalizedPosition() const {
    auto* content = Content();
    auto* viewport = Viewport();
    if (!content || !viewport) return 0.f;
    const Rect c = content->WorldRect(), v = viewport->WorldRect();
    return normalized(c.y, c.height, v.y, v.height);
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
    auto* content = Content();
    auto* viewport = Viewport();
    if (!content || !viewport) return;
    const Rect c = content->WorldRect(), v = viewport->WorldRect();
    const float overflow = c.height - v.height;
    if (overflow <= 0.f) return;
    // The inverse of normalized(): position 1 puts the content's low edge a whole overflow below
    // the viewport's, position 0 level with it.
    const float wanted_min = v.y - std::clamp(position, 0.f, 1.f) * overflow;
    Vector2 anchored = content->AnchoredPosition();
    anchored.y += wanted_min - c.y;
    content->SetAnchoredPosition(anchored);
}

float ScrollRect::HorizontalNormalizedPosition() const {
    auto* content = Content();
    auto* viewport = Viewport();
    if (!content || !viewport) return 0.f;
    const Rect c = content->WorldRect(), v = viewport->WorldRect();
    return normalized(c.x, c.width, v.x, v.width);
}

void ScrollRect::OnBeginDrag(const PointerEventData&) { _dragging = IsInteractable() && Content(); }

void ScrollRect::OnDrag(const PointerEventData& event) {
    auto* content = Content();
    if (!_dragging || !content) return;
    Vector2 position = content->AnchoredPosition();
    if (_horizontal) position.x += event.delta.x;
    if (_vertical) position.y += event.delta.y;
    content->SetAnchoredPosition(position);
    // Done before the signal, so listeners get the position after clamping; the signal is raised
    // even when that leaves the content unmoved.
    if (_movement == MovementType::Clamped) keep_content_inside();
    _on_value_changed.Emit(content->AnchoredPosition());
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    if (!_dragging) return;
    _dragging = false;
    // Clamped content was held inside at each step, and unrestricted content may stay where it was
    // left.
    if (_movement != MovementType::Elastic) return;
    auto* content = Content();
    if (!content) return;
    const Vector2 before = content->AnchoredPosition();
    keep_content_inside();
    if (content->AnchoredPosition() != before) _on_value_changed.Emit(content->AnchoredPosition());
}

void ScrollRect::keep_content_inside() {
    auto* content = Content();
    auto* viewport = Viewport();
    if (!content || !viewport) return;
    const Rect c = content->WorldRect(), v = viewport->WorldRect();
    // Along one axis: the content's low edge between the viewport's low edge and the place where
    // its high edge meets the viewport's (a content smaller than the viewport stays inside it).
    const auto inside = [](float content_min, float content_size, float view_min, float view_size) {
        const float overflow = content_size - view_size;
        // std::clamp needs lo <= hi, and the sign of overflow decides which bound is lower: in a
        // view of 200 at 0, content of 300 may start from -100 to 0, content of 150 from 0 to 50.
        const float lo = std::min(view_min, view_min - overflow);
        const float hi = std::max(view_min, view_min - overflow);
        return std::clamp(content_min, lo, hi) - content_min;
    };
    Vector2 anchored = content->AnchoredPosition();
    if (_horizontal) anchored.x += inside(c.x, c.width, v.x, v.width);
    if (_vertical) anchored.y += inside(c.y, c.height, v.y, v.height);
    content->SetAnchoredPosition(anchored);
}

namespace {
// A reference to a rect, given as the node or as its RectTransform.
RectTransform* rect_of(const TemplateProperties& p, std::string_view key) {
    if (auto* rect = p.GetComponent<RectTransform>(key)) return rect;
    Object* node = p.GetObject(key);
    return node ? node->GetComponent<RectTransform>() : nullptr;
}
}  // namespace

void ScrollRect::read_content(ScrollRect& scroll, const TemplateProperties& p) {
    // An absent key keeps the content already set; a key that resolves to no rect clears it.
    if (p.Has("content")) scroll.SetContent(rect_of(p, "content"));
}

void ScrollRect::read_viewport(ScrollRect& scroll, const TemplateProperties& p) {
    if (p.Has("viewport")) scroll.SetViewport(rect_of(p, "viewport"));
}

}  // namespace engine
