#pragma once
#include "engine/component_fields.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "engine/ui_pointer.h"
#include "engine/ui_selectable.h"

namespace engine {

// A scrollable view: dragging moves its content inside the viewport on the allowed axes. Derived
// views override the press, release and click hooks (calling these to keep the scrolling).
class ScrollRect : public Selectable,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerClickHandler,
                   public DragHandler {
public:
    // How far a drag may take the content past the viewport's edges: anywhere; past them while the
    // drag lasts and back inside when it ends (where the spring comes to rest, headless); never.
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* content) { _content = content; }
    // The rect the content scrolls in; the scroll view's own rect when none is set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { _viewport = viewport; }
    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool value) { _horizontal = value; }
    bool Vertical() const { return _vertical; }
    void SetVertical(bool value) { _vertical = value; }
    bool IsDragging() const { return _dragging; }
    MovementType Movement() const { return _movement; }
    void SetMovement(MovementType movement) { _movement = movement; }
    // 0 at the bottom (left), 1 at the top (right); 0 when the content fits.
    float VerticalNormalizedPosition() const;
    float HorizontalNormalizedPosition() const;
    // Moves the content to that position (clamped to 0..1); nothing when the content fits.
    void SetVerticalNormalizedPosition(float position);
    // Raised with the content's anchored position whenever a drag moves it.
    Signal<Vector2>& OnValueChanged() { return _on_value_changed; }

    void OnPointerDown(const PointerEventData&) override {}
    void OnPointerUp(const PointerEventData&) override {}
    void OnPointerClick(const PointerEventData&) override {}
    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;

    static void VisitFields(FieldVisitor<ScrollRect> auto& v) {
        InheritFields<Selectable>(v);
        v.Field("horizontal", &ScrollRect::_horizontal);
        v.Field("vertical", &ScrollRect::_vertical);
        v.Field(&ScrollRect::_content, &ScrollRect::read_content);
        v.Field(&ScrollRect::_viewport, &ScrollRect::read_viewport);
    }

private:
    // "content" and "viewport" refer to a rect, as the node or as its RectTransform.
    static void read_content(ScrollRect& scroll, const TemplateProperties& p);
    static void read_viewport(ScrollRect& scroll, const TemplateProperties& p);

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    bool _dragging = false;
    MovementType _movement = MovementType::Elastic;
    // Puts the content back inside the viewport on the axes it scrolls on.
    void keep_content_inside();
    Signal<Vector2> _on_value_changed;
};

}  // namespace engine
