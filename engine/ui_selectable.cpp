/*
 * Combines a widget's own flag, its active state and the canvas groups' permission.
 */
#include "engine/ui_selectable.h"

#include "engine/canvas.h"
#include "engine/object.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return _interactable && IsActiveAndEnabled() && GroupsAllowInteraction(GetObject());
}

}  // namespace engine
