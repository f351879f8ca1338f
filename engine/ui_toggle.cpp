/*
 * Turns clicks and drags into a stored value; where a signal is raised, it follows the store, so a
 * listener that reads the widget back sees the new value.
 */
#include "engine/ui_toggle.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/rect_transform.h"

namespace engine {

void Toggle::SetIsOn(bool value) {
    if (value == _is_on) return;
    _is_on = value;
    _on_value_changed.Emit(value);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!_is_on);
}

void Slider::SetValue(float value) {
    value = std::clamp(value, 0.f, 1.f);
    // Compared after clamping, so dragging on beyond an end raises nothing more.
    if (value == _value) return;
    _value = value;
    _on_value_changed.Emit(value);
}

void Slider::SetValueWithoutNotify(float value) { _value = std::clamp(value, 0.f, 1.f); }

// Left to right across the slider's rect.
void Slider::set_from_point(Vector2 screen_point) {
    if (!IsInteractable()) return;
    auto* rect = GetObject().GetComponent<RectTransform>();
    if (!rect) return;
    const Rect world = rect->WorldRect();
    if (world.width <= 0.f) return;
    // A rect at x 100 and 200 wide, touched at 150, gives 0.25; SetValue clamps points outside it.
    SetValue((screen_point.x - world.x) / world.width);
}

void Slider::OnPointerDown(const PointerEventData& event) { set_from_point(event.position); }
void Slider::OnBeginDrag(const PointerEventData& event) { set_from_point(event.position); }
void Slider::OnDrag(const PointerEventData& event) { set_from_point(event.position); }

}  // namespace engine
