#pragma once
#include "engine/component.h"
#include "engine/component_fields.h"
#include "engine/ui_graphic.h"

namespace engine {

class SkeletonAnimation;

// The UI form of a skeleton: a canvas graphic (colour and opacity, fades, touches) that shows the
// pose of the SkeletonAnimation on the same object.
class SkeletonGraphic : public Graphic {
public:
    static void VisitFields(FieldVisitor<SkeletonGraphic> auto& v) { InheritFields<Graphic>(v); }
    // The animation it shows; null when the object has none.
    SkeletonAnimation* Animation() const;
};

void RegisterSkeletonGraphicComponent();

}  // namespace engine
