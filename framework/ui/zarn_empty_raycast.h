#pragma once
#include "engine/object_template.h"
#include "engine/ui_graphic.h"

namespace vexa {

// An invisible touch area: draws nothing but takes part in hit-testing like any graphic.
class ZarnEmptyRaycast : public engine::Graphic, public engine::Copyable {
public:
    engine::Component& CopyTo(engine::Object& target) const override;
};

}  // namespace vexa
