#pragma once
#include "engine/component.h"
#include "engine/object_template.h"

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
    void SetRaycastTarget(bool value) { _raycast_target = value; }

protected:
    void copy_graphic_to(Graphic& copy) const;

private:
    Color _color;
    bool _raycast_target = true;
};

// A graphic with nothing to draw that still takes touches: a full-panel catcher or a blocker.
class EmptyGraphic : public Graphic, public Copyable {
public:
    Component& CopyTo(Object& target) const override;
};

}  // namespace engine
