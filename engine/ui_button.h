#pragma once
#include "engine/component_fields.h"
#include "engine/signal.h"
#include "engine/ui_pointer.h"
#include "engine/ui_selectable.h"

namespace engine {

// A clickable widget: a click on it, while it is interactable, raises OnClick.
class Button : public Selectable, public PointerClickHandler {
public:
    Signal<>& OnClick() { return _on_click; }
    // A click from code, as a tap would give: nothing when not interactable.
    void Press();
    int ClickCount() const { return _clicks; }

    void OnPointerClick(const PointerEventData& event) override;
    // Listeners are code, wired after a copy is made; only the state is listed.
    static void VisitFields(FieldVisitor<Button> auto& v) { InheritFields<Selectable>(v); }

private:
    Signal<> _on_click;
    int _clicks = 0;
};

}  // namespace engine
