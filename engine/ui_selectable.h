#pragma once
#include "engine/component.h"

namespace engine {

// The base of the widgets a player operates: an interactable flag that the canvas groups above can
// override.
class Selectable : public Behaviour {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    // Active, enabled, interactable itself and allowed by every canvas group above.
    bool IsInteractable() const;

protected:
    void copy_selectable_to(Selectable& copy) const { copy._interactable = _interactable; }

private:
    bool _interactable = true;
};

}  // namespace engine
