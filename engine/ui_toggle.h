#pragma once
#include "engine/component_fields.h"
#include "engine/signal.h"
#include "engine/ui_pointer.h"
#include "engine/ui_selectable.h"

namespace engine {

// An on/off switch: a click flips it and raises OnValueChanged with the new state.
class Toggle : public Selectable, public PointerClickHandler {
public:
    bool IsOn() const { return _is_on; }
    void SetIsOn(bool value);  // raises OnValueChanged only when the value changes
    void SetIsOnWithoutNotify(bool value) { _is_on = value; }
    Signal<bool>& OnValueChanged() { return _on_value_changed; }

    void OnPointerClick(const PointerEventData& event) override;

    static void VisitFields(FieldVisitor<Toggle> auto& v) {
        InheritFields<Selectable>(v);
        v.Field("is_on", &Toggle::_is_on);
    }

private:
    bool _is_on = false;
    Signal<bool> _on_value_changed;
};

// A value in 0..1 set by dragging across its rect; raises OnValueChanged with the new value.
class Slider : public Selectable, public PointerDownHandler, public DragHandler {
public:
    float Value() const { return _value; }
    void SetValue(float value);  // clamped; raises OnValueChanged only when the value changes
    void SetValueWithoutNotify(float value);
    Signal<float>& OnValueChanged() { return _on_value_changed; }

    void OnPointerDown(const PointerEventData& event) override;
    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData&) override {}

    static void VisitFields(FieldVisitor<Slider> auto& v) {
        InheritFields<Selectable>(v);
        v.Field("value", &Slider::_value, &Slider::SetValueWithoutNotify);
    }

private:
    void set_from_point(Vector2 screen_point);
    float _value = 0.f;
    Signal<float> _on_value_changed;
};

}  // namespace engine
