/*
 * Copying an EmptyGraphic adds a new component to the target and passes on the shared Graphic
 * state.
 */
#include "engine/ui_graphic.h"

#include "engine/object.h"

namespace engine {

void Graphic::copy_graphic_to(Graphic& copy) const {
    copy._color = _color;
    copy._raycast_target = _raycast_target;
}

Component& EmptyGraphic::CopyTo(Object& target) const {
    auto& copy = target.AddComponent<EmptyGraphic>();
    copy_graphic_to(copy);
    return copy;
}

}  // namespace engine
