/*
 * Turns pointer or code presses into clicks, counted before the listeners run.
 */
#include "engine/ui_button.h"

#include "engine/object.h"

namespace engine {

void Button::Press() {
    if (!IsInteractable()) return;
    ++_clicks;
    _on_click.Emit();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace engine
