#pragma once
#include "engine/object_template.h"
#include "engine/signal.h"
#include "engine/ui_pointer.h"

namespace engine {

// Raises a signal per pointer event type on its object, for code that listens to a node without a
// widget of its own (a touch area, a drag handle).
class EventTrigger : public Behaviour,
                     public Copyable,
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
    Component& CopyTo(Object& target) const override;

private:
    Signal<const PointerEventData&> _down;
    Signal<const PointerEventData&> _up;
    Signal<const PointerEventData&> _click;
};

}  // namespace engine
