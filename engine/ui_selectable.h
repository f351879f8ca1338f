#pragma once
#include "engine/component.h"
#include "engine/component_fields.h"

namespace engine {

// The base of the widgets a player operates: an interactable flag that the canvas groups above can
// override.
class Selectable : public Behaviour {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    // Active, enabled, interactable itself and allowed by every canvas group above.
    bool IsInteractable() const;

    static void VisitFields(FieldVisitor<Selectable> auto& v) {
        v.Field("interactable", &Selectable::_interactable);
    }

private:
    bool _interactable = true;
};

}  // namespace engine
