/*
 * Connects a canvas graphic to the skeleton animation on its object, and registers the graphic's
 * type.
 */
#include "engine/skeleton_graphic.h"

#include "engine/object.h"
#include "engine/skeleton_animation.h"

namespace engine {

// Keeps no pointer of its own; each call asks the object again.
SkeletonAnimation* SkeletonGraphic::Animation() const {
    return GetObject().GetComponent<SkeletonAnimation>();
}

void RegisterSkeletonGraphicComponent() { ComponentFactory::Register<SkeletonGraphic>("SkeletonGraphic"); }

}  // namespace engine
