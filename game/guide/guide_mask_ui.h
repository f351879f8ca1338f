#pragma once
#include <functional>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/ui_graphic.h"
#include "engine/ui_pointer.h"
#include "framework/ui/base_ui.h"
#include "game/guide/guide_types.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

// The tutorials' dimming layer with a hole over what the player should touch: it draws the hole
// through its material's inputs, shrinks it onto its size, and reports every touch as inside or
// outside the hole. It knows nothing of tutorials; its owner places it and hears the touches.
class GuideMaskUI : public vexa::BaseUI, public engine::PointerDownHandler {
public:
    // The result, the touch in the mask's own canvas, and the touch's screen point.
    using TouchCallback = std::function<void(GameGuideTouchMask, engine::Vector2, engine::Vector2)>;

    // The time constant of the hole's shrink onto its size, seconds.
    float SmoothDuration = 0.2f;

    bool IsTransparent() const { return _is_transparent; }
    // A transparent mask is invisible but still catches every touch.
    void SetIsTransparent(bool value);
    void SetCircleVisible(bool visible);
    // A hole over a UI element: its rectangle's middle (whatever its pivot) plus `offset`, sized by the
    // larger side times `radius_scale` plus `radius_offset`.
    void ChangeTarget(const engine::RectTransform& element, float radius_offset, float radius_scale,
                      bool is_transparent, bool is_rect, engine::Vector2 rect_size, engine::Vector2 offset);
    // A hole at a point of the mask's canvas.
    void ChangeTarget(engine::Vector2 ui_point, float radius, float gradient, bool is_transparent, bool is_rect);
    // Whether a screen point falls inside the hole; `localpos` is the point in the mask's canvas. The
    // test is a circle of TargetRadius even when the hole is drawn as a rectangle.
    bool IsTouchMask(engine::Vector2 screen_point, engine::Vector2& localpos) const;

    float TargetRadius() const { return _target_radius; }
    void SetTargetRadius(float radius) { _target_radius = radius; }
    float CurrentRadius() const { return _current_radius; }
    void SetCurrentRadius(float radius) { _current_radius = radius; }
    engine::Vector2 WorldCenter() const { return _world_center; }
    const TouchCallback& OnTouchMaskEvent() const { return _on_touch_mask_event; }
    void SetOnTouchMaskEvent(TouchCallback callback) { _on_touch_mask_event = std::move(callback); }
    // The dimming image, whose material draws the hole; null before creation.
    engine::Image* MaskImage() const { return _mask_image.Get(); }
    engine::Image* CircleImage() const { return _circle_image.Get(); }

    void OnPointerDown(const engine::PointerEventData& event) override;
    void Update() override;

    static void VisitFields(engine::FieldVisitor<GuideMaskUI> auto& v) {
        v.Field("SmoothDuration", &GuideMaskUI::SmoothDuration);
    }

protected:
    void on_create() override;

private:
    void place_circle(engine::Vector2 center);

    engine::Ref<engine::Image> _mask_image;
    engine::Ref<engine::Image> _circle_image;
    engine::Color _origin_color;
    engine::Color _transparent{1.f, 1.f, 1.f, 0.f};
    bool _is_transparent = false;
    float _target_radius = 0.f;
    float _current_radius = 0.f;
    engine::Vector2 _world_center;
    engine::Vector4 _center;
    float _y_velocity = 0.f;
    TouchCallback _on_touch_mask_event;
};

}  // namespace game
