#include "engine/ui_button.h"

#include "engine/object.h"

namespace engine {

void Button::Press() {
    if (!IsInteractable()) return;
    ++_clicks;
    _on_click.Emit();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

// Listeners are code, wired after the copy is made; only the state is copied.
Component& Button::CopyTo(Object& target) const {
    auto& copy = target.AddComponent<Button>();
    copy_selectable_to(copy);
    return copy;
}

}  // namespace engine
