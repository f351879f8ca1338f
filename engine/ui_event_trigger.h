#pragma once
#include "engine/component_fields.h"
#include "engine/signal.h"
#include "engine/ui_pointer.h"

namespace engine {

// Raises a signal per pointer event type on its object, for code that listens to a node without a
// widget of its own (a touch area, a drag handle).
class EventTrigger : public Behaviour,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler {
public:
    Signal<const PointerEventData&>& OnPointerDownEvent() { return _down; }
    Signal<const PointerEventData&>& OnPointerUpEvent() { return _up; }
    Signal<const PointerEventData&>& OnPointerClickEvent() { return _click; }

    void OnPointerDown(const PointerEventData& event) override { _down.Emit(event); }
    void OnPointerUp(const PointerEventData& event) override { _up.Emit(event); }
    void OnPointerClick(const PointerEventData& event) override { _click.Emit(event); }
    // Listeners are code, wired after a copy is made: nothing to list.
    static void VisitFields(FieldVisitor<EventTrigger> auto&) {}

private:
    Signal<const PointerEventData&> _down;
    Signal<const PointerEventData&> _up;
    Signal<const PointerEventData&> _click;
};

}  // namespace engine
