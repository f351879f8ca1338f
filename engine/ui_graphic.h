#pragma once
#include "engine/component.h"
#include "engine/component_fields.h"
#include "engine/math.h"

namespace engine {

// An RGBA colour, each channel 0..1.
struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    friend bool operator==(Color, Color) = default;
};

// Something a canvas would draw: a colour and whether it takes touches. Its area is its node's
// RectTransform; a graphic on a node without one, or outside every canvas, takes no touches.
class Graphic : public Behaviour {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    bool RaycastTarget() const { return _raycast_target; }
    // Stamps its node as a layout input would: the hit test keeps, per subtree, whether it holds a
    // target (Object::HitNote).
    void SetRaycastTarget(bool value);

    static void VisitFields(FieldVisitor<Graphic> auto& v) {
        v.State(&Graphic::_color);  // templates give it as "color" and "alpha"
        v.Property("color", &Graphic::set_rgb);
        v.Property("alpha", &Graphic::SetAlpha);
        v.Field("raycast_target", &Graphic::_raycast_target);
    }

private:
    void set_rgb(Vector3 rgb) { _color = {rgb.x, rgb.y, rgb.z, _color.a}; }

    Color _color;
    bool _raycast_target = true;
};

// A graphic with nothing to draw that still takes touches: a full-panel catcher or a blocker.
class EmptyGraphic : public Graphic {
public:
    static void VisitFields(FieldVisitor<EmptyGraphic> auto& v) { InheritFields<Graphic>(v); }
};

}  // namespace engine
