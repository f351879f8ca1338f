#pragma once
#include "engine/math.h"

namespace engine {

class Object;

// What a pointer event carries: where it is now, where the press began, and the move since the
// last drag event.
struct PointerEventData {
    Vector2 position;
    Vector2 press_position;
    Vector2 delta;
    Object* pressed = nullptr;  // the object that took the press, if any
};

// Interfaces a component implements to hear pointer events. An event goes to the touched object or
// the nearest object above it with a component that implements the interface.
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};
// Hears the release of a press it took, wherever the pointer is released.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};
// Hears a release over the same handler that took the press, when no drag came between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};
// Hears a drag that began on it: the start, each move with its delta, and the end.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
    virtual void OnDrag(const PointerEventData& event) = 0;
    virtual void OnEndDrag(const PointerEventData& event) = 0;
};

}  // namespace engine
