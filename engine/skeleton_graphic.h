#pragma once
#include "engine/component.h"
#include "engine/object_template.h"
#include "engine/ui_graphic.h"

namespace engine {

class SkeletonAnimation;

// The UI form of a skeleton: a canvas graphic (colour and opacity, fades, touches) that shows the
// pose of the SkeletonAnimation on the same object.
class SkeletonGraphic : public Graphic, public Copyable {
public:
    Component& CopyTo(Object& target) const override;
    // The animation it shows; null when the object has none.
    SkeletonAnimation* Animation() const;
};

void RegisterSkeletonGraphicComponent();

}  // namespace engine
