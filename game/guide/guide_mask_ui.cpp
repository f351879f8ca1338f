/*
 * Draws a hole in a dimming image by giving its material a centre and a radius, and judges touches
 * against its own copy of both. ChangeTarget sets them, starts the drawn radius at one and a half
 * times the target and shows the panel; Update then shrinks the drawn radius frame by frame.
 * Touches are measured against the target radius, so the final size counts even while the hole is
 * still shrinking. OnPointerDown hands the verdict to the one callback the owner has set.
 */
#include "game/guide/guide_mask_ui.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/rect_transform.h"
#include "engine/time.h"
#include "engine/ui_image.h"
#include "framework/ui/ui_manager.h"

namespace game {

namespace {

// The scale that makes a ring image of that size as large as a circle of `radius`.
float ring_scale(const engine::Image* ring, float radius) {
    const auto* rect = ring ? ring->GetObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return 1.f;
    const float half = std::min(rect->Width(), rect->Height()) * 0.5f;
    return half > 0.f ? radius / half : 1.f;
}

}  // namespace

void GuideMaskUI::on_create() {
    _mask_image = find_component<engine::Image>("Mask");
    _circle_image = find_component<engine::Image>("Circle");
    // The template's own colour is kept here because SetIsTransparent overwrites it and needs it
    // to make the mask visible again.
    if (engine::Image* mask = _mask_image.Get()) _origin_color = mask->GetColor();
}

void GuideMaskUI::SetIsTransparent(bool value) {
    if (_is_transparent == value) return;
    _is_transparent = value;
    if (engine::Image* mask = _mask_image.Get()) mask->SetColor(value ? _transparent : _origin_color);
}

void GuideMaskUI::SetCircleVisible(bool visible) {
    if (engine::Image* circle = _circle_image.Get()) circle->GetObject().SetActive(visible);
}

// Scales the ring by _target_radius, so both ChangeTarget overloads set the radius before they
// call this. The ring's depth and z scale are kept.
void GuideMaskUI::place_circle(engine::Vector2 center) {
    engine::Image* circle = _circle_image.Get();
    if (!circle) return;
    engine::Transform& t = circle->GetObject().GetTransform();
    const engine::Vector3 at = t.LocalPosition();
    t.SetLocalPosition({center.x, center.y, at.z});
    const float s = ring_scale(circle, _target_radius);
    const engine::Vector3 scale = t.LocalScale();
    t.SetLocalScale({s, s, scale.z});
}

void GuideMaskUI::ChangeTarget(const engine::RectTransform& element, float radius_offset, float radius_scale,
                               bool is_transparent, bool is_rect, engine::Vector2 rect_size,
                               engine::Vector2 offset) {
    SetIsTransparent(is_transparent);
    const float width = element.Width(), height = element.Height();
    // A 100 by 60 element with a scale of 0.5 and an offset of 10 gives a radius of 60.
    _target_radius = std::max(width, height) * radius_scale + radius_offset;
    const auto* own = GetObject().GetComponent<engine::RectTransform>();
    engine::Vector2 center = own ? WorldToCanvasPosition(*own, element.GetTransform().Position()) : engine::Vector2{};
    const engine::Vector2 pivot = element.Pivot();
    // Moves from the pivot to the middle: at a width of 100, a pivot of 0 adds 50, 0.5 adds
    // nothing and 1 takes 50 away.
    center.x += (0.5f - pivot.x) * width + offset.x;
    center.y += (0.5f - pivot.y) * height + offset.y;
    place_circle(center);
    // Holds a canvas point despite its name; IsTouchMask compares the converted touch with it.
    _world_center = center;
    _center = {center.x, center.y, 0.f, 0.f};
    _current_radius = _target_radius * 1.5f;
    if (engine::Image* mask = _mask_image.Get()) {
        engine::MaterialParameters& material = mask->Material();
        material.SetVector("_Center", _center);
        // Update writes the same key, so its spelling has to stay the same here, there and in the
        // other overload.
        material.SetFloat("_Silder", _current_radius);
        material.SetFloat("_Gradient", is_rect ? 15.f : 20.f);
        material.SetFloat("_Rect", is_rect ? 1.f : 0.f);
        material.SetVector("_Extend", {rect_size.x, rect_size.y, 0.f, 0.f});
    }
    Show();
}

void GuideMaskUI::ChangeTarget(engine::Vector2 ui_point, float radius, float gradient, bool is_transparent,
                               bool is_rect) {
    SetIsTransparent(is_transparent);
    _world_center = ui_point;
    _target_radius = radius;
    _current_radius = radius * 1.5f;
    place_circle(ui_point);
    _center = {ui_point.x, ui_point.y, 0.f, 0.f};
    if (engine::Image* mask = _mask_image.Get()) {
        engine::MaterialParameters& material = mask->Material();
        material.SetVector("_Center", _center);
        material.SetFloat("_Silder", _current_radius);
        material.SetFloat("_Gradient", gradient);
        material.SetFloat("_Rect", is_rect ? 1.f : 0.f);
    }
    Show();
}

bool GuideMaskUI::IsTouchMask(engine::Vector2 screen_point, engine::Vector2& localpos) const {
    localpos = {};
    // Without a radius there is no hole, and every touch counts as outside.
    if (_target_radius <= 0.f) return false;
    const engine::Object* parent = GetObject().Parent();
    const auto* rect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return false;
    const vexa::UIManager* ui = GetUIManager();
    const engine::Camera* camera =
        ui && ui->Framework() ? ui->Framework()->Context().UICamera : nullptr;
    // Converts into the parent's rectangle; when that fails the touch is outside and `localpos`
    // stays zero.
    const auto local = engine::ScreenToLocalInRect(*rect, screen_point, camera);
    if (!local) return false;
    localpos = *local;
    const float dx = localpos.x - _world_center.x, dy = localpos.y - _world_center.y;
    // Comparing squares saves the root, and the edge counts as inside: at a radius of 80, an
    // offset of (50, 50) gives 5000 against 6400 and passes.
    return dx * dx + dy * dy <= _target_radius * _target_radius;
}

void GuideMaskUI::OnPointerDown(const engine::PointerEventData& event) {
    engine::Vector2 localpos;
    const bool inside = IsTouchMask(event.position, localpos);
    if (_on_touch_mask_event)
        _on_touch_mask_event(inside ? GameGuideTouchMask::Within : GameGuideTouchMask::Outside, localpos,
                             event.position);
}

void GuideMaskUI::Update() {
    if (engine::Approximately(_current_radius, _target_radius)) return;
    // _y_velocity carries the speed of the shrink from one frame to the next.
    const float next = engine::SmoothDamp(_current_radius, _target_radius, _y_velocity, SmoothDuration,
                                          engine::Time::DeltaTime());
    if (engine::Approximately(next, _current_radius)) return;
    _current_radius = next;
    if (engine::Image* mask = _mask_image.Get()) mask->Material().SetFloat("_Silder", _current_radius);
}

}  // namespace game
